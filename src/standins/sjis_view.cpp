// Shift_JIS DOS texts to a UTF-8 view and back (see sjis_view.h).
//
// Only the lines an edit touched are converted back: the lines before the
// first change and after the last one are taken from the file as it was, so
// a file with mixed line ends, or with a character whose conversion is not
// one to one, keeps every byte the user did not edit.
#include "sjis_view.h"

#include <iconv.h>

#include <cerrno>

namespace standin {

namespace {

std::optional<std::string> convert(const char* to, const char* from, const std::string& in) {
  bool ascii = true;
  for (unsigned char c : in) ascii = ascii && c < 0x80;
  if (ascii) return in;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  char buf[4096];
  bool ok = true;
  while (left > 0) {
    char* dst = buf;
    std::size_t room = sizeof buf;
    std::size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, static_cast<std::size_t>(dst - buf));
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      ok = false;  // EILSEQ or an incomplete character at the end
      break;
    }
    // A character the target lacks may also be replaced and counted.
    if (r != static_cast<std::size_t>(-1) && r > 0) {
      ok = false;
      break;
    }
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  return out;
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

// The same line: the same text, and a line end where the file had one. An
// editor that adds the missing line end of a file's last line has not
// changed that line (LAST_OF_BOTH).
bool same_line(const DosText::Line& o, const EditedLine& e, bool last_of_both) {
  if (o.view != e.text) return false;
  return last_of_both || o.end.empty() != e.ended;
}

}  // namespace

std::optional<std::string> sjis_to_utf8(const std::string& bytes) { return convert("UTF-8", "CP932", bytes); }
std::optional<std::string> utf8_to_sjis(const std::string& text) { return convert("CP932", "UTF-8", text); }

std::optional<DosText> read_dos_text(const std::string& bytes) {
  std::optional<std::string> whole = sjis_to_utf8(bytes);
  if (!whole) return std::nullopt;
  std::optional<std::string> back = utf8_to_sjis(*whole);
  if (!back || *back != bytes) return std::nullopt;
  DosText t;
  t.lines = split_lines(bytes);
  for (auto& l : t.lines) {
    std::optional<std::string> v = sjis_to_utf8(l.bytes);
    if (!v) return std::nullopt;
    l.view = *v;
  }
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
  std::size_t n_old = old_lines.size(), n_new = new_lines.size();
  std::size_t head = 0;
  while (head < n_old && head < n_new &&
         same_line(old_lines[head], new_lines[head], head + 1 == n_old && head + 1 == n_new)) {
    ++head;
  }
  std::size_t tail = 0;
  while (tail < n_old - head && tail < n_new - head &&
         same_line(old_lines[n_old - 1 - tail], new_lines[n_new - 1 - tail], tail == 0)) {
    ++tail;
  }
  std::string end = usual_end(original);
  WriteBack r;
  std::string sjis, utf8;
  for (std::size_t i = 0; i < head; ++i) {
    sjis += old_lines[i].bytes + old_lines[i].end;
    utf8 += old_lines[i].view + old_lines[i].end;
  }
  bool ok = true;
  for (std::size_t i = head; i < n_new - tail; ++i) {
    const EditedLine& e = new_lines[i];
    const std::string line_end = e.ended ? end : "";
    utf8 += e.text + line_end;
    if (!ok) continue;
    std::optional<std::string> b = utf8_to_sjis(e.text);
    if (!b) {
      ok = false;
      r.bad_line = static_cast<long>(i + 1);
      continue;
    }
    sjis += *b + line_end;
  }
  for (std::size_t i = n_old - tail; i < n_old; ++i) {
    sjis += old_lines[i].bytes + old_lines[i].end;
    utf8 += old_lines[i].view + old_lines[i].end;
  }
  r.ok = ok;
  r.bytes = ok ? sjis : utf8;
  return r;
}

}  // namespace standin
