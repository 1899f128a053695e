// Player progression, the header band and player edit.
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include "raylib.h"
#include "common.h"
#include "main.h"
#include "main_files.h"
#include "tab_classes.h"
#include "tab_register.h"
#include "tab_quests.h"

// Keeps the player's level, XP, CP and name, loads and saves them as two small text files, draws
// them in the header band and edits them from the keyboard. The level table must be loaded before
// the player stats, because loading them already settles level-ups. XP from the file, from rewards
// and from editing passes through one level-up routine, which writes the shared player variables;
// callers then save and notify. In player edit, a frame goes either to name typing or to the three
// numeric fields.
static const char* const LEVELS_PATH = "levels/levels.txt";
static const char* const PLAYER_PATH = "saves/player_stats.txt";
static const char* const NAME_PATH = "saves/character_name.txt";
static const char* const DEFAULT_NAME = "ORRIKA";

// These stand in per field: a player file holding only "7 250" loads as level 7 and XP 250, with
// CP still 1650.
constexpr int DEFAULT_LEVEL = 4;
constexpr int DEFAULT_XP = 1673;
constexpr int DEFAULT_CP = 1650;

// Sums are made in 64 bits and cut to these limits before they go back into the int variables.
constexpr long long XP_MAX = INT_MAX;
constexpr long long CP_MAX = INT_MAX;
// Keeps the 101-entry total-XP sum far from 64-bit overflow.
constexpr long long LEVEL_NEED_LIMIT = 1000000000000000LL;
constexpr int LEVEL_UP_TEXT_CAP = 80;
constexpr int SUBTITLE_CAP = 64;
constexpr float FIELD_REPEAT_DELAY = 0.6f;

static const Color NAME_DIM = {180, 160, 90, 255};

// Seconds LEFT or RIGHT has been down in the numeric fields; it returns to zero once neither is
// held.
static float hold_timer = 0.0f;
static RepeatTimer name_bs;                          // held Backspace while typing the name
// An existing file that could not be read is left alone for the whole run.
static bool playerFileLocked, nameFileLocked;

// ---- Level table ----

void LoadLevelTable(void)
{
    // Entries the file does not reach stay 0, and a need of 0 stops levelling there. Without a
    // table no XP amount raises the level.
    memset(levelTable, 0, sizeof levelTable);
    bool locked;  // never written by the program either way
    FILE* f = OpenForLoad(LEVELS_PATH, "LEVELS", &locked);
    if (!f) return;
    long long v;
    for (int i = 0; i < LEVEL_TABLE_SIZE && ReadNumberToken(f, &v); i++)
        levelTable[i] = ClampI64(v, -LEVEL_NEED_LIMIT, LEVEL_NEED_LIMIT);
    fclose(f);
}

// Turns XP into levels by paying each level's need from it, and stores both results. With level 4
// needing 2000 and level 5 needing 3000, 2173 XP gives level 5 with 173 left and returns 1. It
// neither saves nor notifies; that is left to the caller.
int ApplyLevelUp(long long xp)
{
    long long x = xp < 0 ? 0 : xp;
    int level = playerLevel;
    int gained = 0;
    // The level bounds are tested before the table is indexed, and a need of 0 or less ends the
    // loop, which would otherwise raise levels for free.
    while (level >= 0 && level < MAX_LEVEL && levelTable[level] > 0 && x >= levelTable[level]) {
        x -= levelTable[level];
        level++;
        gained++;
    }
    playerLevel = level;
    // XP can still be beyond int here when the table stops early or the top level is reached.
    playerXP = (int)(x > XP_MAX ? XP_MAX : x);
    return gained;
}

void ShowLevelUpNotification(int gained, int level)
{
    char text[LEVEL_UP_TEXT_CAP];
    if (gained == 1) snprintf(text, sizeof text, "Level up! You reached Level %d.", level);
    else snprintf(text, sizeof text, "Level up x%d! You reached Level %d.", gained, level);
    ShowNotif(text);
}

// ---- Player file ----

