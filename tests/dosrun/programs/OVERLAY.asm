; Loads OVL.BIN (a piece of code of its own) as an overlay with EXEC 03h
; into memory it allocated, calls it far, and shows what it returned; then
; loads FILEIO.EXE's image there to see its relocation moved.
%include "macros.inc"
org 100h
  mov sp, stack_top
  mov bx, (stack_top - $$ + 100h + 15) / 16
  mov ah, 4Ah
  int 21h
  mov bx, 100h
  mov ah, 48h
  int 21h
  jc fail
  mov [block], ax
  mov [target + 2], ax
  push ds
  pop es
  mov dx, n_ovl
  mov bx, block
  mov ax, 4B03h
  int 21h
  jc fail
  call far [target]
  call print_dec
  call crlf
  ; an MZ image: its first instruction loads the data segment, relocated by
  ; the factor given (here 1000h)
  mov word [block + 2], 1000h
  mov dx, n_exe
  mov bx, block
  mov ax, 4B03h
  int 21h
  jc fail
  mov es, [block]
  mov ax, [es:1]
  sub ax, 1000h
  call print_dec
  call crlf
  EXIT 0
fail:
  call print_dec
  PRINT m_fail
  EXIT 1
%include "common.inc"
n_ovl db 'OVL.BIN', 0
n_exe db 'FILEIO.EXE', 0
block dw 0, 0
target dw 0, 0
m_fail db ' failed', 13, 10, '$'
  times 256 db 0
stack_top:
