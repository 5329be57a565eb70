; Switches the display to a graphics mode.
%include "macros.inc"
org 100h
  mov ax, 0013h
  int 10h
  EXIT 0