int LoadPlayerStats(void)
{
    hold_timer = 0.0f;
    name_bs = RepeatTimer{};
    playerLevel = DEFAULT_LEVEL;
    playerXP = DEFAULT_XP;
    playerCP = DEFAULT_CP;
    FILE* f = OpenForLoad(PLAYER_PATH, "PLAYER", &playerFileLocked);
    if (f) {
        int* fields[3] = {&playerLevel, &playerXP, &playerCP};
        long long v;
        // Stops at the first token that is not a number, so the fields after it keep their
        // defaults.
        for (int i = 0; i < 3 && ReadNumberToken(f, &v); i++) *fields[i] = ClampToInt(v);
        fclose(f);
    }
    // A negative level would index below the table; it counts as level 0.
    if (playerLevel < 0) playerLevel = 0;
    if (playerCP < 0) playerCP = 0;
    int gained = ApplyLevelUp(playerXP);
    // Written back at once, so the file holds the new level and the XP left over.
    if (gained > 0) SavePlayerStats(playerLevel, playerXP, playerCP);
    return gained;
}

// A file that could not be read at start is never written in this run: a
// change is then a failed save, told like any other.
void SavePlayerStats(int level, int xp, int cp)
{
    FileWriter w;
    // The lock is tested first, so a locked file is not even opened for writing.
    bool ok = !playerFileLocked && FileWriterOpen(&w, PLAYER_PATH);
    if (ok) {
        FileWriterPrintf(&w, "%d %d %d", level, xp, cp);
        ok = FileWriterCommit(&w);
    }
    if (!ok) ShowNotif("ERROR: Could not save player stats!");
}

// ---- Character name ----

void LoadCharacterName(void)
{
    safe_strncpy(character_name, DEFAULT_NAME, sizeof character_name);
    FILE* f = OpenForLoad(NAME_PATH, "PLAYER", &nameFileLocked);
    if (!f) return;
    char line[NAME_CAP];  // at most 31 characters of the first line
    bool got = fgets(line, sizeof line, f) != nullptr;
    fclose(f);
    if (!got) return;
    size_t len = strlen(line);
    // Line ends and blanks in any order: "Bob\r \n" is "Bob", as its next save writes it.
    while (len > 0 && strchr("\n\r \t", line[len - 1])) line[--len] = '\0';
    // A blank first line leaves the default name in place.
    if (len > 0) safe_strncpy(character_name, line, sizeof character_name);
}

void SaveCharacterName(void)
{
    FileWriter w;
    bool ok = !nameFileLocked && FileWriterOpen(&w, NAME_PATH);
    if (ok) {
        // The name may be empty while it is being typed; the file then gets the default, and the
        // variable stays empty for the typist.
        FileWriterPrintf(&w, "%s\n", character_name[0] ? character_name : DEFAULT_NAME);
        ok = FileWriterCommit(&w);
    }
    if (!ok) ShowNotif("ERROR: Could not save character name!");
}

// ---- Reward intake ----

int ApplyRewardDelta(long long cpDelta, long long xpDelta)
{
    playerCP = (int)ClampI64(SaturatingAdd(playerCP, cpDelta), 0, CP_MAX);
    long long x = SaturatingAdd(playerXP, xpDelta);
    int gained = ApplyLevelUp(x < 0 ? 0 : x);  // a taken-back reward never lowers the level
    SavePlayerStats(playerLevel, playerXP, playerCP);
    if (gained > 0) ShowLevelUpNotification(gained, playerLevel);
    return gained;
}

// Runs once a frame after the header is drawn, so a reward shows in the numbers from the next
// frame.
void RewardIntake(void)
{
    long long cpDelta = 0, xpDelta = 0;
    if (QuestTakeRewardDelta(&cpDelta, &xpDelta)) ApplyRewardDelta(cpDelta, xpDelta);
}

// ---- Header ----

static bool TypingName(void) { return playerEdit && nameEdit; }

// Fields are 0 for Level, 1 for XP and 2 for CP; none counts as selected while the name is typed.
static bool FieldSelected(int field) { return playerEdit && !nameEdit && editField == field; }

