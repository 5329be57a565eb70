; Creates the file named in the tail (AH=3Ch) and writes "x" into it; on a
; failure prints the error code.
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
  xor cx, cx
  mov ah, 3Ch
  int 21h
  jc .error
  mov bx, ax
  mov dx, text
  mov cx, 1
  mov ah, 40h
  int 21h
  mov ah, 3Eh
  int 21h
  EXIT 0
.error:
  call print_dec
  call crlf
  EXIT 1
%include "common.inc"
text db 'x'
