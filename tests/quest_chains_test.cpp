// Chain quests: the step rules (unlocking, completing, reopening, deleting,
// adding), the file's exact layout, round trips and damaged files.
#include <errno.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "test_support.h"
#include "common.h"
#include "quest_chains.h"
#include "quest_journal.h"
#include "quest_gen.h"

namespace {

// Fixture for the register tests. The chains live in globals, so each test starts from an empty
// register and TearDown wipes it again; a test that left chains behind would shift the indices the
// next one expects.
class ChainTest : public TempDirTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come before ChainLoad, which must find no chain file. A file left
        // in reach here would fill the register, and the first BuildChain would no longer return
        // 0.
        TempDirTest::SetUp();
        ChainLoad();  // nothing there: an empty register that may be written
        // Pending rewards are global too. The reward tests compare exact sums, so anything booked
        // earlier has to be dropped first.
        QuestResetRewardDelta();
        ResetNotif();
        HeadlessClearLog();
    }
    void TearDown() override
    {
        // Clears the contents as well as the count, because creating a chain reuses these slots.
        memset(chains, 0, sizeof chains);
        chainCount = 0;
        chainView = -1;
        QuestResetRewardDelta();
        TempDirTest::TearDown();
    }
};

// "a: b*:0 c:0,1": the steps as StepWords.
int BuildChain(const char* name, const std::string& steps)
{
    int c = ChainCreateLinear(name, nullptr, 0);
    if (c < 0) return c;
    for (const StepWord& w : StepWords(steps)) {
        std::vector<int> parents;
        for (size_t p = 0; p < w.parents.size();) {
            size_t comma = w.parents.find(',', p);
            if (comma == std::string::npos) comma = w.parents.size();
            parents.push_back(ParseIntOr(w.parents.substr(p, comma - p).c_str(), INT_MIN, INT_MAX, 0));
            p = comma + 1;
        }
        int i = ChainAddStep(&chains[c], w.name.c_str(), "", 10, 20, 5, nullptr, 0, parents.data(),
                             (int)parents.size());
        if (i >= 0) chains[c].nodes[i].done = w.done;
    }
    return c;
}

// Writes a chain back in the notation BuildChain reads, so a test can compare the whole structure
// as one string. Parents appear in stored order, unsorted, which lets tests check the order too.
// Levels, rewards and child lists are not shown.
std::string Describe(const Chain* chain)
{
    std::string s;
    for (int i = 0; i < chain->nodeCount; i++) {
        const ChainNode* n = &chain->nodes[i];
        if (i) s += ' ';
        s += n->name;
        if (n->done) s += '*';
        s += ':';
        for (int j = 0; j < n->parentCount; j++) s += (j ? "," : "") + std::to_string(n->parents[j]);
    }
    return s;
}

// Lists a step's stored children in order. Describe shows parents only, so this is how the tests
// see the opposite direction, which has its own limit of six.
std::string Children(const Chain* chain, int index)
{
    std::string s;
    const ChainNode* n = &chain->nodes[index];
    for (int j = 0; j < n->childCount; j++) s += (j ? "," : "") + std::to_string(n->children[j]);
    return s;
}

// One rule: build the chain from before, run action on it, and compare the result with after. Both
// strings use the BuildChain notation and must be spelled exactly as Describe prints them.
struct RuleCase {
    const char* what;
    const char* before;
    // A plain function pointer, so the lambdas in the table cannot capture anything. They address
    // the chain as index 0, where RulesTable builds it.
    void (*action)(Chain* chain);
    const char* after;
};

// Indices count from 0 in the before string. In the diamond row, deleting b also takes d, although
// d has c as a second parent; e is untouched. In the last row r is 0, a to g are 1 to 7 and h is 8
// with parent 7. The child list of r ends at f, so the branch leaves g and h, which become steps 0
// and 1.
const RuleCase ruleCases[] = {
    {"completing a locked step is refused", "a: b:0",
     [](Chain*) { EXPECT_EQ(ChainToggleStep(0, 1), STEP_REFUSED); }, "a: b:0"},
    {"completing an unlocked step", "a*: b:0",
     [](Chain*) { EXPECT_EQ(ChainToggleStep(0, 1), STEP_COMPLETED); }, "a*: b*:0"},
    {"reopening a parent leaves its done dependants done", "a*: b*:0 c*:1",
     [](Chain* c) {
         // Reopening does not cascade: b stays done while it counts as locked, because being
         // unlocked depends on the parents and not on the step's own flag.
         EXPECT_EQ(ChainToggleStep(0, 0), STEP_REOPENED);
         EXPECT_FALSE(ChainStepUnlocked(c, 1));
     },
     "a: b*:0 c*:1"},
    {"a done step that is locked can be reopened but not completed again", "a: b*:0",
     [](Chain*) {
         // Reopening does not ask whether the step is unlocked, but completing does. The same call
         // therefore succeeds once and is then refused, as parent a is still open.
         EXPECT_EQ(ChainToggleStep(0, 1), STEP_REOPENED);
         EXPECT_EQ(ChainToggleStep(0, 1), STEP_REFUSED);
     },
     "a: b:0"},
    {"deleting a step renumbers the later parents", "a: b:0 c:0,1 d:2",
     [](Chain* c) { ChainDeleteNode(c, 1); }, "a: c:0 d:1"},
    {"a step whose only parent is deleted has none", "a: b:0 c:1",
     [](Chain* c) {
         // After the deletion the former c sits at index 1, so the next check looks at c. With no
         // parents left, nothing keeps it locked.
         ChainDeleteNode(c, 1);
         EXPECT_TRUE(ChainStepUnlocked(c, 1));
     },
     "a: c:"},
    {"deleting a branch takes the descendants", "a: b:0 c:1", [](Chain* c) { ChainDeleteBranch(c, 1); }, "a:"},
    {"a branch through a diamond", "a: b:0 c:0 d:1,2 e:", [](Chain* c) { ChainDeleteBranch(c, 1); },
     "a: c:0 e:"},
    {"a seventh dependant is not in the branch", "r: a:0 b:0 c:0 d:0 e:0 f:0 g:0 h:7",
     [](Chain* c) { ChainDeleteBranch(c, 0); }, "g: h:0"},
};

