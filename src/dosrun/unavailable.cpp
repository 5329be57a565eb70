// A build without the CPU library: DOS programs cannot run, and the command
// processor says so, with how to get them.
#include "dosrun/dosrun.h"

namespace dosrun {

bool available() { return false; }

const char* how_to_enable() {
  return "DOS のプログラムを動かすには libunicorn-dev を入れて作り直してください (apt-get install libunicorn-dev)";
}

int run(const Launch&) { return kStopped; }

}  // namespace dosrun
