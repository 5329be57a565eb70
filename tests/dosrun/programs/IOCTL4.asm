; Reads control data from a drive (IOCTL AX=4404h), which the machine has
; no device for.
%include "macros.inc"
org 100h
  PRINT m_before
  mov bl, 3
  mov cx, 4
  mov dx, buf
  mov ax, 4404h
  int 21h
  EXIT 0
%include "common.inc"
m_before db 'before', 13, 10, '$'
buf times 4 db 0
