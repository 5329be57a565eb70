; Copies BIG.DAT to OUT.DAT through 512-byte reads and writes.
org 100h
  mov dx, n_in
  mov ax, 3D00h
  int 21h
  jc fail
  mov si, ax
  mov dx, n_out
  xor cx, cx
  mov ah, 3Ch
  int 21h
  jc fail
  mov di, ax
.copy:
  mov bx, si
  mov cx, 512
  mov dx, buf
  mov ah, 3Fh
  int 21h
  jc fail
  test ax, ax
  jz .done
  mov cx, ax
  mov bx, di
  mov ah, 40h
  int 21h
  jc fail
  jmp .copy
.done:
  mov bx, si
  mov ah, 3Eh
  int 21h
  mov bx, di
  mov ah, 3Eh
  int 21h
  mov ax, 4C00h
  int 21h
fail:
  mov ax, 4C01h
  int 21h
n_in db 'BIG.DAT', 0
n_out db 'OUT.DAT', 0
buf times 512 db 0
