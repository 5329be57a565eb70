/* The CRC-32 (the polynomial of zip and PNG) of the file named first, read
   through the C library in blocks of 4 KB as many times over as the second
   argument says (once without it), and the bytes it read, printed: a C
   program that computes for a long time on 32-bit numbers. */
#include <stdio.h>
#include <stdlib.h>

static unsigned long table[256];
static unsigned char buf[4096];

int main(int argc, char **argv) {
  FILE *f;
  unsigned long crc, c;
  unsigned long size;
  int i, k, n, times, t;
  if (argc < 2) {
    printf("usage: crc32 file [times]\n");
    return 2;
  }
  times = argc > 2 ? atoi(argv[2]) : 1;
  for (i = 0; i < 256; i++) {
    c = i;
    for (k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320L ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  crc = 0xFFFFFFFFL;
  size = 0;
  for (t = 0; t < times; t++) {
    f = fopen(argv[1], "rb");
    if (!f) {
      printf("cannot open %s\n", argv[1]);
      return 1;
    }
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
      for (i = 0; i < n; i++) crc = table[(int)((crc ^ buf[i]) & 0xFF)] ^ (crc >> 8);
      size += n;
    }
    fclose(f);
  }
  printf("%lu %08lx\n", size, crc ^ 0xFFFFFFFFL);
  return 0;
}
