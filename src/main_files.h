// Number reading shared by the shell's plain-text files (player and sheet files).
#pragma once

#include <stdio.h>

constexpr int NUMBER_TOKEN_CAP = 32;                 // longer tokens are not numbers

// Reads the next white-space separated token; true when it is a whole decimal
// integer (optional sign). Values beyond 64 bits are clamped, not wrapped.
bool ReadNumberToken(FILE* f, long long* out);
