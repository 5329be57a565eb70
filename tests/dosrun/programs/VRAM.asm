; Writes a byte straight into the graphics memory.
%include "macros.inc"
org 100h
  mov ax, 0A000h
  mov es, ax
  mov word [es:0], 0741h
  EXIT 0
