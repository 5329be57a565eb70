// Batch files: loading, running line by line with ECHO and the "@" prefix,
// %0-%9 and %NAME%, labels and GOTO, CALL, SHIFT, and chaining (a batch named
// without CALL replaces the running one, as in DOS).
#include <memory>

#include "machine/machine.h"
#include "vcom/commands.h"
#include "vcom/keyboard.h"
#include "vcom/messages.h"
#include "vcom/parse.h"
#include "vcom/text.h"

namespace vcom {

namespace {

// DOS tells labels apart by their first 8 characters.
constexpr std::size_t kLabelLength = 8;

// Reads the batch file whole. Text mode: CR dropped, Ctrl-Z ends the file.
bool load_batch(const std::string& dos_path, std::vector<BatchLine>& lines) {
  auto f = dos::File::open(dos_path, "r");
  if (!f) return false;
  lines.clear();
  BatchLine cur;
  bool any = false;
  for (;;) {
    int c = f->getc();
    if (c == EOF) break;
    any = true;
    if (c == '\n') {
      lines.push_back(std::move(cur));
      cur = BatchLine{};
      any = false;
      continue;
    }
    if (cur.text.size() < kMaxLine) cur.text.push_back(static_cast<char>(c));
    else cur.too_long = true;
  }
  if (any) lines.push_back(std::move(cur));
  f->close();
  return true;
}

// The label a line defines (":NAME"), upper case and cut as DOS compares
// them; empty when the line is no label.
std::string label_of(std::string_view line) {
  std::string_view t = trim_left(line);
  if (t.empty() || t[0] != ':') return "";
  t = trim_left(t.substr(1));
  std::size_t n = 0;
  while (n < t.size() && !is_blank(t[n]) && t[n] != ',' && t[n] != ';' && t[n] != '=') n += char_len(t, n);
  std::string name = upper(t.substr(0, n));
  if (name.size() > kLabelLength) name.resize(kLabelLength);
  return name;
}

}  // namespace

void Shell::run_batch(const std::string& dos_path, std::string_view name, std::string_view tail, bool called) {
  std::vector<BatchLine> lines;
  if (!load_batch(dos_path, lines)) {
    error(msg::kBatchMissing);
    return;
  }
  std::vector<std::string> params;
  params.emplace_back(name);
  for (auto& a : split_batch_args(tail)) params.push_back(std::move(a));

  if (!called && !batches_.empty()) {
    // Chaining: the running batch is replaced and goes on from its new first line.
    BatchFrame& f = *batches_.back();
    f.path = dos_path;
    f.params = std::move(params);
    f.lines = std::move(lines);
    f.pos = 0;
    return;
  }
  if (batches_.size() >= kMaxBatchDepth) {
    error(msg::kTooDeep);
    return;
  }
  auto frame = std::make_unique<BatchFrame>();
  frame->path = dos_path;
  frame->params = std::move(params);
  frame->lines = std::move(lines);
  batches_.push_back(std::move(frame));
  BatchFrame& f = *batches_.back();
  // Ctrl-C at the prompt's batch ends it (and every batch that called it).
  while (!exit_requested && !interrupt_pending() && f.pos < f.lines.size() && batch_line_budget > 0) {
    --batch_line_budget;
    BatchLine line = f.lines[f.pos++];
    run_batch_line(f, line);
  }
  batches_.pop_back();
}

void Shell::run_batch_line(BatchFrame& frame, const BatchLine& line) {
  if (line.too_long) {
    error(msg::kLineTooLong);
    return;
  }
  std::string_view t = trim_left(line.text);
  if (!t.empty() && t[0] == ':') return;  // a label
  std::string expanded = expand_batch_line(line.text, frame.params,
                                           [](const std::string& n) { return dos::get_env(n); });
  bool at = false;
  std::string_view body = strip_at(expanded, at);
  if (trim(body).empty()) return;
  if (echo_on && !at) {
    std::string shown = "\r\n" + prompt();
    shown += body;
    shown += "\r\n";
    console_write(shown);
  }
  run_line(body);
}

void cmd_call(Shell& sh, const Io& io, std::string_view tail) { sh.run_command(tail, io, true); }

void cmd_goto(Shell& sh, const Io&, std::string_view tail) {
  BatchFrame* f = sh.current_batch();
  if (!f) return;  // GOTO at the prompt does nothing, as in DOS
  std::string_view t = trim_left(tail);
  if (!t.empty() && t[0] == ':') t = t.substr(1);
  std::string want = label_of(":" + std::string(t));
  if (want.empty()) {
    sh.error(msg::kLabelNotFound);
    f->pos = f->lines.size();
    return;
  }
  for (std::size_t i = 0; i < f->lines.size(); ++i) {
    if (label_of(f->lines[i].text) == want) {
      f->pos = i + 1;
      return;
    }
  }
  sh.error_about(want, msg::kLabelNotFound);
  f->pos = f->lines.size();  // DOS ends the batch when the label is missing
}

void cmd_shift(Shell& sh, const Io&, std::string_view) {
  BatchFrame* f = sh.current_batch();
  if (f && !f->params.empty()) f->params.erase(f->params.begin());
}

}  // namespace vcom
