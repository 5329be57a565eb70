; One read of 200 bytes from handle 0 (the console): the count it got.
%include "macros.inc"
org 100h
  xor bx, bx
  mov cx, 200
  mov dx, buf
  mov ah, 3Fh
  int 21h
  push ax
  PRINT m_got
  pop ax
  call print_dec
  call crlf
  EXIT 0
%include "common.inc"
m_got db 'got $'
buf times 200 db 0