TEST_F(ChainTest, RulesTable)
{
    for (const RuleCase& rc : ruleCases) {
        SCOPED_TRACE(rc.what);
        // Makes every row build into slot 0 again, which the actions and the checks below rely on.
        chainCount = 0;
        ASSERT_EQ(BuildChain("Rules", rc.before), 0);
        // Confirms the starting state before acting, so a failure here points at the notation or
        // the set-up rather than at the rule.
        ASSERT_EQ(Describe(&chains[0]), rc.before);
        rc.action(&chains[0]);
        EXPECT_EQ(Describe(&chains[0]), rc.after);
        // The child lists always follow the parents.
        for (int i = 0; i < chains[0].nodeCount; i++)
            for (int j = 0; j < chains[0].nodes[i].childCount; j++) {
                int child = chains[0].nodes[i].children[j];
                // A child always has a higher index than its parent. That order is what rules out
                // cycles, and deletions must keep it when they renumber.
                ASSERT_GT(child, i);
                const ChainNode* n = &chains[0].nodes[child];
                // Checked in one direction only: each listed child must name i as a parent. The
                // reverse need not hold, since a seventh dependant names its parent without being
                // listed there.
                bool listed = false;
                for (int k = 0; k < n->parentCount; k++) listed = listed || n->parents[k] == i;
                EXPECT_TRUE(listed) << "child " << child << " of " << i;
            }
    }
}

TEST_F(ChainTest, SeventhDependantUnlocksButIsNotAChild)
{
    // r is step 0 and its dependants a to g are 1 to 7. All seven keep r as parent, while the
    // child list of r stops at six, so g is missing from it.
    ASSERT_EQ(BuildChain("Wide", "r: a:0 b:0 c:0 d:0 e:0 f:0 g:0"), 0);
    const Chain* c = &chains[0];
    EXPECT_EQ(Children(c, 0), "1,2,3,4,5,6");
    EXPECT_FALSE(ChainStepUnlocked(c, 7));
    EXPECT_EQ(ChainToggleStep(0, 0), STEP_COMPLETED);
    // Unlocking reads the step's own parent list. If it walked the child list of r instead, step 7
    // would stay locked for good.
    EXPECT_TRUE(ChainStepUnlocked(c, 7));
    EXPECT_EQ(ChainToggleStep(0, 7), STEP_COMPLETED);
}

TEST_F(ChainTest, CompletingAndReopeningBookTheRewardsAndSave)
{
    // The rewards set below differ from step to step, so the sums show which ones were booked. The
    // negative CP on b tests that a step cannot charge the player.
    ASSERT_EQ(BuildChain("Pay", "a: b:0"), 0);
    chains[0].nodes[0].cp = 30;
    chains[0].nodes[0].xp = 50;
    chains[0].nodes[1].cp = -5;
    chains[0].nodes[1].xp = 120;
    long long cp = 0, xp = 0;

    EXPECT_EQ(ChainToggleStep(0, 0), STEP_COMPLETED);
    EXPECT_STREQ(NotifMessage(), "Quest completed!");
    EXPECT_EQ(ChainToggleStep(0, 1), STEP_COMPLETED);
    // Takes both completions at once: 30 + 0 CP and 50 + 120 XP. Taking also empties the counters,
    // which is why the next take shows the reopening alone.
    EXPECT_TRUE(QuestTakeRewardDelta(&cp, &xp));
    EXPECT_EQ(cp, 30);  // a negative CP pays nothing
    EXPECT_EQ(xp, 170);
    // The test never calls ChainSave, so this text comes from the toggle itself. The negative CP
    // is written as it stands; it is ignored only when paying.
    EXPECT_NE(ReadFile(CHAIN_PATH).find("name=b\ndesc=\ncp=-5\nxp=120\nlvl=5\ndone=1\nparents=0\n"),
              std::string::npos);

    EXPECT_EQ(ChainToggleStep(0, 1), STEP_REOPENED);
    EXPECT_STREQ(NotifMessage(), "Quest reopened.");
    EXPECT_TRUE(QuestTakeRewardDelta(&cp, &xp));
    // Reopening takes back what completing paid. The -5 paid nothing, so nothing is returned and
    // CP stays at 0 instead of rising by 5.
    EXPECT_EQ(cp, 0);
    EXPECT_EQ(xp, -120);
    EXPECT_NE(ReadFile(CHAIN_PATH).find("name=b\ndesc=\ncp=-5\nxp=120\nlvl=5\ndone=0\n"), std::string::npos);

    // Refused: nothing booked, nothing toasted.
    ResetNotif();
    // Step 1 was just reopened, so opening its parent as well leaves it both undone and locked,
    // the state in which completing is refused.
    chains[0].nodes[0].done = false;
    EXPECT_EQ(ChainToggleStep(0, 1), STEP_REFUSED);
    // The return value tells whether anything was pending; false here proves the refusal booked
    // nothing.
    EXPECT_FALSE(QuestTakeRewardDelta(&cp, &xp));
    EXPECT_STREQ(NotifMessage(), "");
    // Indices outside the register or the chain are refused like locked steps: chain 1 when only 0
    // exists, step 2 of two, and a negative chain.
    EXPECT_EQ(ChainToggleStep(1, 0), STEP_REFUSED);
    EXPECT_EQ(ChainToggleStep(0, 2), STEP_REFUSED);
    EXPECT_EQ(ChainToggleStep(-1, 0), STEP_REFUSED);
}

