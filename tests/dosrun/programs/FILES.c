/* File I/O through the C library: a file of some 300 KB written in lines
   and blocks, read back and checksummed, read again at positions sought
   back and forth (from the start, the current position and the end),
   patched in place, renamed (AH=56h) and deleted (unlink: the library's remove needs a rmdir it lacks); then standard input is
   read line by line and numbered lines go to standard output. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <bios.h>
#include <unistd.h>

/* The library's ftell gives only the low word of the position, and its
   header declares neither: the position is asked of lseek itself, less
   what is read ahead in the buffer. */
extern int fseek();
static long tell(f) FILE *f; {
  return lseek(f->fd, 0L, SEEK_CUR) - (long)(f->bufread - f->bufpos);
}

static unsigned char buf[2048];

static int dos_rename(from, to) char *from; char *to; {
  union REGS in, out;
  struct SREGS sr;
  segread(&sr);
  sr.es = sr.ds;
  in.x.ax = 0x5600;
  in.x.dx = (unsigned)from;
  in.x.di = (unsigned)to;
  int86x(0x21, &in, &out, &sr);
  return out.x.cflag ? out.x.ax : 0;
}

static unsigned long crc_of(f, n) FILE *f; long n; {
  unsigned long s = 0;
  int c;
  while (n-- > 0 && (c = getc(f)) != EOF) s = (s << 5 | s >> 27) + c;
  return s;
}

int main(int argc, char **argv) {
  FILE *f;
  long i, pos, size;
  int k, n, round, rounds;
  unsigned long s;
  char line[200], word[40];
  long num;
  rounds = argc > 1 ? atoi(argv[1]) : 1;
  for (round = 0; round < rounds; round++) {
    f = fopen("BIG.DAT", "wb");
    if (!f) { printf("cannot create\n"); return 1; }
    for (i = 0; i < 4000; i++) fprintf(f, "line %05ld of round %d: %08lx\r\n", i, round, i * 2654435761UL);
    for (k = 0; k < 80; k++) {
      for (n = 0; n < 2048; n++) buf[n] = (unsigned char)(n * 7 + k + round);
      fwrite(buf, 1, sizeof buf, f);
    }
    fclose(f);
    f = fopen("BIG.DAT", "rb");
    fseek(f, 0L, SEEK_END);
    size = tell(f);
    fseek(f, 0L, SEEK_SET);
    s = crc_of(f, size);
    printf("round %d size %ld sum %08lx\n", round, size, s);
    /* back and forth */
    s = 0;
    for (k = 0; k < 300; k++) {
      pos = ((long)k * 104729L) % (size - 64);
      if (k % 3 == 0) fseek(f, pos, SEEK_SET);
      else if (k % 3 == 1) { fseek(f, pos - size, SEEK_END); }
      else { fseek(f, 0L, SEEK_SET); fseek(f, pos / 2, SEEK_CUR); fseek(f, pos - pos / 2, SEEK_CUR); }
      if (tell(f) != pos) printf("ftell %ld at %ld\n", tell(f), pos);
      n = fread(buf, 1, 64, f);
      for (i = 0; i < n; i++) s = s * 33 + buf[(int)i];
    }
    printf("sought sum %08lx\n", s);
    fclose(f);
    f = fopen("BIG.DAT", "r+b");
    fseek(f, 6L, SEEK_SET);
    fputs("PATCH", f);
    fseek(f, -5L, SEEK_END);
    fputs("ENDS!", f);
    fseek(f, 0L, SEEK_SET);
    fgets(line, sizeof line, f);
    printf("first line now: %s", line);
    fseek(f, -5L, SEEK_END);
    n = fread(line, 1, 10, f);
    line[n] = 0;
    printf("last %d: %s\n", n, line);
    fclose(f);
    unlink("OLD.DAT");
    printf("rename %d\n", dos_rename("BIG.DAT", "OLD.DAT"));
    printf("open old name %s\n", fopen("BIG.DAT", "rb") ? "yes" : "no");
    f = fopen("OLD.DAT", "rb");
    if (f) { fseek(f, 0L, SEEK_END); printf("renamed size %ld\n", tell(f)); fclose(f); }
    printf("remove %d\n", unlink("OLD.DAT"));
    printf("again %d\n", unlink("OLD.DAT") == 0);
  }
  /* standard input, numbered */
  k = 0;
  s = 0;
  while (fgets(line, sizeof line, stdin)) {
    k++;
    n = strlen(line);
    if (sscanf(line, "%39s %ld", word, &num) == 2) s += num;
    printf("%4d %3d %s", k, n, line);
    if (n && line[n - 1] != '\n') putchar('\n');
  }
  printf("%d lines, numbers add to %ld\n", k, (long)s);
  for (i = 0; i < 3000; i++) printf("out %5ld %ld\n", i, i * i * i);
  return 0;
}
