// Tree quests: the register, saves/tree_quests.txt, adding and binding
// branches, and the start-up step that seeds what is missing.
#include <stdio.h>
#include <string.h>
#include "raylib.h"
#include "common.h"
#include "quest_gen.h"
#include "quest_trees.h"
#include "quest_step_groups.h"

// Holds the tree register in one fixed array and moves it between memory and its file. TreeLoad
// fills the array through two callbacks given to the shared step-file reader, then runs the
// seeding. After that, TreeCreate and TreeAdd change memory only and leave saving to their caller,
// while TreeToggleNode hands TreeSave to the shared toggle code. Trees and nodes are addressed by
// index, and parent links are indices within the same tree.
Tree trees[TREE_MAX];
int treeCount = 0;
int treeView = -1;

// Set by TreeRead after a read error or when StepFileKeepWhole returns false, and passed to
// StepGroupsSave on each save.
static bool treeFileLocked = false;

static const char* const TREE_HEADER = "# Morvanth Tree Quests";

// Reader callback for a new tree: returns the name buffer to fill, or null once TREE_MAX trees
// exist.
static char* AddTreeRecord(void)
{
    if (treeCount >= TREE_MAX) return nullptr;
    Tree* t = &trees[treeCount++];
    memset(t, 0, sizeof *t);
    return t->name;
}

// Reader callback for a new node. It appends to the tree added last, so AddTreeRecord must have
// succeeded before; with treeCount 0 the index would be -1.
static QuestStep* AddTreeNodeRecord(void)
{
    Tree* t = &trees[treeCount - 1];
    if (t->nodeCount >= TREE_NODE_MAX) return nullptr;
    TreeNode* n = &t->nodes[t->nodeCount++];
    memset(n, 0, sizeof *n);
    return n;
}

static void TreeRead(void)
{
    treeCount = 0;
    treeView = -1;
    FILE* f = OpenForLoad(TREE_PATH, "TREES", &treeFileLocked);
    if (f) {
        static const StepFileShape shape = {"TREE", "ENDTREE", AddTreeRecord, AddTreeNodeRecord};
        int cuts = StepFileRead(f, &shape);
        if (ferror(f)) {
            // Only part of it was read: keep the file as it is for this run.
            treeFileLocked = true;
            TraceLog(LOG_WARNING, "TREES: Could not read %s. It is left as it is.", TREE_PATH);
        }
        fclose(f);
        // The lock is tested first, so a file that failed to read never reaches StepFileKeepWhole.
        if (!treeFileLocked &&
            !StepFileKeepWhole(TREE_PATH, cuts, TREE_MAX, "trees", TREE_NODE_MAX, "branches in a tree"))
            treeFileLocked = true;
    }
    // Parents are filtered before the children lists are derived from them, and only now is each
    // tree's final nodeCount known.
    for (int t = 0; t < treeCount; t++) {
        for (int i = 0; i < trees[t].nodeCount; i++) StepKeepParentsIn(&trees[t].nodes[i], trees[t].nodeCount);
        TreeRebuildChildren(&trees[t]);
    }
}

void TreeLoad(void)
{
    TreeRead();
    // Each default comes back on its own emptiness test.
    QuestSeedStoryDefaults();
    ChainSeedDefaults();
    TreeSeedDefaults();
}

static const StepGroupsFile treeFile = {TREE_PATH, TREE_HEADER, "TREE", "ENDTREE", "TREES",
                                        "ERROR: Could not save tree quests!"};

bool TreeSave(void) { return StepGroupsSave(treeFile, treeFileLocked, trees, treeCount); }

bool TreeFileLocked(void) { return treeFileLocked; }

void TreeRebuildChildren(Tree* tree) { StepRebuildChildren(tree->nodes, tree->nodeCount); }

int TreeAdd(Tree* tree, const char* name, const char* desc, int level, int parentA, int parentB,
            const char* itemName)
{
    if (tree->nodeCount >= TREE_NODE_MAX) return -1;
    int index = tree->nodeCount++;
    TreeNode* n = &tree->nodes[index];
    memset(n, 0, sizeof *n);
    safe_strncpy(n->name, name, sizeof n->name);
    safe_strncpy(n->desc, desc, sizeof n->desc);
    n->lvl = ClampInt(level, 0, STEP_LEVEL_MAX);
    // Uses the clamped level: a request for 130 is rewarded as 100.
    CalculateGeneratedRewards(DifficultyForLevel(n->lvl), n->lvl, &n->cp, &n->xp);
    // Only earlier nodes can be parents: no node waits on itself or on nothing.
    if (parentA >= 0 && parentA < index) n->parents[n->parentCount++] = parentA;
    // In a tree of three nodes the new index is 3: parents 1 and 1 store a single link, and 3 or
    // -1 stores none.
    if (parentB >= 0 && parentB < index && parentB != parentA) n->parents[n->parentCount++] = parentB;
    if (itemName && itemName[0]) {
        safe_strncpy(n->rewards.rewardName[0], itemName, REWARD_NAME_CAP);
        n->rewards.rewardCount = 1;  // amount 0 counts as 1
    }
    return index;
}

// Unlike TreeAdd, this takes CP and XP as given. The root becomes node 0 and, being zeroed, has no
// parents.
int TreeCreate(const char* name, const char* rootName, const char* rootDesc, int level, int cp, int xp,
               const char* item, int itemAmt)
{
    if (treeCount >= TREE_MAX) return -1;
    int t = treeCount++;
    Tree* tree = &trees[t];
    memset(tree, 0, sizeof *tree);
    safe_strncpy(tree->name, name, sizeof tree->name);
    TreeNode* root = &tree->nodes[tree->nodeCount++];
    safe_strncpy(root->name, rootName, sizeof root->name);
    safe_strncpy(root->desc, rootDesc, sizeof root->desc);
    root->lvl = ClampInt(level, 0, STEP_LEVEL_MAX);
    root->cp = cp;
    root->xp = xp;
    StepSetItem(root, item, itemAmt);
    return t;
}

bool TreeNodeUnlocked(const Tree* tree, int index) { return StepUnlocked(tree, index); }
int TreeDoneCount(const Tree* tree) { return StepDoneCount(tree); }

void TreeProgressText(int done, int total, char* out, size_t cap)
{
    snprintf(out, cap, "%d / %d branches bound", done, total);
}

StepToggle TreeToggleNode(int treeIndex, int index)
{
    if (treeIndex < 0 || treeIndex >= treeCount) return STEP_REFUSED;
    return StepToggleIn(&trees[treeIndex], index, "Branch bound.", "Branch reopened.", TreeSave);
}
