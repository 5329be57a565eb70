; String instructions across the end of a segment: REP STOSW, REP MOVSB
; and MOVSW forward and backward (DF set), REPE CMPSB and REPNE SCASB, all
; with SI or DI running past FFFFh to 0 (or below 0 to FFFFh) in two far
; segments, N rounds (N in the command tail, 50 without one) at offsets
; and counts from a pseudo-random sequence; after each kind the registers
; are folded into a hash, and at the end the hash and a sum of both
; segments are printed in hex.
%include "macros.inc"
org 100h
  mov bx, 50
  call tail_count
  mov [rounds], ax
  mov ax, cs
  add ax, 1000h
  mov [seg1], ax
  add ax, 1000h
  mov [seg2], ax
  cld
  ; both segments filled with a pattern first
  mov es, [seg1]
  xor di, di
  xor ax, ax
  mov cx, 8000h
.fill1:
  stosw
  add ax, 3131h
  loop .fill1
  mov es, [seg2]
  mov cx, 8000h
.fill2:
  stosw
  rol ax, 1
  inc ax
  loop .fill2

.round:
  ; 1. REP STOSW from an even offset near the end, wrapping to 0
  call rand
  and ax, 0FEh
  mov di, 0FF00h
  add di, ax              ; FF00..FFFE, even
  call rand
  and ax, 1FFh
  mov cx, ax
  mov es, [seg1]
  call rand
  rep stosw
  call fold
  ; 2. REP MOVSB forward, SI from seg2 near its end, DI in seg1 low
  call rand
  mov si, ax
  or si, 0FE00h
  call rand
  and ax, 0FFFh
  mov di, ax
  call rand
  and ax, 3FFh
  mov cx, ax
  push ds
  mov ds, [cs:seg2]
  mov es, [cs:seg1]
  rep movsb
  pop ds
  call fold
  ; 3. REP MOVSB backward (DF set), DI in seg2 from low offsets down past 0
  call rand
  and ax, 1FFh
  mov di, ax
  call rand
  mov si, ax
  call rand
  and ax, 3FFh
  mov cx, ax
  push ds
  mov ds, [cs:seg1]
  mov es, [cs:seg2]
  std
  rep movsb
  cld
  pop ds
  call fold
  ; 4. REP MOVSW backward with an even SI that passes 0
  call rand
  and ax, 0FEh
  mov si, ax
  call rand
  and ax, 0FFFEh
  mov di, ax
  call rand
  and ax, 0FFh
  mov cx, ax
  push ds
  mov ds, [cs:seg2]
  mov es, [cs:seg1]
  std
  rep movsw
  cld
  pop ds
  call fold
  ; 5. REPE CMPSB of seg1 against itself at the same offset (equal all the
  ; way), then against another offset (stops early), both wrapping
  call rand
  mov si, ax
  or si, 0FF00h
  mov di, si
  mov cx, 300h
  push ds
  mov ds, [cs:seg1]
  mov es, [cs:seg1]
  repe cmpsb
  pushf
  call rand
  mov di, ax
  mov cx, 200h
  repe cmpsb
  pushf
  pop bx
  pop dx
  pop ds
  and bx, 08D5h
  and dx, 08D5h
  add [hash], bx
  add [hash+2], dx
  call fold
  ; 6. REPNE SCASB for a byte, DI running past the end of seg2
  call rand
  mov di, ax
  or di, 0F000h
  mov es, [seg2]
  mov al, [es:di+7]       ; found at once or far later
  xor al, ah
  mov cx, 2000h
  repne scasb
  pushf
  pop bx
  and bx, 08D5h
  xor [hash+2], bx
  call fold
  ; 7. LODSW / STOSB with an ES: source override through a wrap
  call rand
  mov si, 0FFF0h
  mov di, ax
  mov cx, 12h
  mov es, [seg2]
.lod:
  es lodsw
  stosb
  add [hash], ax
  loop .lod
  call fold
  dec word [rounds]
  jnz .round

  ; the sum of both segments
  xor bx, bx
  xor dx, dx
  mov es, [seg1]
  call seg_sum
  mov es, [seg2]
  call seg_sum
  mov ax, [hash+2]
  call print_hex
  mov ax, [hash]
  call print_hex
  mov dl, ' '
  mov ah, 02h
  int 21h
  mov ax, bx
  call print_hex
  mov ax, dx
  call print_hex
  call crlf
  EXIT 0

; BX += words of ES, DX ^= them rotated
seg_sum:
  xor si, si
  mov cx, 8000h
.w:
  mov ax, [es:si]
  add bx, ax
  rol dx, 1
  xor dx, ax
  add si, 2
  loop .w
  ret

; The registers after a string instruction into the hash.
fold:
  push ax
  mov ax, [hash]
  rol ax, 3
  xor ax, si
  add ax, di
  xor ax, cx
  mov [hash], ax
  mov ax, [hash+2]
  add ax, [hash]
  rol ax, 5
  mov [hash+2], ax
  pop ax
  ret

; AX = the next number of a 16-bit sequence
rand:
  mov ax, [cs:seed]
  mov [cs:tmp], dx
  mov dx, 25173
  mul dx
  add ax, 13849
  mov [cs:seed], ax
  mov dx, [cs:tmp]
  ret

%include "common.inc"
%include "hex.inc"
%include "count.inc"
rounds dw 0
seg1 dw 0
seg2 dw 0
seed dw 1
tmp dw 0
hash dw 0, 0
