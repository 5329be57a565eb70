// The DOS environment of this process. A child of this machine receives the
// whole environment of its parent in one host variable (hex-encoded, so any
// byte but NUL survives), which replaces the settings' entries: a SET in the
// command processor, including a removal, reaches the programs it starts.
#include <cstdlib>

#include "machine/internal.h"

// Keeps the DOS variables as an ordered list of name and value pairs in the shared machine state
// and carries them to child processes. load_environment fills the list from the settings or from
// the inherited host variable; lookups and set_env then work on it, and child_host_environment
// encodes its state at the time of the call. Names are matched with ASCII case ignored.
extern char** environ;

namespace dos {

using detail::machine;

namespace detail {

namespace {
constexpr char kHex[] = "0123456789ABCDEF";
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

// Entries "NAME=VALUE" joined by NUL, the whole string in hex.
std::string encode_environment(const std::vector<std::pair<std::string, std::string>>& env) {
  std::string raw;
  for (const auto& [name, value] : env) {
    raw += name;
    raw += '=';
    raw += value;
    // The last entry gets its NUL too, which the decoder insists on: A=1 alone becomes 413D3100.
    raw += '\0';
  }
  std::string out;
  out.reserve(raw.size() * 2);
  for (unsigned char c : raw) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

bool decode_environment(std::string_view text, std::vector<std::pair<std::string, std::string>>& env) {
  if (text.size() % 2 != 0) return false;
  std::string raw;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int hi = hex_value(text[i]), lo = hex_value(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    raw += static_cast<char>(hi * 16 + lo);
  }
  // With a NUL at the very end, the find below always succeeds. Empty text passes and yields an
  // empty environment.
  if (!raw.empty() && raw.back() != '\0') return false;
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t at = 0;
  while (at < raw.size()) {
    std::size_t end = raw.find('\0', at);
    std::string entry = raw.substr(at, end - at);
    // Only the first '=' separates, so A=B=C gives the name A and the value B=C.
    std::size_t eq = entry.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    out.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
    at = end + 1;
  }
  // ENV is replaced only once the whole text has parsed; a failure leaves it untouched.
  env = std::move(out);
  return true;
}

void load_environment() {
  auto& m = machine();
  m.env = m.settings.environment;
  const char* passed = std::getenv(kDosEnvVar);
  if (passed) {
    std::vector<std::pair<std::string, std::string>> env;
    if (decode_environment(passed, env)) m.env = std::move(env);
  }
}

}  // namespace detail

std::string get_env(const std::string& name) {
  for (const auto& [n, v] : machine().env)
    if (detail::ascii_iequal(n, name)) return v;
  // An unset name and one with an empty value look alike here; has_env tells them apart.
  return "";
}

bool has_env(const std::string& name) {
  for (const auto& entry : machine().env)
    if (detail::ascii_iequal(entry.first, name)) return true;
  return false;
}

void set_env(const std::string& name, const std::string& value) {
  std::string key = detail::upper_dos(name);
  if (key.empty() || key.find('=') != std::string::npos) return;
  auto& env = machine().env;
  for (auto it = env.begin(); it != env.end(); ++it) {
    if (detail::ascii_iequal(it->first, key)) {
      // An empty value removes the variable. The erase invalidates the iterator, so the loop must
      // be left at once.
      if (value.empty()) env.erase(it);
      else it->second = value;
      return;
    }
  }
  if (!value.empty()) env.emplace_back(key, value);
}

std::vector<std::pair<std::string, std::string>> environment() { return machine().env; }

std::vector<std::string> child_host_environment() {
  std::vector<std::string> out;
  const std::string dos_prefix = std::string(detail::kDosEnvVar) + "=";
  const std::string machine_prefix = std::string(detail::kMachineVar) + "=";
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry(*e);
    // Inherited copies are dropped, so that the child never sees two entries of one name; fresh
    // ones follow only while the machine is open.
    if (entry.substr(0, dos_prefix.size()) == dos_prefix) continue;
    if (entry.substr(0, machine_prefix.size()) == machine_prefix) continue;
    out.emplace_back(entry);
  }
  if (machine().open) {
    out.push_back(machine_prefix + machine().dir);
    out.push_back(dos_prefix + detail::encode_environment(machine().env));
  }
  return out;
}

}  // namespace dos
