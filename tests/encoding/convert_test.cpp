// The machine's Shift_JIS <-> UTF-8 conversion and its two answers to what
// does not convert.
#include <gtest/gtest.h>

#include "encoding/convert.h"

namespace {

using dos::Unconvertible;

// Each input goes through its converter twice, first under kFail and then under kQuestionMark. One
// expected string serves both passes: input that converts must give the same bytes under either
// policy, and the rest must be refused first, then succeed with ? for the bad part.
TEST(Convert, WhatDoesNotConvertFailsOrBecomesAQuestionMark) {
  struct Case {
    const char* what;
    bool to_sjis;
    // Some literals below are split after an escape because a hex escape takes every hex digit
    // that follows: "\xffb" would not end at ff.
    std::string in;
    bool fails;            // under kFail
    std::string replaced;  // under kQuestionMark
  } cases[] = {
      {"plain", true, "abc", false, "abc"},
      {"Japanese", true, "\xe6\x97\xa5\xe6\x9c\xac", false, "\x93\xfa\x96\x7b"},
      {"a byte that is no UTF-8", true, "a\xff" "b", true, "a?b"},
      {"a character CP932 lacks", true, "x\xf0\x9f\x98\x80y", true, "x?y"},
      {"cut off at the end", true, "a\xe6\x97", true, "a?"},
      {"Shift_JIS", false, "\x93\xfa\x96\x7b", false, "\xe6\x97\xa5\xe6\x9c\xac"},
      {"a lead byte alone at the end", false, "a\x93", true, "a?"},
      {"an unassigned pair", false, "a\x85\x40" "b", true, "a?b"},
  };
  for (const auto& c : cases) {
    std::string out;
    bool ok = c.to_sjis ? dos::utf8_to_cp932(c.in, out, Unconvertible::kFail)
                        : dos::cp932_to_utf8(c.in, out, Unconvertible::kFail);
    EXPECT_EQ(ok, !c.fails) << c.what;
    if (ok) {
      EXPECT_EQ(out, c.replaced) << c.what;
    }
    // Emptied so that the second comparison does not depend on what the first call left here.
    out.clear();
    ok = c.to_sjis ? dos::utf8_to_cp932(c.in, out, Unconvertible::kQuestionMark)
                   : dos::cp932_to_utf8(c.in, out, Unconvertible::kQuestionMark);
    EXPECT_TRUE(ok) << c.what;
    EXPECT_EQ(out, c.replaced) << c.what;
  }
}

}  // namespace
