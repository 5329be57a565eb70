; Ctrl-C with a handler of the program's own on INT 23h. The first letter
; of the tail picks how the program waits: S computes without asking DOS
; for anything; B polls AH=0Bh and 6 polls AH=06h (a key that comes is read
; and shown); 1, 7, 8 read a key through AH=01h, 07h, 08h; A reads a line
; through AH=0Ah; C reads a key through AH=0Ch (flush, then AH=01h). The
; handler says whether interrupts were on in it, and the call it came from
; when that was AH=0Ch (what an IRET would make again).
%include "macros.inc"
org 100h
  mov dx, on_break
  mov ax, 2523h
  int 21h
  mov al, [82h]
  cmp al, 'S'
  je .spin
  cmp al, 'B'
  je .status
  cmp al, '6'
  je .direct
  cmp al, 'A'
  je .line
  cmp al, 'C'
  je .flush
  mov ah, al
  sub ah, '0'
  int 21h
  jmp got_key
.spin:
  inc cx
  jmp .spin
.flush:
  mov ax, 0C01h
  int 21h
  jmp got_key
.status:
  mov ah, 0Bh
  int 21h
  test al, al
  jz .status
  mov ah, 07h
  int 21h
  jmp got_key
.direct:
  mov dl, 0FFh
  mov ah, 06h
  int 21h
  jz .direct
  jmp got_key
.line:
  mov dx, buf
  mov ah, 0Ah
  int 21h
  PRINT m_line
  EXIT 1

got_key:
  xor ah, ah
  push ax
  PRINT m_key
  pop ax
  call print_dec
  call crlf
  EXIT 1

on_break:
  pushf
  pop bx
  mov [ah_at_break], ah
  PRINT m_break
  mov dl, '0'
  test bx, 0200h
  jz .off
  mov dl, '1'
.off:
  mov ah, 02h
  int 21h
  cmp byte [ah_at_break], 0Ch
  jne .done
  PRINT m_in_0c
.done:
  call crlf
  EXIT 2

%include "common.inc"
m_key db 'key=$'
m_line db 'line', 13, 10, '$'
m_break db 'break if=$'
m_in_0c db ' in 0Ch$'
ah_at_break db 0
buf db 8, 0
  times 10 db 0
