// Reference: the user-function list of a source with its prototypes, and the
// library reference search in the compiler's manual.
#pragma once

#include "session/session.h"

namespace dos { class File; }

namespace vorn {

// User functions.
void list_user_functions(Session& s);
void write_prototype_header(Session& s, const char* path, dos::File& file);

// Reference search.
void search_reference(Session& s);

}  // namespace vorn
