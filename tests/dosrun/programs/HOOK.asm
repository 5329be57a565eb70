; Takes over INT 21h with a handler that counts the calls and chains to the
; saved vector; prints through it, gives the vector back, and shows the
; count. Then takes over INT 1Ch and waits for three timer ticks.
%include "macros.inc"
org 100h
  mov ax, 3521h
  int 21h
  mov [old21], bx
  mov [old21 + 2], es
  mov dx, handler
  mov ax, 2521h
  int 21h
  PRINT m_through
  ; a call whose answer is in the flags: CF set for a file that is not there
  mov dx, n_missing
  mov ax, 3D00h
  int 21h
  jnc .wrong
  push ds
  lds dx, [old21]
  mov ax, 2521h
  int 21h
  pop ds
  mov ax, [count]
  call print_dec
  call crlf
  ; the timer
  mov dx, tick
  mov ax, 251Ch
  int 21h
  sti
.wait:
  cmp word [ticks], 3
  jb .wait
  PRINT m_ticks
  EXIT 0
.wrong:
  PRINT m_wrong
  EXIT 1

handler:
  inc word [cs:count]
  jmp far [cs:old21]

tick:
  inc word [cs:ticks]
  iret

%include "common.inc"
old21 dw 0, 0
count dw 0
ticks dw 0
n_missing db 'NOFILE.XYZ', 0
m_through db 'through the handler', 13, 10, '$'
m_ticks db 'three ticks', 13, 10, '$'
m_wrong db 'the flags were lost', 13, 10, '$'
