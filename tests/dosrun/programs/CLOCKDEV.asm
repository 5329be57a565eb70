; The clock device read by handle: the days since 1980, then hours,
; minutes, seconds and hundredths, and the count of a longer read.
%include "macros.inc"
org 100h
  mov dx, n_clock
  mov ax, 3D00h
  int 21h
  jc .fail
  mov [handle], ax
  mov bx, ax
  mov dx, rec
  mov cx, 6
  mov ah, 3Fh
  int 21h
  mov ax, [rec]
  call print_dec
  mov al, [rec+3]
  call num
  mov al, [rec+2]
  call num
  mov al, [rec+5]
  call num
  mov al, [rec+4]
  call num
  mov bx, [handle]
  mov dx, rec
  mov cx, 10
  mov ah, 3Fh
  int 21h
  call num
  call crlf
  EXIT 0
.fail:
  EXIT 1
num:
  xor ah, ah
  push ax
  mov dl, ' '
  mov ah, 02h
  int 21h
  pop ax
  call print_dec
  ret
%include "common.inc"
n_clock db 'CLOCK$', 0
handle dw 0
rec times 16 db 0
