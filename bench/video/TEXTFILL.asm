; Fills the whole 80x25 screen through the text memory 10,000 times, each
; time with the next letter.
org 100h
  mov ax, 0B800h
  mov es, ax
  mov bp, 10000
  mov bl, 'A'
.pass:
  xor di, di
  mov al, bl
  mov ah, 1Eh
  mov cx, 80*25
  rep stosw
  inc bl
  cmp bl, 'Z' + 1
  jne .next
  mov bl, 'A'
.next:
  dec bp
  jnz .pass
  mov ax, 4C00h
  int 21h
