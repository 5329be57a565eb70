; Started by PARENT.COM: says its command tail, adds a line to CHILD.TXT
; and ends with exit code 42.
%include "macros.inc"
org 100h
  PRINT m_child
  mov cl, [80h]
  xor ch, ch
  mov si, 81h
.t:
  jcxz .done
  lodsb
  mov dl, al
  mov ah, 02h
  int 21h
  dec cx
  jmp .t
.done:
  call crlf
  mov dx, n_file
  mov ax, 3D01h
  int 21h
  jnc .opened
  mov dx, n_file
  xor cx, cx
  mov ah, 3Ch
  int 21h
.opened:
  mov bx, ax
  xor cx, cx
  xor dx, dx
  mov ax, 4202h
  int 21h
  mov dx, line
  mov cx, line_end - line
  mov ah, 40h
  int 21h
  mov ah, 3Eh
  int 21h
  EXIT 42

%include "common.inc"
m_child db 'child:$'
n_file db 'CHILD.TXT', 0
line db 'made by child', 13, 10
line_end:
