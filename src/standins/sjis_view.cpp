// DOS texts as editor views and back (see sjis_view.h).
//
// The conversion is done character by character from one table made from
// the machine's Shift_JIS conversion (encoding/convert.h): every byte pair and single byte that is a
// character, its code point, and the form the converter writes for a code
// point. CP932 gives some characters two or three byte forms (NEC row 13 and
// JIS row 2, the NEC-selected IBM rows 0xED/0xEE and the IBM rows 0xFA-0xFC);
// a converter always writes one of them, so a file is only given back in its
// own forms because each file remembers which form it used.
#include "sjis_view.h"

#include <array>
#include <memory>
#include <unordered_map>

#include "line_match.h"
#include "encoding/convert.h"

namespace standin {

namespace {

bool is_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool is_trail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

void put_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The code points of strict UTF-8; none for anything else (a lone
// continuation byte, an overlong form, a surrogate).
std::optional<std::u32string> utf8_code_points(const std::string& s) {
  std::u32string out;
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int more;
    char32_t cp;
    if (c < 0x80) {
      out += c;
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      cp = c & 0x07;
    } else {
      return std::nullopt;
    }
    if (i + static_cast<std::size_t>(more) >= s.size()) return std::nullopt;
    for (int k = 1; k <= more; ++k) {
      unsigned char t = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((t & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (t & 0x3F);
    }
    if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return std::nullopt;
    out += cp;
    i += static_cast<std::size_t>(more) + 1;
  }
  return out;
}

// The CP932 table, made once.
class Table {
 public:
  static const Table& get() {
    static const std::unique_ptr<Table> t(new Table());
    return *t;
  }
  // Code point of the character of the one or two bytes CODE (a byte pair
  // as lead * 256 + trail); 0 when it is none.
  char32_t decode(std::uint16_t code) const { return to_cp_[code]; }
  // The converter's form of CP; 0 when Shift_JIS has none.
  std::uint16_t encode(char32_t cp) const {
    auto it = from_cp_.find(cp);
    return it == from_cp_.end() ? 0 : it->second;
  }
  bool has_two_forms(char32_t cp) const { return twice_.count(cp) != 0; }

 private:
  Table() : to_cp_(65536, 0) {
    auto one = [&](std::uint16_t code, const std::string& in) {
      std::string utf8;
      if (!dos::cp932_to_utf8(in, utf8, dos::Unconvertible::kFail)) return;
      std::optional<std::u32string> cps = utf8_code_points(utf8);
      if (!cps || cps->size() != 1) return;
      char32_t cp = (*cps)[0];
      if (cp < 0x80 && in.size() != 1) return;
      to_cp_[code] = cp;
      if (from_cp_.count(cp)) {
        twice_[cp] = true;
        return;
      }
      // The form the conversion writes for the character.
      std::string back;
      std::uint16_t form = code;
      if (dos::utf8_to_cp932(utf8, back, dos::Unconvertible::kFail)) {
        if (back.size() == 1) form = static_cast<unsigned char>(back[0]);
        if (back.size() == 2)
          form = static_cast<std::uint16_t>(static_cast<unsigned char>(back[0]) << 8 | static_cast<unsigned char>(back[1]));
      }
      from_cp_[cp] = form;
    };
    for (int b = 0xA1; b <= 0xDF; ++b) one(static_cast<std::uint16_t>(b), std::string(1, static_cast<char>(b)));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!is_lead(static_cast<unsigned char>(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (!is_trail(static_cast<unsigned char>(trail))) continue;
        one(static_cast<std::uint16_t>(lead << 8 | trail), std::string{static_cast<char>(lead), static_cast<char>(trail)});
      }
    }
  }
  std::vector<char32_t> to_cp_;
  std::unordered_map<char32_t, std::uint16_t> from_cp_;
  std::unordered_map<char32_t, bool> twice_;
};

// One character of a Shift_JIS text: its code point (a stand-in for a byte
// that is none) and its bytes.
struct Char {
  char32_t cp;
  std::uint16_t code;  // the byte or the pair
  bool stray;          // a byte that is no character
};

template <typename F>
void each_char(const std::string& bytes, F&& f) {
  const Table& t = Table::get();
  std::size_t i = 0;
  while (i < bytes.size()) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      f(Char{c, c, false});
      ++i;
      continue;
    }
    if (is_lead(c) && i + 1 < bytes.size() && is_trail(static_cast<unsigned char>(bytes[i + 1]))) {
      std::uint16_t code = static_cast<std::uint16_t>(c << 8 | static_cast<unsigned char>(bytes[i + 1]));
      if (char32_t cp = t.decode(code)) {
        f(Char{cp, code, false});
        i += 2;
        continue;
      }
      // A pair that is no character: both bytes stand alone, so that its
      // trail (which may be a letter or a "\") is never shown as one.
      f(Char{kByteStandIn + c, c, true});
      unsigned char d = static_cast<unsigned char>(bytes[i + 1]);
      if (d >= 0x80) f(Char{kByteStandIn + d, d, true});
      else f(Char{d, d, false});
      i += 2;
      continue;
    }
    if (char32_t cp = is_lead(c) ? 0 : t.decode(c)) {
      f(Char{cp, c, false});
    } else {
      f(Char{kByteStandIn + c, c, true});
    }
    ++i;
  }
}

void put_code(std::string& out, std::uint16_t code) {
  if (code > 0xFF) out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
}

// The forms of the characters with two forms in BYTES, the first one met.
void note_forms(const std::string& bytes, std::map<char32_t, std::uint16_t>& forms) {
  const Table& t = Table::get();
  each_char(bytes, [&](const Char& ch) {
    if (!ch.stray && ch.code > 0xFF && t.has_two_forms(ch.cp)) forms.emplace(ch.cp, ch.code);
  });
}

std::vector<DosText::Line> split_lines(const std::string& bytes) {
  std::vector<DosText::Line> lines;
  std::size_t i = 0;
  while (i < bytes.size()) {
    // 0x0A is never the second byte of a Shift_JIS character, so a split at
    // it is a split between characters.
    std::size_t nl = bytes.find('\n', i);
    DosText::Line line;
    if (nl == std::string::npos) {
      line.bytes = bytes.substr(i);
      i = bytes.size();
    } else {
      std::size_t end = nl;
      if (end > i && bytes[end - 1] == '\r') {
        --end;
        line.end = "\r\n";
      } else {
        line.end = "\n";
      }
      line.bytes = bytes.substr(i, end - i);
      i = nl + 1;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

struct EditedLine {
  std::string text;
  bool ended;
};

std::vector<EditedLine> split_view(const std::string& text) {
  std::vector<EditedLine> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t nl = text.find('\n', i);
    if (nl == std::string::npos) {
      lines.push_back({text.substr(i), false});
      break;
    }
    lines.push_back({text.substr(i, nl - i), true});
    i = nl + 1;
  }
  return lines;
}

std::string usual_end(const DosText& t) {
  std::size_t crlf = 0, lf = 0;
  for (const auto& l : t.lines) {
    if (l.end == "\r\n") ++crlf;
    if (l.end == "\n") ++lf;
  }
  return lf > crlf ? "\n" : "\r\n";
}

// Typed on a UTF-8 terminal: strict UTF-8 with a character of three or four
// bytes (every Japanese character is one). Such bytes can also read as
// Shift_JIS pairs, but no Shift_JIS line the user typed on a Shift_JIS
// terminal is likely to be it, and taking it for Shift_JIS writes UTF-8 into
// the file.
bool looks_typed_as_utf8(const std::string& bytes) {
  std::optional<std::u32string> cps = utf8_code_points(bytes);
  if (!cps) return false;
  for (char32_t cp : *cps)
    if (cp >= 0x800) return true;
  return false;
}

// LINE of the editor's text as Shift_JIS in the forms of PREFER (the line it
// replaces), else of the file, else the converter's; none when a character
// has no Shift_JIS form.
std::optional<std::string> to_dos_line(const DosText& t, const std::string& line,
                                       const std::map<char32_t, std::uint16_t>& prefer) {
  const Table& table = Table::get();
  std::u32string cps;
  if (t.kind == ViewKind::kUtf8) {
    std::optional<std::u32string> c = utf8_code_points(line);
    if (!c) return std::nullopt;
    cps = std::move(*c);
  } else {
    if (looks_typed_as_utf8(line)) return std::nullopt;
    bool bad = false;
    each_char(line, [&](const Char& ch) {
      // In a Shift_JIS view a stray byte is the byte itself.
      if (ch.stray && !t.stray_bytes[ch.code]) bad = true;
      cps += ch.cp;
    });
    if (bad) return std::nullopt;
  }
  std::string out;
  for (char32_t cp : cps) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    if (cp >= kByteStandIn + 0x80 && cp <= kByteStandIn + 0xFF) {
      // Only a byte the file held: a stand-in typed anew is no byte of it.
      std::size_t b = cp - kByteStandIn;
      if (!t.stray_bytes[b]) return std::nullopt;
      out += static_cast<char>(b);
      continue;
    }
    std::uint16_t code = 0;
    if (table.has_two_forms(cp)) {
      auto p = prefer.find(cp);
      if (p != prefer.end()) {
        code = p->second;
      } else if (auto f = t.forms.find(cp); f != t.forms.end()) {
        code = f->second;
      }
    }
    if (code == 0) code = table.encode(cp);
    if (code == 0) return std::nullopt;
    put_code(out, code);
  }
  return out;
}

}  // namespace

std::string sjis_to_view_utf8(const std::string& bytes) {
  std::string out;
  each_char(bytes, [&](const Char& ch) { put_utf8(out, ch.cp); });
  return out;
}

std::optional<std::string> sjis_to_utf8(const std::string& bytes) {
  std::string out;
  bool ok = true;
  each_char(bytes, [&](const Char& ch) {
    ok = ok && !ch.stray;
    put_utf8(out, ch.cp);
  });
  if (!ok) return std::nullopt;
  return out;
}

std::optional<std::string> utf8_to_sjis(const std::string& text) {
  DosText none;
  return to_dos_line(none, text, {});
}

DosText read_dos_text(const std::string& bytes, ViewKind kind) {
  DosText t;
  t.kind = kind;
  t.lines = split_lines(bytes);
  for (auto& l : t.lines) {
    l.view = kind == ViewKind::kUtf8 ? sjis_to_view_utf8(l.bytes) : l.bytes;
    each_char(l.bytes, [&](const Char& ch) {
      if (ch.stray) t.stray_bytes[ch.code] = true;
    });
  }
  note_forms(bytes, t.forms);
  return t;
}

std::string view_text(const DosText& text) {
  std::string out;
  for (const auto& l : text.lines) {
    out += l.view;
    if (!l.end.empty()) out += '\n';
  }
  return out;
}

WriteBack write_back(const DosText& original, const std::string& edited) {
  const auto& old_lines = original.lines;
  std::vector<EditedLine> new_lines = split_view(edited);
  // Lines compare as text: a Shift_JIS view an editor saved with another
  // form of a character has not changed that line. A missing line end of
  // the last line is no difference (editors add it).
  auto key = [&](const std::string& view, bool ended) {
    std::string k = original.kind == ViewKind::kUtf8 ? view : sjis_to_view_utf8(view);
    if (ended) k += '\n';
    return k;
  };
  std::vector<std::string> old_keys, new_keys;
  for (std::size_t i = 0; i < old_lines.size(); ++i)
    old_keys.push_back(key(old_lines[i].view, !old_lines[i].end.empty() || i + 1 == old_lines.size()));
  for (std::size_t j = 0; j < new_lines.size(); ++j)
    new_keys.push_back(key(new_lines[j].text, new_lines[j].ended || j + 1 == new_lines.size()));
  auto matches = match_lines(old_keys, new_keys);
  matches.emplace_back(old_lines.size(), new_lines.size());  // the end, as a last match

  const std::string usual = usual_end(original);
  struct Out {
    std::string bytes, view, end;
    bool replaces_endless = false;  // a changed line in place of the file's last, which had no end
  };
  std::vector<Out> out;
  WriteBack r;
  r.ok = true;
  std::size_t oi = 0, ni = 0;
  for (const auto& [om, nm] : matches) {
    // The lines changed between two matches; each takes the forms and the
    // line end of the old line in its place, where there is one.
    for (std::size_t k = 0; ni + k < nm; ++k) {
      const EditedLine& e = new_lines[ni + k];
      const DosText::Line* was = oi + k < om ? &old_lines[oi + k] : nullptr;
      std::map<char32_t, std::uint16_t> prefer;
      if (was) note_forms(was->bytes, prefer);
      Out o;
      o.replaces_endless = was && was->end.empty();
      o.view = e.text;
      if (e.ended) o.end = was && !was->end.empty() ? was->end : usual;
      if (std::optional<std::string> b = to_dos_line(original, e.text, prefer)) {
        o.bytes = *b;
      } else if (r.ok) {
        r.ok = false;
        r.bad_line = static_cast<long>(ni + k + 1);
      }
      out.push_back(std::move(o));
    }
    if (om < old_lines.size()) {
      const DosText::Line& l = old_lines[om];
      out.push_back({l.bytes, l.view, l.end, false});
    }
    oi = om + 1;
    ni = nm + 1;
  }
  // A line that had no end (the file's last) is not the last any more.
  for (std::size_t i = 0; i + 1 < out.size(); ++i)
    if (out[i].end.empty()) out[i].end = usual;
  // A file that ended without a line end still does when its last line was
  // edited: most editors end the last line they write, the user did not.
  if (!out.empty() && out.back().replaces_endless) out.back().end.clear();
  for (const Out& o : out) r.bytes += (r.ok ? o.bytes : o.view) + o.end;
  return r;
}

}  // namespace standin
