; Lists what find-first/find-next give for the pattern in the command tail
; (directories included), one name per line, "<DIR>" after a directory.
%include "macros.inc"
org 100h
  ; the pattern: the tail without its leading blanks, ended by a NUL
  mov si, 81h
.blank:
  cmp byte [si], ' '
  jne .start
  inc si
  jmp .blank
.start:
  mov di, si
.end:
  cmp byte [di], 13
  je .cut
  cmp byte [di], ' '
  je .cut
  inc di
  jmp .end
.cut:
  mov byte [di], 0
  mov dx, dta
  mov ah, 1Ah
  int 21h
  mov dx, si
  mov cx, 10h
  mov ah, 4Eh
  int 21h
  jc .none
.show:
  mov si, dta + 1Eh
  call print_z
  test byte [dta + 15h], 10h
  jz .file
  PRINT m_dir
.file:
  call crlf
  mov ah, 4Fh
  int 21h
  jnc .show
  EXIT 0
.none:
  call print_dec
  call crlf
  EXIT 1

%include "common.inc"
m_dir db ' <DIR>$'
dta times 43 db 0
