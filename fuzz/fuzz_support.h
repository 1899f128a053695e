// Loader round trips for the fuzz targets: the input becomes one file in a
// scratch working folder, the program loads and saves twice, and the two saves
// must hold the same bytes.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct FuzzTarget {
    const char* name;
    const char* file;                                // where the input is put
    void (*prepare)(void);                           // other files the round needs; may be null
    void (*round)(void);                             // one load and one save, as the program does
    bool neverWritten;                               // the program only reads this file
    // What the second round may add at the end of the file beyond the first
    // (for files that are saved only when something is added); may be null.
    const char* secondAddition;
    // A list file without entries is seeded with its defaults in their own order
    // and sorted from the next start on: then the rounds after the seeding count.
    bool seedsWhenEmpty;
};

int FuzzTargetCount(void);
const FuzzTarget* FuzzTargetAt(int index);
const FuzzTarget* FuzzFindTarget(const char* name);

// Makes the scratch working folder (under $FUZZ_WORKDIR, else /dev/shm, else
// /tmp) and changes into it. False when it cannot.
bool FuzzSetUp(const FuzzTarget* target);
// Runs one input; aborts with a report on stderr when the round trip differs.
void FuzzRun(const FuzzTarget* target, const uint8_t* data, size_t size);
// Removes the scratch folder (the replay runner calls it; libFuzzer never returns).
void FuzzTearDown(void);
