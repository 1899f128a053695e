// The libFuzzer entry points. Built once per target with FUZZ_TARGET_NAME; the
// replay runner builds it without and names the target on its command line.
#include <stdio.h>
#include <stdlib.h>
#include "fuzz_support.h"

static const FuzzTarget* current;

extern "C" int FuzzSelect(const char* name)
{
    current = FuzzFindTarget(name);
    if (!current) {
        fprintf(stderr, "fuzz: no target named %s\n", name ? name : "(none)");
        return 1;
    }
    if (!FuzzSetUp(current)) {
        fprintf(stderr, "fuzz: could not make a working folder\n");
        return 1;
    }
    return 0;
}

#ifdef FUZZ_TARGET_NAME
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (FuzzSelect(FUZZ_TARGET_NAME) != 0) exit(1);
    return 0;
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRun(current, data, size);
    return 0;
}
