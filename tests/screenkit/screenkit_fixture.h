// Feeds keys to the toolkit and captures what it writes, through the
// console's test hooks.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "terminal/console_io.h"

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dos::con::set_screen_sink([this](const char* p, std::size_t n) { written_.append(p, n); });
    keys("");
  }
  void TearDown() override {
    dos::con::flush();  // nothing left buffered for the next test
    dos::con::reset_hooks();
  }

  // The keys the next reads return; after them, end of input.
  void keys(const std::string& bytes) {
    pending_keys_ = bytes;
    next_key_ = 0;
    dos::con::set_key_source([this](int) {
      if (next_key_ >= pending_keys_.size()) return -2;
      return static_cast<int>(static_cast<unsigned char>(pending_keys_[next_key_++]));
    });
  }
  std::size_t keys_left() const { return pending_keys_.size() - next_key_; }

  // Everything written so far (flushed), then forgotten.
  std::string take() {
    dos::con::flush();
    std::string out;
    out.swap(written_);
    return out;
  }

 private:
  std::string written_;
  std::string pending_keys_;
  std::size_t next_key_ = 0;
};