TEST_F(ChainTest, HugeRewardsSaturateThePendingCounters)
{
    ASSERT_EQ(BuildChain("Rich", "a: b: c:"), 0);
    for (int i = 0; i < 3; i++) chains[0].nodes[i].cp = chains[0].nodes[i].xp = INT_MAX;
    // Places both counters near a limit. The first INT_MAX brings CP to exactly LLONG_MAX and the
    // next two must be held there. XP starts at the bottom and climbs, so its sum stays exact.
    QuestBookReward(LLONG_MAX - INT_MAX, LLONG_MIN + 1);
    for (int i = 0; i < 3; i++) ChainToggleStep(0, i);
    long long cp = 0, xp = 0;
    QuestTakeRewardDelta(&cp, &xp);
    EXPECT_EQ(cp, LLONG_MAX);
    // 3LL makes the product 64-bit; 3 * INT_MAX would overflow int.
    EXPECT_EQ(xp, LLONG_MIN + 1 + 3LL * INT_MAX);

    // The take above emptied the counters, so this puts CP at the lower limit. All three steps are
    // done by now, so the same loop books negative amounts, which must stay at LLONG_MIN.
    QuestBookReward(LLONG_MIN, 0);
    for (int i = 0; i < 3; i++) ChainToggleStep(0, i);  // reopened: booked back
    QuestTakeRewardDelta(&cp, &xp);
    EXPECT_EQ(cp, LLONG_MIN);
}

TEST_F(ChainTest, ItemRewardIsGrantedOnCompletionOnly)
{
    ASSERT_EQ(BuildChain("Loot", "a:"), 0);
    StepSetItem(&chains[0].nodes[0], "Moon Pearl", 3);
    EXPECT_EQ(ChainToggleStep(0, 0), STEP_COMPLETED);
    // The grant's toast comes first; the confirmation replaces it.
    EXPECT_STREQ(NotifMessage(), "Quest completed!");
    // A step with an item writes its count, then a name line and an amount line for each slot,
    // before the closing "---".
    EXPECT_NE(ReadFile(CHAIN_PATH).find("parents=\nritems=1\nr0=Moon Pearl\nra0=3\n---\n"), std::string::npos);
    EXPECT_EQ(ChainToggleStep(0, 0), STEP_REOPENED);
    // The item stays defined on the step after reopening, so the step still has its reward.
    EXPECT_EQ(chains[0].nodes[0].rewards.rewardCount, 1);
}

TEST_F(ChainTest, DeletingTheLastStepRemovesTheChain)
{
    ASSERT_EQ(BuildChain("First", "a:"), 0);
    ASSERT_EQ(BuildChain("Second", "x: y:0"), 1);
    // Opens the chain that is about to vanish. "Second" then moves into slot 0, so leaving
    // chainView at 0 would show a different chain; it has to become -1.
    chainView = 0;
    ChainDeleteBranch(&chains[0], 0);
    // The delete calls only change the steps. This call must follow them: it drops a chain that
    // has become empty, closes its view and saves.
    ChainAfterDelete(0);
    ASSERT_EQ(chainCount, 1);
    EXPECT_STREQ(chains[0].name, "Second");
    EXPECT_EQ(Describe(&chains[0]), "x: y:0");
    EXPECT_EQ(chainView, -1);
    // Compares the whole file, so it pins the key order and the empty values, and proves that no
    // trace of "First" remains.
    EXPECT_EQ(ReadFile(CHAIN_PATH), "# Morvanth Chain Quests\nCHAIN\nname=Second\n"
                                    "NODE\nname=x\ndesc=\ncp=10\nxp=20\nlvl=5\ndone=0\nparents=\nritems=0\n---\n"
                                    "NODE\nname=y\ndesc=\ncp=10\nxp=20\nlvl=5\ndone=0\nparents=0\nritems=0\n---\n"
                                    "ENDCHAIN\n");

    // A chain that keeps steps stays, and is saved.
    chainView = 0;
    // Step x remains, so this time the chain, the open view and the slot all stay as they were.
    ChainDeleteNode(&chains[0], 1);
    ChainAfterDelete(0);
    EXPECT_EQ(chainCount, 1);
    EXPECT_EQ(chainView, 0);
    EXPECT_EQ(ReadFile(CHAIN_PATH).find("name=y"), std::string::npos);
}