static void DrawNameBlock(void)
{
    bool typing = TypingName();
    if (typing) {
        int w = MeasureText(character_name, 28);
        // The box starts 4 pixels left of the text, and a minimum width keeps it visible when the
        // name is empty.
        int bw = w <= 8 ? 40 : w + 12;
        Rectangle box = {18.0f, 10.0f, (float)bw, 34.0f};
        DrawRectangleRec(box, C_GOLD_D);
        DrawRectangleLinesEx(box, 1.5f, C_GOLD);
        if (CaretVisible()) DrawRectangle(w + 22, 14, 2, 24, C_TEXT);
    }
    const char* shown = (!typing && character_name[0] == '\0') ? DEFAULT_NAME : character_name;
    Color color = (playerEdit && !typing) ? NAME_DIM : C_GOLD_L;
    // Shown whole while typed; otherwise cut clear of the LEVEL badge at x 200.
    char fitted[sizeof character_name];
    if (!typing) {
        FitTextDots(fitted, sizeof fitted, shown, (int)sizeof fitted - 1, 200 - 22 - 8, 28);
        shown = fitted;
    }
    DrawText(shown, 22, 14, 28, color);

    const char* regName = RegisterPlayerName();
    char regShown[SUBTITLE_CAP];
    // The quotes are added after fitting, so their width is taken off the 170 pixels first; the
    // two extra bytes in the subtitle buffer hold them.
    FitTextDots(regShown, sizeof regShown, regName ? regName : "", (int)sizeof regShown - 1,
            200 - 22 - 8 - MeasureText("\"\"", 14), 14);
    char subtitle[SUBTITLE_CAP + 2];
    snprintf(subtitle, sizeof subtitle, "\"%s\"", regShown);
    DrawText(subtitle, 22, 46, 14, C_MUTED);
}

// At the level cap there is no next need, so the total XP replaces the "XP / need" pair and need
// is 0.
void HeaderTexts(HeaderText* t)
{
    snprintf(t->level, sizeof t->level, "%d", playerLevel);
    t->atCap = playerLevel > MAX_LEVEL - 1;
    if (!t->atCap) {
        long long need = playerLevel >= 0 ? levelTable[playerLevel] : 0;
        if (need < 0) need = 0;
        t->need = need;
        safe_strncpy(t->xpLabel, "XP", sizeof t->xpLabel);
        snprintf(t->xp, sizeof t->xp, "%d / %lld", playerXP, need);
    } else {
        t->need = 0;
        safe_strncpy(t->xpLabel, "TOTAL XP", sizeof t->xpLabel);
        snprintf(t->xp, sizeof t->xp, "%lld", GetTotalXP());
    }
    snprintf(t->cp, sizeof t->cp, "%d", playerCP);
}

static void DrawProgression(void)
{
    HeaderText t;
    HeaderTexts(&t);
    char text[80];                                   // the longest label and value
    bool levelSel = FieldSelected(0);
    snprintf(text, sizeof text, "LEVEL  %s", t.level);
    Badge(200, 18, text, levelSel ? C_GOLD_D : C_PANEL3, levelSel ? C_GOLD_L : C_TEXT);

    Color xpColor = FieldSelected(1) ? C_GOLD_L : C_TEXT;
    snprintf(text, sizeof text, "%s  %s", t.xpLabel, t.xp);
    DrawText(text, 200, 46, 14, xpColor);
    if (!t.atCap) {
        float fraction = 0.0f;
        // A need of 0 would divide by zero, so the bar stays empty. XP can exceed the need after
        // the Level field is changed by hand, hence the cut at a full bar.
        if (t.need > 0) {
            fraction = (float)((double)playerXP / (double)t.need);
            if (fraction > 1.0f) fraction = 1.0f;
        }
        ProgBar(Rectangle{200.0f, 68.0f, 340.0f, 8.0f}, fraction, C_GOLD);
    }

    bool cpSel = FieldSelected(2);
    snprintf(text, sizeof text, "CP  %s", t.cp);
    Badge(580, 18, text, cpSel ? C_GOLD_D : C_PANEL3, cpSel ? C_GOLD_L : C_TEXT);
}

void DrawHeader(void)
{
    DrawRectangle(0, 0, 900, 108, C_HEADER);
    DrawLine(0, 108, 900, 108, C_BORDER);
    DrawRectangle(0, 0, 4, 108, C_GOLD);
    DrawNameBlock();
    DrawProgression();
}

