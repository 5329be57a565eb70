; Stores into the page the code runs from: a 32-bit sum kept in memory next
; to the loop, 3*10^6 turns of ADD [lo],7 / ADC [hi],0 and a word counted up
; by INC, then the sum (7 * 3*10^6 = 01406F40h) and the counter (3*10^6
; mod 65536 = C6C0h) in hex.
%include "macros.inc"
org 100h
  mov si, 300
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
