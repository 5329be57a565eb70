; The file pointer moved before the start of a file (AX=4201h and 4202h):
; each move prints the position (DX AX) or "err" and the code, each read
; the count it got and the byte.
%include "macros.inc"
org 100h
  mov dx, n_file
  xor cx, cx
  mov ah, 3Ch
  int 21h
  mov [handle], ax
  mov bx, ax
  mov dx, text
  mov cx, 6
  mov ah, 40h
  int 21h
  mov cx, 0FFFFh          ; 10 back from 6: -4
  mov dx, -10
  mov ax, 4201h
  call move
  call read_one           ; nothing there
  mov cx, 0               ; 6 on from -4: 2
  mov dx, 6
  mov ax, 4201h
  call move
  call read_one           ; "c"
  mov cx, 0FFFFh          ; 7 back from the end: -1
  mov dx, -7
  mov ax, 4202h
  call move
  mov cx, 0               ; 1 on: the start
  mov dx, 1
  mov ax, 4201h
  call move
  call read_one           ; "a"
  EXIT 0

move:
  mov bx, [handle]
  int 21h
  jc .error
  push ax
  mov ax, dx
  call print_dec
  mov dl, ' '
  mov ah, 02h
  int 21h
  pop ax
  call print_dec
  call crlf
  ret
.error:
  push ax
  PRINT m_err
  pop ax
  call print_dec
  call crlf
  ret

read_one:
  mov byte [byte_in], '-'
  mov bx, [handle]
  mov dx, byte_in
  mov cx, 1
  mov ah, 3Fh
  int 21h
  call print_dec
  mov dl, ' '
  mov ah, 02h
  int 21h
  mov dl, [byte_in]
  int 21h
  call crlf
  ret

%include "common.inc"
n_file db 'NEG.TXT', 0
text db 'abcdef'
m_err db 'err $'
handle dw 0
byte_in db 0
