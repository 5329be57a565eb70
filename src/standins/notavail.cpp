// LLD, RPP and SAPP on this host: the package's linker and preprocessors
// have no host counterpart, so they say so plainly and fail, which leaves
// the reason in ERR.TXT where the user looks for it.
#include "hostproc.h"

#ifndef STANDIN_TOOL
#error "STANDIN_TOOL names the tool"
#endif

int main() {
  standin::say(STANDIN_TOOL " : " STANDIN_TOOL " はこのホストでは使えません");
  return 1;
}
