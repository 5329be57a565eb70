; Keys: one read without echo (AH=08h), one through the BIOS (INT 16h),
; one with echo (AH=01h); each shown in brackets.
%include "macros.inc"
org 100h
  PRINT m_press
  mov ah, 08h
  int 21h
  call show
  xor ah, ah
  int 16h
  call show
  mov ah, 01h
  int 21h
  call show
  call crlf
  EXIT 0
show:
  push ax
  mov dl, '['
  mov ah, 02h
  int 21h
  pop ax
  mov dl, al
  mov ah, 02h
  int 21h
  mov dl, ']'
  int 21h
  ret

%include "common.inc"
m_press db 'press:$'
