// The one-item reward row of the quest forms and the one item picker.
#pragma once

#include "quest_rewards.h"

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
