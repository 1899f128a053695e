// Chain quests: the register, its file and the rules of completing, reopening,
// adding and deleting steps. Also the step record and file lines that the tree
// register shares.
#pragma once

#include <stdio.h>
#include "quest_rewards.h"

constexpr int STEP_NAME_CAP = 64;                    // chain, tree, step and branch titles
constexpr int STEP_DESC_CAP = 300;
constexpr int STEP_PARENTS = 4;
constexpr int STEP_LEVEL_MAX = 100;

constexpr int CHAIN_MAX = 30;
constexpr int CHAIN_NODE_MAX = 24;
constexpr int CHAIN_CHILDREN = 6;                    // a seventh dependant is not listed
constexpr const char* CHAIN_PATH = "saves/chain_quests.txt";

// ---- A step of a chain or a branch of a tree ----------------------------------------
struct QuestStep {
    char name[STEP_NAME_CAP];
    char desc[STEP_DESC_CAP];
    int cp, xp;                                      // negative pays 0
    int lvl;
    bool done;
    RewardItems rewards;
    int parents[STEP_PARENTS];                       // steps of the same record; the forms add earlier ones
    int parentCount;
};
// Reward slot 0 = item (amount at least 1) when item is not empty; else no reward.
void StepSetItem(QuestStep* s, const char* item, int amount);
// Books +cp/+xp (completing) or books them back (reopening); completing grants
// the items. False when a granted item could not be saved (its error is shown).
bool StepBookReward(const QuestStep* s, bool completing);

// ---- Step files: groups ("CHAIN"/"TREE") of "NODE" blocks ---------------------------
struct StepFileShape {
    const char* open;                                // "CHAIN"
    const char* close;                               // "ENDCHAIN"
    char* (*addGroup)(void);                         // zeroed group appended, its name; null when full
    QuestStep* (*addStep)(void);                     // zeroed step appended to the last group; null when full
};
enum StepFileCut { STEP_CUT_GROUPS = 1, STEP_CUT_STEPS = 2, STEP_CUT_PARENTS = 4, STEP_CUT_REWARDS = 8 };
int StepFileRead(FILE* f, const StepFileShape* shape);   // StepFileCut bits: what was left out
// After a read that left something out: the toast for the first kind and the
// whole file kept beside it (KeepFullCopy). False when the file must stay locked.
bool StepFileKeepWhole(const char* path, int cuts, int groupCap, const char* groups, int stepCap,
                       const char* steps);
void StepWrite(FileWriter* w, const QuestStep* s);  // "NODE" .. "---"
// Drops parents that name no step of the group (negative, or not below nodeCount).
// A file may name a later step, or a cycle: every walk over parents is bounded.
void StepKeepParentsIn(QuestStep* s, int nodeCount);

// ---- The chain register -------------------------------------------------------------
struct ChainNode : QuestStep {
    int children[CHAIN_CHILDREN];                    // derived from the parents
    int childCount;
};

struct Chain {
    char name[STEP_NAME_CAP];
    ChainNode nodes[CHAIN_NODE_MAX];
    int nodeCount;
};

// One staged step of the new-chain form.
struct StagedStep {
    char name[STEP_NAME_CAP];
    char desc[STEP_DESC_CAP];
    int cp, xp, lvl;
    RewardItems rewards;
};

extern Chain chains[CHAIN_MAX];
extern int chainCount;
extern int chainView;                                // chain shown as a graph, -1 for the list

void ChainLoad(void);                                // start-up, after QuestLoad
bool ChainSave(void);                                // false: "ERROR: Could not save chain quests!" shown
bool ChainFileLocked(void);                          // the file exists but was not read: never written
void ChainRebuildChildren(Chain* chain);

bool ChainStepUnlocked(const Chain* chain, int index);   // every parent done
int ChainDoneCount(const Chain* chain);
void ChainProgressText(int done, int total, char* out, size_t cap);   // "3 / 5 completed"
bool ChainComplete(const Chain* chain);              // at least one step, all done

enum StepToggle { STEP_REFUSED, STEP_COMPLETED, STEP_REOPENED };
// Completes an unlocked open step or reopens a done one; books, grants, saves and
// toasts "Quest completed!" / "Quest reopened.". A locked open step is refused.
StepToggle ChainToggleStep(int chainIndex, int index);

void ChainDeleteNode(Chain* chain, int index);       // later steps move down, parents renumbered
void ChainCollectDescendants(const Chain* chain, int index, bool marks[CHAIN_NODE_MAX]);
void ChainDeleteBranch(Chain* chain, int index);     // the step and all it reaches through children
void ChainAfterDelete(int chainIndex);               // removes an empty chain; saves

// Adding; the callers save. Both return the new index, or -1 when full.
// Parents that are no step of the chain are left out.
int ChainAddStep(Chain* chain, const char* name, const char* desc, int cp, int xp, int lvl,
                 const char* item, int itemAmt, const int* parents, int parentCount);
int ChainCreateLinear(const char* name, const StagedStep* steps, int stepCount);

// The new step's level under these parents (0..100), and its CP and XP.
int ChainSuggestLevel(const Chain* chain, const int* parents, int parentCount);
void ChainSuggestRewards(int level, int* cp, int* xp);
// The same as the decimal text of a form's two 16-character reward fields.
void StepRewardText(int level, char cp[16], char xp[16]);

// The three default chains when the register is empty and the file may be
// written; true when they were added.
bool ChainSeedDefaults(void);