TEST_F(ChainTest, AddingStepsAndChainsRefusesWhenFull)
{
    ASSERT_EQ(BuildChain("Full", ""), 0);
    Chain* c = &chains[0];
    for (int i = 0; i < CHAIN_NODE_MAX; i++) {
        int parent = i - 1;
        // The last argument, i > 0, serves as the parent count: step 0 passes none, so its parent
        // value of -1 is not used. Each later step hangs on the one before it.
        ASSERT_EQ(ChainAddStep(c, "s", "", 1, 1, 1, nullptr, 0, &parent, i > 0), i);
    }
    int parent = 0;
    // A full chain returns -1 and leaves the count alone, even though the parent is valid.
    EXPECT_EQ(ChainAddStep(c, "late", "", 1, 1, 1, nullptr, 0, &parent, 1), -1);
    EXPECT_EQ(c->nodeCount, CHAIN_NODE_MAX);

    // Starts at 1 because "Full" holds slot 0. Equal names are accepted, as a chain is identified
    // by its index.
    for (int i = 1; i < CHAIN_MAX; i++) ASSERT_EQ(ChainCreateLinear("more", nullptr, 0), i);
    EXPECT_EQ(ChainCreateLinear("too many", nullptr, 0), -1);
    EXPECT_EQ(chainCount, CHAIN_MAX);
}

TEST_F(ChainTest, AddStepKeepsOnlyRealEarlierParentsAndItsItem)
{
    ASSERT_EQ(BuildChain("Add", "a: b: c:"), 0);
    Chain* c = &chains[0];
    const int parents[] = {2, 3, -1, 2, 0, 1};   // 3 is the new step itself, -1 nothing, 2 twice
    // Six entries are passed, more than a step can hold. Unusable ones and repeats are dropped
    // before the limit counts: cutting off after the first four, 2, 3, -1 and 2, would leave only
    // parent 2 instead of 2,0,1.
    int i = ChainAddStep(c, "joined", "Meet at the ford.", 40, 60, 130, "Rope", 0, parents, 6);
    ASSERT_EQ(i, 3);
    EXPECT_EQ(Describe(c), "a: b: c: joined:2,0,1");
    // Adding a step also enters it in the child list of each parent it kept.
    EXPECT_EQ(Children(c, 0), "3");
    EXPECT_EQ(Children(c, 2), "3");
    // The requested level 130 is held at 100.
    EXPECT_EQ(c->nodes[3].lvl, 100);
    EXPECT_FALSE(c->nodes[3].done);
    EXPECT_EQ(c->nodes[3].rewards.rewardCount, 1);
    EXPECT_STREQ(c->nodes[3].rewards.rewardName[0], "Rope");
    // An amount of 0 together with an item name becomes 1.
    EXPECT_EQ(c->nodes[3].rewards.rewardAmt[0], 1);
    // An empty item name means no item, whatever the amount says.
    i = ChainAddStep(c, "plain", "", 0, 0, 0, "", 5, nullptr, 0);
    EXPECT_EQ(c->nodes[i].rewards.rewardCount, 0);
}

TEST_F(ChainTest, CreateLinearChainFromStagedSteps)
{
    // Zeroed, so steps 0 and 2 start with no rewards and empty descriptions.
    StagedStep staged[3] = {};
    const char* names[] = {"One", "Two", "Three"};
    for (int k = 0; k < 3; k++) {
        safe_strncpy(staged[k].name, names[k], sizeof staged[k].name);
        staged[k].lvl = 5 + 4 * k;
        staged[k].cp = 100 + k;
        staged[k].xp = 200 + k;
    }
    staged[1].rewards.rewardCount = 1;
    safe_strncpy(staged[1].rewards.rewardName[0], "Lamp", REWARD_NAME_CAP);
    staged[1].rewards.rewardAmt[0] = 2;
    // Longer than a chain name may be: of the 80 characters, 63 are kept.
    std::string longName(80, 'N');
    int c = ChainCreateLinear(longName.c_str(), staged, 3);
    ASSERT_EQ(c, 0);
    EXPECT_EQ(strlen(chains[c].name), 63u);
    // Staged steps carry no parents of their own. Creation links each one to the step before it,
    // which gives a single line.
    EXPECT_EQ(Describe(&chains[c]), "One: Two:0 Three:1");
    EXPECT_EQ(Children(&chains[c], 0), "1");
    EXPECT_EQ(chains[c].nodes[2].lvl, 13);
    EXPECT_EQ(chains[c].nodes[2].cp, 102);
    EXPECT_EQ(chains[c].nodes[1].rewards.rewardCount, 1);
    EXPECT_STREQ(chains[c].nodes[1].rewards.rewardName[0], "Lamp");
    EXPECT_EQ(chains[c].nodes[0].rewards.rewardCount, 0);
    // A chain is complete only when all its steps are done, so this is false until the loop below
    // marks the three of them.
    EXPECT_FALSE(ChainComplete(&chains[c]));
    for (int i = 0; i < 3; i++) chains[c].nodes[i].done = true;
    EXPECT_TRUE(ChainComplete(&chains[c]));
    EXPECT_EQ(ChainDoneCount(&chains[c]), 3);
}

TEST_F(ChainTest, SuggestedLevel)
{
    ASSERT_EQ(BuildChain("Lv", "a: b: c: d:"), 0);
    Chain* c = &chains[0];
    const int lv[] = {0, 12, 98, -30};
    // Written straight into the steps so that a negative level reaches the function.
    for (int i = 0; i < 4; i++) c->nodes[i].lvl = lv[i];
    struct Case { std::vector<int> parents; int level; } cases[] = {
        {{1}, 16},       // one parent: its level + 4
        {{0}, 4},
        {{2}, 100},      // capped
        {{3}, 0},        // a damaged negative level stays in range
        {{0, 1}, 16},    // several: the highest + 4
        {{0, 3}, 4},     // none above 0
        {{1, 2}, 100},
        {{}, 4},
        {{9}, 4},        // no such step
    };
    for (const Case& k : cases)
        EXPECT_EQ(ChainSuggestLevel(c, k.parents.data(), (int)k.parents.size()), k.level)
            << "parents " << k.parents.size();
    // Index 24 lies past the four steps here and is answered with false.
    EXPECT_EQ(ChainStepUnlocked(c, 24), false);
}

// Files made of the format's own lines in random order and with random numbers:
// whatever loads keeps every index inside its record.
TEST_F(ChainTest, ShuffledLinesNeverReachPastTheSteps)
{
    const char* const lines[] = {"CHAIN", "ENDCHAIN", "NODE", "---", "name=n", "desc=d", "cp=", "xp=", "lvl=",
                                 "done=", "parents=", "ritems=", "r", "ra", "# c", "", "parents=,"};
    unsigned seed = 12345;
    auto next = [&seed]() { seed = seed * 1103515245u + 12345u; return (int)((seed >> 16) & 0x7FFF); };
    for (int round = 0; round < 200; round++) {
        std::string text;
        int count = next() % 400;
        for (int k = 0; k < count; k++) {
            std::string line = lines[next() % (int)(sizeof lines / sizeof lines[0])];
            char last = line.empty() ? 0 : line.back();
            if (last == '=' || line == "r" || line == "ra") {
                if (line == "r" || line == "ra") line += std::to_string(next() % 5 - 1) + "=x";
                int parts = line == "parents=" ? 1 + next() % 6 : 1;
                for (int j = 0; j < parts; j++) line += (j ? "," : "") + std::to_string(next() % 60 - 20);
            }
            text += line + (next() % 7 == 0 ? "\r\n" : "\n");
        }
        WriteFile(CHAIN_PATH, text);
        ChainLoad();
        ASSERT_LE(chainCount, CHAIN_MAX);
        for (int c = 0; c < chainCount; c++) {
            Chain* chain = &chains[c];
            ASSERT_LE(chain->nodeCount, CHAIN_NODE_MAX);
            for (int i = 0; i < chain->nodeCount; i++) {
                const ChainNode* n = &chain->nodes[i];
                ASSERT_LE(n->parentCount, STEP_PARENTS);
                for (int j = 0; j < n->parentCount; j++)
                    ASSERT_TRUE(n->parents[j] >= 0 && n->parents[j] < chain->nodeCount);
                ASSERT_LE(n->childCount, CHAIN_CHILDREN);
                for (int j = 0; j < n->childCount; j++)
                    ASSERT_TRUE(n->children[j] >= 0 && n->children[j] < chain->nodeCount);
                ASSERT_TRUE(n->rewards.rewardCount >= 0 && n->rewards.rewardCount <= REWARD_SLOTS);
                ChainStepUnlocked(chain, i);
            }
            int parents[STEP_PARENTS] = {0, 1, 2, 3};
            ChainSuggestLevel(chain, parents, STEP_PARENTS);
            if (chain->nodeCount > 0) ChainDeleteBranch(chain, next() % chain->nodeCount);
            if (chain->nodeCount > 0) ChainDeleteNode(chain, next() % chain->nodeCount);
        }
    }
}

// ---- The file ----

const char* const sampleFile =
    "# Morvanth Chain Quests\n"
    "CHAIN\nname=The Lost Heir\n"
    "NODE\nname=Find the ring\ndesc=It fell in the well.\ncp=12\nxp=340\nlvl=5\ndone=1\nparents=\n"
    "ritems=2\nr0=Gold Ring\nra0=1\nr1=Herb\nra1=4\n---\n"
    "NODE\nname=Ask the smith\ndesc=\ncp=-3\nxp=0\nlvl=9\ndone=0\nparents=0\nritems=0\n---\n"
    "NODE\nname=Both\ndesc=a=b, c\ncp=1\nxp=2\nlvl=13\ndone=0\nparents=0,1\nritems=0\n---\n"
    "ENDCHAIN\n"
    "CHAIN\nname=Empty One\nENDCHAIN\n"
    "CHAIN\nname=Third\n"
    "NODE\nname=Only\ndesc=d\ncp=0\nxp=0\nlvl=0\ndone=0\nparents=\nritems=0\n---\n"
    "ENDCHAIN\n";

// The sample is already in the exact form that ChainSave writes, with the heading and every key in
// order. Any difference after a save therefore shows that the reader lost something or the writer
// changed its layout.
TEST_F(ChainTest, LoadSaveLoadIsByteIdentical)
{
    WriteFile(CHAIN_PATH, sampleFile);
    ChainLoad();
    ASSERT_EQ(chainCount, 3);
    EXPECT_STREQ(chains[0].name, "The Lost Heir");
    EXPECT_EQ(Describe(&chains[0]), "Find the ring*: Ask the smith:0 Both:0,1");
    // Only the first '=' separates key and value, so later ones and commas belong to the text.
    EXPECT_STREQ(chains[0].nodes[2].desc, "a=b, c");
    EXPECT_EQ(chains[0].nodes[1].cp, -3);
    EXPECT_EQ(chains[0].nodes[0].rewards.rewardCount, 2);
    EXPECT_EQ(chains[0].nodes[0].rewards.rewardAmt[1], 4);
    EXPECT_EQ(Children(&chains[0], 0), "1,2");
    // A chain without steps is kept on loading and on saving; it is removed only through a
    // deletion.
    EXPECT_EQ(chains[1].nodeCount, 0);
    ASSERT_TRUE(ChainSave());
    EXPECT_EQ(ReadFile(CHAIN_PATH), sampleFile);
    // Loads the program's own output and saves it again, so repeated sessions do not slowly alter
    // the file.
    ChainLoad();
    ASSERT_TRUE(ChainSave());
    EXPECT_EQ(ReadFile(CHAIN_PATH), sampleFile);
}

TEST_F(ChainTest, ReaderEdgeCases)
{
    WriteFile(CHAIN_PATH,
              "# Morvanth Chain Quests\r\n"
              "stray=1\r\n"
              "CHAIN\r\nname=Windows\r\n"
              "NODE\r\nname=A\r\ndone=2\r\nparents=\r\nritems=1\r\nr0=Salt\r\n---\r\n"
              "# a comment inside\r\n"
              "NODE\r\nname=B\r\ndone=1\r\nparents=0,\r\nunknown=7\r\n---\r\n"
              "NODE\r\nname=C\r\nparents=0,1,\r\nlvl=abc\r\ncp= 42\r\n---\r\n"
              "name=Renamed\r\n"        // no step is current: the chain's name
              "ENDCHAIN\r\n"
              "name=Nobody\r\n"         // outside any chain: ignored
              "NODE\r\nname=Orphan\r\n---\r\n");
    ChainLoad();
    // Neither the stray lines nor the orphan step after ENDCHAIN creates a chain.
    ASSERT_EQ(chainCount, 1);
    const Chain* c = &chains[0];
    EXPECT_STREQ(c->name, "Renamed");
    // The trailing commas in "0," and "0,1," add no extra parent 0, and the unknown key in B is
    // passed over. The carriage returns do not end up in the names.
    EXPECT_EQ(Describe(c), "A: B*:0 C:0,1");
    EXPECT_FALSE(c->nodes[0].done);                      // done=2 is not done
    EXPECT_EQ(c->nodes[0].rewards.rewardAmt[0], 0);      // no "ra0" line: counts as 1
    // Text that is no number gives 0, while a leading space before 42 is accepted.
    EXPECT_EQ(c->nodes[2].lvl, 0);
    EXPECT_EQ(c->nodes[2].cp, 42);
    ASSERT_TRUE(ChainSave());
    // The missing amount, 0 in memory, is written out as 1, so the saved file states it plainly.
    EXPECT_NE(ReadFile(CHAIN_PATH).find("parents=\nritems=1\nr0=Salt\nra0=1\n---\n"), std::string::npos);
}

// A step may wait on a later one, and a damaged file may close a cycle: kept as
// written, and every rule still ends.
const char* const forwardFile =
    "# Morvanth Chain Quests\n"
    "CHAIN\nname=Forward\n"
    "NODE\nname=Gate\ndesc=\ncp=1\nxp=2\nlvl=3\ndone=0\nparents=\nritems=0\n---\n"
    "NODE\nname=Both\ndesc=\ncp=1\nxp=2\nlvl=3\ndone=0\nparents=0,2\nritems=0\n---\n"
    "NODE\nname=Later\ndesc=\ncp=1\nxp=2\nlvl=3\ndone=0\nparents=0\nritems=0\n---\n"
    "ENDCHAIN\n"
    "CHAIN\nname=Loop\n"
    "NODE\nname=Hen\ndesc=\ncp=1\nxp=2\nlvl=3\ndone=0\nparents=1\nritems=0\n---\n"
    "NODE\nname=Egg\ndesc=\ncp=1\nxp=2\nlvl=3\ndone=0\nparents=0\nritems=0\n---\n"
    "ENDCHAIN\n";

TEST_F(ChainTest, LaterParentsAndACycleAreKeptAndEveryRuleEnds)
{
    WriteFile(CHAIN_PATH, forwardFile);
    ChainLoad();
    ASSERT_EQ(chainCount, 2);
    EXPECT_EQ(Describe(&chains[0]), "Gate: Both:0,2 Later:0");
    EXPECT_EQ(Describe(&chains[1]), "Hen:1 Egg:0");
    EXPECT_EQ(Children(&chains[0], 2), "1");
    ASSERT_TRUE(ChainSave());
    EXPECT_EQ(ReadFile(CHAIN_PATH), forwardFile);
    ChainLoad();
    ASSERT_TRUE(ChainSave());
    EXPECT_EQ(ReadFile(CHAIN_PATH), forwardFile);

    // "Both" waits on the later step too.
    EXPECT_EQ(ChainToggleStep(0, 0), STEP_COMPLETED);
    EXPECT_FALSE(ChainStepUnlocked(&chains[0], 1));
    EXPECT_EQ(ChainToggleStep(0, 1), STEP_REFUSED);
    EXPECT_EQ(ChainToggleStep(0, 2), STEP_COMPLETED);
    EXPECT_EQ(ChainToggleStep(0, 1), STEP_COMPLETED);

    // Neither step of the cycle ever unlocks; its branch is both steps.
    EXPECT_FALSE(ChainStepUnlocked(&chains[1], 0));
    EXPECT_FALSE(ChainStepUnlocked(&chains[1], 1));
    EXPECT_EQ(ChainToggleStep(1, 0), STEP_REFUSED);
    bool marks[CHAIN_NODE_MAX] = {};
    ChainCollectDescendants(&chains[1], 1, marks);
    EXPECT_TRUE(marks[0] && marks[1]);
    ChainDeleteBranch(&chains[1], 1);
    EXPECT_EQ(chains[1].nodeCount, 0);
}

struct DamagedCase {
    const char* what;
    const char* nodes;        // NODE blocks of the one chain
    const char* loaded;       // Describe() after loading
};

const DamagedCase damagedCases[] = {
    {"parent 99", "NODE\nname=a\n---\nNODE\nname=b\nparents=99\n---\n", "a: b:"},
    {"parent -1", "NODE\nname=a\n---\nNODE\nname=b\nparents=-1,0\n---\n", "a: b:0"},
    {"self parent", "NODE\nname=a\nparents=0\n---\nNODE\nname=b\nparents=1,0\n---\n", "a:0 b:1,0"},
    {"later parent, a cycle", "NODE\nname=a\nparents=1\n---\nNODE\nname=b\nparents=0\n---\n", "a:1 b:0"},
    {"later parent past the steps", "NODE\nname=a\nparents=2,1\n---\nNODE\nname=b\n---\n", "a:1 b:"},
    {"five parents", "NODE\nname=a\n---\nNODE\nname=b\nparents=0\n---\nNODE\nname=c\nparents=0,1,0,1,0\n---\n",
     "a: b:0 c:0,1,0,1"},
    {"huge parent", "NODE\nname=a\n---\nNODE\nname=b\nparents=99999999999999999999,0\n---\n", "a: b:0"},
    {"no closing line", "NODE\nname=a\nNODE\nname=b\nparents=0\n", "a: b:0"},
};

TEST_F(ChainTest, DamagedParentsStayWithinTheSteps)
{
    for (const DamagedCase& d : damagedCases) {
        SCOPED_TRACE(d.what);
        WriteFile(CHAIN_PATH, std::string("CHAIN\nname=D\n") + d.nodes + "ENDCHAIN\n");
        ChainLoad();
        ASSERT_EQ(chainCount, 1);
        EXPECT_EQ(Describe(&chains[0]), d.loaded);
        // Every operation stays inside the steps.
        bool marks[CHAIN_NODE_MAX] = {};
        ChainCollectDescendants(&chains[0], 0, marks);
        for (int i = 0; i < chains[0].nodeCount; i++) ChainStepUnlocked(&chains[0], i);
        ChainDeleteBranch(&chains[0], 0);
    }
}

TEST_F(ChainTest, DamagedRewardCountsAndCapacities)
{
    std::string text = "# Morvanth Chain Quests\n";
    // The count of 7 is cut to the three slots, and the lines for slots 5 and 9 have nowhere to
    // go. The negative count becomes 0.
    text += "CHAIN\nname=Rewards\nNODE\nname=seven\nritems=7\nr0=A\nr5=Z\nra9=3\n---\n"
            "NODE\nname=negative\nritems=-2\n---\n";
    // 25 steps: the last is dropped with its lines, up to its "---".
    text += "ENDCHAIN\nCHAIN\nname=Long\n";
    for (int i = 0; i < 25; i++)
        text += "NODE\nname=s" + std::to_string(i) + "\nparents=" + (i ? std::to_string(i - 1) : "") + "\n---\n";
    text += "NODE\nname=s25\n---\n";
    text += "ENDCHAIN\n";
    // 29 chains, c2 to c30, after "Rewards" and "Long" make 31. c29 takes the last slot, 29, and
    // c30 no longer fits.
    for (int k = 2; k < 31; k++) text += "CHAIN\nname=c" + std::to_string(k) + "\nNODE\nname=x\n---\nENDCHAIN\n";
    WriteFile(CHAIN_PATH, text);
    ChainLoad();

    ASSERT_EQ(chainCount, CHAIN_MAX);
    EXPECT_EQ(chains[0].nodes[0].rewards.rewardCount, 3);
    EXPECT_EQ(chains[0].nodes[1].rewards.rewardCount, 0);
    EXPECT_STREQ(chains[1].name, "Long");
    ASSERT_EQ(chains[1].nodeCount, CHAIN_NODE_MAX);
    EXPECT_STREQ(chains[1].nodes[23].name, "s23");
    // The 31st chain is skipped with its name and steps.
    EXPECT_STREQ(chains[29].name, "c29");
    // Still one step: the NODE block of the refused chain must not be added to the last chain that
    // was kept.
    EXPECT_EQ(chains[29].nodeCount, 1);
    for (int c = 0; c < chainCount; c++)
        for (int i = 0; i < chains[c].nodeCount; i++) {
            const ChainNode* n = &chains[c].nodes[i];
            EXPECT_GE(n->rewards.rewardCount, 0);
            EXPECT_LE(n->rewards.rewardCount, REWARD_SLOTS);
            for (int j = 0; j < n->parentCount; j++) {
                EXPECT_GE(n->parents[j], 0);
                EXPECT_LT(n->parents[j], i);
            }
        }
    // What is kept writes back in range.
    ASSERT_TRUE(ChainSave());
    std::string saved = ReadFile(CHAIN_PATH);
    // The two slots that had no lines of their own are written with an empty name and the amount
    // 1, so the written count matches the lines that follow it.
    EXPECT_NE(saved.find("name=seven\ndesc=\ncp=0\nxp=0\nlvl=0\ndone=0\nparents=\nritems=3\nr0=A\nra0=1\nr1=\nra1=1\nr2=\nra2=1\n---\n"),
              std::string::npos);
    EXPECT_EQ(saved.find("s24"), std::string::npos);
}

TEST_F(ChainTest, AnUnreadableFileIsNeverWritten)
{
    // A directory at the file's path exists but cannot be read as a file, which differs from a
    // missing file: missing means a fresh start, unreadable means there may be data to keep.
    ASSERT_EQ(mkdir(CHAIN_PATH, 0755), 0);  // exists, cannot be read as a file
    ChainLoad();
    EXPECT_TRUE(ChainFileLocked());
    EXPECT_TRUE(LogHas("CHAINS: Could not read saves/chain_quests.txt"));
    EXPECT_EQ(chainCount, 0);
    // Seeding is refused as well; otherwise the default chains would be taken for the player's
    // own.
    EXPECT_FALSE(ChainSeedDefaults());
    EXPECT_EQ(chainCount, 0);

    ASSERT_EQ(BuildChain("Kept in memory", "a:"), 0);
    // The register still works in memory, but saving fails and says so.
    EXPECT_FALSE(ChainSave());
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save chain quests!");
    // A completion keeps the error on screen and its state in memory.
    ResetNotif();
    // The step counts as completed although its save failed. The usual confirmation is held back
    // so that it does not hide the error.
    EXPECT_EQ(ChainToggleStep(0, 0), STEP_COMPLETED);
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save chain quests!");
    EXPECT_TRUE(chains[0].nodes[0].done);
    struct stat st;
    ASSERT_EQ(stat(CHAIN_PATH, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The refused saves leave no temporary file behind either.
    EXPECT_EQ(WriterTemps(), 0);
}

TEST_F(ChainTest, AFailedSaveKeepsThePreviousFile)
{
    ASSERT_EQ(BuildChain("Saved", "a:"), 0);
    ASSERT_TRUE(ChainSave());
    std::string before = ReadFile(CHAIN_PATH);
    // Unlike the unreadable file above, this fault hits the writer only, so the register was
    // loaded normally and stays writable.
    FileFaultSet(FAULT_OPEN, "saves/chain_quests.txt", EACCES);  // the writer cannot open its temporary file
    ASSERT_EQ(BuildChain("Unsaved", "b:"), 1);
    EXPECT_FALSE(ChainSave());
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save chain quests!");
    // The old contents survive in full, because the new text never gets as far as replacing them.
    EXPECT_EQ(ReadFile(CHAIN_PATH), before);
    EXPECT_EQ(chainCount, 2);
    FileFaultClear();
    // The next change writes everything.
    EXPECT_EQ(ChainToggleStep(1, 0), STEP_COMPLETED);
    EXPECT_NE(ReadFile(CHAIN_PATH).find("name=Unsaved"), std::string::npos);
}

}  // namespace
