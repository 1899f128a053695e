// Tree quests: the register, its file, adding and binding branches, and the
// last loader of start-up, which seeds the default story quests, chains and tree.
#pragma once

#include "quest_chains.h"

constexpr int TREE_MAX = 12;
constexpr int TREE_NODE_MAX = 80;
constexpr int TREE_CHILDREN = 10;                    // an eleventh dependant is not listed
constexpr const char* TREE_PATH = "saves/tree_quests.txt";

struct TreeNode : QuestStep {
    int children[TREE_CHILDREN];                     // derived from the parents
    int childCount;
};

struct Tree {
    char name[STEP_NAME_CAP];
    TreeNode nodes[TREE_NODE_MAX];
    int nodeCount;
};

extern Tree trees[TREE_MAX];
extern int treeCount;
extern int treeView;                                 // tree shown as a graph, -1 for the list

// Start-up, last of the loaders: reads the file, then seeds what is empty and
// may be written (story quests, chains, the tree), each on its own.
void TreeLoad(void);
bool TreeSave(void);                                 // false: "ERROR: Could not save tree quests!" shown
bool TreeFileLocked(void);                           // the file exists but was not read: never written
void TreeRebuildChildren(Tree* tree);

// New node: level clamped to 0..100, CP and XP from it; parents that are no node
// of the tree are left out. Children are not rebuilt. -1 when the tree is full.
int TreeAdd(Tree* tree, const char* name, const char* desc, int level, int parentA, int parentB,
            const char* itemName);
// New tree with its root; the caller saves. -1 when the register is full.
int TreeCreate(const char* name, const char* rootName, const char* rootDesc, int level, int cp, int xp,
               const char* item, int itemAmt);

bool TreeNodeUnlocked(const Tree* tree, int index);  // every parent done
int TreeDoneCount(const Tree* tree);
void TreeProgressText(int done, int total, char* out, size_t cap);    // "3 / 9 branches bound"
// Binds an unlocked open branch or reopens a done one; books, grants, saves and
// toasts "Branch bound." / "Branch reopened.". A locked open branch is refused.
StepToggle TreeToggleNode(int treeIndex, int index);

// Seeding at start-up (each true when it wrote its defaults).
bool QuestSeedStoryDefaults(void);                   // six story quests when the journal has none
bool TreeSeedDefaults(void);                         // "The Nine-Bell Oath" when no tree exists
