; Directories: make one, enter it, write a file there, show the current
; directory, fail to remove it while it holds the file, rename the file,
; and fail to enter a directory that is not there.
%include "macros.inc"
org 100h
  mov dx, n_dir
  mov ah, 39h
  int 21h
  jc fail
  mov dx, n_dir
  mov ah, 3Bh
  int 21h
  jc fail
  mov dx, n_file
  xor cx, cx
  mov ah, 3Ch
  int 21h
  jc fail
  mov bx, ax
  mov dx, n_file
  mov cx, 1
  mov ah, 40h
  int 21h
  mov ah, 3Eh
  int 21h
  ; current drive and directory
  mov ah, 19h
  int 21h
  add al, 'A'
  mov dl, al
  mov ah, 02h
  int 21h
  mov dl, ':'
  int 21h
  mov dl, '\'
  int 21h
  xor dl, dl
  mov si, cwdbuf
  mov ah, 47h
  int 21h
  call print_z
  call crlf
  mov dx, n_up
  mov ah, 3Bh
  int 21h
  mov dx, n_dir
  mov ah, 3Ah
  int 21h
  call status
  PRINT m_rd
  pop ax
  call print_dec
  call crlf
  mov dx, n_old
  mov di, n_newname
  mov ah, 56h
  int 21h
  jc fail
  mov dx, n_missing
  mov ah, 3Bh
  int 21h
  call status
  PRINT m_cd
  pop ax
  call print_dec
  call crlf
  EXIT 0
fail:
  PRINT m_fail
  EXIT 1

; The answer of the last call (0, or the error when CF is set), pushed for
; the caller to print after its label.
status:
  jc .error
  xor ax, ax
.error:
  pop bx
  push ax
  push bx
  ret

%include "common.inc"
n_dir db 'NEWDIR', 0
n_file db 'F.TXT', 0
n_up db '..', 0
n_old db 'NEWDIR\F.TXT', 0
n_newname db 'NEWDIR\G.TXT', 0
n_missing db 'NOWHERE', 0
m_rd db 'rd=$'
m_cd db 'cd=$'
m_fail db 'failed', 13, 10, '$'
cwdbuf times 64 db 0
