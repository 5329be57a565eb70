; DOS output on a screen coloured through INT 10h: text written through the
; console takes the colour of the cells it lands in, as DOS's console writes
; through the BIOS teletype; the text memory of rows 0..3 goes into
; COLOUR.DAT.
%include "macros.inc"
org 100h
  mov ax, 0003h
  int 10h
  mov ax, 0600h            ; rows 0..2 blue, white text
  mov bh, 1Fh
  xor cx, cx
  mov dx, 024Fh
  int 10h
  mov ah, 02h
  xor bh, bh
  mov dx, 0102h
  int 10h
  PRINT m_text             ; at 1,2 in the blue
  mov dl, 'Z'
  mov ah, 02h
  int 21h
  PRINT m_next             ; CR LF: row 2 and row 3, where no colour was set
  push ds
  pop es
  mov di, dump
  push ds
  mov ax, 0B800h
  mov ds, ax
  xor si, si
  mov cx, 4*80
  rep movsw
  pop ds
  mov ah, 3Ch
  xor cx, cx
  mov dx, f_name
  int 21h
  jc .fail
  mov bx, ax
  mov cx, 4*80*2
  mov dx, dump
  mov ah, 40h
  int 21h
  mov ah, 3Eh
  int 21h
  EXIT 0
.fail:
  EXIT 1

m_text db 'dos text$'
m_next db 13, 10, 'row two', 13, 10, 'row three$'
f_name db 'COLOUR.DAT', 0
dump:
