// Item rewards: their file lines, the difficulty rule, granting, the one-item
// reward row and the item picker over the kit's modal and name grid.
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include "common.h"
#include "quest_rewards.h"
#include "tab_gear.h"
#include "raylib.h"
#include "quest_gen.h"
#include "quest_widgets.h"

// Keeps reward items in step between text files, forms and the gear database, and lets the player
// choose one by name. Reading narrows from line to key to slot; a damaged slot number is
// swallowed, and an oversized count is remembered in a flag that the next query clears. The picker
// works through shared state: opening stores a destination buffer, drawing rebuilds the candidate
// names from the search text, and a click copies the chosen name to that buffer and closes. The
// hash table points into the candidate array by index, so both are rebuilt together.
const char* const difficulty_names[DIFFICULTY_COUNT] = {"Easy", "Normal", "Hard", "Elite", "Legendary"};


// Tests run from the highest bound down, so the first match decides: level 34 fails the first test
// and gives 3, while 35 gives 4. Zero and negative levels fall through to 0.
int DifficultyForLevel(int level)
{
    if (level > 34) return 4;
    if (level > 19) return 3;
    if (level > 9) return 2;
    if (level > 4) return 1;
    return 0;
}

const char* DifficultyName(int diff) { return diff >= 0 && diff < DIFFICULTY_COUNT ? difficulty_names[diff] : ""; }

// The slot index after "r" or "ra" (digits must follow), or -1 when it is no usable slot.
static int SlotIndex(const char* digits)
{
    long long index;
    if (digits[0] < '0' || digits[0] > '9') return -1;
    // The parse range reaches one step past both ends of the slots, so a number limited to it,
    // such as 7 becoming 3, still fails the check below instead of landing in slot 2.
    if (!ParseIntClamped(digits, -1, REWARD_SLOTS, &index)) return -1;
    return index >= 0 && index < REWARD_SLOTS ? (int)index : -1;
}

static bool rewardsCut;                              // a count above the slots was read

// The flag is shared by all reads, whichever RewardItems they fill, so a caller interested in one
// load must ask before starting another.
bool RewardItemsTakeCut(void)
{
    bool cut = rewardsCut;
    rewardsCut = false;
    return cut;
}

bool RewardItemsReadField(RewardItems* r, const char* key, const char* value)
{
    if (strcmp(key, "ritems") == 0) {
        r->rewardCount = ParseIntOr(value, INT_MIN, INT_MAX, 0);
        // Tested before the clamp, which would hide the excess: "ritems=5" raises the flag and
        // leaves a count of 3, while "ritems=-2" becomes 0 without raising it.
        if (r->rewardCount > REWARD_SLOTS) rewardsCut = true;
        RewardItemsClampCount(r);
        return true;
    }
    if (key[0] == 'r' && key[1] == 'a' && key[2] >= '0' && key[2] <= '9') {
        // A bad slot number stores nothing, yet the key still counts as a reward key, so "ra9=4"
        // returns true and is not offered to the caller as an unknown line.
        int j = SlotIndex(key + 2);
        if (j >= 0) {
            int a = ParseIntOr(value, INT_MIN, INT_MAX, 0);
            r->rewardAmt[j] = a < 1 ? 1 : a;
        }
        return true;
    }
    if (key[0] == 'r' && key[1] >= '0' && key[1] <= '9') {
        int j = SlotIndex(key + 1);
        // Names and amounts are stored whatever rewardCount holds, and only "ritems" changes the
        // count, so the lines may arrive in any order.
        if (j >= 0) safe_strncpy(r->rewardName[j], value, REWARD_NAME_CAP);
        return true;
    }
    return false;
}

bool RewardItemsReadLine(RewardItems* r, const char* line)
{
    // The first "=" splits the line, so a name may contain one itself: "r0=A=B" gives key "r0" and
    // value "A=B".
    const char* eq = strchr(line, '=');
    if (!eq) return false;
    char key[32];
    size_t n = (size_t)(eq - line);
    if (n >= sizeof key) return false;  // no reward key is that long
    memcpy(key, line, n);
    key[n] = '\0';
    return RewardItemsReadField(r, key, eq + 1);
}

void RewardItemsClampCount(RewardItems* r) { r->rewardCount = ClampInt(r->rewardCount, 0, REWARD_SLOTS); }

void RewardItemsWrite(FileWriter* w, const RewardItems* r, bool leadingNewline)
{
    // The same clamped count heads the block and bounds the loop, so the header matches the pairs
    // that follow. One used slot "Iron Ring" with amount 0 is written as ritems=1, r0=Iron Ring,
    // ra0=1.
    int count = ClampInt(r->rewardCount, 0, REWARD_SLOTS);
    FileWriterPrintf(w, "%sritems=%d\n", leadingNewline ? "\n" : "", count);
    for (int j = 0; j < count; j++)
        FileWriterPrintf(w, "r%d=%s\nra%d=%d\n", j, r->rewardName[j], j, r->rewardAmt[j] < 1 ? 1 : r->rewardAmt[j]);
}

// Slots are handled independently: an empty name is skipped, and a grant that could not be saved
// makes the result false without stopping the slots after it.
bool GrantRewardItems(const char (*names)[REWARD_NAME_CAP], const int* amounts, int count)
{
    bool ok = true;
    count = ClampInt(count, 0, REWARD_SLOTS);
    for (int j = 0; j < count; j++) {
        if (names[j][0] == '\0') continue;
        int a = amounts[j];
        int shown = a < 1 ? 1 : a;
        char msg[NOTIF_CAP];
        int granted = GearGrantByName(names[j]);
        if (granted == GEAR_GRANT_UNSAVED) {
            ok = false;  // the save error stays on screen
        } else if (granted == GEAR_GRANT_OK) {
            if (a < 2) snprintf(msg, sizeof msg, "Obtained: %s", names[j]);
            else snprintf(msg, sizeof msg, "Obtained: %s x%d", names[j], shown);
            ShowNotif(msg);
        } else if (a > 1) {
            // Reached for names the gear database did not grant; these are announced only for
            // amounts of 2 or more, and a single one passes without a toast.
            snprintf(msg, sizeof msg, "Reward: %s x%d", names[j], shown);
            ShowNotif(msg);
        }
    }
    return ok;
}

// ---- Reward row and item picker ----

bool itemPickerOpen = false;
// Borrowed from a form: the buffer must outlive the open picker and hold REWARD_NAME_CAP bytes.
// Closing does not reset the pointer, so itemPickerOpen tells whether it is in use.
char* itemPickerDest = nullptr;
char itemPickSearch[REWARD_NAME_CAP] = "";
int itemPickSearchFocus = 0;
float itemPickScroll = 0.0f;

static Modal pickerModal;                            // its first frame takes no click
static char pickNames[ITEM_PICK_MAX][REWARD_NAME_CAP];
static int pickCount = 0;

// ---- Reward row ----

int DrawOneItemReward(int x, int y, int width, char (*nameSlots)[REWARD_NAME_CAP], int* amount, bool enabled)
{
    // Corrects the caller's own value, even when the row is drawn disabled.
    if (*amount < 1) *amount = 1;
    DrawText("ITEM REWARD  —  one item, optional", x, y, 12, Q_TDIM);
    Rectangle field = {(float)x, (float)(y + 18), (float)(width - 164), 32.0f};
    DrawRectangleRounded(field, 0.12f, 6, C_PANEL2);
    DrawRectangleRoundedLinesEx(field, 0.12f, 6, 1.0f, C_BORDER);
    if (nameSlots[0][0] != '\0') DrawText(nameSlots[0], x + 10, y + 26, 14, C_TEXT);
    else DrawText("(none)", x + 10, y + 26, 14, C_MUTED);

    DrawText("AMOUNT", x, y + 58, 12, Q_TDIM);
    char num[16];
    if (enabled) {
        if (SmallBtn(Rectangle{(float)(x + width - 156), (float)(y + 18), 88, 32}, "Pick...", C_PANEL3, C_MUTED))
            ItemPickerOpen(nameSlots[0]);
        if (SmallBtn(Rectangle{(float)(x + width - 64), (float)(y + 18), 56, 32}, "Clear", C_PANEL3, C_MUTED))
            nameSlots[0][0] = '\0';  // the amount stays
        int step = StepSize(false);
        Stepper(Rectangle{(float)(x + 72), (float)(y + 58), 28, 24}, Rectangle{(float)(x + 148), (float)(y + 58), 28, 24},
                amount, 1, ITEM_AMOUNT_MAX, step, C_PANEL3, C_TEXT);
    }
    // Formatted after the stepper has run, so a changed amount shows in the same frame; the name
    // above is drawn before its buttons, so a "Clear" shows one frame later.
    snprintf(num, sizeof num, "%d", *amount);
    DrawText(num, x + 108, y + 62, 16, C_GOLD_L);
    return y + 86;
}

// ---- Candidates ----

static bool Passes(const char* name, const char* search) { return search[0] == '\0' || TextContainsCI(name, search); }

// The gear names listed this frame, by hash, so each generator item is checked
// against them in a step or two instead of a pass over all of them.
constexpr int GEAR_SEEN_SLOTS = 1024;                // a power of two above twice the database
// Storing the index plus one lets a plain memset empty the table while candidate 0 can still be
// recorded.
static short gearSeen[GEAR_SEEN_SLOTS];              // candidate index + 1, 0 empty

// FNV-1a over at most 47 characters, the part of a name pickNames can keep. A longer name
// therefore hashes like its shortened copy, in agreement with the strncmp in GearListed.
static unsigned NameHash(const char* s)
{
    unsigned h = 2166136261u;
    for (int i = 0; i < REWARD_NAME_CAP - 1 && s[i]; i++) h = (h ^ (unsigned char)s[i]) * 16777619u;
    return h;
}

static bool GearListed(const char* name)
{
    for (unsigned i = NameHash(name) & (GEAR_SEEN_SLOTS - 1);; i = (i + 1) & (GEAR_SEEN_SLOTS - 1)) {
        // An empty slot proves absence, because insertion probes from the same start and takes the
        // first free slot. The loop has no other exit for an unknown name, so the table must never
        // be full.
        if (gearSeen[i] == 0) return false;
        if (strncmp(pickNames[gearSeen[i] - 1], name, REWARD_NAME_CAP - 1) == 0) return true;
    }
}

int ItemPickerCandidates(const char* search)
{
    static_assert(GEAR_SEEN_SLOTS >= 2 * GEAR_ITEM_CAP, "the table never fills");
    pickCount = 0;
    memset(gearSeen, 0, sizeof gearSeen);
    int gearCount = GearDatabaseCount();
    // GEAR_ITEM_CAP keeps the table at most half full; ITEM_PICK_MAX guards the name array.
    for (int i = 0; i < gearCount && i < GEAR_ITEM_CAP && pickCount < ITEM_PICK_MAX; i++) {
        const char* name = GearDatabaseName(i);
        if (name[0] == '\0' || !Passes(name, search)) continue;
        safe_strncpy(pickNames[pickCount], name, REWARD_NAME_CAP);
        unsigned slot = NameHash(pickNames[pickCount]) & (GEAR_SEEN_SLOTS - 1);
        while (gearSeen[slot] != 0) slot = (slot + 1) & (GEAR_SEEN_SLOTS - 1);
        gearSeen[slot] = (short)(++pickCount);
    }
    // Comparing with only the gear names that passed the search is enough, since an identical
    // spelling passes or fails it alike.
    for (int i = 0; i < genItems.count && pickCount < ITEM_PICK_MAX; i++) {
        const char* name = genItems.entries[i];
        // Exact spelling only: a case variant is its own entry.
        if (Passes(name, search) && !GearListed(name)) safe_strncpy(pickNames[pickCount++], name, REWARD_NAME_CAP);
    }
    return pickCount;
}

// The text lives in the shared array and changes with the next ItemPickerCandidates call.
const char* ItemPickerCandidate(int index) { return index >= 0 && index < pickCount ? pickNames[index] : ""; }

// ---- Picker ----

void ItemPickerOpen(char* dest)
{
    // A null destination leaves the picker closed.
    itemPickerOpen = dest != nullptr;
    itemPickerDest = dest;
    itemPickScroll = 0.0f;
    itemPickSearch[0] = '\0';
    itemPickSearchFocus = 0;
    if (itemPickerOpen) ModalOpen(&pickerModal);
}

void ItemPickerClose(void)
{
    itemPickerOpen = false;
    ModalClose(&pickerModal);
}

static const ModalStyle PICKER_STYLE = {
    Color{0, 0, 0, 150}, 0.05f, 8, Color{14, 11, 30, 255}, C_GOLD, 1.5f,
    0.0f, Color{0, 0, 0, 0},
    16, 12, 18, Q_GPALE,
    0, 0,
    Rectangle{602, 8, 28, 28}, &CLOSE_BOX_PICKER,
    0.0f,
    0.0f, 0,
};

static const NameGridStyle PICK_GRID = {
    146, 202, 3, 28, 194.0f, 22.0f,
    142.0f, 508.0f,
    0.15f, 6,
    C_PANEL2, C_BORDER, C_PANEL3, C_GOLD, C_PANEL2, C_BORDER, C_TEXT, C_TEXT,
    6, 5, 13, 39, 182,
};

static const char* PickNameAt(int index, const void*) { return pickNames[index]; }

void DrawItemPickerOverlay(float frameTime)
{
    // The open flag is visible to other modules, so the modal's own state is brought back in line
    // here if the flag was lowered directly.
    if (!itemPickerOpen || !itemPickerDest) {
        if (pickerModal.open) ModalClose(&pickerModal);
        return;
    }
    if (!pickerModal.open) ModalOpen(&pickerModal);  // opened by setting the flag
    bool closeClicked = false;
    if (!ModalBegin(&pickerModal, &PICKER_STYLE, Rectangle{130, 80, 640, 440}, "Choose Item", frameTime,
                    &closeClicked))
        return;
    if (closeClicked) {
        ModalEnd();
        ItemPickerClose();
        return;
    }

    Rectangle search = {146, 128, 608, 30};
    bool typing = itemPickSearchFocus != 0;
    FocusSearchField(search, &typing);
    itemPickSearchFocus = typing ? 1 : 0;
    // Runs after the shared focus helper, so a click has the last word: inside the box it focuses,
    // anywhere else it drops the focus.
    if (UiMousePressed()) itemPickSearchFocus = UiHover(search) ? 1 : 0;
    DrawRectangleRec(search, Color{7, 5, 14, 255});
    DrawRectangleLinesEx(search, 1.5f, itemPickSearchFocus ? C_GOLD : C_BORDER);
    if (itemPickSearchFocus) TypeInto(itemPickSearch, REWARD_NAME_CAP, false, frameTime);
    if (itemPickSearch[0] != '\0') DrawText(itemPickSearch, 154, 135, 14, C_TEXT);
    else DrawText("Search gear and items...", 154, 135, 14, C_MUTED);

    // Listed after typing, so the grid already reflects this frame's keys.
    int n = ItemPickerCandidates(itemPickSearch);
    if (n == 0) {
        DrawText("No matches.", 146, 178, 14, C_MUTED);
        ModalEnd();
        return;
    }
    // The area lasts one frame; its offset alone is carried over.
    ScrollArea area = {itemPickScroll};
    int picked = NameGrid(&area, Rectangle{130, 170, 640, 338}, Rectangle{130, 168, 640, 340}, 170, &PICK_GRID, n,
                          PickNameAt, nullptr, nullptr);
    itemPickScroll = area.offset;
    ModalEnd();
    if (picked >= 0) {
        // The index is still valid here because the list was rebuilt earlier in this same call.
        safe_strncpy(itemPickerDest, pickNames[picked], REWARD_NAME_CAP);
        ItemPickerClose();
    }
}
