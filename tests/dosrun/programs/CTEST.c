/* A C program built with bcc -Md: arguments, a file written and read back
   through the C library, memory from malloc, an exit code. */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
  FILE *f;
  int i;
  char buf[64];
  char *p;
  printf("argc=%d\n", argc);
  for (i = 1; i < argc; i++) printf("arg%d=%s\n", i, argv[i]);
  f = fopen("CTEST.TXT", "w");
  if (!f) {
    printf("cannot write\n");
    return 1;
  }
  fprintf(f, "written by C %d\n", 42);
  fclose(f);
  f = fopen("CTEST.TXT", "r");
  if (!f || !fgets(buf, sizeof buf, f)) {
    printf("cannot read\n");
    return 1;
  }
  fclose(f);
  printf("read back: %s", buf);
  p = malloc(1000);
  printf("malloc %s\n", p ? "ok" : "failed");
  free(p);
  return 9;
}
