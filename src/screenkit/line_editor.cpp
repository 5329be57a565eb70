// The one-line field editor every dialog uses to ask for a text. It works on
// bytes: a double-byte character arrives as two keys and is inserted, deleted
// and stepped over byte by byte. Edits happen in the caller's buffer as they
// are made; HOME ends without undoing them.
#include <cstring>

#include "screenkit/screenkit.h"
#include "encoding/sjis.h"

namespace vorn {

namespace {

bool is_left_key(KeyCode k) {
  return k == kKeyEscLeft || k == kKeyLeft || k == kKeyDel || k == kKeyEscD || k == kKeyEscS;
}

bool is_right_key(KeyCode k) { return k == kKeyEscRight || k == kKey98Right || k == kKeyRight; }

// The keys that do nothing at the start of the field.
bool is_left_at_start(KeyCode k) {
  return k == kKeyEscLeft || k == kKeyLeft || k == kKeyBackspace || k == kKeyDel || k == kKeyEscD ||
         k == 0x253;
}

bool holds_visible_byte(const char* text) {
  for (const char* p = text; *p; ++p)
    if (static_cast<unsigned char>(*p) > 0x20) return true;
  return false;
}

void show_field(const Console& c, int column, int row, const char* text) {
  if (c.machine_type == kPC98) {
    move_to(row, column);
    out(text);
  } else {
    // A ">" left of the field marks where typing goes.
    move_to(row, column - 1);
    out(">");
    out(text);
  }
}

}  // namespace

std::int16_t edit_line(Console& c, int column, int row, int colour, char* text, std::size_t capacity) {
  cursor_on(c);
  std::size_t n = std::strlen(text);
  std::size_t k = 0;
  std::int16_t result = 0;
  bool after_lead = false;      // the byte just inserted began a double-byte character
  bool refusing_trail = false;  // the first byte of this character was refused
  move_to(row, column);
  set_attr(0, 30 + colour);
  out(text);
  for (;;) {
    show_field(c, column, row, text);
    move_to(row, column + static_cast<int>(k));
    const KeyCode key = get_key();
    const bool trail_expected = after_lead;  // this key is the second byte of a character
    const bool drop_this = refusing_trail;   // ... whose first byte was refused
    after_lead = refusing_trail = false;
    if (key == kKeyReturn) break;
    // No more keys will come: end as HOME does rather than wait forever.
    if (is_home_key(key) || (key == kKeyCtrlC && input_ended())) {
      result = 1;
      break;
    }
    if (k == 0 && is_left_at_start(key)) continue;
    if (key == kKeyBackspace) {
      std::memmove(text + k - 1, text + k, n - k + 1);
      show_field(c, column, row, text);
      out(" ");
      --k;
      --n;
      c.config_changed = 1;
      continue;
    }
    if (is_left_key(key)) {
      --k;
      continue;
    }
    if (k == n && (is_right_key(key) || key < 0x20)) continue;
    if (is_right_key(key)) {
      out_bytes(text + k, 1);
      ++k;
      continue;
    }
    if (key < 0x20 || key >= 0x100) continue;
    // A full field refuses further bytes instead of running past the
    // caller's buffer; a double-byte character goes in whole or not at all,
    // so the byte after a refused first byte is refused with it.
    if (drop_this) continue;
    const bool lead = !trail_expected && dos::sjis::is_lead(static_cast<unsigned char>(key));
    if (n >= capacity || (lead && n + 2 > capacity)) {
      refusing_trail = lead;
      continue;
    }
    after_lead = lead;
    std::memmove(text + k + 1, text + k, n - k + 1);
    text[k] = static_cast<char>(key);
    move_to(row, column);
    set_attr(0, 30 + colour);
    out(text);
    ++k;
    ++n;
    c.config_changed = 1;
  }
  if (!holds_visible_byte(text)) {
    text[0] = '\0';
    result = 1;
  }
  normal_attr();
  cursor_off(c);
  return result;
}

}  // namespace vorn
