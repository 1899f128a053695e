// Class registry: saves/rpg_save.dat, the per-class level files, the level rule,
// the XP pool and the stat bonuses.
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "tab_classes.h"
#include "tab_classes_internal.h"
#include "undo.h"

static const char* const REGISTRY_PATH = "saves/rpg_save.dat";
constexpr int CLASS_LINE_CAP = 256;                  // lines of at most 255 characters
constexpr int CLASS_REQ_DIGITS = 10;

static ClassRecord classes[CLASS_MAX];
static int classCount = 0;
static long long cls_totalXP = 0;
static bool registryLocked = false;                  // not ours to rewrite in this run
// CLASS lines past the 32 held: not shown, but written back as they came so
// that a save never drops them.
constexpr int CLASS_HIDDEN_MAX = 64;
static char hiddenLines[CLASS_HIDDEN_MAX][CLASS_LINE_CAP];
static int hiddenCount = 0;

// ---- Small helpers ----

static long long SatSub(long long a, long long b)
{
    long long r;
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? LLONG_MAX : LLONG_MIN;
    return r;
}

// "<word> %d: %d" with the same tolerance as a scanf of that pattern: any
// blanks or tabs (or none) after the word, none before the colon.
static bool ParsePair(const char* line, const char* word, long long* a, long long* b)
{
    size_t n = strlen(word);
    if (strncmp(line, word, n) != 0) return false;
    const char* end = ParseIntClamped(line + n, INT_MIN, INT_MAX, a);
    if (!end || *end != ':') return false;
    return ParseIntClamped(end + 1, INT_MIN, INT_MAX, b) != nullptr;
}

int NameCmpCI(const char* a, const char* b) { return DedupeSortStrCmpCI(a, b); }

void TrimBuf(char* s) { TextTrim(s); }

// ---- Queries ----

int ClassCount(void) { return classCount; }

ClassRecord* ClassAt(int index) { return (index >= 0 && index < classCount) ? &classes[index] : nullptr; }

int ClassLevel(const ClassRecord* cls)
{
    int level = 0;
    int cap = ClampInt(cls->cap, 0, CLASS_LEVEL_MAX);
    for (int i = 1; i <= cap; i++) {
        int req = cls->requirements[i - 1];
        if (req >= 0 && req <= cls->allocatedXP) level = i;
    }
    return level;
}

long long ClassAvailableXP(void)
{
    long long used = 0;
    for (int i = 0; i < classCount; i++) used = SaturatingAdd(used, classes[i].allocatedXP);
    return SatSub(cls_totalXP, used);
}

void UpdateTotalXP(int level, int xp, const long long* levelTable)
{
    long long total = xp;
    int n = level < LEVEL_TABLE_SIZE ? level : LEVEL_TABLE_SIZE;
    for (int i = 0; levelTable && i < n; i++) total = SaturatingAdd(total, levelTable[i]);
    cls_totalXP = total;
}

long long GetTotalXP(void) { return cls_totalXP; }

void GetClassStatBonuses(int* out)
{
    for (int s = 0; s < STAT_COUNT; s++) out[s] = 0;
    for (int i = 0; i < classCount; i++) {
        const ClassRecord* cls = &classes[i];
        int level = ClassLevel(cls);
        if (cls->cap <= 0 || level <= 0) continue;
        // Bonuses are kept in -99..999 and levels in 0..20, so this cannot overflow.
        for (int s = 0; s < STAT_COUNT; s++) out[s] += level * cls->bonus[s];
    }
}

// ---- Level files ----

void ClassFname(const ClassRecord* cls, char* path)
{
    static const char* const prefix = "levels/";
    snprintf(path, CLASS_PATH_CAP, "levels/%.63s_levels.txt", cls->name);
    for (char* p = path + strlen(prefix); *p; p++) {
        if (strchr(" \"*/:<>?\\|", *p)) *p = '_';
        else if (*p >= 'A' && *p <= 'Z') *p = (char)(*p + ('a' - 'A'));
    }
}

// A class may not write its level file when the file exists but could not be
// read, or when an earlier class already maps to the same path.
static bool ComputeFileLock(const ClassRecord* cls)
{
    char path[CLASS_PATH_CAP], other[CLASS_PATH_CAP];
    ClassFname(cls, path);
    if (GetFileStatus(path) == FILE_UNREADABLE) return true;
    for (int i = 0; i < classCount; i++) {
        if (&classes[i] == cls || classes[i].fileLocked) continue;
        ClassFname(&classes[i], other);
        if (strcmp(path, other) == 0) return true;
    }
    return false;
}

bool SaveClassFile(ClassRecord* cls)
{
    char path[CLASS_PATH_CAP];
    ClassFname(cls, path);
    if (cls->fileLocked) return true;
    FileWriter w;
    if (!FileWriterOpen(&w, path)) {
        LogSaveFailure("CLASSES", path);
        return false;
    }
    FileWriterPrintf(&w, "# %s  -  Level XP Requirements\n", cls->name);
    FileWriterPrintf(&w, "# Level 1 is usually 0 XP (starting level).\n");
    FileWriterPrintf(&w, "# Values can be edited in the Classes tab.\n#\n");
    int cap = ClampInt(cls->cap, 0, CLASS_LEVEL_MAX);
    for (int i = 1; i <= cap; i++) FileWriterPrintf(&w, "Level %d: %d\n", i, cls->requirements[i - 1]);
    for (int s = 0; s < STAT_COUNT; s++)
        if (cls->bonus[s] != 0) FileWriterPrintf(&w, "Bonus %d: %d\n", s, cls->bonus[s]);
    if (FileWriterCommit(&w)) return true;
    LogSaveFailure("CLASSES", path);
    return false;
}

void LoadClassFile(ClassRecord* cls)
{
    if (cls->fileLocked) return;  // another class's file, or one we cannot read
    char path[CLASS_PATH_CAP];
    ClassFname(cls, path);
    bool locked = false;
    FILE* f = OpenForLoad(path, "CLASSES", &locked);
    if (!f) {
        if (locked) cls->fileLocked = true;
        return;
    }
    char line[CLASS_LINE_CAP];
    int cap = ClampInt(cls->cap, 0, CLASS_LEVEL_MAX);
    while (ReadLineCapped(f, line, sizeof line)) {
        if (line[0] == '#' || line[0] == '\0') continue;
        long long a, b;
        if (ParsePair(line, "Level", &a, &b)) {
            if (a >= 1 && a <= cap) cls->requirements[a - 1] = (int)b;
        } else if (ParsePair(line, "Bonus", &a, &b)) {
            // Kept in the editable range: the bonus is multiplied by the level.
            if (a >= 0 && a < STAT_COUNT) cls->bonus[a] = ClampInt((int)b, CLASS_BONUS_MIN, CLASS_BONUS_MAX);
        }
    }
    if (ferror(f)) cls->fileLocked = true;  // only part of it was read: keep it as it is
    fclose(f);
}

static void ClearClass(ClassRecord* cls)
{
    memset(cls, 0, sizeof *cls);
    for (int i = 0; i < CLASS_LEVEL_MAX; i++) cls->requirements[i] = -1;
}

void ClassReload(ClassRecord* cls)
{
    for (int i = 0; i < CLASS_LEVEL_MAX; i++) cls->requirements[i] = -1;
    for (int s = 0; s < STAT_COUNT; s++) cls->bonus[s] = 0;
    cls->fileLocked = false;
    cls->fileLocked = ComputeFileLock(cls);
    LoadClassFile(cls);
}

// ---- Registry file ----

// "CLASS name|cap|xp"; without two bars: no name, cap 0, no XP.
static void ParseClassLine(const char* line, ClassRecord* cls)
{
    ClearClass(cls);
    const char* name = line + 6;
    const char* bar1 = strchr(name, '|');
    const char* bar2 = bar1 ? strchr(bar1 + 1, '|') : nullptr;
    if (!bar2) return;
    size_t len = (size_t)(bar1 - name);
    if (len > CLASS_NAME_CAP - 1) len = CLASS_NAME_CAP - 1;
    memcpy(cls->name, name, len);
    cls->name[len] = '\0';
    // A cap outside the format is pulled back into the requirement slots.
    cls->cap = ParseIntOr(bar1 + 1, 0, CLASS_LEVEL_MAX, 0);
    long long xp = 0;
    ParseIntClamped(bar2 + 1, 0, LLONG_MAX, &xp);
    cls->allocatedXP = xp;
}

void LoadClassState(void)
{
    classCount = 0;
    hiddenCount = 0;
    registryLocked = false;
    FILE* f = OpenForLoad(REGISTRY_PATH, "CLASSES", &registryLocked);
    if (!f) return;
    char line[CLASS_LINE_CAP];
    while (ReadLineCapped(f, line, sizeof line)) {
        if (strncmp(line, "CLASS ", 6) != 0) continue;
        if (classCount == CLASS_MAX) {
            if (hiddenCount < CLASS_HIDDEN_MAX) safe_strncpy(hiddenLines[hiddenCount++], line, CLASS_LINE_CAP);
            else registryLocked = true;  // a rewrite would lose classes
            continue;
        }
        ClassRecord* cls = &classes[classCount];
        ParseClassLine(line, cls);
        cls->fileLocked = ComputeFileLock(cls);
        if (cls->fileLocked)
            TraceLog(LOG_WARNING, "CLASSES: The level file of '%s' is unreadable or belongs to another class; it is not written.",
                     cls->name);
        classCount++;
        LoadClassFile(cls);
    }
    if (ferror(f)) registryLocked = true;  // only part of it was read
    fclose(f);
    if (registryLocked)
        TraceLog(LOG_WARNING, "CLASSES: %s holds too many classes; only %d are shown and the file is not rewritten.",
                 REGISTRY_PATH, CLASS_MAX);
    else if (hiddenCount > 0)
        TraceLog(LOG_WARNING, "CLASSES: %s holds %d classes beyond the %d shown; they stay in the file.", REGISTRY_PATH,
                 hiddenCount, CLASS_MAX);
}

// A registry that could not be read whole is never rewritten: a change cannot
// be kept, which the caller tells like any failed save.
bool SaveClassState(void)
{
    if (registryLocked) return false;
    FileWriter w;
    if (!FileWriterOpen(&w, REGISTRY_PATH)) {
        LogSaveFailure("CLASSES", REGISTRY_PATH);
        return false;
    }
    FileWriterPrintf(&w, "CLASS_COUNT %d\n", classCount);
    for (int i = 0; i < classCount; i++)
        FileWriterPrintf(&w, "CLASS %s|%d|%lld\n", classes[i].name, classes[i].cap, classes[i].allocatedXP);
    for (int i = 0; i < hiddenCount; i++) FileWriterPrintf(&w, "%s\n", hiddenLines[i]);
    if (FileWriterCommit(&w)) return true;
    LogSaveFailure("CLASSES", REGISTRY_PATH);
    return false;
}

// ---- Changes ----

const char* ClassNameTaken(const char* name, int except)
{
    ClassRecord probe;
    ClearClass(&probe);
    safe_strncpy(probe.name, name, sizeof probe.name);
    char path[CLASS_PATH_CAP], other[CLASS_PATH_CAP];
    ClassFname(&probe, path);
    for (int i = 0; i < classCount; i++) {
        if (i == except) continue;
        if (NameCmpCI(classes[i].name, probe.name) == 0) return "A class with that name already exists.";
    }
    // Fire Mage and Fire_Mage would share one level file.
    for (int i = 0; i < classCount; i++) {
        if (i == except) continue;
        ClassFname(&classes[i], other);
        if (strcmp(path, other) == 0) return "Another class already uses that level file.";
    }
    // The classes kept in the file beyond the 32 shown still own their names and files.
    for (int i = 0; i < hiddenCount; i++) {
        ClassRecord hidden;
        ParseClassLine(hiddenLines[i], &hidden);
        if (NameCmpCI(hidden.name, probe.name) == 0) return "A class with that name already exists.";
        ClassFname(&hidden, other);
        if (strcmp(path, other) == 0) return "Another class already uses that level file.";
    }
    return nullptr;
}

bool ClassSetName(ClassRecord* cls, const char* name)
{
    ClassRecord renamed = *cls;
    safe_strncpy(renamed.name, name, sizeof renamed.name);
    char oldPath[CLASS_PATH_CAP], newPath[CLASS_PATH_CAP];
    ClassFname(cls, oldPath);
    ClassFname(&renamed, newPath);
    // A locked file belongs to another class or could not be read: leave it where
    // it is. A class without a file yet has nothing to move.
    if (strcmp(oldPath, newPath) != 0 && !cls->fileLocked && !FileMove(oldPath, newPath) && errno != ENOENT) {
        TraceLog(LOG_WARNING, "CLASSES: Could not move %s to %s.", oldPath, newPath);
        return false;
    }
    bool moved = strcmp(oldPath, newPath) != 0;
    safe_strncpy(cls->name, name, sizeof cls->name);
    if (moved) {
        cls->fileLocked = false;
        cls->fileLocked = ComputeFileLock(cls);
    }
    return true;
}

int ClassAppend(const char* name, int cap)
{
    if (classCount == CLASS_MAX) return -1;
    ClassRecord* cls = &classes[classCount];
    ClearClass(cls);
    safe_strncpy(cls->name, name, sizeof cls->name);
    cls->cap = ClampInt(cap, 1, CLASS_LEVEL_MAX);
    cls->requirements[0] = 0;
    cls->fileLocked = ComputeFileLock(cls);
    return classCount++;
}

void ClassRemove(int index)
{
    if (index < 0 || index >= classCount) return;
    memmove(&classes[index], &classes[index + 1], sizeof classes[0] * (size_t)(classCount - index - 1));
    classCount--;
}

bool ClassInsert(int index, const ClassRecord* cls)
{
    return UndoInsertAt(classes, sizeof classes[0], &classCount, CLASS_MAX, index, cls);
}

int ClassReqValue(const char* text)
{
    long long v = 0;
    int digits = 0;
    for (const char* p = text; *p && digits < CLASS_REQ_DIGITS; p++) {
        if (*p < '0' || *p > '9') continue;
        v = v * 10 + (*p - '0');
        digits++;
    }
    return v > INT_MAX ? INT_MAX : (int)v;
}

long long ClassAllocateXP(ClassRecord* cls, long long amount)
{
    long long avail = ClassAvailableXP();
    long long added = amount < avail ? amount : avail;
    if (added < 0) added = 0;
    cls->allocatedXP = SaturatingAdd(cls->allocatedXP, added);
    return added;
}
