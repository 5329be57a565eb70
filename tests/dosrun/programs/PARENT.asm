; Gives back the memory it does not need, runs CHILD.COM (or the program
; its command tail names) twice with a command tail, reports the child's exit
; code each time, ends with 5.
%include "macros.inc"
org 100h
  mov sp, stack_top
  mov bx, (stack_top - $$ + 100h + 15) / 16
  mov ah, 4Ah
  int 21h
  jc fail
  ; a program named in the tail replaces CHILD.COM
  mov si, 81h
.blank:
  cmp byte [si], ' '
  jne .named
  inc si
  jmp .blank
.named:
  cmp byte [si], 13
  je .default
  mov di, n_child
.copy:
  lodsb
  cmp al, ' '
  je .copied
  cmp al, 13
  je .copied
  stosb
  jmp .copy
.copied:
  mov byte [di], 0
.default:
  mov cx, 2
.again:
  push cx
  mov [block + 4], cs
  mov [block + 8], cs
  mov [block + 12], cs
  mov dx, n_child
  mov bx, block
  mov ax, 4B00h
  int 21h
  jc fail
  mov ah, 4Dh
  int 21h
  xor ah, ah
  push ax
  PRINT m_code
  pop ax
  call print_dec
  call crlf
  pop cx
  loop .again
  EXIT 5
fail:
  call print_dec
  PRINT m_fail
  EXIT 1

%include "common.inc"
n_child db 'CHILD.COM', 0
  times 64 db 0
tail db 12, ' hello child', 13
block:
  dw 0            ; the parent's environment
  dw tail, 0
  dw 5Ch, 0
  dw 6Ch, 0
m_code db 'child exit=$'
m_fail db ' failed', 13, 10, '$'
  times 512 db 0
stack_top:
