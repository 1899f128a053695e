// Register: the six registered skills and the rank ladder, their file, the page
// and the edit modal.
#include <ctype.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include "raylib.h"
#include "common.h"
#include "tab_stats.h"
#include "tab_register.h"

// Keeps the register (a player name, six skill choices and a ladder of rank thresholds) in static
// data, stores it as key=value text and draws its page and edit modal. RegisterLoad lays down
// defaults, overlays the lines of the file and repairs the result, so the readers and the page can
// index skills without further checks. Editing works on a separate copy: RegisterBeginEdit fills
// it, DrawRegisterModal changes it, and SaveRegisterEdit checks it whole before copying it back
// and writing the file. RegisterLoad has to run before the page is drawn, and a file that could
// not be read blocks writing until a later load.
static const char* const REGISTER_PATH = "saves/register.txt";
constexpr int REGISTER_LINE_CAP = 256;               // 255 characters per line
constexpr int REGISTER_LEVEL_DIGITS = 4;
static const char* const REGISTER_DEFAULT_NAME = "K_Rune";
// These must be distinct and in range by themselves: when there is no file, RegisterLoad returns
// without calling RepairRegister.
static const int default_register_indices[REGISTER_SLOTS] = {0, 1, 10, 15, 20, 21};
static const char* const default_register_rank_names[REGISTER_RANKS] = {
    "Novice", "Bronze", "Silver", "Gold", "Platinum", "Diamond", "Master"};
// Must rise from rung to rung, since RegisterRankFor searches the ladder by order.
static const int default_register_rank_levels[REGISTER_RANKS] = {0, 100, 250, 500, 750, 900, 1000};

static char register_player_name[REGISTER_NAME_CAP];
static int register_indices[REGISTER_SLOTS];
static char register_rank_names[REGISTER_RANKS][REGISTER_RANK_NAME_CAP];
static int register_rank_levels[REGISTER_RANKS];
static Modal register_modal;                         // open: the edit modal is showing
static bool registerFileLocked = false;              // exists but unreadable: never overwrite

// The modal's working copy. The page goes on showing the saved values until SaveRegisterEdit
// accepts these.
static TextBox register_name_edit;
static int register_skill_edit[REGISTER_SLOTS];
static TextBox register_rank_name_edit[REGISTER_RANKS];
static TextBox register_rank_level_edit[REGISTER_RANKS];

static void SetRegisterDefaults(void)
{
    safe_strncpy(register_player_name, REGISTER_DEFAULT_NAME, sizeof register_player_name);
    memcpy(register_indices, default_register_indices, sizeof register_indices);
    for (int r = 0; r < REGISTER_RANKS; r++) {
        safe_strncpy(register_rank_names[r], default_register_rank_names[r], REGISTER_RANK_NAME_CAP);
        register_rank_levels[r] = default_register_rank_levels[r];
    }
}

// The decimal number in s, saturated to int; a line with no number keeps *value.
static void ReadNumber(const char* s, int* value)
{
    long long v;
    if (ParseIntClamped(s, INT_MIN, INT_MAX, &v)) *value = (int)v;
}

// "<prefix><digits><suffix>value": the digits as *index (0..count-1), the value text.
static const char* MatchIndexed(const char* line, const char* prefix, const char* suffix,
                                int count, int* index)
{
    size_t pl = strlen(prefix);
    if (strncmp(line, prefix, pl) != 0) return nullptr;
    const char* p = line + pl;
    if (!isdigit((unsigned char)*p)) return nullptr;  // no sign or blank before the index
    long long n = 0;
    // The bound is count, not count - 1, so an index that is too large is seen and refused. With
    // six slots "skill9=" saturates to 6 and fails the next test; a bound of 5 would have quietly
    // changed slot 5.
    p = ParseIntClamped(p, 0, count, &n);
    if (n >= count) return nullptr;
    size_t sl = strlen(suffix);
    if (strncmp(p, suffix, sl) != 0) return nullptr;
    *index = (int)n;
    // Points at the value: for "rank3_level=500" *index is 3 and the result is "500". *index is
    // written only on a full match.
    return p + sl;
}

