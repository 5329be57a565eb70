; Arithmetic and the flags it leaves: for N rounds (N in the command tail,
; 100 without one) of 1000 pseudo-random operand pairs, and first for a
; table of edge values (0, 1, 7FFFh, 8000h, FFFFh, ...), every operation's
; result and the flags it defines (PUSHF after each one, masked to what
; the instruction defines) are folded into a hash: ADD ADC SUB SBB CMP NEG
; INC DEC AND OR XOR, MUL IMUL DIV IDIV of bytes and words, SHL SHR SAR by
; 1 and by CL, ROL RCR by 1, DAA DAS AAA AAS AAM AAD, CBW CWD. A division
; that overflows or divides by 0 goes to an INT 0 handler of its own, which
; counts it and steps over the 2-byte instruction. Prints the hash and the
; count of divide errors.
%include "macros.inc"
org 100h
  mov bx, 100
  call tail_count
  mov [rounds], ax
  mov ax, 2500h
  mov dx, on_divide
  int 21h
  ; the edge table: every pair
  mov si, edges
.ea:
  mov di, edges
.eb:
  mov ax, [si]
  mov bx, [di]
  call all_ops
  add di, 2
  cmp di, edges_end
  jb .eb
  add si, 2
  cmp si, edges_end
  jb .ea
  call show
.round:
  mov word [turns], 1000
.turn:
  call rand
  mov bx, ax
  call rand
  xchg al, bh             ; mixes both
  call all_ops
  dec word [turns]
  jnz .turn
  dec word [rounds]
  jnz .round
  call show
  EXIT 0

show:
  mov ax, [hash+2]
  call print_hex
  mov ax, [hash]
  call print_hex
  mov dl, ' '
  mov ah, 02h
  int 21h
  mov ax, [errors]
  call print_dec
  call crlf
  ret

; AX, BX: the operands. Keeps SI, DI.
%macro FL 1                ; the flags after an operation, masked, and AX folded
  pushf
  pop dx
  and dx, %1
  call fold
%endmacro
%define ALL 08D5h          ; OF SF ZF AF PF CF
%define NOAF 08C5h
%define COF 0801h          ; CF and OF only
%define ACF 0011h          ; AF and CF
%define SZP 00C4h
%define SZPC 00C5h

all_ops:
  push si
  push di
  mov [opa], ax
  mov [opb], bx
  mov cx, [opa]
  ; add/adc/sub/sbb/cmp with the carry both ways
  clc
  add ax, bx
  FL ALL
  mov ax, [opa]
  stc
  adc ax, bx
  FL ALL
  mov ax, [opa]
  clc
  adc al, bl
  FL ALL
  mov ax, [opa]
  sub ax, bx
  FL ALL
  mov ax, [opa]
  stc
  sbb ax, bx
  FL ALL
  mov ax, [opa]
  stc
  sbb ah, bl
  FL ALL
  mov ax, [opa]
  cmp ax, bx
  FL ALL
  mov ax, [opa]
  neg ax
  FL ALL
  mov ax, [opa]
  neg bl
  FL ALL
  mov bx, [opb]
  stc
  inc ax
  FL ALL
  clc
  dec al
  FL ALL
  mov ax, [opa]
  and ax, bx
  FL NOAF
  mov ax, [opa]
  or al, bl
  FL NOAF
  mov ax, [opa]
  xor ax, bx
  FL NOAF
  ; multiplication
  mov ax, [opa]
  mul bx
  add ax, dx
  FL COF
  mov ax, [opa]
  mul bl
  FL COF
  mov ax, [opa]
  imul bx
  xor ax, dx
  FL COF
  mov ax, [opa]
  imul bh
  FL COF
  ; division: DX:AX / BX with DX = the operand's low byte, AX / BL
  mov ax, [opa]
  mov dl, al
  xor dh, dh
  div bx                  ; 2 bytes
  add ax, dx
  call fold0
  mov ax, [opa]
  div bl                  ; 2 bytes
  call fold0
  mov ax, [opa]
  cwd
  idiv bx                 ; 2 bytes
  xor ax, dx
  call fold0
  mov ax, [opa]
  mov dx, [opb]
  sar dx, 8
  idiv bx                 ; 2 bytes: overflows often
  add ax, dx
  call fold0
  mov ax, [opa]
  idiv bl                 ; 2 bytes
  call fold0
  ; shifts and rotates
  mov ax, [opa]
  shl ax, 1
  FL ALL & ~10h
  mov ax, [opa]
  shr ax, 1
  FL ALL & ~10h
  mov ax, [opa]
  sar al, 1
  FL ALL & ~10h
  mov ax, [opa]
  mov cl, bl
  and cl, 0Fh
  jz .nocl                ; a count of 0 leaves the flags
  cmp cl, 1
  je .nocl
  shl ax, cl
  FL SZPC
  mov ax, [opa]
  shr ax, cl
  FL SZPC
  mov ax, [opa]
  sar ax, cl
  FL SZPC
  mov ax, [opa]
  rol ax, cl
  FL 0001h
.nocl:
  mov ax, [opa]
  stc
  rcr ax, 1
  FL COF
  mov ax, [opa]
  rol al, 1
  FL COF
  ; decimal adjustments
  mov ax, [opa]
  add al, bl
  daa
  FL SZPC | 10h
  mov ax, [opa]
  sub al, bl
  das
  FL SZPC | 10h
  mov ax, [opa]
  add al, bl
  aaa
  FL ACF
  mov ax, [opa]
  sub al, bl
  aas
  FL ACF
  mov ax, [opa]
  aam 10
  FL SZP
  mov ax, [opa]
  aad 10
  FL SZP
  mov ax, [opa]
  cbw
  call fold0
  mov ax, [opa]
  cwd
  xor ax, dx
  call fold0
  pop di
  pop si
  ret

fold0:
  xor dx, dx
fold:                      ; AX and DX into the hash
  push ax
  add ax, [hash]
  rol ax, 1
  xor ax, dx
  mov [hash], ax
  mov ax, [hash+2]
  rol ax, 3
  add ax, [hash]
  mov [hash+2], ax
  pop ax
  ret

; A divide error: counted, and the division (2 bytes, its address on the
; stack as a 286 and later push it) passed over; AX and DX are left as
; the fault left them.
on_divide:
  push bp
  mov bp, sp
  add word [bp+2], 2
  inc word [cs:errors]
  pop bp
  iret

rand:
  mov ax, [seed]
  push dx
  mov dx, 25173
  mul dx
  add ax, 13849
  mov [seed], ax
  pop dx
  ret

%include "common.inc"
%include "hex.inc"
%include "count.inc"
edges dw 0, 1, 2, 7Fh, 80h, 0FFh, 100h, 7FFFh, 8000h, 8001h, 0FFFEh, 0FFFFh, 1234h, 0FF80h
edges_end:
rounds dw 0
turns dw 0
seed dw 7
opa dw 0
opb dw 0
errors dw 0
hash dw 0, 0
