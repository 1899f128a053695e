// Quest builder: its state, the suggestions behind every field, objective
// staging, quest creation and the one-click generator. No drawing here: the
// builder modal and the Quests tab call these.
#pragma once

#include "quest_journal.h"

constexpr int QB_AMOUNT_CAP = 16;                     // digits
constexpr int QB_REGION_LOCATIONS = 24;               // locations of a region being created
constexpr int QB_CANDIDATE_MAX = 512;                 // giver and location candidates
constexpr int QB_LEVEL_MAX = 100;

// ---- Builder state (the modal edits the text buffers directly) ------------------
extern int qb_level;                                  // 0..100
extern int qb_diff;                                   // 0..4
extern int qb_typeIdx;                                // into genQuestTypeDefs
extern char qb_target[QUEST_FIELD_CAP];
extern int qb_targetIdx;                              // in the current type's list
extern char qb_amount[QB_AMOUNT_CAP];
extern char qb_customText[QUEST_CUSTOM_CAP];
extern QuestObjective qb_staged[QUEST_OBJECTIVES];
extern int qb_stagedCount;                            // 0..4
extern char qb_cp[QB_AMOUNT_CAP];
extern char qb_xp[QB_AMOUNT_CAP];
extern char qb_ritems[REWARD_SLOTS][REWARD_NAME_CAP]; // "" = no item
extern char qb_name[QUEST_NAME_CAP];                  // "" = a random title at creation
extern char qb_desc[QUEST_DESC_CAP];                  // "" = composed at creation
extern char qb_titleName[QUEST_FIELD_CAP];
extern int qb_titleIdx;                               // in "All Titles", -1 none or not there
extern char qb_giverName[QUEST_NAME_CAP];
extern char qb_locName[QUEST_NAME_CAP];
extern int qb_locRegion;                              // -1: a global location
extern int qb_factionIdx;                             // -1: none
extern int qb_locFilter;                              // -2 global only, -1 all, >= 0 one region
extern int qb_titleFilter;                            // 0 "All Titles", 1..9 themed pools
extern char qb_newRegionName[QUEST_FIELD_CAP];
extern char qb_newRegionLocations[QB_REGION_LOCATIONS][QUEST_FIELD_CAP];
extern int qb_newRegionLocationCount;

void ResetQuestBuilder(int playerLevel);              // fresh quest with fresh suggestions
extern unsigned qb_resetCount;                        // resets so far: the modal starts afresh on a change

// ---- Giver, location, title, faction --------------------------------------------
struct QBCandidate {
    char name[QUEST_NAME_CAP];
    int region;                                       // -1: global (or a giver)
};
struct QBCandidateList {
    QBCandidate items[QB_CANDIDATE_MAX];
    int count;
};
void QBCollectGiverCandidates(QBCandidateList* out);  // NPC names, then region NPCs not yet there
void QBCollectLocationCandidates(int filter, QBCandidateList* out);   // filter as qb_locFilter
void QBRollGiver(void);
void QBRollLocation(void);
void QBCycleGiver(int direction);                     // +1 / -1 through the candidates
void QBCycleLocation(int direction);
void QBSetTitle(const char* title);
void QBStepTitle(int direction);                      // through "none" and "All Titles"
void QBStepFaction(int direction);                    // through "none" and the factions

// ---- Level, difficulty, objective type and target --------------------------------
void QBLevelDown(int step);                           // 1, or 10 with Shift
void QBLevelUp(int step);
bool QBChooseDifficulty(int diff);                    // false: "%s unlocks at level %d."
const QuestTypeDef* QBCurrentType(void);              // nullptr when no types are loaded
void QBStepType(int direction);
void QBSetTargetForType(void);
void QBSelectTarget(int index);                       // index in the current type's list
void QBSuggestAmount(void);
void QBSuggestRewards(void);

// ---- Objectives ----------------------------------------------------------------------
bool QBAddObjective(void);                            // false: refused with a toast
void QBRemoveObjective(int index);

// ---- Item reward slots: choice 0 none, then database items, then genItems ----------
int RewardChoiceCount(void);
int RewardChoiceIndex(const char* name);
void RewardChoiceName(int choice, int slot);
void QBStepReward(int slot, int direction);

// ---- Creation ---------------------------------------------------------------------------
bool QBCreateQuest(void);                             // false: refused with a toast
void BuildNaturalDesc(Quest* q);                      // writes q->desc

// ---- One-click generation -------------------------------------------------------------
// The level window around the player's level that a generated quest's level comes from.
void QuestGenLevelWindow(int playerLevel, int* low, int* high);
int QuestRollDifficulty(int effectiveLevel);          // weighted among the unlocked ones
bool QuestGenerateOne(int playerLevel);               // false: "Quest log is full."
