; The text screen through its memory and the video BIOS: draws with stores
; into B800:0000, DOS output and INT 10h (write with a count, teletype,
; strings, scrolled windows), then reads the screen back through the memory
; and INT 10h and writes what it read into SCREEN.DAT. With K in its command
; line it first waits for a key (INT 16h), so that the screen can be looked at.
%include "macros.inc"
org 100h
  mov ax, 0003h
  int 10h
  PRINT m_dos                ; DOS output where the cursor is: row 0
  ; stores into the memory, row 2: each letter a colour of its own
  mov ax, 0B800h
  mov es, ax
  mov di, 2*80*2
  mov si, m_mem
  mov ah, 1Eh
.store:
  lodsb
  test al, al
  jz .stored
  stosw
  add ah, 11h
  jmp .store
.stored:
  xor bh, bh
  mov ah, 02h                ; AH=09h: three X white on green at 3,5
  mov dx, 0305h
  int 10h
  mov ax, 0958h
  mov bx, 002Fh
  mov cx, 3
  int 10h
  mov ah, 02h                ; AH=0Ah: two y from 3,6, the colours kept
  mov dx, 0306h
  int 10h
  mov ax, 0A79h
  mov cx, 2
  int 10h
  mov ah, 02h                ; teletype from 4,0 (BS, CR and LF act)
  mov dx, 0400h
  int 10h
  mov si, m_tele
.tele:
  lodsb
  test al, al
  jz .teled
  mov ah, 0Eh
  xor bh, bh
  int 10h
  jmp .tele
.teled:
  push ds
  pop es
  mov ax, 1301h              ; a string in BL's colour at 7,2, the cursor after it
  mov bx, 0071h
  mov cx, m_str_end - m_str
  mov dx, 0702h
  mov bp, m_str
  int 10h
  mov ax, 1302h              ; character and colour pairs at 8,0, the cursor stays
  mov cx, 3
  mov dx, 0800h
  mov bp, m_pairs
  int 10h
  ; a window of rows 10..14, columns 10..19, a letter a row, moved up by 2
  mov dh, 10
  mov al, 'a'
  mov bl, 17h
  call fill_window
  mov ax, 0602h
  mov bh, 4Eh
  mov cx, 0A0Ah
  mov dx, 0E13h
  int 10h
  ; rows 16..19, columns 30..39, moved down by 1
  mov dh, 16
  mov al, 'p'
  mov bl, 1Fh
  call fill_window2
  mov ax, 0701h
  mov bh, 5Ah
  mov cx, 101Eh
  mov dx, 1327h
  int 10h
  mov ax, 0600h              ; rows 21..22 blanked in black on cyan
  mov bh, 30h
  mov cx, 1500h
  mov dx, 164Fh
  int 10h
  ; the key the screen waits for
  mov si, 81h
  xor cx, cx
  mov cl, [80h]
.arg:
  jcxz .no_wait
  lodsb
  dec cx
  or al, 20h
  cmp al, 'k'
  jne .arg
  xor ah, ah
  int 16h
.no_wait:
  ; what the BIOS says: cursor, mode, and characters at four places
  mov di, result
  mov ah, 03h
  xor bh, bh
  int 10h
  mov [di], dx
  mov [di+2], cx
  mov ah, 0Fh
  int 10h
  mov [di+4], ax
  mov [di+6], bh
  add di, 8
  mov si, places
.read:
  lodsw
  test ax, ax
  jz .read_done
  mov dx, ax
  mov ah, 02h
  xor bh, bh
  int 10h
  mov ah, 08h
  int 10h
  stosw
  jmp .read
.read_done:
  ; the BIOS data area's video words
  push ds
  xor ax, ax
  mov ds, ax
  mov al, [449h]
  mov bx, [44Ah]
  mov cx, [450h]
  mov dl, [484h]
  pop ds
  stosb
  mov ax, bx
  stosw
  mov ax, cx
  stosw
  mov al, dl
  stosb
  ; and the memory of rows 0..22
  push ds
  mov ax, 0B800h
  mov ds, ax
  xor si, si
  mov cx, 23*80
  rep movsw
  pop ds
  mov ah, 3Ch
  xor cx, cx
  mov dx, f_name
  int 21h
  jc .fail
  mov bx, ax
  mov cx, di
  sub cx, result
  mov dx, result
  mov ah, 40h
  int 21h
  mov ah, 3Eh
  int 21h
  mov ax, 0200h              ; the cursor under the drawing for what follows
  xor bh, bh
  mov dx, 1700h
  int 10h
  EXIT 0
.fail:
  EXIT 1

; Rows DH.. of columns 10..19, five of them, with AL, AL+1, ... in colour BL.
fill_window:
  mov cx, 5
.row:
  push cx
  mov ah, 02h
  mov dl, 10
  xor bh, bh
  int 10h
  mov ah, 09h
  mov cx, 10
  int 10h
  inc al
  inc dh
  pop cx
  loop .row
  ret
; The same for rows DH.. of columns 30..39, four of them.
fill_window2:
  mov cx, 4
.row:
  push cx
  mov ah, 02h
  mov dl, 30
  xor bh, bh
  int 10h
  mov ah, 09h
  mov cx, 10
  int 10h
  inc al
  inc dh
  pop cx
  loop .row
  ret

m_dos db 'DOS output$'
m_mem db 'MEMORY', 0
m_tele db 'Tele', 8, 'E', 13, 10, 'type', 0
m_str db 'string'
m_str_end:
m_pairs db 'A', 1Ch, 'B', 2Dh, 'C', 0CEh
places dw 0200h, 0306h, 0702h, 0B0Ah, 1020h, 1120h, 0
f_name db 'SCREEN.DAT', 0
result:
