// MAKE on this host: brings the target of a makefile up to date.
//
//   MAKE -f FILE.MKF [TARGET ...]
//
// A target is remade when it is missing or one of its dependencies is newer;
// its command lines run one by one through the machine's command processor
// (COMSPEC), so that they mean what they mean in a batch file. An .OBJ with
// no rule of its own is made from the .C (or assembler source) of the same
// name beside it by "LCC -c NAME.OBJ NAME.C". The first failing command
// stops the make. Commands are not echoed: what MAKE prints ends up in
// ERR.TXT, where a command line naming a source would read as an error report.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hostproc.h"
#include "machine/machine.h"
#include "make_rules.h"

namespace {

using standin::Makefile;
using standin::Rule;

// Deepest chain of dependencies followed before giving up. A chain this long
// is no cycle (those are found by the names being made): it is refused with
// its own message, only to keep the recursion bounded.
constexpr int kMaxDepth = 1000;

void say(const std::string& line) { standin::say(line); }

struct Stamp {
  bool exists = false;
  long long sec = 0;
  long long nsec = 0;
  bool newer_than(const Stamp& o) const { return sec != o.sec ? sec > o.sec : nsec > o.nsec; }
};

Stamp stamp_of(const std::string& host) {
  Stamp s;
  struct stat st;
  if (!host.empty() && stat(host.c_str(), &st) == 0) {
    s.exists = true;
    s.sec = st.st_mtim.tv_sec;
    s.nsec = st.st_mtim.tv_nsec;
  }
  return s;
}

class Maker {
 public:
  explicit Maker(const Makefile& mf) {
    for (const auto& r : mf.rules) {
      std::string key;
      if (canonical(r.target, key) && !rules_.count(key)) rules_[key] = r;
    }
  }

  // Makes NAME; false when it could not be made.
  bool make(const std::string& name, Stamp& result, int depth = 0) {
    std::string key;
    if (!canonical(name, key)) {
      say("MAKE : " + name + " : パスが見つかりません");
      return false;
    }
    if (visiting_.count(key)) {
      say("MAKE : " + name + " の依存関係が循環しています");
      return false;
    }
    if (depth > kMaxDepth) {
      say("MAKE : " + name + " の依存関係が深すぎます (" + std::to_string(kMaxDepth) + " 段まで)");
      return false;
    }
    if (done_.count(key)) {
      result = done_[key];
      return true;
    }
    Rule rule;
    auto it = rules_.find(key);
    if (it != rules_.end()) {
      rule = it->second;
    } else if (!implicit_rule(key, rule)) {
      Stamp s = stamp_of(dos::host_path(key));
      if (!s.exists) {
        say("MAKE : " + name + " を作る規則がありません");
        return false;
      }
      done_[key] = s;
      result = s;
      return true;
    }
    visiting_.insert(key);
    Stamp target = stamp_of(dos::host_path(key));
    bool remake = !target.exists;
    for (const auto& dep : rule.dependencies) {
      Stamp d;
      if (!make(dep, d, depth + 1)) {
        visiting_.erase(key);
        return false;
      }
      if (d.newer_than(target)) remake = true;
    }
    visiting_.erase(key);
    if (remake) {
      for (const auto& cmd : rule.commands) {
        int status = dos::run_command(cmd);
        ++commands_run_;
        if (status != 0) {
          say("MAKE : 終了コード " + std::to_string(status) + " で止まりました");
          return false;
        }
      }
      target = stamp_of(dos::host_path(key));
      if (!target.exists) {
        // A target no command creates counts as made just now.
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        target.sec = now.tv_sec;
        target.nsec = now.tv_nsec;
      }
    }
    done_[key] = target;
    result = target;
    return true;
  }

  int commands_run() const { return commands_run_; }

 private:
  std::map<std::string, Rule> rules_;
  std::map<std::string, Stamp> done_;
  std::set<std::string> visiting_;
  int commands_run_ = 0;

  // Names are DOS paths placed as the machine places them; one the machine
  // refuses ("..\" past a root, a missing directory) names no file of the
  // machine and is refused, never looked up on the host as it stands.
  static bool canonical(const std::string& name, std::string& key) {
    dos::ResolvedPath rp;
    if (dos::resolve(name, rp) != 0) return false;
    key = rp.dos;
    return true;
  }

  // NAME.OBJ from NAME.C, NAME.A86 or NAME.ASM beside it.
  static bool implicit_rule(const std::string& key, Rule& rule) {
    std::size_t dot = key.find_last_of('.');
    std::size_t sep = key.find_last_of('\\');
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return false;
    if (key.substr(dot) != ".OBJ") return false;
    for (const char* ext : {".C", ".A86", ".ASM"}) {
      std::string source = key.substr(0, dot) + ext;
      if (dos::file_exists(source)) {
        rule.target = key;
        rule.dependencies = {source};
        rule.commands = {"LCC -c " + key + " " + source};
        return true;
      }
    }
    return false;
  }
};

bool read_whole(const std::string& host, std::string& out) {
  std::ifstream in(host, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string file;
  std::vector<std::string> targets;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "-f" || a == "-F") && i + 1 < argc) {
      file = argv[++i];
    } else if (a.size() > 2 && (a.rfind("-f", 0) == 0 || a.rfind("-F", 0) == 0)) {
      file = a.substr(2);
    } else if (!a.empty() && a[0] == '-') {
      say("MAKE : オプション " + a + " はこのホストでは無視します");
    } else {
      targets.push_back(a);
    }
  }
  if (file.empty()) {
    say("使い方 : MAKE -f メイクファイル [ターゲット ...]");
    return 1;
  }
  dos::open_machine_from_env();
  std::string text;
  // MAKE is a program of this machine: the command processor hands its
  // names over as typed, DOS paths. A host path still works when run by hand,
  // as long as it lies on one of the machine's drives.
  std::string dos_file = file[0] == '/' ? dos::dos_path_of_host(file) : file;
  std::string host = dos_file.empty() ? "" : dos::host_path(dos_file);
  if (host.empty() || !read_whole(host, text)) {
    say("MAKE : " + standin::dos_upper(standin::base_name(file)) + " が読めません");
    return 1;
  }
  Makefile mf = standin::parse_makefile(text);
  std::string shown = standin::dos_upper(standin::base_name(file));
  for (const auto& e : mf.errors) say("MAKE : " + shown + " " + e);
  if (!mf.errors.empty()) return 1;
  if (targets.empty()) {
    if (mf.rules.empty()) {
      say("MAKE : " + shown + " に規則がありません");
      return 1;
    }
    targets.push_back(mf.rules.front().target);
  }
  Maker maker(mf);
  for (const auto& t : targets) {
    Stamp s;
    if (!maker.make(t, s)) {
      std::fflush(stdout);
      return 1;
    }
  }
  if (maker.commands_run() == 0) {
    for (const auto& t : targets) say("MAKE : " + t + " は最新です");
  }
  std::fflush(stdout);
  return 0;
}
