; Where INT 10h AH=03h puts the cursor after text, a line end, a
; backspace, a tab and a cursor sequence.
%include "macros.inc"
org 100h
  mov ax, 0003h
  int 10h                  ; clears: 0,0
  PRINT m_text             ; "abc": 0,3
  call where
  PRINT m_line             ; CR LF "x" BS: 1,0... then "x" and BS: 1,0
  call where
  PRINT m_tab              ; TAB: 1,8
  call where
  PRINT m_seq              ; ESC[10;20H: 9,19
  call where
  EXIT 0
; "row,col " after the cursor's place as asked
where:
  mov ah, 03h
  xor bh, bh
  int 10h
  push dx
  mov al, dh
  xor ah, ah
  call print_dec
  mov dl, ','
  mov ah, 02h
  int 21h
  pop dx
  mov al, dl
  xor ah, ah
  call print_dec
  mov dl, ' '
  mov ah, 02h
  int 21h
  ret
%include "common.inc"
m_text db 'abc$'
m_line db 13, 10, 'x', 8, '$'
m_tab db 13, 10, 9, '$'
m_seq db 27, '[10;20H$'
