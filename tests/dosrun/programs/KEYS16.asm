; Keys through INT 16h: after a few timer ticks (keys typed meanwhile wait
; for it) each key is looked at (AH=01h, or 11h with E in the command line)
; and read (AH=00h, or 10h), and its word is shown in hex, with "=" when the
; look saw the same key; Esc ends.
%include "macros.inc"
org 100h
  mov byte [service], 0
  mov si, 81h
  xor cx, cx
  mov cl, [80h]
.arg:
  jcxz .args_done
  lodsb
  dec cx
  or al, 20h
  cmp al, 'e'
  jne .arg
  mov byte [service], 10h
.args_done:
  PRINT m_keys
  xor ah, ah
  int 1Ah
  mov bx, dx
  add bx, 3
.wait:
  xor ah, ah
  int 1Ah
  cmp dx, bx
  jb .wait
.next:
  mov ah, [service]
  inc ah
  int 16h
  jz .next
  mov [looked], ax
  mov ah, [service]
  int 16h
  push ax
  call hex_word
  pop ax
  mov dl, '='
  cmp ax, [looked]
  je .same
  mov dl, '!'
.same:
  push ax
  mov ah, 02h
  int 21h
  mov dl, ' '
  int 21h
  pop ax
  cmp al, 1Bh
  jne .next
  call crlf
  EXIT 0

; AX in four hex digits.
hex_word:
  mov cx, 4
.digit:
  rol ax, 4
  push ax
  and al, 0Fh
  add al, '0'
  cmp al, '9'
  jbe .put
  add al, 7
.put:
  mov dl, al
  mov ah, 02h
  int 21h
  pop ax
  loop .digit
  ret

%include "common.inc"
m_keys db 'keys: $'
service db 0
looked dw 0
