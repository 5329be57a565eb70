; Divide errors taken by a handler of its own (INT 0), over and over: N*10^4
; turns (N the number in the command tail, 20 without one) of a counter K,
; each dividing K by K's low byte (DIV, which faults every 256 turns),
; -32768 by -1 every 1024 turns and by 7 otherwise (IDIV), and K's low byte
; by 0 every 4096 turns and by 10 otherwise (AAM). The handler counts the
; fault and steps over the 2-byte instruction, AX left as it was; each
; AX goes into a 32-bit sum. Prints the count of faults and the sum in hex.
%include "macros.inc"
org 100h
  mov bx, 20
  call tail_count
  mov si, ax
  mov ax, 2500h
  mov dx, on_divide
  int 21h
  xor di, di                ; K
.outer:
  mov cx, 10000
.turn:
  ; DIV: K / (K and FFh)
  mov ax, di
  xor dx, dx
  mov bx, di
  xor bh, bh
  div bx
  call add_ax
  ; IDIV: FFFF:8000h / (-1 or 7)
  mov ax, 8000h
  cwd
  mov bx, 7
  mov dx, di
  and dx, 3FFh
  cmp dx, 3FFh
  jne .seven
  mov bx, -1
.seven:
  mov dx, 0FFFFh
  idiv bx
  call add_ax
  ; AAM: K's low byte by 0 or by 10
  mov ax, di
  xor ah, ah
  test di, 0FFFh
  jnz .ten
  aam 0
  jmp .aamed
.ten:
  aam 10
.aamed:
  call add_ax
  inc di
  loop .turn
  dec si
  jnz .outer
  mov ax, [faults]
  call print_hex
  mov dl, ' '
  mov ah, 02h
  int 21h
  mov ax, [sum + 2]
  call print_hex
  mov ax, [sum]
  call print_hex
  call crlf
  EXIT 0

add_ax:
  add [sum], ax
  adc word [sum + 2], 0
  ret

; The division's address is on the stack (as a 286 and later push it): the
; fault is counted and the 2 bytes passed over.
on_divide:
  push bp
  mov bp, sp
  add word [bp + 2], 2
  inc word [cs:faults]
  pop bp
  iret

%include "common.inc"
%include "hex.inc"
%include "count.inc"
faults dw 0
sum dw 0, 0
