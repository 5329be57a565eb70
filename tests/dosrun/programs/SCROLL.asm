; Scrolled windows at their bounds: windows three rows high moved up and
; down by 2 and 3 rows (one below and at their height; with "+" in the command
; line by 4 too, one above it, where DOSBox moves rows outside the window), a
; window reaching past the screen's edge, one whose top is below its bottom,
; and the teletype writing into the last cell of the screen. The text memory
; is then written into SCROLL.DAT.
%include "macros.inc"
org 100h
  mov ax, 0003h
  int 10h
  mov byte [above], 0
  mov si, 81h
  xor cx, cx
  mov cl, [80h]
.arg:
  jcxz .args_done
  lodsb
  dec cx
  cmp al, '+'
  jne .arg
  mov byte [above], 1
.args_done:
  mov si, windows
.window:
  lodsw                 ; AH: function, AL: rows
  cmp ax, 0FFFFh
  jne .not_above
  cmp byte [above], 1
  jne .windows_done
  jmp .window
.not_above:
  test ax, ax
  jz .windows_done
  mov bp, ax
  lodsb                 ; top row
  mov dh, al
  mov cx, 3
  mov al, 'a'
.fill:
  push cx
  mov ah, 02h
  xor bh, bh
  xor dl, dl
  int 10h
  mov ah, 09h
  mov bl, 07h
  mov cx, 10
  int 10h
  inc al
  inc dh
  pop cx
  loop .fill
  sub dh, 3
  mov ch, dh
  xor cl, cl
  add dh, 2
  mov dl, 9
  mov ax, bp
  mov bh, 1Fh
  int 10h
  jmp .window
.windows_done:
  ; columns 70.. of rows 23..24 filled, then a window past both edges up by 1
  mov ah, 02h
  xor bh, bh
  mov dx, 1746h
  int 10h
  mov ax, 0978h
  mov bl, 07h
  mov cx, 90
  int 10h
  mov ax, 0601h
  mov bh, 2Eh
  mov cx, 1746h
  mov dx, 1E5Ah
  int 10h
  ; a window upside down: nothing moves
  mov ax, 0601h
  mov bh, 4Fh
  mov cx, 0500h
  mov dx, 0409h
  int 10h
  ; the teletype into the last cell: the screen moves up a row
  mov ah, 02h
  xor bh, bh
  mov dx, 184Fh
  int 10h
  mov ax, 0E5Ah
  int 10h
  push ds
  pop es
  mov di, dump
  push ds
  mov ax, 0B800h
  mov ds, ax
  xor si, si
  mov cx, 25*80
  rep movsw
  pop ds
  mov ah, 03h            ; and where the cursor is
  xor bh, bh
  int 10h
  mov [di], dx
  add di, 2
  mov ah, 3Ch
  xor cx, cx
  mov dx, f_name
  int 21h
  jc .fail
  mov bx, ax
  mov cx, di
  sub cx, dump
  mov dx, dump
  mov ah, 40h
  int 21h
  mov ah, 3Eh
  int 21h
  EXIT 0
.fail:
  EXIT 1

; function and rows, top row
windows:
  db 2, 06h, 0
  db 3, 06h, 4
  db 2, 07h, 12
  db 3, 07h, 16
  dw 0FFFFh
  db 4, 06h, 8
  db 4, 07h, 20
  dw 0
above db 0
f_name db 'SCROLL.DAT', 0
dump:
