; Puts the console in raw mode (IOCTL 4401h) and reads 3 bytes from
; handle 0: they come as typed, without waiting for a line; then shows the
; device information word.
%include "macros.inc"
org 100h
  xor bx, bx
  mov ax, 4400h
  int 21h
  or dl, 20h
  xor dh, dh
  mov ax, 4401h
  int 21h
  mov cx, 3
  mov si, buf
.read:
  push cx
  xor bx, bx
  mov cx, 1
  mov dx, si
  mov ah, 3Fh
  int 21h
  pop cx
  inc si
  loop .read
  mov byte [si], '$'
  PRINT m_got
  PRINT buf
  call crlf
  xor bx, bx
  mov ax, 4400h
  int 21h
  mov ax, dx
  call print_dec
  call crlf
  EXIT 0
%include "common.inc"
m_got db 'got:$'
buf times 8 db 0