// Lines that match no key, such as the # headers and blank lines, are ignored, and a repeated key
// overrides the earlier one. Values are stored unchecked here; RepairRegister sorts them out after
// the whole file is read.
static void ParseRegisterLine(const char* line)
{
    int i = 0;
    const char* v;
    if (strncmp(line, "name=", 5) == 0) {
        safe_strncpy(register_player_name, line + 5, sizeof register_player_name);
    } else if ((v = MatchIndexed(line, "skill", "=", REGISTER_SLOTS, &i))) {
        ReadNumber(v, &register_indices[i]);
    } else if ((v = MatchIndexed(line, "rank", "_name=", REGISTER_RANKS, &i))) {
        safe_strncpy(register_rank_names[i], v, REGISTER_RANK_NAME_CAP);
    } else if ((v = MatchIndexed(line, "rank", "_level=", REGISTER_RANKS, &i))) {
        ReadNumber(v, &register_rank_levels[i]);
    }
}

// Restores the rules the rest of the code relies on: no empty names, six different valid skills,
// and levels within 0..REGISTER_LEVEL_MAX that never fall.
static void RepairRegister(void)
{
    if (register_player_name[0] == '\0')
        safe_strncpy(register_player_name, REGISTER_DEFAULT_NAME, sizeof register_player_name);
    bool used[SKILL_COUNT] = {};
    for (int s = 0; s < REGISTER_SLOTS; s++) {
        int idx = register_indices[s];
        // The range tests come first because they guard the used[idx] lookup. A bad or repeated
        // skill gets the lowest free one: 3, 3, 0 becomes 3, 0, 1.
        if (idx < 0 || idx >= SKILL_COUNT || used[idx]) {
            idx = 0;
            while (used[idx]) idx++;  // six slots never use up 22 skills
        }
        register_indices[s] = idx;
        used[idx] = true;
    }
    for (int r = 0; r < REGISTER_RANKS; r++) {
        if (register_rank_names[r][0] == '\0')
            safe_strncpy(register_rank_names[r], default_register_rank_names[r], REGISTER_RANK_NAME_CAP);
        int lv = register_rank_levels[r];
        if (lv < 0) lv = 0;
        if (lv > REGISTER_LEVEL_MAX) lv = REGISTER_LEVEL_MAX;
        // Compares with the rung just repaired, so one pass is enough: 0, 100, 50 becomes 0, 100,
        // 100. Equal levels pass here, though the edit modal asks for rising ones.
        if (r > 0 && lv < register_rank_levels[r - 1]) lv = register_rank_levels[r - 1];
        register_rank_levels[r] = lv;
    }
}

static bool WriteRegisterFile(void)
{
    FileWriter w;
    // A locked file is never opened for writing; the call then counts as a failed save and is
    // logged like one.
    bool ok = !registerFileLocked && FileWriterOpen(&w, REGISTER_PATH);
    if (ok) {
        FileWriterPrintf(&w, "# Morvanth Register Configuration\n");
        FileWriterPrintf(&w, "# Six unique skills and ordered rank thresholds (0-1000).\n\n");
        FileWriterPrintf(&w, "name=%s\n", register_player_name);
        for (int s = 0; s < REGISTER_SLOTS; s++) FileWriterPrintf(&w, "skill%d=%d\n", s, register_indices[s]);
        FileWriterPrintf(&w, "\n");
        for (int r = 0; r < REGISTER_RANKS; r++) {
            FileWriterPrintf(&w, "rank%d_name=%s\n", r, register_rank_names[r]);
            FileWriterPrintf(&w, "rank%d_level=%d\n", r, register_rank_levels[r]);
        }
        ok = FileWriterCommit(&w);
    }
    if (!ok) LogSaveFailure("REGISTER", REGISTER_PATH);
    return ok;
}

void RegisterSave(void) { WriteRegisterFile(); }

void RegisterLoad(void)
{
    ModalClose(&register_modal);
    // Defaults go in first, so a key absent from the file keeps its default value.
    SetRegisterDefaults();
    FILE* f = OpenForLoad(REGISTER_PATH, "REGISTER", &registerFileLocked);
    if (!f) {
        // Creates the file on a first run. When it exists but could not be opened, the lock is set
        // and it stays as it is.
        if (!registerFileLocked) WriteRegisterFile();
        return;
    }
    char line[REGISTER_LINE_CAP];
    while (ReadLineCapped(f, line, sizeof line)) {
        // Drops the carriage return of Windows line ends, which would otherwise become part of a
        // name.
        line[strcspn(line, "\r")] = '\0';
        ParseRegisterLine(line);
    }
    if (ferror(f)) {
        // Only part of it was read: keep the file as it is and work on the defaults.
        registerFileLocked = true;
        // The lines read before the error have already replaced some values, so the defaults are
        // laid down again.
        SetRegisterDefaults();
        TraceLog(LOG_WARNING, "REGISTER: Could not read %s.", REGISTER_PATH);
    }
    fclose(f);
    RepairRegister();
}

const char* RegisterPlayerName(void) { return register_player_name; }

int RegisterSkillIndex(int slot)
{
    return slot >= 0 && slot < REGISTER_SLOTS ? register_indices[slot] : -1;
}

const char* RegisterRankName(int rank)
{
    return rank >= 0 && rank < REGISTER_RANKS ? register_rank_names[rank] : "";
}

int RegisterRankLevel(int rank)
{
    return rank >= 0 && rank < REGISTER_RANKS ? register_rank_levels[rank] : -1;
}

// The mean of the registered skills, cut toward zero: a sum of 605 over six slots gives 100, and
// -5 gives 0. skills must hold SKILL_COUNT entries, as a slot may name any of them.
int RegisterLevel(const int* skills)
{
    long long sum = 0;  // skills read from a file may be anywhere in int
    for (int s = 0; s < REGISTER_SLOTS; s++) sum += skills[register_indices[s]];
    return (int)(sum / REGISTER_SLOTS);
}

int RegisterRankFor(int level)
{
    // Searches from the top, so the first threshold reached is the highest: level 600 on the
    // default ladder gives rung 3, "Gold". Of equal thresholds the higher rung wins. A level below
    // rung 0's threshold gives -1.
    for (int r = REGISTER_RANKS - 1; r >= 0; r--)
        if (register_rank_levels[r] <= level) return r;
    return -1;
}

bool RegisterModalOpen(void) { return register_modal.open; }

static void DeactivateRegisterBoxes(void)
{
    register_name_edit.active = false;
    for (int r = 0; r < REGISTER_RANKS; r++) {
        register_rank_name_edit[r].active = false;
        register_rank_level_edit[r].active = false;
    }
}

// Closes without touching the saved values, so unsaved edits are dropped. Cancel uses it, and so
// does a save once it has written.
void RegisterHandleEscape(void)
{
    ModalClose(&register_modal);
    DeactivateRegisterBoxes();
}

// Refills the whole working copy on each opening, so nothing remains of an edit cancelled earlier.
// No box starts out active.
void RegisterBeginEdit(void)
{
    safe_strncpy(register_name_edit.text, register_player_name, sizeof register_name_edit.text);
    memcpy(register_skill_edit, register_indices, sizeof register_skill_edit);
    for (int r = 0; r < REGISTER_RANKS; r++) {
        safe_strncpy(register_rank_name_edit[r].text, register_rank_names[r], TEXTBOX_CAP);
        snprintf(register_rank_level_edit[r].text, TEXTBOX_CAP, "%d", register_rank_levels[r]);
    }
    DeactivateRegisterBoxes();
    ModalOpen(&register_modal);
}

int RegisterEditSkill(int slot)
{
    return slot >= 0 && slot < REGISTER_SLOTS ? register_skill_edit[slot] : -1;
}

// Moves one skill on in the given direction, passing over those held by other slots, so the
// working copy stays free of repeats. On the defaults, going back from skill 0 passes 21 and 20,
// both taken, and stops at 19.
void RegisterCycleSkill(int slot, int direction)
{
    if (slot < 0 || slot >= REGISTER_SLOTS || direction == 0) return;
    int step = direction > 0 ? 1 : -1;
    int idx = register_skill_edit[slot];
    // A full round ends at the slot's own skill, which never counts as taken, so the search
    // finishes even if nothing else is free.
    for (int tries = 0; tries < SKILL_COUNT; tries++) {
        // The remainder of a negative number is negative in C++, so the count is added once more:
        // from 0 backwards, -1 becomes 21 with 22 skills.
        idx = ((idx + step) % SKILL_COUNT + SKILL_COUNT) % SKILL_COUNT;
        bool taken = false;
        for (int s = 0; s < REGISTER_SLOTS; s++)
            if (s != slot && register_skill_edit[s] == idx) taken = true;
        if (!taken) {
            register_skill_edit[slot] = idx;
            return;
        }
    }
}

// ---- Page ----

const char* RegisterRankTitle(int rank) { return rank >= 0 && rank < REGISTER_RANKS ? register_rank_names[rank] : "Unranked"; }

// skills is indexed by the registered choices, both for the level and for the rows. Nothing is
// changed here except through the edit button, which opens the modal.
void DrawTabRegister(int x, int y, const int* skills)
{
    PageTitle(x, y, "REGISTER");

    Panel(Rectangle{(float)x, (float)(y + 40), 640.0f, 100.0f}, C_PANEL2, C_BORDER);
    char name[REGISTER_NAME_CAP];
    FitText(name, sizeof name, register_player_name, REGISTER_NAME_CAP - 1, 484 - 16 - 8, 24);  // clear of the button
    DrawText(name, x + 16, y + 52, 24, C_GOLD_L);
    int level = RegisterLevel(skills);
    int rank = RegisterRankFor(level);
    char text[64];
    snprintf(text, sizeof text, "Rank: %s", RegisterRankTitle(rank));
    Badge(x + 16, y + 84, text, C_PANEL3, C_MUTED);
    int nextX = x + 16 + MeasureText(text, 12) + 16 + 10;
    snprintf(text, sizeof text, "Level %d", level);
    Badge(nextX, y + 84, text, C_PANEL3, C_BLUE_L);
    if (rank == REGISTER_RANKS - 1) {
        DrawText("Highest rank reached", x + 16, y + 116, 12, C_GREEN_L);
    } else {
        // The branch above has taken the top rung, so next stays inside the ladder.
        int next = rank + 1;  // with no rank the next rung is rung 0
        snprintf(text, sizeof text, "Next: %s at Level %d", register_rank_names[next],
                 register_rank_levels[next]);
        DrawText(text, x + 16, y + 116, 12, C_MUTED);
    }

    if (Btn(Rectangle{(float)(x + 484), (float)(y + 72), 140.0f, 36.0f}, "Edit Register", C_GOLD_D, C_GOLD_L))
        RegisterBeginEdit();

    HDivider(x, y + 156, 640);
    DrawText("REGISTERED SKILLS", x, y + 164, 13, C_MUTED);
    for (int s = 0; s < REGISTER_SLOTS; s++) {
        int rowY = y + 194 + 40 * s;
        Panel(Rectangle{(float)x, (float)(rowY - 8), 460.0f, 32.0f}, C_PANEL2, C_BORDER);
        DrawText(skill_names[register_indices[s]], x + 14, rowY, 16, C_TEXT);
        int value = skills[register_indices[s]];
        FormatSheetNumber(text, sizeof text, value);
        // Right-aligned to end 14 pixels inside the 460 wide row, matching the margin of the name
        // on the left.
        DrawText(text, x + 446 - MeasureText(text, 16), rowY, 16, SignColor(value));
    }
}

// ---- Edit modal ----

static void KeepDigits(char* text, int maxDigits)
{
    // Filters in place; n never gets ahead of the read position, so no unread character is
    // overwritten. With four digits allowed, "1a2b345" becomes "1234".
    int n = 0;
    for (const char* p = text; *p; p++)
        if (isdigit((unsigned char)*p) && n < maxDigits) text[n++] = *p;
    text[n] = '\0';
}

// The first failed check's message, or nullptr when the working copy can be saved.
static const char* CheckRegisterEdit(void)
{
    if (register_name_edit.text[0] == '\0') return "Enter a register name.";
    int prev = 0;
    for (int r = 0; r < REGISTER_RANKS; r++) {
        if (register_rank_name_edit[r].text[0] == '\0') return "Every rank needs a name.";
        const char* lv = register_rank_level_edit[r].text;
        if (lv[0] == '\0') return "Every rank needs a level.";
        int level = ParseIntOr(lv, 0, INT_MAX, 0);  // at most four digits
        if (level > REGISTER_LEVEL_MAX) return "Rank levels must be between 0 and 1000.";
        // Strictly rising, so 0, 100, 100 is refused. The first rung has nothing to compare with
        // and may start above 0.
        if (r > 0 && level <= prev) return "Rank levels must increase from top to bottom.";
        prev = level;
    }
    return nullptr;
}

static void SaveRegisterEdit(void)
{
    // Checked in full before the first copy, so a refused edit changes nothing and the modal stays
    // open for correction.
    const char* problem = CheckRegisterEdit();
    if (problem) {
        ShowNotif(problem);
        return;
    }
    safe_strncpy(register_player_name, register_name_edit.text, sizeof register_player_name);
    memcpy(register_indices, register_skill_edit, sizeof register_indices);
    for (int r = 0; r < REGISTER_RANKS; r++) {
        safe_strncpy(register_rank_names[r], register_rank_name_edit[r].text, REGISTER_RANK_NAME_CAP);
        register_rank_levels[r] = ParseIntOr(register_rank_level_edit[r].text, 0, INT_MAX, 0);
    }
    // The new values are already in use by now; if the write fails they still apply until the
    // register is next loaded, and the toast tells of the error.
    bool saved = WriteRegisterFile();
    RegisterHandleEscape();
    ShowNotif(saved ? "Register configuration saved." : "ERROR: Could not save register!");
}

