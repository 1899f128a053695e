// Item rewards carried by quests, chain steps and tree branches; the level to
// difficulty rule; the pending CP/XP ledger the shell collects once per frame.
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
// leadingNewline: chain and tree files end their "parents=" line with it.
void RewardItemsWrite(FileWriter* w, const RewardItems* r, bool leadingNewline);

// Grants the used slots through the gear database, with the reward toasts.
// False when an owned item could not be saved (the gear error toast is shown).
bool GrantRewardItems(const char (*names)[REWARD_NAME_CAP], const int* amounts, int count);

// Pending rewards: completing books +cp/+xp, reopening books them back. The
// counters saturate instead of overflowing.
void QuestBookReward(long long cp, long long xp);
bool QuestTakeRewardDelta(long long* cpDelta, long long* xpDelta);   // either may be null; false when both are 0
void QuestResetRewardDelta(void);
