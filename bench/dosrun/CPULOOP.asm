; 10^8 turns of a loop that reads and writes memory (10 000 x 10 000), then
; the sum's low word as the exit code.
org 100h
  mov ax, ds
  add ax, 1000h
  mov ds, ax              ; data 64 KB above the code
  xor ax, ax
  xor bx, bx
  mov word [0], 1
  mov word [2], 0
  mov si, 10000
outer:
  mov cx, 10000
inner:
  add ax, [bx]
  inc word [2]
  loop inner
  dec si
  jnz outer
  mov ah, 4Ch
  int 21h
