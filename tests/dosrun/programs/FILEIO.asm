; An MZ program with a code, a data and a stack segment (the data segment is
; reached through a relocation). Copies IN.TXT to COPY.TXT in 7-byte pieces,
; reports the copy's size, patches it in place, and exercises create-new,
; truncation by a write of 0 bytes, and the attributes.
%include "macros.inc"
bits 16
org 0
header:
  db 'MZ'
  dw (file_end - header) % 512
  dw (file_end - header + 511) / 512
  dw 1                              ; relocations
  dw (image - header) / 16          ; header paragraphs
  dw 0x0100                         ; minimum allocation
  dw 0xFFFF                         ; maximum allocation
  dw (stack_seg - image) / 16       ; SS
  dw 0x0100                         ; SP
  dw 0
  dw start - image                  ; IP
  dw 0                              ; CS
  dw relocs - header
  dw 0
relocs:
  dw fix_data - image + 1, 0
align 16, db 0
image:
start:
fix_data:
  mov ax, (data_seg - image) / 16
  mov ds, ax
  ; open IN.TXT, create COPY.TXT
  mov dx, n_in - data_seg
  mov ax, 3D00h
  int 21h
  jc fail
  mov [h_in - data_seg], ax
  mov dx, n_copy - data_seg
  xor cx, cx
  mov ah, 3Ch
  int 21h
  jc fail
  mov [h_out - data_seg], ax
.copy:
  mov bx, [h_in - data_seg]
  mov cx, 7
  mov dx, buf - data_seg
  mov ah, 3Fh
  int 21h
  jc fail
  test ax, ax
  jz .copied
  mov cx, ax
  mov bx, [h_out - data_seg]
  mov ah, 40h
  int 21h
  jc fail
  jmp .copy
.copied:
  mov bx, [h_in - data_seg]
  mov ah, 3Eh
  int 21h
  mov bx, [h_out - data_seg]
  mov ah, 3Eh
  int 21h
  ; size by seeking to the end, then "XY" at offset 2
  mov dx, n_copy - data_seg
  mov ax, 3D02h
  int 21h
  jc fail
  mov bx, ax
  xor cx, cx
  xor dx, dx
  mov ax, 4202h
  int 21h
  push ax
  mov dx, m_size - data_seg
  mov ah, 09h
  int 21h
  pop ax
  call print_dec
  call crlf
  xor cx, cx
  mov dx, 2
  mov ax, 4200h
  int 21h
  mov dx, xy - data_seg
  mov cx, 2
  mov ah, 40h
  int 21h
  mov ah, 3Eh
  int 21h
  ; create-new twice: the second fails with 80
  mov dx, n_new - data_seg
  xor cx, cx
  mov ah, 5Bh
  int 21h
  jc fail
  mov bx, ax
  mov dx, ten - data_seg
  mov cx, 10
  mov ah, 40h
  int 21h
  xor cx, cx
  mov dx, 4
  mov ax, 4200h
  int 21h
  xor cx, cx
  mov ah, 40h                       ; 0 bytes: the file ends here
  int 21h
  mov ah, 3Eh
  int 21h
  mov dx, n_new - data_seg
  xor cx, cx
  mov ah, 5Bh
  int 21h
  mov dx, m_exists - data_seg
  mov ah, 09h
  push ax
  int 21h
  pop ax
  ; AX was the error of 5Bh before the message; ask again for it
  mov ah, 59h
  xor bx, bx
  int 21h
  call print_dec
  call crlf
  ; attributes of COPY.TXT
  mov dx, n_copy - data_seg
  mov ax, 4300h
  int 21h
  mov dx, m_attr - data_seg
  mov ah, 09h
  int 21h
  mov ax, cx
  call print_dec
  call crlf
  mov ax, 4C00h
  int 21h
fail:
  mov dx, m_fail - data_seg
  mov ah, 09h
  int 21h
  mov ax, 4C01h
  int 21h

%include "common.inc"

align 16, db 0
data_seg:
n_in db 'IN.TXT', 0
n_copy db 'COPY.TXT', 0
n_new db 'NEW.TXT', 0
h_in dw 0
h_out dw 0
xy db 'XY'
ten db '0123456789'
m_size db 'size=$'
m_exists db 'exists=$'
m_attr db 'attr=$'
m_fail db 'failed', 13, 10, '$'
buf times 16 db 0
align 16, db 0
stack_seg:
  times 256 db 0
file_end:
