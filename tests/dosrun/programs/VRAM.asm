; Writes a character straight into the text VRAM.
%include "macros.inc"
org 100h
  mov ax, 0B800h
  mov es, ax
  mov word [es:0], 0741h
  EXIT 0
