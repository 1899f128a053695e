// Item rewards carried by quests, chain steps and tree branches: their file
// lines, the level to difficulty rule, granting, the one-item reward row of the
// quest forms and the one item picker.
#pragma once

#include "common.h"

constexpr int REWARD_SLOTS = 3;
constexpr int REWARD_NAME_CAP = 48;                  // at most 47 characters
constexpr int DIFFICULTY_COUNT = 5;

struct RewardItems {
    char rewardName[REWARD_SLOTS][REWARD_NAME_CAP];
    int rewardAmt[REWARD_SLOTS];                     // 0 or less counts as 1
    int rewardCount;                                 // 0..3, slots 0..count-1 used
};

extern const char* const difficulty_names[DIFFICULTY_COUNT];   // "Easy" .. "Legendary"
int DifficultyForLevel(int level);
const char* DifficultyName(int diff);                // "" outside 0..4

// File lines: "ritems=%d", then "r%d=%s" and "ra%d=%d" per used slot.
// True when the line was one of them (taken or ignored as damaged).
bool RewardItemsReadLine(RewardItems* r, const char* line);
bool RewardItemsReadField(RewardItems* r, const char* key, const char* value);   // the line split at "="
void RewardItemsClampCount(RewardItems* r);          // rewardCount kept within 0..3
// True once after a read met "ritems=" above the slots (the rest is lost on a rewrite).
bool RewardItemsTakeCut(void);
// leadingNewline: chain and tree files end their "parents=" line with it.
void RewardItemsWrite(FileWriter* w, const RewardItems* r, bool leadingNewline);

// Grants the used slots through the gear database, with the reward toasts.
// False when an owned item could not be saved (the gear error toast is shown).
bool GrantRewardItems(const char (*names)[REWARD_NAME_CAP], const int* amounts, int count);

// ---- The reward row and the item picker ----
constexpr int ITEM_PICK_MAX = 2368;                  // gear database 320 + generator items 2048
constexpr int ITEM_AMOUNT_MAX = 999;

extern bool itemPickerOpen;
extern char* itemPickerDest;                         // the form's name slot a choice goes to
extern char itemPickSearch[REWARD_NAME_CAP];
extern int itemPickSearchFocus;
extern float itemPickScroll;

// Caption, name field, "Pick..." / "Clear" and the amount stepper (Shift: 10),
// or the name and amount alone when not enabled. Returns y + 86.
int DrawOneItemReward(int x, int y, int width, char (*nameSlots)[REWARD_NAME_CAP], int* amount, bool enabled);
void ItemPickerOpen(char* dest);                     // empty search, top of the list
void ItemPickerClose(void);                          // the destination is left as it is
// Every form calls it last; takes no click in the frame it opens.
void DrawItemPickerOverlay(float frameTime);
// This frame's candidates for a search: gear names, then generator items not
// spelled exactly like a listed gear name. Returns their count.
int ItemPickerCandidates(const char* search);
const char* ItemPickerCandidate(int index);          // "" outside the list
