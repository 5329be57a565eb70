// Key reading: one KeyCode per key, from single bytes and the ESC and NUL
// prefixed pairs, and what happens when input ends.
#include <gtest/gtest.h>

#include "screenkit/screenkit.h"
#include "screenkit_fixture.h"

using namespace vorn;

TEST_F(ConsoleTest, GetKeyCodes) {
  struct Case {
    std::string bytes;
    int code;
  } cases[] = {
      {"q", 0x71},
      {"\x03", 0x03},  // Ctrl-C is an ordinary key
      {std::string("\x1b}"), 0x17D},
      {std::string("\0\x51", 2), 0x251},
      {std::string("\0\x48", 2), 0x248},
      {"\x1b\x1b", 0x11B},  // ESC alone is never returned
      {std::string("\x1b\0", 2), 0x100},
      {std::string("\0\x1b", 2), 0x21B},
      {"\xff", 0xFF},
      {"\x81", 0x81},
  };
  for (const auto& c : cases) {
    keys(c.bytes);
    EXPECT_EQ(get_key(), c.code) << "bytes of length " << c.bytes.size();
    EXPECT_EQ(keys_left(), 0u);
  }
}

TEST_F(ConsoleTest, GetKeyReadsOneKeyAtATime) {
  keys(std::string("a\x1b^\0\x50z", 6));
  EXPECT_EQ(get_key(), 'a');
  EXPECT_EQ(get_key(), 0x15E);
  EXPECT_EQ(get_key(), 0x250);
  EXPECT_EQ(get_key(), 'z');
}

TEST_F(ConsoleTest, EndOfInputGivesCtrlC) {
  // No key will ever come: programs must be able to quit instead of waiting
  // forever, also in the middle of a two-byte key.
  for (const std::string& bytes : {std::string(), std::string("\x1b"), std::string("\0", 1)}) {
    keys(bytes);
    EXPECT_EQ(get_key(), kKeyCtrlC);
    EXPECT_EQ(get_key(), kKeyCtrlC);
  }
}

TEST_F(ConsoleTest, GetKeyWaitsThroughTimeouts) {
  int calls = 0;
  dos::con::set_key_source([&calls](int) { return ++calls < 4 ? -1 : 'k'; });
  EXPECT_EQ(get_key(), 'k');
}

TEST(KeyClasses, UpDownHome) {
  for (KeyCode k : std::initializer_list<KeyCode>{KeyCode('A'), KeyCode('a'), kKeyEscUp, kKey98Up, kKeyUp}) EXPECT_TRUE(is_up_key(k)) << k;
  for (KeyCode k : std::initializer_list<KeyCode>{KeyCode('Z'), KeyCode('z'), kKeyEscDown, kKey98Down, kKeyDown})
    EXPECT_TRUE(is_down_key(k)) << k;
  for (KeyCode k : std::initializer_list<KeyCode>{kKey98Home, kKeyHome}) EXPECT_TRUE(is_home_key(k)) << k;
  for (KeyCode k : std::initializer_list<KeyCode>{KeyCode('b'), KeyCode('y'), kKeyPageUp, kKeyPageDown, kKeyReturn, KeyCode(0x141)}) {
    EXPECT_FALSE(is_up_key(k)) << k;
    EXPECT_FALSE(is_down_key(k)) << k;
    EXPECT_FALSE(is_home_key(k)) << k;
  }
}
