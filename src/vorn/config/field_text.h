// Keeping texts within their fields: every value that comes from VORN.CFG,
// from the keyboard or from a directory change is stored through here, so no
// field ever holds more than its capacity and no cut ever leaves half of a
// double-byte character behind.
#pragma once

#include <cstddef>

#include "encoding/sjis.h"

namespace vorn {

// The longest source directory we accept: the scratch file's path
// "<surc>\VORN.TMP" must still fit the 40 characters of scratch_path.
constexpr std::size_t kSourceDirCap = 31;

// Length of the longest prefix of a text (at most MAX bytes) that ends on a
// character boundary.
using dos::sjis::fitting_length;

// Copies SOURCE into DESTINATION (which holds CAPACITY bytes plus the NUL),
// cut at a character boundary when it is longer.
void store_text(char* destination, std::size_t capacity, const char* source);

// Splits a "D:\DIR" text into its two-character drive part and its directory
// part (from the third character, at most DIR_CAPACITY bytes); a directory
// part of fewer than 2 characters (the "\" of a root) becomes empty.
void split_drive_dir(const char* full, char* drive, std::size_t drive_capacity, char* dir,
                     std::size_t dir_capacity);

}  // namespace vorn
