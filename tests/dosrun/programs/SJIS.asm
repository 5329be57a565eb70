; Prints Shift_JIS text ("日本語" and a half-width katakana) through AH=09h.
%include "macros.inc"
org 100h
  PRINT m_text
  EXIT 0
m_text db 93h, 0FAh, 96h, 7Bh, 8Ch, 0EAh, ' ', 0B1h, 13, 10, '$'