// ---- Player edit ----

static void EndNameTyping(int field)
{
    nameEdit = false;
    editField = field;
    name_bs = RepeatTimer{};
    if (character_name[0] == '\0') safe_strncpy(character_name, DEFAULT_NAME, sizeof character_name);
    SaveCharacterName();
}

void LeaveNameTyping(void)
{
    // Does nothing outside name typing, so leaving player edit does not rewrite the name file
    // needlessly.
    if (nameEdit) EndNameTyping(editField);
}

static void NameTypingFrame(float dt)
{
    if (UiKeyPressed(KEY_RIGHT) || UiKeyPressed(KEY_ESCAPE) || UiKeyPressed(KEY_DOWN)) {
        // RIGHT, ESCAPE and DOWN go on to Level, UP wraps round to CP.
        EndNameTyping(0);
        return;
    }
    if (UiKeyPressed(KEY_UP)) {
        EndNameTyping(2);
        return;
    }
    if (TextEdit(character_name, NAME_CAP, TEXT_PRINTABLE, &name_bs, dt)) SaveCharacterName();
}

// Applies one XP or CP step; true when a value changed.
static bool StepField(long long delta)
{
    if (editField == 1) {
        int oldLevel = playerLevel, oldXP = playerXP;
        long long x = SaturatingAdd(playerXP, delta);
        int gained = ApplyLevelUp(x < 0 ? 0 : x);
        if (gained > 0) ShowLevelUpNotification(gained, playerLevel);
        // Both values are compared because a level-up can leave XP the same: 50 XP plus 100 with a
        // need of 100 is again 50, one level higher.
        return playerLevel != oldLevel || playerXP != oldXP;
    }
    if (editField == 2) {
        int old = playerCP;
        playerCP = (int)ClampI64(SaturatingAdd(playerCP, delta), 0, CP_MAX);
        return playerCP != old;
    }
    return false;
}

static void FieldEditFrame(float dt)
{
    if (UiKeyPressed(KEY_UP)) {
        if (editField <= 0) {
            // Typing starts with the next frame's characters; the rest of this
            // frame still edits the Level field.
            editField = 0;
            nameEdit = true;
            name_bs = RepeatTimer{};
        } else {
            editField--;
        }
    }
    // DOWN wraps from CP to Level. It is ignored once UP has started name typing in the same
    // frame.
    if (UiKeyPressed(KEY_DOWN) && !nameEdit) editField = (editField + 1) % 3;
    if (editField < 0 || editField > 2) editField = 0;

    int step = UiCtrlDown() ? 10000 : (UiShiftDown() ? 100 : 1);

    int dir = 0;
    if (UiKeyDown(KEY_LEFT)) dir = -1;
    else if (UiKeyDown(KEY_RIGHT)) dir = 1;
    if (dir == 0) {
        hold_timer = 0.0f;
        return;
    }
    hold_timer += dt;

    bool changed = false;
    if (UiKeyPressed(KEY_RIGHT) || UiKeyPressed(KEY_LEFT)) {
        // Level moves by one per key press, whatever the modifier, and has no held repeat. XP is
        // left as it is, and level-ups are not checked until XP is next applied.
        if (editField == 0) {
            int old = playerLevel;
            if (dir > 0 && playerLevel < MAX_LEVEL) playerLevel++;
            if (dir < 0 && playerLevel > 0) playerLevel--;
            changed = playerLevel != old;
        } else {
            changed = StepField((long long)dir * step);
        }
    } else if (editField != 0 && hold_timer > FIELD_REPEAT_DELAY) {
        // After the delay a step is applied every frame, growing with the hold: Shift and RIGHT
        // held for 3.5 seconds add 100 x 10 = 1000 per frame.
        float m = hold_timer > 5.0f ? 100.0f : (hold_timer > 3.0f ? 10.0f : 1.0f);
        changed = StepField((long long)((float)(dir * step) * m));
    }
    // Held keys at a limit change nothing, and so write nothing.
    if (changed) SavePlayerStats(playerLevel, playerXP, playerCP);
}

void PlayerEditFrame(float dt)
{
    if (nameEdit) NameTypingFrame(dt);
    else FieldEditFrame(dt);
}
