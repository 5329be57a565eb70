; Ends at once: the start and end of a program, taken off the other rows.
org 100h
  mov ax, 4C00h
  int 21h
