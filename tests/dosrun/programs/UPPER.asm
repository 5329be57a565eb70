; Standard input to standard output, letters upper-cased, through handles
; 0 and 1 in pieces of 64 bytes.
%include "macros.inc"
org 100h
.read:
  xor bx, bx
  mov cx, 64
  mov dx, buf
  mov ah, 3Fh
  int 21h
  jc .end
  test ax, ax
  jz .end
  mov cx, ax
  mov si, buf
.up:
  cmp byte [si], 'a'
  jb .keep
  cmp byte [si], 'z'
  ja .keep
  sub byte [si], 20h
.keep:
  inc si
  loop .up
  mov cx, ax
  mov bx, 1
  mov dx, buf
  mov ah, 40h
  int 21h
  jmp .read
.end:
  mov ax, 4C00h
  int 21h
buf times 64 db 0