// Q_OVERLAY veil, the panel in C_PANEL outlined in C_GOLD_D, the title 22 and 17 in.
static const ModalStyle REGISTER_MODAL = {
    Q_OVERLAY, 0.06f, 8, C_PANEL, C_GOLD_D, 1.5f, 0.0f, C_PANEL, 22, 17, 22, C_GOLD_L, 0, 0,
    Rectangle{0, 0, 0, 0}, nullptr, 0.0f, 0.0f, 0};

void DrawRegisterModal(void)
{
    // While the modal shows no contents nothing below may run; ModalEnd belongs only to a true
    // result.
    if (!ModalBegin(&register_modal, &REGISTER_MODAL, Rectangle{90, 48, 720, 504}, "EDIT REGISTER", GetFrameTime()))
        return;
    DrawText("Choose six unique skills and define the rank ladder.", 112, 91, 13, C_MUTED);
    DrawText("REGISTER NAME", 116, 118, 12, C_MUTED);

    Rectangle nameRect = {116, 136, 668, 36};
    TBoxTick(&register_name_edit, nameRect);
    // The box can hold more than the register stores. Cutting after the tick and before the
    // drawing shows exactly the name that would be saved.
    register_name_edit.text[REGISTER_NAME_CAP - 1] = '\0';
    TBoxDraw(&register_name_edit, nameRect, "Name");

    DrawText("REGISTERED SKILLS", 116, 190, 13, C_GOLD_L);
    DrawText("RANK LADDER", 470, 190, 13, C_GOLD_L);
    DrawText("Name", 484, 208, 11, C_MUTED);
    DrawText("Min. level", 684, 208, 11, C_MUTED);

    for (int s = 0; s < REGISTER_SLOTS; s++) {
        float ry = (float)(216 + 42 * s);
        Panel(Rectangle{116, ry, 324, 34}, C_PANEL2, C_BORDER);
        // Both buttons are drawn and tested before either acts, and the name is looked up
        // afterwards, so a click shows its new skill in the same frame.
        bool back = SmallBtn(Rectangle{124, ry + 4, 30, 26}, "<", C_PANEL3, C_GOLD_L);
        bool fwd = SmallBtn(Rectangle{402, ry + 4, 30, 26}, ">", C_PANEL3, C_GOLD_L);
        if (back) RegisterCycleSkill(s, -1);
        if (fwd) RegisterCycleSkill(s, +1);
        const char* name = skill_names[register_skill_edit[s]];
        DrawText(name, 278 - MeasureText(name, 15) / 2, (int)ry + 9, 15, C_TEXT);
    }

    for (int r = 0; r < REGISTER_RANKS; r++) {
        float ry = (float)(222 + 36 * r);
        Rectangle nameBox = {484, ry, 184, 28}, levelBox = {684, ry, 86, 28};
        TBoxTick(&register_rank_name_edit[r], nameBox);
        TBoxTick(&register_rank_level_edit[r], levelBox);
        register_rank_name_edit[r].text[REGISTER_RANK_NAME_CAP - 1] = '\0';
        // Removes anything but digits as soon as it is typed. Four digits are enough for 1000, and
        // larger entries such as 9999 are left to CheckRegisterEdit.
        KeepDigits(register_rank_level_edit[r].text, REGISTER_LEVEL_DIGITS);
        TBoxDraw(&register_rank_name_edit[r], nameBox, "Rank name");
        TBoxDraw(&register_rank_level_edit[r], levelBox, "0");
    }

    bool cancel = Btn(Rectangle{116, 500, 324, 36}, "Cancel", C_PANEL2, C_MUTED);
    bool save = Btn(Rectangle{460, 500, 324, 36}, "Save Register", C_GOLD_D, C_GOLD_L);
    // The modal is ended before either button acts, because both handlers can close it and a save
    // can raise a toast.
    ModalEnd();
    if (cancel) RegisterHandleEscape();
    else if (save) SaveRegisterEdit();
}
