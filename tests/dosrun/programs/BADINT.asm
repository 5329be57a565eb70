; Asks for a network service the machine does not have.
%include "macros.inc"
org 100h
  PRINT m_before
  mov ax, 5F02h
  int 21h
  PRINT m_after
  EXIT 0
%include "common.inc"
m_before db 'before', 13, 10, '$'
m_after db 'after', 13, 10, '$'
