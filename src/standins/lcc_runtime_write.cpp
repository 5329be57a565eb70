// Writes the console runtime's C source to the file named by its argument,
// so that the build can compile it once into the object LCC links.
#include <cstdio>
#include <cstring>

#include "lcc_runtime.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lcc_runtime_write OUT.c\n");
    return 2;
  }
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }
  const char* text = standin::kConsoleRuntimeSource;
  const std::size_t n = std::strlen(text);
  const bool ok = std::fwrite(text, 1, n, f) == n;
  return std::fclose(f) == 0 && ok ? 0 : 1;
}
