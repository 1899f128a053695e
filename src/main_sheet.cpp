// Character-sheet files and tab edit.
#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "raylib.h"
#include "common.h"
#include "main.h"
#include "main_files.h"
#include "tab_abilities.h"

static const char* const SKILLS_PATH = "saves/skills.txt";
static const char* const ATTRIBUTES_PATH = "saves/attributes.txt";
static const char* const STATS_PATH = "saves/stats.txt";

constexpr int ATTRIBUTE_LIMIT = 100;
constexpr int SKILL_LIMIT = 1000;
constexpr int LEGACY_STAT_COUNT = 12;                // the older twelve-stat layout
constexpr float REPEAT_DELAY = 0.45f;
constexpr float REPEAT_INTERVAL = 0.05f;

static RepeatTimer valHold;                          // held LEFT or RIGHT in tab edit
// A file that exists but could not be read is left alone for the whole run.
static bool skillsLocked, attributesLocked, statsLocked;

// ---- Number tokens ----

bool ReadNumberToken(FILE* f, long long* out)
{
    int c;
    do c = fgetc(f); while (c != EOF && isspace(c));
    if (c == EOF) return false;
    // Judged as it streams, so a long token counts whole, not by its first bytes.
    char tok[NUMBER_TOKEN_CAP];
    int len = 0;
    bool negative = c == '-', digits = false, valid = true, tooLong = false;
    if (c == '+' || c == '-') {
        tok[len++] = (char)c;
        c = fgetc(f);
    }
    int start = len;
    for (; c != EOF && !isspace(c); c = fgetc(f)) {
        if (c < '0' || c > '9') {
            valid = false;
            continue;
        }
        digits = true;
        if (len == start && c == '0') continue;  // leading zeros carry no value
        if (len < NUMBER_TOKEN_CAP - 1) tok[len++] = (char)c;
        else tooLong = true;
    }
    if (!valid || !digits) return false;
    if (tooLong) {
        *out = negative ? LLONG_MIN : LLONG_MAX;  // far beyond 64 bits: clamped
        return true;
    }
    if (len == start) tok[len++] = '0';
    tok[len] = '\0';
    ParseIntClamped(tok, LLONG_MIN, LLONG_MAX, out);
    return true;
}

// ---- Files ----

// Reads up to count integers; returns how many were read before the first non-number.
static int ReadValues(FILE* f, int* out, int count)
{
    int n = 0;
    long long v;
    while (n < count && ReadNumberToken(f, &v)) out[n++] = ClampToInt(v);
    return n;
}

static void LoadValues(const char* path, bool* locked, int* values, int count)
{
    FILE* f = OpenForLoad(path, "SHEET", locked);
    if (!f) return;
    ReadValues(f, values, count);
    fclose(f);
}

static void LoadStats(void)
{
    FILE* f = OpenForLoad(STATS_PATH, "SHEET", &statsLocked);
    if (!f) return;
    int scratch[STAT_COUNT] = {0};
    int n = ReadValues(f, scratch, STAT_COUNT);
    fclose(f);
    if (n == LEGACY_STAT_COUNT) {
        // Older layout: HEALTH, DEFENSE, then STRENGTH..BREAKING POWER; no DAMAGE.
        stats[0] = scratch[0];
        stats[1] = scratch[1];
        for (int i = 2; i < LEGACY_STAT_COUNT; i++) stats[i + 1] = scratch[i];
        return;
    }
    for (int i = 0; i < n; i++) stats[i] = scratch[i];
}

void LoadSheetFiles(void)
{
    memset(stats, 0, sizeof stats);
    memset(attributes, 0, sizeof attributes);
    memset(skills, 0, sizeof skills);
    valHold = RepeatTimer{};
    LoadValues(SKILLS_PATH, &skillsLocked, skills, SKILL_COUNT);
    LoadValues(ATTRIBUTES_PATH, &attributesLocked, attributes, ATTRIBUTE_COUNT);
    LoadStats();
}

// A failed write keeps the old file. All three files are written on every
// change; one toast names the file the edit was about when that one failed,
// else the first that failed. A file that could not be read at start is never
// written, so an edit of its own values is a failed save like any other.
static bool SaveValues(const char* path, bool locked, bool edited, const int* values, int count)
{
    if (locked) return !edited;
    FileWriter w;
    if (!FileWriterOpen(&w, path)) return false;
    for (int i = 0; i < count; i++) FileWriterPrintf(&w, "%d ", values[i]);
    return FileWriterCommit(&w);
}

