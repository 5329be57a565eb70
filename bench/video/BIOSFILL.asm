; Fills the whole 80x25 screen through INT 10h AH=09h 10,000 times, each
; time with the next letter.
org 100h
  mov bp, 10000
  mov si, 'A'
.pass:
  mov ah, 02h
  xor bh, bh
  xor dx, dx
  int 10h
  mov ax, si
  mov ah, 09h
  mov bx, 001Eh
  mov cx, 80*25
  int 10h
  inc si
  cmp si, 'Z' + 1
  jne .next
  mov si, 'A'
.next:
  dec bp
  jnz .pass
  mov ax, 4C00h
  int 21h
