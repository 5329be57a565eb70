; A long computation in registers only: 2*10^7 turns of ADD AX,7 / ADC DX,0,
; then DX:AX (7 * 2*10^7 = 08583B00h) in hex. Runs across many time slices.
%include "macros.inc"
org 100h
  xor ax, ax
  xor dx, dx
  mov si, 2000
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
