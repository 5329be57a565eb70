; Control transfers and the stack, N rounds (N in the command tail, 200
; without one) of 1000 turns: a routine copied into a far segment and
; reached by CALL FAR through memory and returned from by RETF 2; an
; interrupt vector of its own (INT 0F1h, set with AH=25h) whose handler
; hands back a carry through the flags on its stack; code that rewrites
; the immediate of an ADD it then runs (the patch 40 bytes away, reached
; by a jump); a switch to a stack in another segment, where it pushes,
; calls and pops; PUSHF/POPF that set and clear DF and the carry. The
; running sums in hex at the end.
%include "macros.inc"
org 100h
  mov bx, 200
  call tail_count
  mov [rounds], ax
  ; the far routine: into CS+1000h at offset 10h
  mov ax, cs
  add ax, 1000h
  mov es, ax
  mov [farptr+2], ax
  mov di, 10h
  mov si, far_code
  mov cx, far_end - far_code
  cld
  rep movsb
  ; the other stack: CS+2000h, top at FFFEh
  mov ax, cs
  add ax, 2000h
  mov [stack2], ax
  ; INT F1h
  mov ax, 25F1h
  mov dx, on_f1
  int 21h
  xor bp, bp               ; running sum
  xor si, si               ; running xor
round_top:
  mov cx, 1000
turn_top:
  ; far call with an argument popped by RETF 2
  mov ax, cx
  push ax
  call far [farptr]        ; AX = f(AX, BP)
  add bp, ax
  ; the own interrupt: carry set when AX is odd, cleared otherwise
  mov ax, cx
  xor ax, bp
  int 0F1h
  adc si, ax
  rol si, 1
  ; self-modifying: the immediate of the ADD at patched+2 becomes CX
  mov [patched + 2], cx
  jmp patched
back:
  ; the other stack
  mov dx, ss
  mov bx, sp
  cli
  mov ss, [stack2]
  mov sp, 0FFFEh
  sti
  push bx
  push dx
  push cx
  call on_other
  pop cx
  pop dx
  pop bx
  cli
  mov ss, dx
  mov sp, bx
  sti
  ; PUSHF/POPF: the direction and the carry through the stack
  pushf
  pop ax
  or ax, 0401h             ; DF and CF
  push ax
  popf
  jnc bad
  pushf
  pop dx
  and dx, 0401h
  add bp, dx
  and ax, ~0401h
  push ax
  popf
  pushf
  pop dx
  and dx, 0401h
  add bp, dx               ; 0
  loop turn_top
  dec word [rounds]
  jnz round_top
  mov ax, bp
  call print_hex
  mov dl, ' '
  mov ah, 02h
  int 21h
  mov ax, si
  call print_hex
  mov dl, ' '
  mov ah, 02h
  int 21h
  mov ax, [other]
  call print_hex
  call crlf
  EXIT 0
bad:
  EXIT 1

; on the other stack: [other] = [other]*3 + the word pushed (CX), and the
; stack segment is checked to be the other one
on_other:
  push bp
  mov bp, sp
  mov ax, [bp+4]
  mov bx, [other]
  mov dx, bx
  add bx, bx
  add bx, dx
  add bx, ax
  mov ax, ss
  cmp ax, [stack2]
  je .ok
  inc bx
.ok:
  mov [other], bx
  pop bp
  ret

  times 7 nop
patched:
  add bp, 1234h            ; 81 C5 imm16: the immediate rewritten above
  jmp back

; AX = (arg * 5) ^ AX ... computed in the far segment; DS is the caller's
far_code:
  push bp
  mov bp, sp
  mov ax, [bp+6]
  mov dx, ax
  shl ax, 2
  add ax, dx
  xor ax, [bp+0]           ; the caller's BP, saved
  pop bp
  retf 2
far_end:

; INT F1h: the carry in the caller's flags from bit 0 of AX, AX halved
on_f1:
  push bp
  mov bp, sp
  and word [bp+6], 0FFFEh
  test al, 1
  jz .even
  or word [bp+6], 1
.even:
  shr ax, 1
  pop bp
  iret

%include "common.inc"
%include "hex.inc"
%include "count.inc"
rounds dw 0
farptr dw 10h, 0
stack2 dw 0
other dw 0
