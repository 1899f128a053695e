// List-file normalisation.
#include "common.h"

void DedupeSortTextFile(const char*) {}
