; The true name (AH=60h) of the word in the tail, or the error code.
%include "macros.inc"
org 100h
  mov si, 81h
.skip:
  lodsb
  cmp al, ' '
  je .skip
  lea dx, [si-1]
.word:
  lodsb
  cmp al, ' '
  je .end
  cmp al, 13
  jne .word
.end:
  mov byte [si-1], 0
  mov si, dx
  mov di, name
  mov ah, 60h
  int 21h
  jc .error
  mov si, name
  call print_z
  call crlf
  EXIT 0
.error:
  call print_dec
  call crlf
  EXIT 1
%include "common.inc"
name times 128 db 0
