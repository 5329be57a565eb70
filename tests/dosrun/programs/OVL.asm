; The overlay OVERLAY.COM loads: returns 1234 in AX to a far call.
org 0
  mov ax, 1234
  retf
