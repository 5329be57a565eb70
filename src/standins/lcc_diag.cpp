// Rewriting of host compiler output into the compiler's report form.
#include "lcc_diag.h"

#include <cstring>
#include <set>

#include "hostproc.h"

namespace standin {

namespace {

bool starts_with(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
bool contains(const std::string& s, const char* p) { return s.find(p) != std::string::npos; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Every blank-separated word holding a "/" is a host path: only its last
// component (upper-cased, as DOS would name it) may be shown.
std::string without_host_paths(const std::string& text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(i, end - i);
    if (word.find('/') != std::string::npos) {
      std::string tail;
      while (!word.empty() && (word.back() == ':' || word.back() == '\'' || word.back() == ',')) {
        tail.insert(tail.begin(), word.back());
        word.pop_back();
      }
      std::string lead;
      while (!word.empty() && (word.front() == '\'' || word.front() == '`' || word.front() == '(')) {
        lead.push_back(word.front());
        word.erase(word.begin());
      }
      word = lead + dos_upper(base_name(word)) + tail;
    }
    out += word;
    if (end < text.size()) out.push_back(' ');
    i = end + 1;
  }
  return out;
}

// The text between the first "`" or "'" quote and the closing "'".
std::string quoted_symbol(const std::string& s, std::size_t from) {
  std::size_t open = s.find_first_of("`'", from);
  if (open == std::string::npos) return "";
  std::size_t close = s.find('\'', open + 1);
  if (close == std::string::npos) return s.substr(open + 1);
  return s.substr(open + 1, close - open - 1);
}

// "FILE:LINE[:COL]: KIND: MESSAGE" -> true and the parts.
bool split_diagnostic(const std::string& line, std::string& file, std::string& number, std::string& kind,
                      std::string& message) {
  for (std::size_t colon = line.find(':'); colon != std::string::npos; colon = line.find(':', colon + 1)) {
    if (colon == 0) continue;
    std::size_t d = colon + 1;
    while (d < line.size() && is_digit(line[d])) ++d;
    if (d == colon + 1 || d >= line.size() || line[d] != ':') continue;
    file = line.substr(0, colon);
    number = line.substr(colon + 1, d - colon - 1);
    std::size_t rest = d + 1;
    // An optional column.
    std::size_t c = rest;
    while (c < line.size() && is_digit(line[c])) ++c;
    if (c > rest && c < line.size() && line[c] == ':') rest = c + 1;
    while (rest < line.size() && line[rest] == ' ') ++rest;
    std::size_t kind_end = line.find(": ", rest);
    if (kind_end == std::string::npos) return false;
    kind = line.substr(rest, kind_end - rest);
    message = line.substr(kind_end + 2);
    return true;
  }
  return false;
}

// Where the linker found a reference: the text before its message,
// "[.../ld: ]FILE:LINE" with the compiler's debug information or
// "[.../ld: ]FILE:(SECTION+OFFSET)" without, FILE the source the object was
// compiled from. A C source gives "NAME.C(LINE) : " or "NAME.C : ", the
// form the error jump reads; anything else (an object without a source
// name, a library) gives "".
std::string link_source(const std::string& line, std::size_t message_at) {
  std::string where = line.substr(0, message_at);
  while (!where.empty() && (where.back() == ' ' || where.back() == ':')) where.pop_back();
  std::size_t ld = where.rfind("ld: ");
  if (ld != std::string::npos) where = where.substr(ld + 4);
  std::string file, number;
  std::size_t section = where.find(":(");
  if (section != std::string::npos && !where.empty() && where.back() == ')') {
    file = where.substr(0, section);
  } else {
    std::size_t colon = where.find_last_of(':');
    if (colon == std::string::npos || colon + 1 >= where.size()) return "";
    for (std::size_t i = colon + 1; i < where.size(); ++i) {
      if (!is_digit(where[i])) return "";
    }
    file = where.substr(0, colon);
    number = where.substr(colon + 1);
  }
  // "OBJECT:SOURCE" where the linker names both.
  std::size_t inner = file.find_last_of(':');
  if (inner != std::string::npos) file = file.substr(inner + 1);
  std::string name = dos_upper(base_name(file));
  if (name.empty() || extension(name) != "C" || name.find_first_of(" :()") != std::string::npos) return "";
  return number.empty() ? name + " : " : name + "(" + number + ") : ";
}

std::string rewrite_line(const std::string& line) {
  if (line.empty() || line[0] == ' ' || line[0] == '\t') return "";  // source excerpts and carets
  if (starts_with(line, "In file included from") || contains(line, ": In function") || contains(line, ": in function") ||
      contains(line, ": At top level:") || starts_with(line, "collect2:") ||
      starts_with(line, "compilation terminated")) {
    return "";
  }
  // The source that calls a missing function (or defines one twice) is
  // named, so that the error jump opens it.
  std::size_t ref = line.find("undefined reference to ");
  if (ref != std::string::npos) return link_source(line, ref) + "LINK : undefined symbol: " + quoted_symbol(line, ref);
  std::size_t mult = line.find("multiple definition of ");
  if (mult != std::string::npos) {
    return link_source(line, mult) + "LINK : multiple definition of symbol: " + quoted_symbol(line, mult);
  }
  std::string file, number, kind, message;
  if (split_diagnostic(line, file, number, kind, message)) {
    if (kind == "note") return "";
    const char* word = (kind == "warning") ? "警告" : "エラー";
    return dos_upper(base_name(file)) + "(" + number + ") : " + word + ": " + without_host_paths(message);
  }
  std::size_t ld = line.find("ld: ");
  if (ld != std::string::npos) return "LINK : " + without_host_paths(line.substr(ld + 4));
  for (const char* kind : {": fatal error: ", ": error: "}) {
    std::size_t at = line.find(kind);
    if (at != std::string::npos) return "LCC : エラー: " + without_host_paths(line.substr(at + std::strlen(kind)));
  }
  return "LCC : " + without_host_paths(line);
}

}  // namespace

std::vector<std::string> rewrite_diagnostics(const std::string& host_output) {
  std::vector<std::string> out;
  std::set<std::string> seen;  // the linker repeats a missing symbol once per call
  std::size_t i = 0;
  while (i < host_output.size()) {
    std::size_t nl = host_output.find('\n', i);
    if (nl == std::string::npos) nl = host_output.size();
    std::string line = host_output.substr(i, nl - i);
    i = nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Host text is converted before our own (already Shift_JIS) words join it.
    std::string r = rewrite_line(utf8_to_cp932(line));
    if (r.empty()) continue;
    r = cut_sjis(r, kMaxReportLine);
    if (seen.insert(r).second) out.push_back(r);
  }
  return out;
}

}  // namespace standin
