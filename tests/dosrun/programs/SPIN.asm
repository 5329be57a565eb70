; Runs forever without asking DOS for anything.
%include "macros.inc"
org 100h
  PRINT m_spin
.forever:
  inc ax
  jmp .forever
%include "common.inc"
m_spin db 'spinning', 13, 10, '$'
