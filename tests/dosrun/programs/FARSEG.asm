; Stores into a far segment (64 KB above the program): N passes (N the
; number in the command tail, 100 without one) over the first 32767 of its words, each word added the running count of the stores
; (a word that wraps), then the sum and the XOR of all its 32768 words in
; hex. The test works the same sums out on the host.
%include "macros.inc"
org 100h
  mov ax, cs
  add ax, 1000h
  mov es, ax
  xor di, di
  xor ax, ax
  mov cx, 8000h
  rep stosw                ; the segment starts out zero
  mov bx, 100
  call tail_count
  mov si, ax
  xor ax, ax
.pass:
  xor bx, bx
  mov cx, 7FFFh
.store:
  add [es:bx], ax
  inc ax
  add bx, 2
  loop .store
  dec si
  jnz .pass
  xor bx, bx
  xor dx, dx               ; the sum
  xor bp, bp               ; the XOR
  mov cx, 8000h
.sum:
  mov ax, [es:bx]
  add dx, ax
  xor bp, ax
  add bx, 2
  loop .sum
  mov ax, dx
  call print_hex
  mov dl, ' '
  mov ah, 02h
  int 21h
  mov ax, bp
  call print_hex
  call crlf
  EXIT 0
%include "common.inc"
%include "hex.inc"
%include "count.inc"
