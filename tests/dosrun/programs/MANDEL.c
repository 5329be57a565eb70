/* Integer Mandelbrot (fixed point, 12 fraction bits, 32-bit longs) as text:
   a picture of 78x40 characters drawn the number of times the first
   argument says (1 without one), each time a little further in, at most
   the second argument's iterations a point (60 without it); every row is
   printed, and after each picture a checksum of all the iterations. */
#include <stdio.h>
#include <stdlib.h>

static char shades[] = " .:-=+*#%@";

int main(int argc, char **argv) {
  int frames, f, row, col, it, maxit;
  long cx, cy, x, y, xx, yy, left, top, step;
  unsigned long sum;
  char line[80];
  frames = argc > 1 ? atoi(argv[1]) : 1;
  maxit = argc > 2 ? atoi(argv[2]) : 60;
  sum = 0;
  for (f = 0; f < frames; f++) {
    step = 200L - (long)f * 7;          /* 4096ths per character */
    if (step < 20) step = 20;
    left = -8192L - 3000L + (long)f * 90;
    top = -(step * 20L);
    for (row = 0; row < 40; row++) {
      cy = top + (long)row * step;
      for (col = 0; col < 78; col++) {
        cx = left + (long)col * step;
        x = 0;
        y = 0;
        for (it = 0; it < maxit; it++) {
          xx = (x * x) >> 12;
          yy = (y * y) >> 12;
          if (xx + yy > 16384L) break;
          y = ((x * y) >> 11) + cy;
          x = xx - yy + cx;
        }
        sum = sum * 31 + it;
        line[col] = shades[it % 10];
      }
      line[78] = 0;
      printf("%s|\n", line);
    }
    printf("frame %d sum %08lx\n", f, sum);
  }
  return 0;
}
