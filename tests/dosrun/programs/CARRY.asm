; A long computation in registers only: N*10^4 turns of ADD AX,7 / ADC DX,0
; (N the number in the command tail, 2000 without one), then DX:AX (7 times
; the turns, modulo 2^32: 08583B00h for 2000) in hex.
%include "macros.inc"
org 100h
  mov bx, 2000
  call tail_count
  mov si, ax
  xor ax, ax
  xor dx, dx
.outer:
  mov cx, 10000
.inner:
  add ax, 7
  adc dx, 0
  loop .inner
  dec si
  jnz .outer
  xchg ax, dx
  call print_hex
  xchg ax, dx
  call print_hex
  call crlf
  EXIT 0
%include "common.inc"
%include "hex.inc"
%include "count.inc"