void SaveData(const int* attributeValues, const int* skillValues, const int* statValues, int editedTab)
{
    struct SheetFile { const char* path; bool locked; int tab; const int* values; int count; const char* failed; };
    const SheetFile files[] = {
        {SKILLS_PATH, skillsLocked, TAB_SKILLS, skillValues, SKILL_COUNT, "ERROR: Could not save skills!"},
        {ATTRIBUTES_PATH, attributesLocked, TAB_ATTRIBUTES, attributeValues, ATTRIBUTE_COUNT,
         "ERROR: Could not save attributes!"},
        {STATS_PATH, statsLocked, TAB_STATS, statValues, STAT_COUNT, "ERROR: Could not save stats!"},
    };
    const char* failed = nullptr;
    for (const SheetFile& f : files) {
        bool edited = f.tab == editedTab;
        if (SaveValues(f.path, f.locked, edited, f.values, f.count)) continue;
        if (f.locked) TraceLog(LOG_WARNING, "SHEET: %s is left as it is: the edit is not saved.", f.path);
        if (!failed || edited) failed = f.failed;
    }
    if (failed) ShowNotif(failed);
}

// ---- Tab edit ----

static void Wrap(int* sel, int delta, int count)
{
    int s = (*sel < 0 || *sel >= count) ? 0 : *sel;
    *sel = (s + delta + count) % count;
}

static void MoveSelection(void)
{
    bool up = UiKeyPressed(KEY_UP), down = UiKeyPressed(KEY_DOWN);
    switch (activeTab) {
    case TAB_STATS:
        if (up) Wrap(&statSel, -1, STAT_COUNT);
        if (down) Wrap(&statSel, 1, STAT_COUNT);
        break;
    case TAB_ATTRIBUTES:
        if (up) Wrap(&attributeSel, -1, ATTRIBUTE_COUNT);
        if (down) Wrap(&attributeSel, 1, ATTRIBUTE_COUNT);
        break;
    case TAB_SKILLS:
        if (up) Wrap(&skillSel, -1, SKILL_COUNT);
        if (down) Wrap(&skillSel, 1, SKILL_COUNT);
        break;
    case TAB_ABILITIES: {
        int count = AbilityCount();
        if (up) abilitySel = abilitySel <= 0 ? count - 1 : abilitySel - 1;
        if (down) abilitySel = abilitySel >= count - 1 ? 0 : abilitySel + 1;
        break;
    }
    default: break;
    }
}

// Limits are upper bounds only; the int range guards the sums.
static int Stepped(int value, int delta, long long upper)
{
    long long v = (long long)value + delta;
    if (v > upper) v = upper;
    return ClampToInt(v);
}

static void ApplyChange(int dir, int smallStep, int largeStep)
{
    switch (activeTab) {
    case TAB_STATS:
        if (statSel >= 0 && statSel < STAT_COUNT)
            stats[statSel] = Stepped(stats[statSel], dir * smallStep, INT_MAX);
        break;
    case TAB_ATTRIBUTES:
        if (attributeSel >= 0 && attributeSel < ATTRIBUTE_COUNT)
            attributes[attributeSel] = Stepped(attributes[attributeSel], dir * smallStep, ATTRIBUTE_LIMIT);
        break;
    case TAB_SKILLS:
        if (skillSel >= 0 && skillSel < SKILL_COUNT)
            skills[skillSel] = Stepped(skills[skillSel], dir * largeStep, SKILL_LIMIT);
        break;
    case TAB_ABILITIES: AbilityAdjust(abilitySel, dir * smallStep); break;
    default: break;
    }
    // Every step writes the sheet; the writer leaves files whose bytes are unchanged.
    SaveData(attributes, skills, stats, activeTab);
}

void TabEditFrame(float dt)
{
    MoveSelection();

    int smallStep = StepSize(false);
    int largeStep = StepSize(true);

    int dir = 0;
    if (UiKeyDown(KEY_RIGHT)) dir = 1;
    else if (UiKeyDown(KEY_LEFT)) dir = -1;
    bool pressed = UiKeyPressed(KEY_RIGHT) || UiKeyPressed(KEY_LEFT);
    if (RepeatTick(&valHold, pressed, dir != 0, dt, REPEAT_DELAY, REPEAT_INTERVAL, REPEAT_STEADY))
        ApplyChange(dir, smallStep, largeStep);
}
