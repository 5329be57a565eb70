; Reads the interrupt table through FFFF:0010 (the A20 line off: the same
; bytes as 0000:0000), then asks for a restart by jumping to FFFF:0000.
%include "macros.inc"
org 100h
  xor ax, ax
  mov es, ax
  mov ax, [es:0]
  mov bx, [es:2]
  mov dx, 0FFFFh
  mov es, dx
  cmp ax, [es:10h]
  jne .no
  cmp bx, [es:12h]
  jne .no
  PRINT m_wraps
  jmp 0FFFFh:0000h
.no:
  PRINT m_no
  EXIT 1
m_wraps db 'wraps', 13, 10, '$'
m_no db 'no wrap', 13, 10, '$'
