// A command line as vcom's grammar takes it apart: pipeline, redirections,
// the command word, the argument vectors, batch parameters.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vcom/parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view raw(reinterpret_cast<const char*>(data), size);
  // As a batch line first: parameters and environment expanded, "@" taken off.
  static const std::vector<std::string> params = {"JOB.BAT", "A", "%1", "C:\\X"};
  std::string expanded = vcom::expand_batch_line(raw, params, [](const std::string& n) {
    return n == "PATH" ? std::string("C:\\LSIC86\\BIN") : std::string();
  });
  bool at = false;
  std::string_view line = vcom::strip_at(expanded, at);
  (void)vcom::split_words(line);
  for (const std::string& seg : vcom::split_pipeline(line)) {
    std::string command;
    vcom::Redirection redir;
    if (!vcom::extract_redirections(seg, command, redir)) continue;
    vcom::CommandWord w = vcom::split_command_word(command);
    std::string rest;
    (void)vcom::program_word(command, rest);
    char letter;
    (void)vcom::is_drive_change(command, letter);
    (void)vcom::split_program_args(w.tail);
    (void)vcom::split_batch_args(w.tail);
  }
  return 0;
}
