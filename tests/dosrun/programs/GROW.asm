; A file's size as find-first shows it while the file is open for writing:
; after a create and a write, after the close, after a write at the end
; of the reopened file, after a commit (AH=68h) and after the last close.
%include "macros.inc"
org 100h
  mov dx, dta
  mov ah, 1Ah
  int 21h
  mov dx, n_file
  xor cx, cx
  mov ah, 3Ch
  int 21h
  mov [handle], ax
  call write10
  call show
  call close
  call show
  mov dx, n_file
  mov ax, 3D02h
  int 21h
  mov [handle], ax
  mov bx, ax
  xor cx, cx
  xor dx, dx
  mov ax, 4202h
  int 21h
  call write10
  call show
  mov bx, [handle]
  mov ah, 68h
  int 21h
  call show
  call write10
  call show
  call close
  call show
  call crlf
  EXIT 0

write10:
  mov bx, [handle]
  mov dx, text
  mov cx, 10
  mov ah, 40h
  int 21h
  ret
close:
  mov bx, [handle]
  mov ah, 3Eh
  int 21h
  ret
show:
  mov dx, n_file
  xor cx, cx
  mov ah, 4Eh
  int 21h
  mov ax, [dta + 1Ah]
  call print_dec
  mov dl, ' '
  mov ah, 02h
  int 21h
  ret

%include "common.inc"
n_file db 'GROW.TXT', 0
text db '0123456789'
handle dw 0
dta times 43 db 0
