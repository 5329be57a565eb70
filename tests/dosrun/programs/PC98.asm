; A PC-9801 text program: character codes into A000h and attributes into
; A200h (a kanji as its two cells), the cursor through INT 18h; a key read
; through INT 18h is shown with its code, and a second key ends it.
%include "macros.inc"
org 100h
  mov ax, 0A000h
  mov es, ax
  mov di, (1*80+0)*2          ; row 1: "PC98" in red
  mov si, m_pc98
  mov bl, 41h
  call put_text
  mov word [es:(1*80+10)*2], 7C26h      ; a kanji (JIS 467Ch) at row 1, column 10
  mov word [es:(1*80+11)*2], 7CA6h
  mov word [es:2000h+(1*80+10)*2], 0E5h ; white reversed
  mov word [es:2000h+(1*80+11)*2], 0E5h
  mov di, (2*80+0)*2          ; row 2: "blue", then "under" underlined in green
  mov si, m_blue
  mov bl, 21h
  call put_text
  mov di, (2*80+6)*2
  mov si, m_under
  mov bl, 89h
  call put_text
  mov ah, 13h                 ; the cursor at row 3, column 5
  mov dx, (3*80+5)*2
  int 18h
  mov ah, 11h
  int 18h
.look:
  mov ah, 01h
  int 18h
  cmp bh, 1
  jne .look
  xor ah, ah
  int 18h
  mov di, (4*80+0)*2          ; row 4: "key=" and the word in hex
  mov si, m_key
  mov bl, 0E1h
  push ax
  call put_text
  pop ax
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
  xor ah, ah
  stosw
  mov word [es:di+2000h-2], 0E1h
  pop ax
  loop .digit
  xor ah, ah
  int 18h
  EXIT 0

; The ASCIIZ text at SI to ES:DI, each cell with the attribute BL.
put_text:
  lodsb
  test al, al
  jz .end
  xor ah, ah
  stosw
  mov [es:di+2000h-2], bl
  mov byte [es:di+2000h-1], 0
  jmp put_text
.end:
  ret

m_pc98 db 'PC98', 0
m_blue db 'blue', 0
m_under db 'under', 0
m_key db 'key=', 0
