// Quest journal: the records, their file and the completion rule.
#pragma once

#include "quest_rewards.h"

constexpr int QUEST_MAX = 200;
constexpr int QUEST_OBJECTIVES = 4;
constexpr int QUEST_NAME_CAP = 64;
constexpr int QUEST_DESC_CAP = 300;
constexpr int QUEST_GIVER_CAP = 96;
constexpr int QUEST_FIELD_CAP = 48;                  // faction, region, loc, event, objective type/target
constexpr int QUEST_CUSTOM_CAP = 128;

struct QuestObjective {
    char type[QUEST_FIELD_CAP];
    char target[QUEST_FIELD_CAP];
    int amount;
    int progress;                                    // met when progress >= amount
    char custom[QUEST_CUSTOM_CAP];
};

struct Quest {
    char name[QUEST_NAME_CAP];
    char desc[QUEST_DESC_CAP];
    int cp, xp;
    bool done;
    int type;                                        // 0 quest, 1 story quest
    bool gen;                                        // made by the generator
    int lvl;                                         // 0..100
    int diff;                                        // 0..4
    QuestObjective objectives[QUEST_OBJECTIVES];
    int objs;                                        // 0..4
    RewardItems rewards;
    char giver[QUEST_GIVER_CAP];
    char faction[QUEST_FIELD_CAP];
    char region[QUEST_FIELD_CAP];
    char loc[QUEST_FIELD_CAP];
    char event[QUEST_FIELD_CAP];
};

extern Quest quests[QUEST_MAX];
extern int questCount;

constexpr const char* QUEST_FILE = "saves/quest_save.txt";
constexpr int QUEST_LINE_CAP = 512;                  // lines of up to 511 characters
constexpr int QUEST_LEVEL_MAX = 100;

// Replaces the journal from the file (clamping indexes and counts); a generated
// quest titled "Quest 12: X" is renamed "X" and the file is saved at once.
// A file that exists but cannot be read is never written in this run.
void QuestLoad(void);
bool QuestSave(void);                                // false: "ERROR: Could not save quests!" shown
// True when the file existed at load but could not be read: this run never writes it.
bool QuestFileLocked(void);
// Completing books the quest's CP and XP (negatives as 0) and grants its items;
// reopening books them back, items stay. Same value: nothing. Does not save.
// False when a granted item could not be saved (the gear error toast is shown).
bool QuestSetDone(Quest* q, bool done);
// Completes a quest whose every objective is met, reopens one with a short
// objective; quests without objectives are left alone. Does not save.
bool QuestSyncDoneFromObjectives(Quest* q);
bool QuestObjectivesMet(const Quest* q);             // true without objectives
Quest* QuestAppend(void);                            // a zeroed record at the end; null when full; does not save
void QuestRemove(int index);                         // shifts the later records down; does not save
bool QuestRemoveUndoable(int index);                 // the same, kept for Ctrl+Z; false when not kept

// Pending rewards: completing books +cp/+xp, reopening books them back. The
// counters saturate instead of overflowing.
void QuestBookReward(long long cp, long long xp);
bool QuestTakeRewardDelta(long long* cpDelta, long long* xpDelta);   // either may be null; false when both are 0
void QuestResetRewardDelta(void);
