; Memory: shrink its own block, allocate, fail a too-large request with the
; size of the largest block, grow the allocated block, free it.
%include "macros.inc"
org 100h
  mov sp, stack_top
  mov bx, (stack_top - $$ + 100h + 15) / 16
  mov ah, 4Ah
  int 21h
  jc fail
  PRINT m_shrink
  mov bx, 1000h
  mov ah, 48h
  int 21h
  jc fail
  mov [block], ax
  mov es, ax
  mov word [es:0], 1234h
  PRINT m_alloc
  mov bx, 0FFFFh
  mov ah, 48h
  int 21h
  jnc fail
  cmp ax, 8
  jne fail
  test bx, bx
  jz fail
  PRINT m_big
  mov es, [block]
  mov bx, 2000h
  mov ah, 4Ah
  int 21h
  jc fail
  cmp word [es:0], 1234h
  jne fail
  PRINT m_grow
  mov ah, 49h
  int 21h
  jc fail
  PRINT m_free
  EXIT 0
fail:
  PRINT m_fail
  EXIT 1

%include "common.inc"
block dw 0
m_shrink db 'shrink ok', 13, 10, '$'
m_alloc db 'alloc ok', 13, 10, '$'
m_big db 'too big refused', 13, 10, '$'
m_grow db 'grow ok', 13, 10, '$'
m_free db 'free ok', 13, 10, '$'
m_fail db 'failed', 13, 10, '$'
  times 256 db 0
stack_top:
