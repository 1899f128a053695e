// The built-in story quests, chains and tree written on a first start, and the
// rules for when each comes back.
#include <string.h>
#include "raylib.h"
#include "common.h"
#include "quest_gen.h"
#include "quest_journal.h"
#include "quest_trees.h"

// ---- Story quests ----

struct StorySeed {
    const char* title;
    // The only number a story quest is seeded with: difficulty, cp and xp are all worked out from
    // it, so changing it also changes the rewards.
    int level;
    const char* item;                                // nullptr: none
    // Becomes the quest's description; the copy is bounded by the size of Quest::desc, so a longer
    // text needs checking against that buffer.
    const char* hook;
};

// Appended to the register from top to bottom. When room runs out, the rows at the end are the
// ones left out.
static const StorySeed storySeeds[] = {
    {"The Tithe That Wouldn't Burn", 8, "Leather Helmet",
     "The Halcyon Tithehouse put its grain-tithe to the torch at dawn, as the old law asks, and the sacks "
     "would not catch. The tithe-reeve wants to know who soaked them, and why the ash smells of the Red Silo."},
    {"Letters from Cindergate", 12, nullptr,
     "A courier rode in from Cindergate with a satchel of sealed letters and no memory of who gave them to "
     "him. Every seal shows a bell with its clapper missing. Deliver them, or open them."},
    {"The Last Bellwright", 18, "Iron Chestplate",
     "Only one smith in Morvanth still knows how to tune a tithe-bell, and she left Bellwright's Forge three "
     "nights ago with her hammer and nothing else. Find her before the Nine-Bell Granary rings wrong."},
    {"Ashenwood's Quiet Names", 22, nullptr,
     "Rangers at the Border Stones say the memory trees have stopped whispering the names of the dead. A "
     "forest that forgets is a forest that lets things through. Walk the Memory Grove and learn what "
     "silenced it."},
    {"A Light on Stormpeak", 30, "Golden Helmet",
     "The Stormpeak Beacon burns again, though its keeper drowned ten winters past. Ships steer by it and "
     "break on Barnacle Reef. Climb the stair and put out whatever lit it."},
    {"What the Depths Remember", 38, nullptr,
     "Miners in Gloomvein swear the Heartchamber hums the tune of the granary bells. Something was buried "
     "down there with the first oath, and it is waking."},
};

// Adds the whole story set when the register holds no quest of type 1, and returns true only if at
// least one was added. Quests of other types don't stop it, so the set comes back once the last
// type 1 quest is gone, even if the rest of the register is full of other quests.
bool QuestSeedStoryDefaults(void)
{
    // One remaining type 1 quest is enough to stop the seeding, whatever its title. Deleting five
    // of the six seeds therefore brings none of them back, and a second call after a successful
    // one adds no duplicates.
    for (int i = 0; i < questCount; i++)
        if (quests[i].type == 1) return false;
    if (QuestFileLocked()) return false;  // never loaded: seeding would replace it
    int added = 0;
    for (const StorySeed& s : storySeeds) {
        Quest* q = QuestAppend();
        // A null result ends the loop instead of skipping a row; the quests appended so far stay
        // and are saved below.
        if (!q) break;
        safe_strncpy(q->name, s.title, sizeof q->name);
        safe_strncpy(q->desc, s.hook, sizeof q->desc);
        q->type = 1;
        q->lvl = s.level;
        // Must be set before the rewards, because the next call reads q->diff together with the
        // level and writes cp and xp through the pointers.
        q->diff = DifficultyForLevel(s.level);
        CalculateGeneratedRewards(q->diff, s.level, &q->cp, &q->xp);
        // Seeds without an item, such as "Letters from Cindergate", leave the reward slots as
        // QuestAppend returned them. With an item, slot 0 gets the name and an amount of 1, and
        // rewardCount has to become 1 to match the one filled slot.
        if (s.item) {
            safe_strncpy(q->rewards.rewardName[0], s.item, REWARD_NAME_CAP);
            q->rewards.rewardAmt[0] = 1;
            q->rewards.rewardCount = 1;
        }
        added++;
    }
    // One save for the whole batch, skipped when nothing was appended, so a failed first append
    // leaves the file alone and reports false.
    if (added > 0) QuestSave();
    return added > 0;
}

// ---- Chains ----

struct StepSeed {
    const char* title;
    // Sets the step's level and is the sole input to its suggested cp and xp.
    int level;
    const char* task;
};

// One chain with its steps in playing order. Aggregate initialisation zeroes the unused entries of
// steps, so their title and task are null.
struct ChainSeed {
    const char* name;
    // Has to equal the number of rows written below it and can't exceed 5 or CHAIN_NODE_MAX.
    // "Miller's Debt" says 4 and leaves steps[4] empty; a 5 there would pass that entry's null
    // title to the copy, while a 3 would silently drop the last step.
    int stepCount;
    StepSeed steps[5];
};

static const ChainSeed chainSeeds[] = {
    {"The Road to Cindergate", 5, {
        {"Dust on the Tithe Road", 6,
         "Ride the Tithe Road to Hayward Crossing and find out why the grain carts stopped coming. Look for "
         "wheel ruts that leave the road."},
        {"Oxblood Ford", 9,
         "The ford ran red the night the carts vanished. Search the shallows at Oxblood Ford and drive off "
         "whatever waits under the water."},
        {"The Red Silo Watch", 12,
         "Stand a night watch on the Red Silo, where the missing grain was last seen. Count who comes and "
         "goes, and stop the one who carries a bell."},
        {"Cindergate Gate-Tax", 15,
         "The gate-wardens of Cindergate charge a toll no ledger records. Pay it, haggle it down or break "
         "it, but get inside the walls."},
        {"Audience at the Marches", 18,
         "Bring what you found before the Lord of the Marches. Speak plainly; he has hanged couriers for "
         "less."},
    }},
    {"Miller's Debt", 4, {
        {"The Still Mill", 5,
         "The Old Mill at Millbrook has not turned in a week, and the miller will not say why. Find out what "
         "jams the wheel."},
        {"A Sack of Old Grain", 8,
         "The miller owes a debt in grain he never ground. Find the sack he hid at Gleaner's Rest before his "
         "creditors do."},
        {"Brackenwold Due", 11,
         "Carry the debt to Brackenwold and settle it with the reeve. He will ask for more than grain."},
        {"The Last Turn of the Wheel", 14,
         "Return to the mill with the debt paid and free the wheel. Whatever holds it now must be made to "
         "let go."},
    }},
    {"Salt Covenant", 5, {
        {"Tar on the Hands", 10,
         "Dockhands at Tarpit Cove wake with tar on their hands and no memory of the night. Learn who hires "
         "them after dark."},
        {"Wreck at Low Tide", 13,
         "A salt barge broke up on the Low Tide Flats with a hold full of something that was not salt. Dive "
         "the wreck before the tide returns."},
        {"The Hidden Measure", 16,
         "The smugglers weigh their cargo with a false measure kept at the Brine Tavern. Steal it, and the "
         "covenant's accounts fall open."},
        {"Stormpeak Stair", 19,
         "The covenant meets at the top of the Stormpeak Stair while the beacon is dark. Climb it in the "
         "storm and do not be seen."},
        {"The Covenant Spoken", 22,
         "Stand before the salt covenant and make them speak its terms aloud. An oath spoken can be broken."},
    }},
};

// Creates all the built-in chains, but only in an empty register: a single chain of any name,
// built-in or not, stops it. The defaults return only after every chain has been removed.
bool ChainSeedDefaults(void)
{
    if (chainCount > 0 || ChainFileLocked()) return false;
    for (const ChainSeed& seed : chainSeeds) {
        // A fresh buffer for each chain, cleared because only name, desc, lvl, cp and xp are
        // filled in below. Without the memset the other fields, and the entries past stepCount,
        // would hold indeterminate values.
        StagedStep staged[CHAIN_NODE_MAX];
        memset(staged, 0, sizeof staged);
        for (int k = 0; k < seed.stepCount; k++) {
            safe_strncpy(staged[k].name, seed.steps[k].title, sizeof staged[k].name);
            safe_strncpy(staged[k].desc, seed.steps[k].task, sizeof staged[k].desc);
            staged[k].lvl = seed.steps[k].level;
            ChainSuggestRewards(staged[k].lvl, &staged[k].cp, &staged[k].xp);
        }
        // Takes just the first stepCount entries of staged, whose array order is the order of the
        // steps.
        ChainCreateLinear(seed.name, staged, seed.stepCount);
    }
    // Runs once after all chains exist, so the file is written a single time.
    ChainSave();
    return true;
}

// ---- The tree ----

struct BranchSeed {
    const char* title;
    int level;
    // Each entry is the position of an earlier row in branchSeeds. The -1 is needed whenever slots
    // are left over, because unlisted slots are initialised to 0, and 0 is a real parent: the
    // first row.
    int parents[STEP_PARENTS];                       // the list ends at the first -1
    // Reward item, or nullptr for none; it is handed to TreeAdd as it stands.
    const char* item;
    const char* clue;
};

static const char* const DEFAULT_TREE_NAME = "The Nine-Bell Oath";

// Row order is part of the data: a row's position is the number its children use, and parents must
// come before children because nodes are added top to bottom. Inserting or removing a row shifts
// every later position, so all parent numbers from there on need changing. For example, "The
// Eighth Bell Still Rings" is row 6 and lists 4 and 5, "Tithehouse Ledgers" and "Brackenwold
// Militia".
static const BranchSeed branchSeeds[] = {
    {"The Silent Peal", 4, {-1}, nullptr,
     "Nine bells hang over the Nine-Bell Granary, and this morning none of them rang. Find out who tied "
     "their tongues."},
    {"Gleaners at Golden Fields", 5, {0, -1}, nullptr,
     "The gleaners heard a bell out in the wheat the night the granary fell silent. Ask them where."},
    {"Scarecrow Saints", 6, {1, -1}, nullptr,
     "Someone has dressed the scarecrows of Scarecrow Hill in bellwrights' aprons. Take one down and see "
     "what it hides."},
    {"Nightwatch on the Red Silo", 7, {1, -1}, "Leather Boots",
     "Lanterns move on the Red Silo after curfew. Keep watch until dawn."},
    {"Tithehouse Ledgers", 8, {3, -1}, nullptr,
     "The Halcyon Tithehouse keeps a ledger of every bell ever cast. One page has been cut out."},
    {"Brackenwold Militia", 10, {2, -1}, nullptr,
     "The Brackenwold militia marched out to guard the bells and came back one man short. Find him."},
    {"The Eighth Bell Still Rings", 12, {4, 5, -1}, "Chainmail Helmet",
     "Far from the granary, one bell still rings at midnight. Follow the sound."},
    {"Cindergate Toll", 6, {0, -1}, nullptr,
     "The gate of Cindergate takes its toll in bell-bronze. Learn who collects it."},
    {"Smuggler's Measure", 7, {7, -1}, nullptr,
     "Bronze leaves Cindergate in grain sacks weighed with a false measure. Find the scales."},
    {"Letters from the Tithehouse", 9, {7, -1}, nullptr,
     "Letters signed by the tithe-reeve reach Cindergate, though the reeve cannot write. Find the hand "
     "that writes them."},
    {"Roadside Inn Rumors", 10, {9, -1}, nullptr,
     "At the Roadside Inn they say a bellwright drinks there every night and never pays. Buy her a drink."},
    {"Crownvale Audience", 13, {10, -1}, nullptr,
     "The crown's steward in Crownvale will hear you, but only with proof. Bring the letters."},
    {"The Missing Bellwright", 15, {8, 11, -1}, "Iron Chestplate",
     "The last bellwright has left her forge with the mould of the ninth bell. Find her before the crown "
     "does."},
    {"Ashenwood Border Stones", 8, {0, -1}, nullptr,
     "The border stones of Ashenwood have been turned to face inward. Turn them back and listen."},
    {"Hunter's Mark", 10, {13, -1}, nullptr,
     "Hunters mark their trails with notched bells. Someone has notched one trail too many."},
    {"Names in the Burnt Bark", 12, {13, -1}, nullptr,
     "Names are burnt into the bark of the memory trees. One of them is yours."},
    {"Shade of the Memory Trees", 14, {15, -1}, nullptr,
     "In the shade of the oldest tree a ghost recites the oath of the nine bells, one line short."},
    {"Descent into Gloomvein", 16, {14, 16, -1}, nullptr,
     "The missing line was carved in the mines below. Go down into Gloomvein."},
    {"The Dead Shift", 18, {17, -1}, "Golden Helmet",
     "The miners who carved it still work the dead shift, long after they died. Relieve them."},
    {"Stormcoast Salt Road", 10, {0, -1}, nullptr,
     "Bell-bronze travels the Salt Road down to the coast. Follow the carts."},
    {"Wreck-Diver's Claim", 12, {19, -1}, "Golden Boots",
     "A wreck-diver swears a bell lies in the hull off Wreck Point. Dive with her."},
    {"Tar and Wreckage", 14, {19, -1}, nullptr,
     "The wreckage in Tarpit Cove is too fresh for any storm to explain. Read the tar."},
    {"Starfall Flotsam", 16, {21, -1}, nullptr,
     "Flotsam washes up at Starfall stamped with the granary's seal. Gather it before the gulls do."},
    {"Archipelago Signal", 18, {20, 22, -1}, nullptr,
     "Someone signals from the islands with a lantern and a bell. Answer it."},
    {"A Light on Stormpeak", 20, {23, -1}, "Golden Chestplate",
     "The signal is answered from the Stormpeak Beacon. Climb to it."},
    {"The Ninth Bell's Name", 22, {6, 12, -1}, nullptr,
     "The farm bells and the city letters agree on one name for the ninth bell. Speak it to no one yet."},
    {"What the Woods Will Not Say", 22, {18, 24, -1}, nullptr,
     "The forest and the sea keep the same secret. Make the memory trees say it."},
    {"The Oath's First Witness", 25, {25, 26, -1}, nullptr,
     "The oath of the nine bells needs a living witness. The first still lives, and hides."},
    {"Emberfall Vigil", 28, {27, -1}, nullptr,
     "Keep vigil over Emberfall for three nights while the witness sleeps."},
    {"Nine Gallows, Nine Bells", 30, {28, -1}, nullptr,
     "Nine gallows stand where the bells were first hung. Learn whom they were built for."},
    {"Frostmere Pilgrimage", 30, {27, -1}, nullptr,
     "The second witness went north to Frostmere and never came back. Follow the pilgrim road."},
    {"Ice on the Crown", 32, {30, -1}, "Diamond Helmet",
     "The witness froze with the crown's seal in her hand. Thaw it free."},
    {"Gloomvein Heartchamber", 32, {27, -1}, nullptr,
     "The third witness is no person but the Heartchamber itself. Go down and hear it."},
    {"The Last Ledger", 34, {32, -1}, nullptr,
     "The last ledger of the tithehouse lies in the Heartchamber, written in bronze."},
    {"Crownvale Conclave", 28, {27, -1}, nullptr,
     "The conclave at Crownvale will hear the oath's case. Argue it well."},
    {"The Silent Choir", 36, {29, 31, -1}, nullptr,
     "The hanged and the frozen sing together, without a sound. Learn their song."},
    {"Four Witnesses", 36, {33, 34, 29, 31}, nullptr,
     "Bring the ledger, the conclave's word, the gallows and the crown together. Four witnesses make an "
     "oath."},
    {"The Oath Remade", 40, {35, 36, -1}, "Netherite Chestplate",
     "Ring the nine bells in their true order and speak the oath anew."},
};

// Builds the one built-in tree when no tree exists at all; any other tree, whatever its name,
// keeps it from returning.
bool TreeSeedDefaults(void)
{
    if (treeCount > 0 || TreeFileLocked()) return false;
    // treeCount is 0 here, so the tree takes slot 0. The slot is cleared next, since it may still
    // hold data from a tree that was there before.
    Tree* tree = &trees[treeCount++];
    memset(tree, 0, sizeof *tree);
    safe_strncpy(tree->name, DEFAULT_TREE_NAME, sizeof tree->name);
    for (const BranchSeed& b : branchSeeds) {
        // Counts the parents up to the first -1. The bound on STEP_PARENTS ends the scan for a row
        // with no -1, such as "Four Witnesses", which lists 33, 34, 29 and 31. A root row starts
        // with -1, counts 0 and passes -1 for both parents.
        int count = 0;
        while (count < STEP_PARENTS && b.parents[count] >= 0) count++;
        int i = TreeAdd(tree, b.title, b.clue, b.level, count > 0 ? b.parents[0] : -1,
                        count > 1 ? b.parents[1] : -1, b.item);
        // Stopping is what keeps the numbering right: skipping one row and going on would give
        // later nodes lower positions than their children's parent numbers expect. The nodes
        // already added are kept and saved.
        if (i < 0) break;
        // TreeAdd takes two parents; the rest are appended.
        TreeNode* n = &tree->nodes[i];
        // For "Four Witnesses" count is 4: TreeAdd received 33 and 34, and this loop adds 29 at j
        // = 2 and 31 at j = 3. The parentCount test keeps the writes inside the array.
        for (int j = 2; j < count && n->parentCount < STEP_PARENTS; j++) n->parents[n->parentCount++] = b.parents[j];
    }
    // Has to follow the loop, because the parents appended there were written straight into the
    // nodes, and the child links must take them into account before the tree is saved.
    TreeRebuildChildren(tree);
    TreeSave();
    return true;
}
