; Executes an instruction no x86 has (UD2).
%include "macros.inc"
org 100h
  PRINT m_before
  ud2
  EXIT 0
%include "common.inc"
m_before db 'before', 13, 10, '$'
