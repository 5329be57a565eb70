// DIROZO: shows one text file a screen page at a time. Run by VORN for its
// key help, or by hand on any text file.
#include <unistd.h>

#include "about/about.h"
#include "screenkit/screenkit.h"
#include "terminal/console_io.h"
#include "machine/machine.h"
#include "viewer/viewer.h"

namespace {

// Ends before any screen set-up was sent: nothing to give back.
const about::Program kAbout = {
    "dirozo",
    "usage: dirozo FILE [/V]\n"
    "       dirozo --help | --version\n"
    "\n"
    "Shows the text file FILE a screen page at a time. /V (also -V, -v, /v, and\n"
    "anywhere in the second and last argument) is the DOS/V screen: 23 lines,\n"
    "none of the PC-9801 sequences; without it the page is 24 lines.\n"
    "Keys: A or Up one line up, Z or Down one line down, Space or PgDn a page down,\n"
    "PgUp a page up, R the first page again, Q, N, Return or Ctrl-C to end.\n"
    "\n"
    "With VORN_MACHINE set FILE is a DOS path on that machine and these two\n"
    "options are file names, as on DOS; otherwise FILE is a host path (a file\n"
    "named --help is ./--help). See dirozo(1).\n",
    true};

int fail(const char* text1, const char* text2 = nullptr) {
  vorn::out(text1);
  if (text2) vorn::out(text2);
  vorn::flush_out();
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (auto status = about::answer(argc, argv, kAbout)) return *status;
  const dirozo::Options options = dirozo::parse_options(argc, argv);
  if (!options.file_name) return fail(">dirozo file_name  でファイル名を指定してください。\n");

  const bool on_machine = dos::machine_named_by_env();
  if (on_machine) dos::open_machine_from_env();

  const int fd = dirozo::open_text_file(options.file_name, on_machine);
  if (fd < 0) return fail(options.file_name, " が見つかりません\n");

  // Outside a machine there is no memory setting: the machine's default.
  const unsigned long long m = on_machine ? dos::largest_free_block() : dos::kDefaultMemory;
  dirozo::LineStore store;
  if (!dirozo::allocate_store(store, m)) {
    ::close(fd);
    return fail("メモリーが確保できません\n");
  }

  bool first_page_drawn = false;
  {
    dirozo::PieceReader reader(fd);
    // The first page goes up as soon as its pieces are stored, and the rest
    // is loaded behind it before the first key is read; but only when the
    // file cannot turn out too large for the store, whose message must come
    // before any page. (The screen is the same either way; only sooner.)
    // Whether it can is counted while the console starts: the console's
    // start waits on the terminal.
    bool fits = false;
    dirozo::QuietThread count([&] { fits = dirozo::fewer_pieces_than(reader, store.capacity); });
    dos::con::init();
    if (!options.dosv) vorn::out("\n\x1b[>1h\n\x1b[>5h");
    count.join();
    const long page = dirozo::page_height(options.dosv, dos::con::shown_rows());
    if (page < store.capacity && fits) {
      if (dirozo::load_until(store, reader, page) == dirozo::LoadStop::kLimit) {
        dirozo::draw_first_page(store, options.dosv);
        vorn::flush_out();
        first_page_drawn = true;
      }
    }
    dirozo::load(store, reader);
  }
  ::close(fd);

  dirozo::view(store, options.dosv, first_page_drawn);

  dirozo::release_store(store);
  if (!options.dosv) vorn::out("\n\x1b[>1l\n\x1b[>5l");
  vorn::flush_out();
  dos::con::restore();
  return 0;
}
