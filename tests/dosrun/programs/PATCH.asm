; Code that rewrites itself: N*1000 turns (N the number in the command tail,
; 10 without one) of a counter that is written into the immediate of an ADD
; 40 bytes away, which is then run, and into a variable beside the code (a
; store into the same page that hits no code). Prints the sum the ADDs made
; (the turns' counts 1000..1, N times over, modulo 65536) and the variable.
%include "macros.inc"
org 100h
  mov bx, 10
  call tail_count
  mov si, ax
  xor bp, bp
patch_outer:
  mov cx, 1000
patch_turn:
  mov [patched + 2], cx     ; the ADD's immediate
  jmp patched
back:
  mov [beside], cx
  loop patch_turn
  dec si
  jnz patch_outer
  mov ax, bp
  call print_hex
  mov dl, ' '
  mov ah, 02h
  int 21h
  mov ax, [beside]
  call print_hex
  call crlf
  EXIT 0
  times 40 nop
patched:
  add bp, 1234h             ; 81 C5 imm16
  jmp back
%include "common.inc"
%include "hex.inc"
%include "count.inc"
beside dw 0FFFFh
