; Free space of the current drive (AH=36h) and its allocation information
; (AH=1Bh): sectors per cluster and bytes per sector of both, then the
; answer of AH=36h for a drive the machine lacks.
%include "macros.inc"
org 100h
  mov ah, 36h
  xor dl, dl
  int 21h
  call print_dec
  call blank
  mov ax, cx
  call print_dec
  call blank
  push ds
  mov ah, 1Bh
  int 21h
  mov dl, [bx]
  pop ds
  push dx
  xor ah, ah
  call print_dec
  call blank
  mov ax, cx
  call print_dec
  call blank
  pop dx
  mov al, dl
  xor ah, ah
  call print_dec
  call blank
  mov ah, 36h
  mov dl, 17                ; Q:
  int 21h
  call print_dec
  call crlf
  EXIT 0
blank:
  push ax
  push dx
  mov dl, ' '
  mov ah, 02h
  int 21h
  pop dx
  pop ax
  ret
%include "common.inc"
