// Whether a program holds the terminal in a key wait that only a key ends:
// some process of a tree blocked in read() on the terminal the tree's first
// process has as its standard input. This is how a test knows that what is
// on the screen stays until a key without watching it for a while.
#pragma once

namespace vt {

enum class TerminalRead {
  kReading,     // a process of the tree is blocked reading the terminal
  kNotReading,  // none was, up to the timeout
  kUnknown,     // the system does not say what its processes are waiting in
};

// Looks at ROOT and every process below it until one is blocked in read()
// on ROOT's terminal, or TIMEOUT_MS passes.
TerminalRead wait_for_terminal_read(int root, int timeout_ms = 10000);

}  // namespace vt
