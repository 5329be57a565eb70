; Stores into the page the code runs from: a 32-bit sum kept in memory next
; to the loop, N*10^4 turns (N the number in the command tail, 300 without
; one) of ADD [lo],7 / ADC [hi],0 and a word counted up by INC, then the sum
; (7 times the turns modulo 2^32: 01406F40h for 300) and the counter (the
; turns modulo 65536: C6C0h) in hex.
%include "macros.inc"
org 100h
  mov bx, 300
  call tail_count
  mov si, ax
.outer:
  mov cx, 10000
.inner:
  add word [lo], 7
  adc word [hi], 0
  inc word [count]
  loop .inner
  dec si
  jnz .outer
  mov ax, [hi]
  call print_hex
  mov ax, [lo]
  call print_hex
  mov dl, ' '
  mov ah, 02h
  int 21h
  mov ax, [count]
  call print_hex
  call crlf
  EXIT 0
lo dw 0
hi dw 0
count dw 0
%include "common.inc"
%include "hex.inc"
%include "count.inc"
