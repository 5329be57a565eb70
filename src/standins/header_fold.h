// DOS finds "sub.h" when the file is SUB.H; the host compiler does not. For
// the directories a compile searches for #include "..." files, this makes a
// temporary directory of links under the lower-case and upper-case forms of
// every name there, so that the host compiler finds headers the DOS way.
#pragma once

#include <string>
#include <vector>

namespace standin {

class HeaderFolds {
 public:
  explicit HeaderFolds(const std::vector<std::string>& dirs);
  ~HeaderFolds();
  HeaderFolds(const HeaderFolds&) = delete;
  HeaderFolds& operator=(const HeaderFolds&) = delete;

  // The directory of links ("" when there is nothing to add).
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

}  // namespace standin
