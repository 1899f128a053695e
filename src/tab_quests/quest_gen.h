// Generator lists, objective types and the reward table.
#pragma once

#include "world.h"

constexpr int GEN_LIST_MAX = 2048;
constexpr int GEN_NAME_CAP = WORLD_NAME_CAP;     // at most 47 characters
constexpr int GEN_POOL_COUNT = 9;                // pools 0-8 have a list
constexpr int GEN_POOL_NONE = 9;                 // the "Custom" type draws from no list
constexpr int QUEST_TYPE_DEF_MAX = 2048;
constexpr int QUEST_DIFF_COUNT = 5;              // "Easy" .. "Legendary"; the journal names them
constexpr int OBJECTIVE_TEXT_CAP = 96;           // ObjectiveText output, 95 characters

// Generator pool indices.
enum GenPool {
    GEN_MOBS, GEN_ITEMS, GEN_LOCATIONS, GEN_BOSSES, GEN_FARMING, GEN_FISHING, GEN_MINING,
    GEN_NPC_NAMES, GEN_DEFEND_COMBINED
};

// Objective forms.
enum ObjectiveForm { FORM_COUNT, FORM_PLACE, FORM_HOURS, FORM_CUSTOM };

struct GenList {
    char entries[GEN_LIST_MAX][GEN_NAME_CAP];
    int count;
};

struct QuestTypeDef {
    char label[GEN_NAME_CAP];
    int form;                                    // ObjectiveForm
    int pool;                                    // GenPool, or GEN_POOL_NONE
};

struct QuestRewardRule {
    int unlockLevel;                             // lowest quest level offering it
    int xpShareMin, xpShareMax;                  // ten-thousandths of the level's XP value
    int cpFactor;
    long long xpCap;                             // 0: no cap
};

// Read-only views of the module's lists (filled by QuestGenInit).
extern const GenList& genMobs;
extern const GenList& genItems;
extern const GenList& genLocations;
extern const GenList& genBosses;
extern const GenList& genFarming;
extern const GenList& genFishing;
extern const GenList& genMining;
extern const GenList& genNpcNames;
extern const GenList& genTitles;                 // quest names; not a pool
extern const QuestTypeDef* const genQuestTypeDefs;
extern const int& genQuestTypeDefCount;
extern const QuestRewardRule questRewardRules[QUEST_DIFF_COUNT];
extern const int questDiffWeights[QUEST_DIFF_COUNT];   // odds of the one-click roll

// Region index that PoolPickCtx prefers; -1 for none.
extern int g_ctxRegion;

void QuestGenInit(void);                         // once at start, after QuestLoad
void EnsureGenList(const char* path, const char* label, GenList* list,
                   const char* const* defaults, int defaultCount);

const GenList* PoolList(int pool);               // nullptr outside 0-8; 8 is rebuilt each call
// True: written to the file and re-read; *stored (when given) is the list's
// own text of the entry, valid until the list changes.
bool PoolAppend(int pool, const char* text, const char** stored = nullptr);
const char* PoolPickCtx(int pool);               // never null ("Something")

const QuestTypeDef* FindQuestTypeDef(const char* label);   // first exact match, or nullptr

bool LoadQuestLevelXP(void);                     // levels/levels.txt; true when a value was read
int QuestLevelXPCount(void);
void CalculateGeneratedRewards(int difficulty, int level, int* cp, int* xp);

// One-line objective text, cut to 95 characters.
void ObjectiveTextFrom(const char* type, int amount, const char* target, const char* custom,
                       char out[OBJECTIVE_TEXT_CAP]);
// Any objective record with type, amount, target and custom (the journal's).
template <typename Objective>
inline void ObjectiveText(const Objective* o, char out[OBJECTIVE_TEXT_CAP])
{
    ObjectiveTextFrom(o->type, o->amount, o->target, o->custom, out);
}
