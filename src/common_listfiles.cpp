// List files read entry by entry, and seeded with their defaults.
#include <stdio.h>
#include <string.h>
#include "common.h"
#include "common_internal.h"

static const char* const LIST_NOTE = "# One entry per line. Lines starting with # are ignored.\n#\n";

int ReadListEntries(const char* path, const char* tag, char* rows, size_t width, int capacity, bool* locked)
{
    FILE* f = OpenForLoad(path, tag, locked);
    if (!f) return -1;
    char line[LIST_LINE_MAX];
    int count = 0;
    while (count < capacity && ReadLineCapped(f, line, sizeof line))
        if (ListEntryFromLine(line, rows + (size_t)count * width, width)) count++;
    fclose(f);
    return count;
}

bool SeedListFile(const char* path, const char* tag, const char* title, const char* const* defaults, int count)
{
    bool locked;
    FILE* old = OpenForLoad(path, tag, &locked);
    if (locked) return false;
    FileWriter w;
    if (!FileWriterOpen(&w, path)) {
        if (old) fclose(old);
        return false;
    }
    // The file holds only comments and blank lines: copied as they are.
    char lead[LIST_LINE_MAX + 80];
    snprintf(lead, sizeof lead, "# Morvanth %s\n%s", title, LIST_NOTE);
    if (!ListCopyForRewrite(&w, old, lead)) return false;
    for (int i = 0; i < count; i++) FileWriterPrintf(&w, "%s\n", defaults[i]);
    return FileWriterCommit(&w);
}

int LoadListFile(const ListFileRule* rule, char* rows, size_t width, int capacity, bool* locked)
{
    // A file that is no regular readable file is skipped by the normaliser and
    // locked by the reader, so it is neither normalised nor seeded.
    *locked = false;
    int count = NormaliseAndReadList(rule->path, rows, width, capacity);
    if (count < 0) count = ReadListEntries(rule->path, rule->tag, rows, width, capacity, locked);
    if (count > 0 || *locked || rule->defaultCount <= 0) return count < 0 ? 0 : count;
    if (!SeedListFile(rule->path, rule->tag, rule->title, rule->defaults, rule->defaultCount)) return 0;
    if (rule->sortSeeded) DedupeSortTextFile(rule->path);
    count = ReadListEntries(rule->path, rule->tag, rows, width, capacity, locked);
    return count < 0 ? 0 : count;
}
