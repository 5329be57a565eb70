; One kind of loop, N*10^4 turns: "KINDS K N" with K one of
;   R  registers only          ADD AX,7 / ADC DX,0
;   L  reads                   ADD AX,[BX] / ADC DX,[BX+2]
;   O  stores into the 4 KB page the code runs from
;   A  stores 8 KB above the code, in the program's own segment
;   F  stores into a far segment (64 KB above the program)
;   P  push and pop
; Each loop has the LOOP instruction and two of its own. Without a known K
; it ends with exit code 1.
org 100h
  mov si, 81h
.blank:
  lodsb
  cmp al, ' '
  je .blank
  mov dl, al               ; the kind
  xor bp, bp               ; N
.digit:
  lodsb
  cmp al, ' '
  je .digit_next
  sub al, '0'
  cmp al, 9
  ja .go
  xor ah, ah
  xchg ax, bp
  mov cx, 10
  push dx
  mul cx
  pop dx
  add bp, ax
.digit_next:
  jmp .digit
.go:
  xor ax, ax
  mov bx, data
  cmp dl, 'R'
  je regs
  cmp dl, 'L'
  je reads
  cmp dl, 'O'
  je own_page
  cmp dl, 'A'
  je above
  cmp dl, 'F'
  je far_segment
  cmp dl, 'P'
  je push_pop
  mov ax, 4C01h
  int 21h

regs:
  mov cx, 10000
.i:
  add ax, 7
  adc dx, 0
  loop .i
  dec bp
  jnz regs
  jmp done

reads:
  mov cx, 10000
.i:
  add ax, [bx]
  adc dx, [bx+2]
  loop .i
  dec bp
  jnz reads
  jmp done

own_page:
  mov cx, 10000
.i:
  mov [bx], ax
  inc ax
  loop .i
  dec bp
  jnz own_page
  jmp done

above:
  mov bx, data + 2000h
.o:
  mov cx, 10000
.i:
  mov [bx], ax
  inc ax
  loop .i
  dec bp
  jnz .o
  jmp done

far_segment:
  mov cx, cs
  add cx, 1000h
  mov es, cx
.o:
  mov cx, 10000
.i:
  mov [es:bx], ax
  inc ax
  loop .i
  dec bp
  jnz .o
  jmp done

push_pop:
  mov cx, 10000
.i:
  push ax
  pop dx
  loop .i
  dec bp
  jnz push_pop

done:
  mov ax, 4C00h
  int 21h

data dw 1, 2
