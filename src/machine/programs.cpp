// Programs the DOS way (see programs.h).
#include "machine/programs.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "machine/internal.h"

namespace dos {

namespace {

// The index of the first C in S that is not the trail byte of a
// double-byte character, from FROM; npos when there is none.
std::size_t find_single(std::string_view s, char c, std::size_t from = 0) {
  // Stepping a whole character at a time keeps a trail byte of 0x5C from being taken for "\". FROM
  // must therefore sit on a character boundary.
  for (std::size_t i = from; i < s.size(); i += sjis::char_len(s, i))
    if (s[i] == c) return i;
  return std::string_view::npos;
}

// The extension of the last component of PATH, upper case ("" for none).
std::string extension_of(const std::string& path) {
  std::size_t sep = detail::last_separator(path);
  std::size_t start = sep == std::string::npos ? 0 : sep + 1;
  if (sep == std::string::npos && path.size() >= 2 && path[1] == ':') start = 2;
  // The first dot counts, not the last: "A.B.COM" gives "B.COM", which matches no program
  // extension. "FOO." gives "", the same as no dot at all.
  std::size_t dot = find_single(path, '.', start);
  return dot == std::string::npos ? "" : detail::upper_dos(path.substr(dot + 1));
}

// OUT is written only on success, so a failed candidate leaves it untouched for the next one.
// Going through resolve() applies case folding and the 8.3 cut, and the batch flag is read from
// the resolved name, not from the word as typed.
bool try_candidate(const std::string& path, Program& out) {
  ResolvedPath rp;
  if (resolve(path, rp) != kOk || !rp.exists || rp.is_dir) return false;
  out.dos = rp.dos;
  out.host = rp.host;
  out.batch = extension_of(rp.dos) == "BAT";
  return true;
}

std::string trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

// DIR and NAME with one "\" between, none after a drive alone ("C:").
std::string joined(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  std::size_t sep = detail::last_separator(dir);
  bool ends_sep = sep != std::string::npos && sep + 1 == dir.size();
  // "C:" plus "FOO.COM" must stay "C:FOO.COM", which resolve() takes from drive C's current
  // directory; a "\" in between would name the root instead.
  bool drive_only = dir.size() == 2 && dir[1] == ':';
  return ends_sep || drive_only ? dir + name : dir + "\\" + name;
}

}  // namespace

// Folders are the outer loop and extensions the inner one: a FOO.BAT in an earlier folder wins
// over a FOO.COM in a later one, while inside one folder the order is COM, EXE, BAT.
bool find_program(const std::string& word, Search what, Program& out) {
  if (word.empty() || find_single(word, '*') != std::string::npos || find_single(word, '?') != std::string::npos)
    return false;
  bool batch = what == Search::kProgramsAndBatch;
  std::string ext = extension_of(word);
  std::vector<std::string> names;
  if (ext.empty()) {
    std::string base = word;
    // "FOO." is tried as "FOO.COM"; with the dot kept, "FOO..COM" would fail the 8.3 check.
    if (!base.empty() && base.back() == '.') base.pop_back();
    names = {base + ".COM", base + ".EXE"};
    if (batch) names.push_back(base + ".BAT");
  } else if (ext == "COM" || ext == "EXE" || (batch && ext == "BAT")) {
    names.push_back(word);
  } else {
    return false;
  }
  // A word with a drive or a separator is looked for only where it points, and PATH is not read.
  bool placed = find_single(word, ':') != std::string::npos || find_single(word, '\\') != std::string::npos ||
                find_single(word, '/') != std::string::npos;
  // The empty entry makes joined() return the name alone, so the current directory, or the place
  // the word itself gives, comes before PATH.
  std::vector<std::string> dirs{""};
  if (!placed) {
    std::string path = get_env("PATH");
    for (std::size_t start = 0; start <= path.size();) {
      std::size_t semi = find_single(path, ';', start);
      std::string entry = trimmed(std::string_view(path).substr(start, semi == std::string::npos ? std::string::npos
                                                                                                 : semi - start));
      // Empty entries, as in "A:\;;B:\" or after a final ";", are skipped; kept, they would stand
      // for the current directory again.
      if (!entry.empty()) dirs.push_back(entry);
      if (semi == std::string::npos) break;
      start = semi + 1;
    }
  }
  for (const auto& d : dirs)
    for (const auto& n : names)
      if (try_candidate(joined(d, n), out)) return true;
  return false;
}

// Only a failed open gives kUnreadable. A file too short for either signature, even an empty one,
// counts as kDos.
ProgramKind program_kind(const std::string& host) {
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ProgramKind::kUnreadable;
  unsigned char head[4] = {0, 0, 0, 0};
  ssize_t n = ::read(fd, head, sizeof head);
  ::close(fd);
  if (n >= 4 && std::memcmp(head, ELFMAG, SELFMAG) == 0) return ProgramKind::kHost;
  if (n >= 2 && head[0] == '#' && head[1] == '!') return ProgramKind::kHost;
  return ProgramKind::kDos;
}

// Looks for the note that kNote places in programs linked with this library, reading the file's
// ELF headers without running it. A file that cannot be opened or is not 64-bit ELF gives false.
bool built_on_machine(const std::string& host) {
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool found = false;
  Elf64_Ehdr eh;
  // The entry size must match because the loop below finds header i at e_phoff + i * sizeof ph.
  if (::pread(fd, &eh, sizeof eh, 0) == static_cast<ssize_t>(sizeof eh) &&
      std::memcmp(eh.e_ident, ELFMAG, SELFMAG) == 0 && eh.e_ident[EI_CLASS] == ELFCLASS64 &&
      eh.e_phentsize == sizeof(Elf64_Phdr) && eh.e_phnum < 256) {
    for (unsigned i = 0; i < eh.e_phnum && !found; ++i) {
      Elf64_Phdr ph;
      off_t at = static_cast<off_t>(eh.e_phoff + i * sizeof ph);
      if (::pread(fd, &ph, sizeof ph, at) != static_cast<ssize_t>(sizeof ph)) break;
      // The size comes from the file, so it is capped before it sets the buffer's length.
      if (ph.p_type != PT_NOTE || ph.p_filesz > 65536) continue;
      std::vector<unsigned char> notes(ph.p_filesz);
      if (::pread(fd, notes.data(), notes.size(), static_cast<off_t>(ph.p_offset)) !=
          static_cast<ssize_t>(notes.size()))
        continue;
      for (std::size_t n = 0; n + sizeof(Elf64_Nhdr) <= notes.size();) {
        Elf64_Nhdr nh;
        std::memcpy(&nh, notes.data() + n, sizeof nh);
        std::size_t name_at = n + sizeof nh;
        // Name and description are each padded to 4 bytes: a 5-byte name takes 8, so with no
        // description the next note starts 12 + 8 = 20 bytes on.
        std::size_t name_len = (nh.n_namesz + 3u) & ~3u, desc_len = (nh.n_descsz + 3u) & ~3u;
        // A note running past the segment ends this segment's walk only; later segments are still
        // searched. It also keeps the name comparison below inside the buffer.
        if (name_at + name_len + desc_len > notes.size()) break;
        if (nh.n_type == detail::kMachineNoteType && nh.n_namesz == sizeof detail::kMachineNoteName &&
            std::memcmp(notes.data() + name_at, detail::kMachineNoteName, sizeof detail::kMachineNoteName) == 0) {
          found = true;
          break;
        }
        n = name_at + name_len + desc_len;
      }
    }
  }
  ::close(fd);
  return found;
}

std::string standin_for(const std::string& dos_path) {
  if (!settings().standin_tools) return "";
  std::size_t sep = detail::last_separator(dos_path);
  std::string name = detail::upper_dos(dos_path.substr(sep == std::string::npos ? 0 : sep + 1));
  // Stand-ins have plain names: nothing else is looked for in the folder.
  if (name.empty() || name[0] == '.') return "";
  for (unsigned char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-')) return "";
  std::string host = machine_dir() + "/" + kStandinFolder + "/" + name;
  return ::access(host.c_str(), X_OK) == 0 ? host : "";
}

}  // namespace dos
