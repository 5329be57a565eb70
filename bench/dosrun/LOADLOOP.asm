; The same 10^8 turns with memory reads only.
org 100h
  mov ax, ds
  add ax, 1000h
  mov ds, ax
  xor ax, ax
  xor bx, bx
  mov word [0], 1
  mov word [2], 3
  mov si, 10000
outer:
  mov cx, 10000
inner:
  add ax, [bx]
  xor dx, [bx+2]
  loop inner
  dec si
  jnz outer
  mov ah, 4Ch
  int 21h
