// Writing an editor's result into the DOS side without ever leaving less
// than was there: the source replaced only when it still holds what it held
// when the view was made (a second writer's change is never overwritten),
// as one step where the owner can be kept and in place with the room taken
// first where it cannot, the old bytes put back when a write fails; copies
// and backups made with the source's mode. Each failure keeps its errno, so
// that the message names the true cause.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace standin {

// A file as it was when its view was made.
struct FileBefore {
  std::optional<std::string> bytes;  // none for a file that did not exist
  mode_t mode = 0644;
  uid_t uid = 0;
  gid_t gid = 0;
};

// BEFORE read at PATH (through a symbolic link, the file it names).
FileBefore file_before(const std::string& path);

// kGoneMeanwhile: another program deleted the file (its folder is there).
enum class WriteOutcome { kWritten, kChangedMeanwhile, kGoneMeanwhile, kFailed };
struct WriteResult {
  WriteOutcome outcome = WriteOutcome::kFailed;
  int error = 0;  // errno of a failed write
};

// Puts BYTES at PATH when PATH still holds BEFORE (or, for a file that did
// not exist, still does not exist); the file keeps its owner and mode.
WriteResult replace_if_unchanged(const std::string& path, const FileBefore& before, const std::string& bytes);

// A new file PATH (never over an existing one) holding BYTES with exactly
// MODE; 0 or the errno of the failure (the file is then gone).
int write_new_file(const std::string& path, const std::string& bytes, mode_t mode);

// The cause of a failed write as the user is told it (Shift_JIS).
std::string write_failure_cause(int error);

}  // namespace standin
