; Runs a line through the command processor named by COMSPEC (EXEC of a
; host program through the machine) and shows its exit code.
%include "macros.inc"
org 100h
  mov sp, stack_top
  mov bx, (stack_top - $$ + 100h + 15) / 16
  mov ah, 4Ah
  int 21h
  ; COMSPEC= from the environment
  push ds
  mov ds, [2Ch]
  xor si, si
.find:
  cmp word [si], 'CO'
  jne .skip
  cmp word [si + 2], 'MS'
  jne .skip
  cmp word [si + 4], 'PE'
  jne .skip
  cmp word [si + 6], 'C='
  jne .skip
  add si, 8
  push cs
  pop es
  mov di, comspec
.copy:
  lodsb
  stosb
  test al, al
  jnz .copy
  pop ds
  jmp .run
.skip:
  lodsb
  test al, al
  jnz .skip
  cmp byte [si], 0
  jne .find
  pop ds
  PRINT m_nocomspec
  EXIT 1
.run:
  mov [block + 4], cs
  mov [block + 8], cs
  mov [block + 12], cs
  mov dx, comspec
  mov bx, block
  mov ax, 4B00h
  int 21h
  jc .fail
  mov ah, 4Dh
  int 21h
  xor ah, ah
  push ax
  PRINT m_code
  pop ax
  call print_dec
  call crlf
  EXIT 0
.fail:
  call print_dec
  PRINT m_fail
  EXIT 1

%include "common.inc"
tail db tail_end - tail - 2, ' /C ECHO from the shell>SH.TXT', 13
tail_end:
block:
  dw 0
  dw tail, 0
  dw 5Ch, 0
  dw 6Ch, 0
m_code db 'shell exit=$'
m_fail db ' failed', 13, 10, '$'
m_nocomspec db 'no COMSPEC', 13, 10, '$'
comspec times 80 db 0
  times 256 db 0
stack_top:
