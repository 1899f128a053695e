// Tree quests: TreeAdd, binding, the file, damaged files, and the start-up
// seeding of the default story quests, chains and tree (also through the shell).
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <string>
#include <vector>
#include "test_support.h"
#include "common.h"
#include "quest_gen.h"
#include "quest_journal.h"
#include "quest_trees.h"

namespace {

// Checks tree quests, and the seeding of default stories, chains and trees, against the global
// arrays and the files on disk. Tests build a tree in memory or write a file, load it, toggle
// nodes, then compare the arrays, the pending reward delta, the toast and the saved bytes. Those
// globals outlive a test, so the fixtures empty them around it. Loading may itself seed and write
// defaults, so a test with its own data writes its files before it loads. The last tests repeat
// the seeding through a full shell start and stop.
void ClearQuestState(void)
{
    memset(trees, 0, sizeof trees);
    treeCount = 0;
    // Zero is a valid index here, so a view with nothing open has to be set to -1 after the
    // memset.
    treeView = -1;
    memset(chains, 0, sizeof chains);
    chainCount = 0;
    chainView = -1;
    memset(quests, 0, sizeof quests);
    questCount = 0;
    // The pending reward sum is kept apart from the arrays; left alone, it would turn up in the
    // next test's QuestTakeRewardDelta.
    QuestResetRewardDelta();
}

// Empties the globals both before and after a test, so it neither inherits records nor leaves any
// behind.
class TreeTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ClearQuestState();
        ResetNotif();
        // Log lines are counted by the unreadable-file test, so older ones must not be in the way.
        HeadlessClearLog();
    }
    void TearDown() override
    {
        ClearQuestState();
        TempDirTest::TearDown();
    }
    // Loads the three files as the shell does.
    void LoadAll()
    {
        // In an empty directory these loads also create the default files, so afterwards both the
        // arrays and the disk hold the seeded content.
        QuestLoad();
        ChainLoad();
        TreeLoad();
    }
    int StoryCount() const
    {
        int n = 0;
        // Adds the comparison as 0 or 1; type 1 marks a story quest, type 0 an ordinary one.
        for (int i = 0; i < questCount; i++) n += quests[i].type == 1;
        return n;
    }
};

// Joins the parent indices in stored order, duplicates included, so one string compare checks
// count, order and values. A node with parents 33, 34, 29, 31 gives "33,34,29,31" and a root gives
// "".
std::string Parents(const TreeNode* n)
{
    std::string s;
    for (int j = 0; j < n->parentCount; j++) s += (j ? "," : "") + std::to_string(n->parents[j]);
    return s;
}

// Counts whole lines only: the needle carries the newline, and the match must start the text or
// follow a newline. So "TREE" is not counted inside "ENDTREE". A last line without a newline is
// not counted.
int CountLines(const std::string& text, const char* line)
{
    int n = 0;
    std::string needle = std::string(line) + "\n";
    for (size_t p = text.find(needle); p != std::string::npos; p = text.find(needle, p + 1))
        if (p == 0 || text[p - 1] == '\n') n++;
    return n;
}

// ---- TreeAdd and binding ----

TEST_F(TreeTest, TreeAddParentsLevelsAndItem)
{
    // Raising the count claims the next slot; ClearQuestState has zeroed it, so the tree starts
    // with no nodes.
    Tree* t = &trees[treeCount++];
    for (int i = 0; i < 4; i++) ASSERT_EQ(TreeAdd(t, "n", "", 1, i - 1, -1, nullptr), i);

    // The same parent given twice is stored once.
    int i = TreeAdd(t, "twice", "", 5, 3, 3, nullptr);
    EXPECT_EQ(Parents(&t->nodes[i]), "3");
    i = TreeAdd(t, "two", "", 5, 1, 2, "Rope");
    EXPECT_EQ(Parents(&t->nodes[i]), "1,2");
    EXPECT_EQ(t->nodes[i].rewards.rewardCount, 1);
    EXPECT_STREQ(t->nodes[i].rewards.rewardName[0], "Rope");
    EXPECT_EQ(t->nodes[i].rewards.rewardAmt[0], 0);   // counts as 1
    // No node waits on itself, on a later node or on nothing.
    i = TreeAdd(t, "self", "", 5, 7, 40, "");
    // The new node gets index 6, so parents 7 and 40 both lie past it and are dropped. The empty
    // item name adds no reward, just like nullptr.
    EXPECT_EQ(Parents(&t->nodes[i]), "");
    EXPECT_EQ(t->nodes[i].rewards.rewardCount, 0);
    // A missing first parent does not cost the second one, which moves into the first place. The
    // level -8 is raised to 0.
    i = TreeAdd(t, "low", "", -8, -1, 2, nullptr);
    EXPECT_EQ(Parents(&t->nodes[i]), "2");
    EXPECT_EQ(t->nodes[i].lvl, 0);

    std::string longText(400, 'x');
    i = TreeAdd(t, longText.c_str(), longText.c_str(), 3, 0, -1, nullptr);
    // Long text is cut to its field with room for the terminator: 63 characters of name and 299 of
    // description.
    EXPECT_EQ(strlen(t->nodes[i].name), 63u);
    EXPECT_EQ(strlen(t->nodes[i].desc), 299u);

    while (t->nodeCount < TREE_NODE_MAX) ASSERT_GE(TreeAdd(t, "fill", "", 1, 0, -1, nullptr), 0);
    // A full tree refuses with -1 and keeps its count, so callers must check the result before
    // using it as an index.
    EXPECT_EQ(TreeAdd(t, "late", "", 1, 0, -1, nullptr), -1);
    EXPECT_EQ(t->nodeCount, TREE_NODE_MAX);
    // Children are the callers' to rebuild: an eleventh dependant is left out.
    TreeRebuildChildren(t);
    // Node 1, node 8 and the fillers all name node 0 as parent, more than its child array holds,
    // so the count stops at the cap.
    EXPECT_EQ(t->nodes[0].childCount, TREE_CHILDREN);
}

TEST_F(TreeTest, TreeAddAtLevel120IsLevel100Legendary)
{
    std::string levels;
    // One line for each level from 0 to 100, growing with the square: 1000 for level 0, 4000 for
    // level 1, 10201000 for level 100.
    for (int i = 0; i <= 100; i++) levels += std::to_string(1000LL * (i + 1) * (i + 1)) + "\n";
    WriteFile("levels/levels.txt", levels);
    ASSERT_TRUE(LoadQuestLevelXP());

    Tree* t = &trees[treeCount++];
    // Rewards are rolled with rand(). The same seed before TreeAdd and before the direct call
    // below makes both rolls equal, as long as TreeAdd draws no other random number before its
    // reward roll.
    srand(77);
    int i = TreeAdd(t, "High", "", 120, -1, -1, nullptr);
    // The level is capped before the rewards are worked out, so they match a roll for level 100
    // and not for 120.
    EXPECT_EQ(t->nodes[i].lvl, 100);
    EXPECT_EQ(DifficultyForLevel(t->nodes[i].lvl), 4);
    int cp = 0, xp = 0;
    srand(77);
    CalculateGeneratedRewards(4, 100, &cp, &xp);
    EXPECT_EQ(t->nodes[i].cp, cp);
    EXPECT_EQ(t->nodes[i].xp, xp);
    EXPECT_GT(xp, 0);

    // The loaded level table stays in memory after the test, so it is loaded again from an emptied
    // file.
    WriteFile("levels/levels.txt", "");
    LoadQuestLevelXP();
}

TEST_F(TreeTest, BindingAndReopening)
{
    Tree* t = &trees[treeCount++];
    safe_strncpy(t->name, "Bind", sizeof t->name);
    TreeAdd(t, "root", "", 1, -1, -1, nullptr);
    TreeAdd(t, "left", "", 1, 0, -1, nullptr);
    TreeAdd(t, "join", "", 1, 0, 1, nullptr);
    // TreeAdd sets parents only; the child lists are derived from them in this separate step.
    TreeRebuildChildren(t);
    t->nodes[0].cp = 25;
    t->nodes[0].xp = 400;
    // A negative reward counts as nothing: binding all three nodes books 25 + 0 CP and 400 + 7 XP,
    // with node 2 adding nothing.
    t->nodes[1].cp = -9;
    t->nodes[1].xp = 7;
    long long cp = 0, xp = 0;

    EXPECT_EQ(TreeToggleNode(0, 1), STEP_REFUSED);
    // A refused toggle leaves no pending delta, so there is nothing to take.
    EXPECT_FALSE(QuestTakeRewardDelta(&cp, &xp));
    EXPECT_EQ(TreeToggleNode(0, 0), STEP_COMPLETED);
    EXPECT_STREQ(NotifMessage(), "Branch bound.");
    EXPECT_EQ(TreeToggleNode(0, 2), STEP_REFUSED);      // its second parent is open
    EXPECT_EQ(TreeToggleNode(0, 1), STEP_COMPLETED);
    EXPECT_EQ(TreeToggleNode(0, 2), STEP_COMPLETED);
    // Taking the delta returns the sum of all toggles since the last take and resets it. That is
    // why the later take sees only the reopenings.
    EXPECT_TRUE(QuestTakeRewardDelta(&cp, &xp));
    EXPECT_EQ(cp, 25);
    EXPECT_EQ(xp, 407);
    EXPECT_EQ(TreeDoneCount(t), 3);
    // No TreeSave is called here: the toggles write the file themselves.
    EXPECT_EQ(CountLines(ReadFile(TREE_PATH), "done=1"), 3);

    // Reopening the root leaves its dependants bound; a locked bound branch can be reopened.
    EXPECT_EQ(TreeToggleNode(0, 0), STEP_REOPENED);
    EXPECT_STREQ(NotifMessage(), "Branch reopened.");
    // Reopening does not cascade. Node 1 stays bound although its parent is open again and it now
    // counts as locked.
    EXPECT_TRUE(t->nodes[1].done);
    EXPECT_FALSE(TreeNodeUnlocked(t, 1));
    EXPECT_EQ(TreeToggleNode(0, 1), STEP_REOPENED);
    // The lock stops binding only: node 1 could be reopened while locked, but cannot be bound
    // again until the root is.
    EXPECT_EQ(TreeToggleNode(0, 1), STEP_REFUSED);
    EXPECT_TRUE(QuestTakeRewardDelta(&cp, &xp));
    // Reopening takes back exactly what binding paid, the ignored -9 included: -(25 + 0) and -(400
    // + 7). Node 2 is still bound, so nothing is taken back for it.
    EXPECT_EQ(cp, -25);
    EXPECT_EQ(xp, -407);
    // Both calls use the first index past the end: tree 1 of one tree, then node 3 of three nodes.
    EXPECT_EQ(TreeToggleNode(1, 0), STEP_REFUSED);
    EXPECT_EQ(TreeToggleNode(0, 3), STEP_REFUSED);

    // A record past the count is no tree, even one that looks whole.
    Tree* ghost = &trees[treeCount];
    // The slot is filled without raising treeCount. Its root has no parents, so only the check
    // against the count can refuse it.
    safe_strncpy(ghost->name, "Ghost", sizeof ghost->name);
    TreeAdd(ghost, "open root", "", 1, -1, -1, nullptr);
    ghost->nodes[0].cp = 50;
    // Comparing the bytes afterwards shows that the refusal did not save either.
    const std::string before = ReadFile(TREE_PATH);
    EXPECT_EQ(TreeToggleNode(treeCount, 0), STEP_REFUSED);
    EXPECT_FALSE(ghost->nodes[0].done);
    EXPECT_FALSE(QuestTakeRewardDelta(&cp, &xp)) << "nothing booked";
    EXPECT_EQ(ReadFile(TREE_PATH), before);
    EXPECT_EQ(TreeToggleNode(-1, 0), STEP_REFUSED);
}

TEST_F(TreeTest, CreateTreeWithItsRoot)
{
    // Fills every tree slot, the return value being the index of the new tree. Only the first tree
    // gets an item, so both reward cases are covered.
    for (int k = 0; k < TREE_MAX; k++)
        ASSERT_EQ(TreeCreate("Grove", "Root", "Dig.", 140, 12, 34, k == 0 ? "Spade" : "", 0), k);
    EXPECT_EQ(TreeCreate("Late", "Root", "", 1, 0, 0, nullptr, 0), -1);
    const TreeNode* root = &trees[0].nodes[0];
    EXPECT_EQ(trees[0].nodeCount, 1);
    EXPECT_STREQ(root->name, "Root");
    // The level 140 is capped to 100, while CP and XP are stored as given and not rolled as in
    // TreeAdd.
    EXPECT_EQ(root->lvl, 100);
    EXPECT_EQ(root->cp, 12);
    EXPECT_EQ(root->xp, 34);
    EXPECT_EQ(root->rewards.rewardCount, 1);
    // TreeCreate stores an amount of 1, where TreeAdd leaves 0 for its item.
    EXPECT_EQ(root->rewards.rewardAmt[0], 1);
    EXPECT_EQ(trees[1].nodes[0].rewards.rewardCount, 0);
    EXPECT_TRUE(TreeNodeUnlocked(&trees[0], 0));
}

// ---- The file ----

const char* const sampleTree =
    "# Morvanth Tree Quests\n"
    "TREE\nname=Grove\n"
    "NODE\nname=Root\ndesc=Where it starts.\ncp=5\nxp=60\nlvl=4\ndone=1\nparents=\nritems=1\nr0=Spade\nra0=1\n---\n"
    "NODE\nname=Left\ndesc=\ncp=0\nxp=0\nlvl=8\ndone=0\nparents=0\nritems=0\n---\n"
    "NODE\nname=Four\ndesc=x\ncp=1\nxp=1\nlvl=9\ndone=0\nparents=0,1,0,1\nritems=3\nr0=A\nra0=2\nr1=B\nra1=1\nr2=C\nra2=9\n---\n"
    "ENDTREE\n"
    "TREE\nname=Bare\nENDTREE\n";

TEST_F(TreeTest, LoadSaveLoadIsByteIdentical)
{
    WriteFile(TREE_PATH, sampleTree);
    LoadAll();
    ASSERT_EQ(treeCount, 2);
    EXPECT_STREQ(trees[0].name, "Grove");
    // Repeated parents from a file are kept, unlike in TreeAdd, because dropping them would change
    // the bytes on the next save.
    EXPECT_EQ(Parents(&trees[0].nodes[2]), "0,1,0,1");
    EXPECT_TRUE(trees[0].nodes[0].done);
    // Each mention counts: node 2 names node 1 twice in "0,1,0,1", so node 1 has two child entries
    // for one dependant.
    EXPECT_EQ(trees[0].nodes[1].childCount, 2);
    EXPECT_EQ(trees[1].nodeCount, 0);
    EXPECT_EQ(ReadFile(TREE_PATH), sampleTree);       // not seeded over
    // This save writes what was loaded, so every field, the empty description and the tree without
    // nodes must survive the round trip.
    ASSERT_TRUE(TreeSave());
    EXPECT_EQ(ReadFile(TREE_PATH), sampleTree);
}

// Node 0 waiting on a later node is no root, and a two-node cycle binds never:
// both kept as written.
const char* const forwardTree =
    "# Morvanth Tree Quests\n"
    "TREE\nname=Tangle\n"
    "NODE\nname=Late Root\ndesc=\ncp=1\nxp=1\nlvl=4\ndone=0\nparents=2\nritems=0\n---\n"
    "NODE\nname=Root\ndesc=\ncp=1\nxp=1\nlvl=4\ndone=1\nparents=\nritems=0\n---\n"
    "NODE\nname=Under Root\ndesc=\ncp=1\nxp=1\nlvl=4\ndone=0\nparents=1\nritems=0\n---\n"
    "NODE\nname=Hen\ndesc=\ncp=1\nxp=1\nlvl=4\ndone=0\nparents=4\nritems=0\n---\n"
    "NODE\nname=Egg\ndesc=\ncp=1\nxp=1\nlvl=4\ndone=0\nparents=3,1\nritems=0\n---\n"
    "ENDTREE\n";

TEST_F(TreeTest, LaterParentsAndACycleAreKeptAsWritten)
{
    WriteFile(TREE_PATH, forwardTree);
    LoadAll();
    ASSERT_EQ(treeCount, 1);
    const Tree* t = &trees[0];
    EXPECT_EQ(Parents(&t->nodes[0]), "2");
    EXPECT_EQ(Parents(&t->nodes[4]), "3,1");
    // Child lists cover links in both directions: node 2 lists node 0, which comes before it in
    // the array.
    EXPECT_EQ(t->nodes[2].childCount, 1);
    EXPECT_FALSE(TreeNodeUnlocked(t, 0));
    EXPECT_EQ(TreeToggleNode(0, 2), STEP_COMPLETED);
    EXPECT_EQ(TreeToggleNode(0, 0), STEP_COMPLETED) << "its later parent is bound now";
    // Node 3 waits on node 4 and node 4 on node 3, so neither can be first. Node 4's other parent,
    // node 1, is bound and does not help.
    EXPECT_EQ(TreeToggleNode(0, 3), STEP_REFUSED);
    EXPECT_EQ(TreeToggleNode(0, 4), STEP_REFUSED);
    // Toggles save at once, so undoing both brings the file back to its first bytes, which the
    // next comparison relies on.
    EXPECT_EQ(TreeToggleNode(0, 0), STEP_REOPENED);
    EXPECT_EQ(TreeToggleNode(0, 2), STEP_REOPENED);
    EXPECT_EQ(ReadFile(TREE_PATH), forwardTree);
    TreeLoad();
    ASSERT_TRUE(TreeSave());
    EXPECT_EQ(ReadFile(TREE_PATH), forwardTree);
}

TEST_F(TreeTest, DamagedFilesLoadInRange)
{
    std::string text = "TREE\nname=Damaged\n"
                       "NODE\nname=a\nparents=0\nritems=7\nr0=X\nr3=Y\n---\n"
                       "NODE\nname=b\nparents=99,-1,1,0\n---\n"
                       "NODE\nname=c\nparents=1,\nritems=-4\ndone=2\n---\n"
                       "ENDTREE\n";
    text += "TREE\nname=Big\n";
    // Writes 81 nodes, one more than a tree keeps. The first one's parent is -1, which is dropped,
    // so it becomes a root.
    for (int i = 0; i < 81; i++)
        text += "NODE\nname=n" + std::to_string(i) + "\nparents=" + std::to_string(i - 1) + "\n---\n";
    text += "name=After\nENDTREE\n";
    // Adds trees t2 to t12, which makes 13 with the two above.
    for (int k = 2; k < 13; k++) text += "TREE\nname=t" + std::to_string(k) + "\nNODE\nname=x\n---\nENDTREE\n";
    WriteFile(TREE_PATH, text);
    TreeLoad();

    ASSERT_EQ(treeCount, TREE_MAX);
    const Tree* d = &trees[0];
    // The loader checks only that a parent index exists in the tree, so a node naming itself keeps
    // that link.
    EXPECT_EQ(Parents(&d->nodes[0]), "0");
    // In a tree of three nodes 99 and -1 name nothing and are dropped; the rest keep their order.
    EXPECT_EQ(Parents(&d->nodes[1]), "1,0");
    // The empty piece after the trailing comma is skipped and not read as parent 0.
    EXPECT_EQ(Parents(&d->nodes[2]), "1");
    // The row count is limited at both ends: 7 becomes 3 and, in the third node, -4 becomes 0.
    EXPECT_EQ(d->nodes[0].rewards.rewardCount, 3);
    EXPECT_EQ(d->nodes[2].rewards.rewardCount, 0);
    // A done value of 2 is not taken as done.
    EXPECT_FALSE(d->nodes[2].done);
    // The second name line stands after the last node's "---", so it belongs to the tree again and
    // replaces "Big", even though the node before it was dropped.
    EXPECT_STREQ(trees[1].name, "After");
    EXPECT_EQ(trees[1].nodeCount, TREE_NODE_MAX);
    EXPECT_STREQ(trees[1].nodes[79].name, "n79");
    EXPECT_STREQ(trees[11].name, "t11");
    EXPECT_EQ(trees[11].nodeCount, 1);                 // the 13th tree's node went with it
    // Later code uses these numbers as array indices, so after any load each parent, child and
    // reward count must be in range.
    for (int t = 0; t < treeCount; t++)
        for (int i = 0; i < trees[t].nodeCount; i++) {
            const TreeNode* n = &trees[t].nodes[i];
            for (int j = 0; j < n->parentCount; j++) {
                EXPECT_GE(n->parents[j], 0);
                EXPECT_LT(n->parents[j], trees[t].nodeCount);
            }
            for (int j = 0; j < n->childCount; j++) {
                EXPECT_GE(n->children[j], 0);
                EXPECT_LT(n->children[j], trees[t].nodeCount);
            }
            EXPECT_GE(n->rewards.rewardCount, 0);
            EXPECT_LE(n->rewards.rewardCount, REWARD_SLOTS);
        }
    // The file was read, so it is kept and not seeded over.
    EXPECT_EQ(ReadFile(TREE_PATH), text);
}

// ---- Seeding ----

struct BranchRow { const char* title; int level; const char* parents; const char* item; };

// The row number is the node index, and the parents column refers to it in the form Parents()
// gives. Inserting or moving a row therefore means renumbering the parents of the rows that point
// past it. A nullptr item means no reward.
const BranchRow nineBellOath[38] = {
    {"The Silent Peal", 4, "", nullptr},
    {"Gleaners at Golden Fields", 5, "0", nullptr},
    {"Scarecrow Saints", 6, "1", nullptr},
    {"Nightwatch on the Red Silo", 7, "1", "Leather Boots"},
    {"Tithehouse Ledgers", 8, "3", nullptr},
    {"Brackenwold Militia", 10, "2", nullptr},
    {"The Eighth Bell Still Rings", 12, "4,5", "Chainmail Helmet"},
    {"Cindergate Toll", 6, "0", nullptr},
    {"Smuggler's Measure", 7, "7", nullptr},
    {"Letters from the Tithehouse", 9, "7", nullptr},
    {"Roadside Inn Rumors", 10, "9", nullptr},
    {"Crownvale Audience", 13, "10", nullptr},
    {"The Missing Bellwright", 15, "8,11", "Iron Chestplate"},
    {"Ashenwood Border Stones", 8, "0", nullptr},
    {"Hunter's Mark", 10, "13", nullptr},
    {"Names in the Burnt Bark", 12, "13", nullptr},
    {"Shade of the Memory Trees", 14, "15", nullptr},
    {"Descent into Gloomvein", 16, "14,16", nullptr},
    {"The Dead Shift", 18, "17", "Golden Helmet"},
    {"Stormcoast Salt Road", 10, "0", nullptr},
    {"Wreck-Diver's Claim", 12, "19", "Golden Boots"},
    {"Tar and Wreckage", 14, "19", nullptr},
    {"Starfall Flotsam", 16, "21", nullptr},
    {"Archipelago Signal", 18, "20,22", nullptr},
    {"A Light on Stormpeak", 20, "23", "Golden Chestplate"},
    {"The Ninth Bell's Name", 22, "6,12", nullptr},
    {"What the Woods Will Not Say", 22, "18,24", nullptr},
    {"The Oath's First Witness", 25, "25,26", nullptr},
    {"Emberfall Vigil", 28, "27", nullptr},
    {"Nine Gallows, Nine Bells", 30, "28", nullptr},
    {"Frostmere Pilgrimage", 30, "27", nullptr},
    {"Ice on the Crown", 32, "30", "Diamond Helmet"},
    {"Gloomvein Heartchamber", 32, "27", nullptr},
    {"The Last Ledger", 34, "32", nullptr},
    {"Crownvale Conclave", 28, "27", nullptr},
    {"The Silent Choir", 36, "29,31", nullptr},
    {"Four Witnesses", 36, "33,34,29,31", nullptr},
    {"The Oath Remade", 40, "35,36", "Netherite Chestplate"},
};

TEST_F(TreeTest, TheDefaultTree)
{
    LoadAll();
    ASSERT_EQ(treeCount, 1);
    const Tree* t = &trees[0];
    EXPECT_STREQ(t->name, "The Nine-Bell Oath");
    ASSERT_EQ(t->nodeCount, 38);
    EXPECT_EQ(TreeDoneCount(t), 0);
    for (int i = 0; i < 38; i++) {
        SCOPED_TRACE(i);
        const TreeNode* n = &t->nodes[i];
        const BranchRow& row = nineBellOath[i];
        EXPECT_STREQ(n->name, row.title);
        EXPECT_EQ(n->lvl, row.level);
        EXPECT_EQ(Parents(n), row.parents);
        // Node 0 is the sole root, so with nothing bound it is the one node that can be bound.
        EXPECT_EQ(TreeNodeUnlocked(t, i), i == 0);
        EXPECT_FALSE(n->done);
        size_t clue = strlen(n->desc);
        EXPECT_GT(clue, 20u);
        // The field holds at most 299 characters, so a shorter text shows that the clue was not
        // cut.
        EXPECT_LT(clue, 299u);
        if (row.item) {
            EXPECT_EQ(n->rewards.rewardCount, 1);
            EXPECT_STREQ(n->rewards.rewardName[0], row.item);
        } else {
            EXPECT_EQ(n->rewards.rewardCount, 0);
        }
    }
    EXPECT_EQ(t->nodes[27].childCount, 4);   // 28, 30, 32, 34
    EXPECT_EQ(t->nodes[29].childCount, 2);   // 35, 36

    std::string file = ReadFile(TREE_PATH);
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // test.
    EXPECT_EQ(file.rfind("# Morvanth Tree Quests\nTREE\nname=The Nine-Bell Oath\nNODE\nname=The Silent Peal\ndesc=", 0),
              0u);
    EXPECT_NE(file.find("\nlvl=36\ndone=0\nparents=33,34,29,31\nritems=0\n---\n"), std::string::npos);
    EXPECT_NE(file.find("\nlvl=40\ndone=0\nparents=35,36\nritems=1\nr0=Netherite Chestplate\nra0=1\n---\nENDTREE\n"),
              std::string::npos);
    EXPECT_EQ(CountLines(file, "NODE"), 38);
    // What was seeded reads back to the same bytes.
    TreeLoad();
    ASSERT_TRUE(TreeSave());
    EXPECT_EQ(ReadFile(TREE_PATH), file);
}

TEST_F(TreeTest, TheDefaultChainsAndStoryQuests)
{
    LoadAll();
    struct { const char* name; std::vector<std::pair<const char*, int>> steps; } expected[] = {
        {"The Road to Cindergate", {{"Dust on the Tithe Road", 6}, {"Oxblood Ford", 9}, {"The Red Silo Watch", 12},
                                    {"Cindergate Gate-Tax", 15}, {"Audience at the Marches", 18}}},
        {"Miller's Debt", {{"The Still Mill", 5}, {"A Sack of Old Grain", 8}, {"Brackenwold Due", 11},
                           {"The Last Turn of the Wheel", 14}}},
        {"Salt Covenant", {{"Tar on the Hands", 10}, {"Wreck at Low Tide", 13}, {"The Hidden Measure", 16},
                           {"Stormpeak Stair", 19}, {"The Covenant Spoken", 22}}},
    };
    ASSERT_EQ(chainCount, 3);
    for (int c = 0; c < 3; c++) {
        EXPECT_STREQ(chains[c].name, expected[c].name);
        ASSERT_EQ(chains[c].nodeCount, (int)expected[c].steps.size());
        for (int k = 0; k < chains[c].nodeCount; k++) {
            const ChainNode* n = &chains[c].nodes[k];
            EXPECT_STREQ(n->name, expected[c].steps[k].first);
            EXPECT_EQ(n->lvl, expected[c].steps[k].second);
            // A default chain is a straight line: step 0 waits on nothing and step k on step k - 1
            // alone.
            EXPECT_EQ(n->parentCount, k > 0 ? 1 : 0);
            if (k > 0) {
                EXPECT_EQ(n->parents[0], k - 1);
            }
            EXPECT_EQ(n->rewards.rewardCount, 0);
            EXPECT_FALSE(n->done);
            EXPECT_GT(strlen(n->desc), 20u);
        }
    }
    std::string chainFile = ReadFile(CHAIN_PATH);
    EXPECT_EQ(chainFile.rfind("# Morvanth Chain Quests\nCHAIN\nname=The Road to Cindergate\nNODE\n", 0), 0u);
    EXPECT_EQ(CountLines(chainFile, "ENDCHAIN"), 3);
    // Five, four and five steps.
    EXPECT_EQ(CountLines(chainFile, "NODE"), 14);

    struct { const char* title; int level; const char* item; } story[] = {
        {"The Tithe That Wouldn't Burn", 8, "Leather Helmet"}, {"Letters from Cindergate", 12, nullptr},
        {"The Last Bellwright", 18, "Iron Chestplate"},        {"Ashenwood's Quiet Names", 22, nullptr},
        {"A Light on Stormpeak", 30, "Golden Helmet"},         {"What the Depths Remember", 38, nullptr},
    };
    ASSERT_EQ(questCount, 6);
    for (int i = 0; i < 6; i++) {
        const Quest* q = &quests[i];
        EXPECT_STREQ(q->name, story[i].title);
        EXPECT_EQ(q->type, 1);
        EXPECT_EQ(q->lvl, story[i].level);
        EXPECT_EQ(q->diff, DifficultyForLevel(story[i].level));
        EXPECT_FALSE(q->done);
        EXPECT_FALSE(q->gen);
        EXPECT_EQ(q->objs, 0);
        EXPECT_GT(strlen(q->desc), 60u);
        EXPECT_EQ(q->rewards.rewardCount, story[i].item ? 1 : 0);
        if (story[i].item) {
            EXPECT_STREQ(q->rewards.rewardName[0], story[i].item);
            EXPECT_EQ(q->rewards.rewardAmt[0], 1);
        }
    }
    std::string journal = ReadFile(QUEST_FILE);
    EXPECT_EQ(CountLines(journal, "QUEST"), 6);
    EXPECT_NE(journal.find("QUEST\nname=The Last Bellwright\n"), std::string::npos);
    EXPECT_NE(journal.find("ritems=1\nr0=Golden Helmet\nra0=1\n---\n"), std::string::npos);
}

TEST_F(TreeTest, EachDefaultComesBackOnItsOwnEmptinessTest)
{
    // A journal with one story quest (and none of the six), one chain and one tree.
    WriteFile(QUEST_FILE, "# Morvanth Quest Journal\nQUEST\nname=My Own Story\ntype=1\n---\n"
                          "QUEST\nname=A Chore\ntype=0\n---\n");
    WriteFile(CHAIN_PATH, "# Morvanth Chain Quests\nCHAIN\nname=Mine\nNODE\nname=a\n---\nENDCHAIN\n");
    WriteFile(TREE_PATH, sampleTree);
    std::string q = ReadFile(QUEST_FILE), c = ReadFile(CHAIN_PATH);
    LoadAll();
    // One quest of type 1 is enough to keep the six stories out, whatever its name.
    EXPECT_EQ(questCount, 2);
    EXPECT_EQ(chainCount, 1);
    EXPECT_EQ(treeCount, 2);
    EXPECT_EQ(ReadFile(QUEST_FILE), q);
    EXPECT_EQ(ReadFile(CHAIN_PATH), c);
    EXPECT_EQ(ReadFile(TREE_PATH), sampleTree);

    // Regular quests only: the six stories come after them. Files that were read
    // but hold no chain or tree get the defaults again.
    WriteFile(QUEST_FILE, "# Morvanth Quest Journal\nQUEST\nname=A Chore\ntype=0\n---\n");
    // A file with just its heading was read but holds no record, so it counts as empty.
    WriteFile(CHAIN_PATH, "# Morvanth Chain Quests\n");
    WriteFile(TREE_PATH, "# Morvanth Tree Quests\n");
    // Loading replaces what is in memory: the two quests of the first load are gone, leaving 1
    // chore + 6 stories = 7.
    LoadAll();
    ASSERT_EQ(questCount, 7);
    EXPECT_STREQ(quests[0].name, "A Chore");
    EXPECT_STREQ(quests[1].name, "The Tithe That Wouldn't Burn");
    EXPECT_EQ(StoryCount(), 6);
    EXPECT_EQ(chainCount, 3);
    EXPECT_EQ(treeCount, 1);
}

TEST_F(TreeTest, AFullJournalGetsNoStories)
{
    // Setting the count alone is enough to make the journal look full; the slots below it stay
    // zeroed.
    questCount = QUEST_MAX;
    EXPECT_FALSE(QuestSeedStoryDefaults());
    questCount = QUEST_MAX - 2;
    // With two free slots the first two stories go in and the other four are left out. The result
    // is true because something was added.
    EXPECT_TRUE(QuestSeedStoryDefaults());
    EXPECT_EQ(questCount, QUEST_MAX);
    EXPECT_STREQ(quests[QUEST_MAX - 1].name, "Letters from Cindergate");
}

TEST_F(TreeTest, UnreadableFilesAreNeitherSeededNorWritten)
{
    for (const char* path : {QUEST_FILE, CHAIN_PATH, TREE_PATH}) {
        SCOPED_TRACE(path);
        ClearQuestState();
        // Cleared in each round, so that the warning count below covers this path alone.
        HeadlessClearLog();
        for (const char* other : {QUEST_FILE, CHAIN_PATH, TREE_PATH}) {
            std::string cmd = std::string("rm -rf '") + other + "'";
            // The round before left a directory at one of these paths, so the removal has to be
            // recursive.
            ASSERT_EQ(system(cmd.c_str()), 0);
        }
        // A directory cannot be read as a file even by root, whom plain permission bits would not
        // stop.
        ASSERT_EQ(mkdir(path, 0755), 0);   // there, but no file to read
        LoadAll();
        struct stat st;
        ASSERT_EQ(stat(path, &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        int warnings = 0;
        for (int i = 0; i < HeadlessLogCount(); i++)
            warnings += strstr(HeadlessLogLine(i), "Could not read") != nullptr;
        EXPECT_EQ(warnings, 1);
        // The other two are seeded as usual.
        EXPECT_EQ(questCount, strcmp(path, QUEST_FILE) == 0 ? 0 : 6);
        EXPECT_EQ(chainCount, strcmp(path, CHAIN_PATH) == 0 ? 0 : 3);
        EXPECT_EQ(treeCount, strcmp(path, TREE_PATH) == 0 ? 0 : 1);
    }
    // A tree added in that run is kept in memory but never written over the file.
    ResetNotif();
    // The last round made TREE_PATH the unreadable one, and this part depends on that: moving
    // TREE_PATH from the end of the list would break it.
    EXPECT_GE(TreeCreate("New", "Root", "", 1, 0, 0, nullptr, 0), 0);
    EXPECT_FALSE(TreeSave());
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save tree quests!");
}

// ---- First start through the shell ----

class TreeShellTest : public ShellTest {
protected:
    void TearDown() override
    {
        ShellTest::TearDown();
        ClearQuestState();
    }
};

TEST_F(TreeShellTest, FirstStartSeedsAndASecondStartChangesNoByte)
{
    Start();
    Frame(2);
    // Stopping first means the files are compared with anything written on the way out included.
    Stop();
    std::string journal = ReadFile(QUEST_FILE), chainFile = ReadFile(CHAIN_PATH), treeFile = ReadFile(TREE_PATH);
    EXPECT_EQ(CountLines(journal, "QUEST"), 6);
    EXPECT_EQ(CountLines(journal, "type=1"), 6);
    EXPECT_EQ(CountLines(chainFile, "CHAIN"), 3);
    EXPECT_EQ(CountLines(treeFile, "TREE"), 1);
    EXPECT_EQ(CountLines(treeFile, "NODE"), 38);
    EXPECT_EQ(CountLines(treeFile, "done=0"), 38);

    // The arrays are not cleared between the runs, so unchanged counts also show that a start
    // replaces the records and does not add to them.
    Start();
    Frame(2);
    EXPECT_EQ(questCount, 6);
    EXPECT_EQ(chainCount, 3);
    EXPECT_EQ(treeCount, 1);
    Stop();
    EXPECT_EQ(ReadFile(QUEST_FILE), journal);
    EXPECT_EQ(ReadFile(CHAIN_PATH), chainFile);
    EXPECT_EQ(ReadFile(TREE_PATH), treeFile);
}

TEST_F(TreeShellTest, AJournalWithAStoryQuestGetsNoneOfTheSix)
{
    WriteFile(QUEST_FILE, "# Morvanth Quest Journal\nQUEST\nname=Ours\ndesc=\ncp=0\nxp=0\ndone=0\ntype=1\n---\n");
    Start();
    EXPECT_EQ(questCount, 1);
    EXPECT_STREQ(quests[0].name, "Ours");
    // The journal's own story affects the journal only; chains and trees have no file yet and are
    // seeded.
    EXPECT_EQ(chainCount, 3);
    EXPECT_EQ(treeCount, 1);
}

}  // namespace
