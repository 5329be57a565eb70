; Asks the BIOS for a raw disk read.
%include "macros.inc"
org 100h
  mov ax, 0201h
  int 13h
  EXIT 0
