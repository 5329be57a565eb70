// In-process time of the console's output side on recorded program bytes:
// the screen model and its rendering, against today's pass-through
// conversion of the same bytes. Arguments: iterations, then pairs of files
// (the bytes before the measured piece, the piece). Prints, per pair, the
// microseconds per piece of the rendering and of the pass-through.
#include <time.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "terminal/console_io.h"
#include "terminal/screen_model.h"
#include "terminal/screen_render.h"

namespace {

std::string slurp(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double now_us() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  long n = std::atol(argv[1]);
  for (int a = 2; a + 1 < argc; a += 2) {
    std::string prefix = slurp(argv[a]), step = slurp(argv[a + 1]);
    auto screen = std::make_unique<dos::screen::Screen>();
    auto renderer = std::make_unique<dos::screen::Renderer>(false);
    std::string out;
    screen->feed(prefix);
    renderer->render(*screen, 25, 80, out);
    auto s2 = std::make_unique<dos::screen::Screen>();
    auto r2 = std::make_unique<dos::screen::Renderer>(false);
    // The copies that restore the state before each piece are timed apart.
    double t0 = now_us();
    for (long i = 0; i < n; ++i) {
      *s2 = *screen;
      *r2 = *renderer;
    }
    double copies = now_us() - t0;
    std::size_t sink = 0;
    t0 = now_us();
    for (long i = 0; i < n; ++i) {
      *s2 = *screen;
      *r2 = *renderer;
      s2->feed(step);
      out.clear();
      r2->render(*s2, 25, 80, out);
      sink += out.size();
    }
    double render = now_us() - t0 - copies;
    t0 = now_us();
    for (long i = 0; i < n; ++i) {
      std::string carry;
      sink += dos::con::home_after_clear(step, carry).size();
    }
    double pass = now_us() - t0;
    std::printf("%.3f %.3f\n", render / n, pass / n);
    if (sink == 42) std::printf("\n");
  }
  return 0;
}
