// The machine's own messages on stderr: what they quote cannot act on the
// terminal they share with the screen.
#include <gtest/gtest.h>

#include "machine/internal.h"

namespace {

TEST(MachineMessages, ControlBytesAreShownNotSent) {
  EXPECT_EQ(dos::detail::printable("line 3: bad\x1b]2;x\x07 entry\n"), "line 3: bad^[]2;x^G entry\n");
  EXPECT_EQ(dos::detail::printable("tab\there \x7f"), "tab\there ^?");
}

}  // namespace
