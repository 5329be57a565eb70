; Prints the command tail, the two FCB names and its own path from the
; environment block; ends with exit code 3.
%include "macros.inc"
org 100h
  PRINT m_tail
  mov cl, [80h]
  xor ch, ch
  mov si, 81h
.tail:
  jcxz .tail_end
  lodsb
  mov dl, al
  mov ah, 02h
  int 21h
  dec cx
  jmp .tail
.tail_end:
  PRINT m_close
  PRINT m_fcb1
  mov si, 5Dh
  call print11
  PRINT m_close
  PRINT m_fcb2
  mov si, 6Dh
  call print11
  PRINT m_close
  ; The environment: NAME=VALUE strings, an empty one, a count, the path.
  PRINT m_path
  push ds
  mov ds, [2Ch]
  xor si, si
.skip:
  lodsb
  test al, al
  jnz .skip
  cmp byte [si], 0
  jne .skip
  add si, 3
  call print_z
  pop ds
  PRINT m_close
  EXIT 3

print11:
  mov cx, 11
.c:
  lodsb
  mov dl, al
  mov ah, 02h
  int 21h
  loop .c
  ret

%include "common.inc"
m_tail db 'tail=[$'
m_fcb1 db 'fcb1=[$'
m_fcb2 db 'fcb2=[$'
m_path db 'path=[$'
m_close db ']', 13, 10, '$'
