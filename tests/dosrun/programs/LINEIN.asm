; Two lines through AH=0Ah into a buffer of 5 (4 bytes and the CR), then a
; read of one byte by handle 0 (what the lines left). Each result is kept in
; RES.TXT as count ":" bytes "|", since the echo goes to standard output.
org 100h
  mov dx, n_res
  xor cx, cx
  mov ah, 3Ch
  int 21h
  mov [h_res], ax
  mov bp, 2
.line:
  mov byte [buf], 5
  mov byte [buf+1], 0EEh
  mov dx, buf
  mov ah, 0Ah
  int 21h
  mov al, [buf+1]
  add al, '0'
  mov [one], al
  call put_one
  mov byte [one], ':'
  call put_one
  xor ch, ch
  mov cl, [buf+1]
  inc cx                ; and the CR
  mov dx, buf+2
  call put
  mov byte [one], '|'
  call put_one
  dec bp
  jnz .line
  mov byte [one], '-'
  xor bx, bx
  mov cx, 1
  mov dx, one
  mov ah, 3Fh
  int 21h
  call put_one
  mov ax, 4C00h
  int 21h
put_one:
  mov dx, one
  mov cx, 1
put:
  mov bx, [h_res]
  mov ah, 40h
  int 21h
  ret
n_res db 'RES.TXT', 0
h_res dw 0
one db 0
buf times 16 db 0
