; BIOS services a text program uses: teletype output (INT 10h AH=0Eh and
; INT 29h), the equipment and memory words, the tick count moving on.
%include "macros.inc"
org 100h
  mov al, 'T'
  mov ah, 0Eh
  int 10h
  mov al, 'F'
  int 29h
  call crlf
  int 12h
  call print_dec
  call crlf
  int 11h
  and ax, 30h
  call print_dec
  call crlf
  ; wait for the tick count to change (it must, with no INT 08h here)
  xor ah, ah
  int 1Ah
  mov bx, dx
.wait:
  xor ah, ah
  int 1Ah
  cmp dx, bx
  je .wait
  PRINT m_ticks
  EXIT 0
%include "common.inc"
m_ticks db 'ticks moved', 13, 10, '$'
