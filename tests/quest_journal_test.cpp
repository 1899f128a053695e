// The quest journal: its file both ways, damaged files, and the completion rule.
#include <errno.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <functional>
#include <string>
#include "test_support.h"
#include "common.h"
#include "tab_gear.h"
#include "quest_journal.h"

namespace {

// The exact text an empty journal saves as, including the blank line before the first record.
// Tests that compare whole files build on it, so a change of layout in the writer has to be
// matched here.
const char* const HEADER = "# Morvanth Quest Journal\nearned_cp=0\nearned_xp=0\ntotal_cp=0\n\n";

// Runs the journal through real files: text goes to QUEST_FILE, QuestLoad fills the globals quests
// and questCount, and QuestSave writes them back. Those globals, the notification and the pending
// reward totals outlive a single test, hence the resets around each one.
class QuestJournalTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ResetNotif();
        // Totals left pending by an earlier test would otherwise turn up in the first Take() of
        // this one.
        QuestResetRewardDelta();
    }
    void TearDown() override
    {
        questCount = 0;
        ResetNotif();
        TempDirTest::TearDown();
    }
    void Load(const std::string& text)
    {
        WriteFile(QUEST_FILE, text);
        QuestLoad();
    }
    std::string Saved() const { return ReadFile(QUEST_FILE); }
    // Taking also empties the totals, so a second call reports what was booked since the first.
    // The completion tests rely on this when they read 120 and then -120.
    static std::pair<long long, long long> Take()
    {
        long long cp = 0, xp = 0;
        QuestTakeRewardDelta(&cp, &xp);
        return {cp, xp};
    }
};

// ---- Reading: the file cases ----

struct FileCase {
    const char* what;
    std::string file;
    // Runs after the file has been loaded and saved again, so it can look at the records in memory
    // and at the rewritten text in one go.
    std::function<void(const std::string& saved)> check;
};

TEST_F(QuestJournalTest, FileCases)
{
    const FileCase cases[] = {
        {"reward name without its amount line counts once and is written back with it",
         "QUEST\nname=Herbs\nritems=2\nr0=Herb\nra0=0\nr1=Iron Ore\n---\n",
         [](const std::string& saved) {
             // A failing ASSERT returns from this lambda alone; the loop below still goes on to
             // the next case.
             ASSERT_EQ(questCount, 1);
             const RewardItems& r = quests[0].rewards;
             EXPECT_EQ(r.rewardCount, 2);
             EXPECT_STREQ(r.rewardName[0], "Herb");
             EXPECT_STREQ(r.rewardName[1], "Iron Ore");
             // Two ways to reach 1: slot 0 has an explicit ra0=0 that is raised, slot 1 has no
             // amount line at all.
             EXPECT_EQ(r.rewardAmt[0], 1);
             EXPECT_EQ(r.rewardAmt[1], 1);
             EXPECT_NE(saved.find("ritems=2\nr0=Herb\nra0=1\nr1=Iron Ore\nra1=1\n---\n"), std::string::npos);
         }},
        {"objective lines: target of slot 1 taken, slot 7 and letter x ignored",
         "QUEST\nname=Wolves\nobjs=2\no1g=Wolf\no7t=Kill\no1x=3\no1a=4\no0t=Kill\no1=9\n---\n",
         [](const std::string&) {
             ASSERT_EQ(questCount, 1);
             const Quest& q = quests[0];
             // An objective key is o, the slot digit and a field letter: g fills target, t type
             // and a amount. Here o7t names a slot that does not exist, o1x an unknown letter, and
             // o1=9 has no letter.
             EXPECT_STREQ(q.objectives[1].target, "Wolf");
             EXPECT_EQ(q.objectives[1].amount, 4);
             EXPECT_EQ(q.objectives[1].progress, 0);
             EXPECT_STREQ(q.objectives[0].type, "Kill");
             EXPECT_STREQ(q.objectives[1].type, "");
             // The 3 comes from the o1x line, so finding it as an amount in some slot would mean
             // the unknown letter was stored.
             for (const QuestObjective& o : q.objectives) EXPECT_NE(o.amount, 3);
         }},
        {"done=2 is not done, gen=1 is generated, header values are never read",
         "# Morvanth Quest Journal\nearned_cp=500\ncp=7\n\nQUEST\nname=A\ndone=2\ngen=1\n---\n",
         [](const std::string&) {
             ASSERT_EQ(questCount, 1);
             EXPECT_FALSE(quests[0].done);
             EXPECT_TRUE(quests[0].gen);
             // The cp=7 line stands before the first QUEST, where no record is open to receive it.
             EXPECT_EQ(quests[0].cp, 0);
         }},
        {"a file without any --- line: every QUEST starts a record",
         "QUEST\nname=One\ncp=5\nQUEST\nname=Two\nQUEST\nname=Three\nxp=9\n",
         [](const std::string&) {
             ASSERT_EQ(questCount, 3);
             EXPECT_STREQ(quests[0].name, "One");
             // The next QUEST line closes record One, so its cp stays 5 and does not leak into
             // Two, which has no cp line.
             EXPECT_EQ(quests[0].cp, 5);
             EXPECT_STREQ(quests[1].name, "Two");
             EXPECT_EQ(quests[2].xp, 9);
         }},
        {"indexes and counts out of range are clamped",
         "QUEST\nname=A\ndiff=9\nlvl=500\nobjs=9\nritems=7\n---\n"
         "QUEST\nname=B\ndiff=-1\nlvl=-3\nobjs=-2\nritems=-1\n---\n"
         "QUEST\nname=C\ncp=99999999999999999999\nxp=-99999999999999999999\no0a=1e9999\n---\n",
         [](const std::string&) {
             // Record A goes above the limits, B below them, and C uses numbers too long for an
             // int, which must stop at the int limits instead of wrapping.
             ASSERT_EQ(questCount, 3);
             EXPECT_EQ(quests[0].diff, 4);
             EXPECT_EQ(quests[0].lvl, 100);
             EXPECT_EQ(quests[0].objs, 4);
             EXPECT_EQ(quests[0].rewards.rewardCount, 3);
             EXPECT_EQ(quests[0].rewards.rewardAmt[2], 1);
             EXPECT_EQ(quests[1].diff, 0);
             EXPECT_EQ(quests[1].lvl, 0);
             EXPECT_EQ(quests[1].objs, 0);
             EXPECT_EQ(quests[1].rewards.rewardCount, 0);
             EXPECT_EQ(quests[2].cp, INT_MAX);
             EXPECT_EQ(quests[2].xp, INT_MIN);
             // 1e9999 has to read as the whole number 1; read as floating point it would be
             // infinity.
             EXPECT_EQ(quests[2].objectives[0].amount, 1);
         }},
        {"over-long texts are cut to their fields; a text without a number reads 0",
         "QUEST\nname=" + std::string(80, 'n') + "\ngiver=" + std::string(120, 'g') + "\nloc=" +
             std::string(60, 'l') + "\no0c=" + std::string(200, 'c') + "\ncp=abc\n---\n",
         [](const std::string&) {
             ASSERT_EQ(questCount, 1);
             // Each limit leaves room for the terminating zero: 80 letters of name are cut to 63
             // characters plus the zero.
             EXPECT_EQ(strlen(quests[0].name), 63u);
             EXPECT_EQ(strlen(quests[0].giver), 95u);
             EXPECT_EQ(strlen(quests[0].loc), 47u);
             EXPECT_EQ(strlen(quests[0].objectives[0].custom), 127u);
             EXPECT_EQ(quests[0].cp, 0);
         }},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.file);
        // Saving before the check gives the lambda the rewritten text, while quests still holds
        // what was loaded.
        QuestSave();
        c.check(Saved());
    }
}

// The prefix "Quest <number>: " is removed when the record has gen=1, the middle part is a number,
// and a space and a title follow the colon. Each record after the first breaks one of these
// conditions and must keep its name.
TEST_F(QuestJournalTest, OldGeneratedTitlesAreRepairedAndSavedAtOnce)
{
    const std::string file = std::string(HEADER) +
        "QUEST\nname=Quest 3: Lost Supplies\ngen=1\n---\n"
        "QUEST\nname=Quest 3: Lost Supplies\ngen=0\n---\n"
        "QUEST\nname=Quest 3:\ngen=1\n---\n"
        "QUEST\nname=Quest x: Odd\ngen=1\n---\n"
        "QUEST\nname=Quest 12:Tight\ngen=1\n---\n";
    Load(file);
    ASSERT_EQ(questCount, 5);
    EXPECT_STREQ(quests[0].name, "Lost Supplies");
    EXPECT_STREQ(quests[1].name, "Quest 3: Lost Supplies") << "story quests keep their titles";
    EXPECT_STREQ(quests[2].name, "Quest 3:");
    EXPECT_STREQ(quests[3].name, "Quest x: Odd");
    EXPECT_STREQ(quests[4].name, "Quest 12:Tight");
    // No QuestSave is called in this test, so the new name can only have reached the file through
    // QuestLoad itself.
    EXPECT_NE(Saved().find("QUEST\nname=Lost Supplies\n"), std::string::npos) << "rewritten at once";

    // The record leaves out cp, xp and other lines that a save would add, so even a rewrite with
    // the same title would show up as a difference.
    const std::string clean = std::string(HEADER) + "QUEST\nname=Quest 3:\ngen=1\n---\n";
    Load(clean);
    EXPECT_EQ(Saved(), clean) << "nothing renamed: the file is not touched";
}

TEST_F(QuestJournalTest, TwoHundredFirstBlockIsDroppedWithItsLines)
{
    std::string file = HEADER;
    for (int i = 0; i < QUEST_MAX; i++) file += "QUEST\nname=Q" + std::to_string(i) + "\n---\n";
    file += "QUEST\nname=Extra\ncp=77\n---\n";
    Load(file);
    EXPECT_EQ(questCount, QUEST_MAX);
    // With QUEST_MAX at 200, the last kept record is number 199.
    EXPECT_STREQ(quests[QUEST_MAX - 1].name, "Q199");
    EXPECT_EQ(quests[QUEST_MAX - 1].cp, 0);

    // Without "---" the extra block's lines must not overwrite the last record.
    file = HEADER;
    for (int i = 0; i < QUEST_MAX; i++) file += "QUEST\nname=Q" + std::to_string(i) + "\n";
    file += "QUEST\nname=Extra\ncp=77\n";
    Load(file);
    EXPECT_EQ(questCount, QUEST_MAX);
    EXPECT_STREQ(quests[QUEST_MAX - 1].name, "Q199");
    EXPECT_EQ(quests[QUEST_MAX - 1].cp, 0);
}

// ---- Writing ----

TEST_F(QuestJournalTest, LayoutIsExactAndRoundTripsByteForByte)
{
    // Fixes the order of keys and which lines may be missing. The second record has no giver,
    // faction, region, loc or event line because those are empty, yet desc= is written even when
    // empty. Objective and reward lines follow objs and ritems. The header totals stay 0 although
    // the first quest is done with cp=120.
    const std::string file = std::string(HEADER) +
        "QUEST\nname=Goblin Extermination\ndesc=Clear the warren.\ncp=120\nxp=-5\ndone=1\ntype=0\ngen=1\n"
        "lvl=12\ndiff=2\nobjs=2\ngiver=Captain Arlen Voss\nfaction=Iron Wardens\nregion=Ashen Reach\n"
        "loc=Cinder Hollow\nevent=Blood Moon\n"
        "o0t=Kill\no0g=Goblin\no0a=5\no0p=2\no0c=\n"
        "o1t=Custom\no1g=\no1a=1\no1p=1\no1c=Speak with the hermit\n"
        "ritems=2\nr0=Herb\nra0=3\nr1=Iron Ore\nra1=1\n---\n"
        "QUEST\nname=The Long Road\ndesc=\ncp=0\nxp=0\ndone=0\ntype=1\ngen=0\nlvl=0\ndiff=0\nobjs=0\n"
        "ritems=0\n---\n";
    Load(file);
    ASSERT_EQ(questCount, 2);
    ASSERT_TRUE(QuestSave());
    EXPECT_EQ(Saved(), file);
    // Loads the file just written, so the writer's own output is proved readable too.
    QuestLoad();
    ASSERT_TRUE(QuestSave());
    EXPECT_EQ(Saved(), file);
    EXPECT_EQ(WriterTemps(), 0);
}

TEST_F(QuestJournalTest, EmptyJournalWritesTheHeaderOnly)
{
    QuestLoad();  // no file: empty, nothing written
    EXPECT_EQ(questCount, 0);
    EXPECT_FALSE(Exists(QUEST_FILE));
    // A missing file must not lock the journal: the first save has to be able to create it.
    ASSERT_TRUE(QuestSave());
    EXPECT_EQ(Saved(), HEADER);
}

TEST_F(QuestJournalTest, FailedSaveKeepsTheFileAndTellsTheUser)
{
    // A record with nothing but a name: a successful save would add the other lines, so equality
    // further down proves the old file is untouched.
    const std::string file = std::string(HEADER) + "QUEST\nname=Keep me\n---\n";
    Load(file);
    quests[0].cp = 40;
    // The fault stays armed until FileFaultClear, so it must be cleared before the save that is
    // expected to succeed.
    FileFaultSet(FAULT_OPEN, "saves/quest_save.txt", EACCES);  // the temporary file cannot be made
    EXPECT_FALSE(QuestSave());
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save quests!");
    EXPECT_EQ(Saved(), file);
    EXPECT_EQ(quests[0].cp, 40) << "memory keeps the change";
    FileFaultClear();
    EXPECT_TRUE(QuestSave()) << "the next change writes it";
    EXPECT_NE(Saved().find("cp=40"), std::string::npos);
}

// A file that exists but cannot be read locks the journal. Without the lock, the empty journal in
// memory would be saved over whatever is there.
TEST_F(QuestJournalTest, UnreadableFileIsNeverWrittenInThatRun)
{
    mkdir(QUEST_FILE, 0755);  // something that is not a readable file
    QuestLoad();
    EXPECT_EQ(questCount, 0);
    EXPECT_TRUE(QuestFileLocked());
    EXPECT_TRUE(LogHas("QUESTS: Could not read saves/quest_save.txt"));
    EXPECT_FALSE(QuestSave());
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save quests!");
    struct stat st;
    ASSERT_EQ(stat(QUEST_FILE, &st), 0);
    // The refused save must not have replaced or removed what stood at the path.
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    rmdir(QUEST_FILE);
    // Each load decides the lock afresh, so the same process can save again once the obstacle is
    // gone.
    QuestLoad();  // missing now: nothing to protect
    EXPECT_FALSE(QuestFileLocked());
    EXPECT_TRUE(QuestSave());
}

// A read that fails part-way (a bad sector) leaves the journal read so far on
// screen but never written back over the whole file.
TEST_F(QuestJournalTest, ReadFailingPartWayLocksTheFileForTheRun)
{
    std::string file = HEADER;
    // Forty records make the file long enough for the read to break off with some records loaded
    // and others not, which the two count checks below depend on.
    for (int i = 0; i < 40; i++)
        file += "QUEST\nname=Quest " + std::to_string(i) + "\ndesc=\ncp=1\nxp=1\ndone=0\ntype=1\ngen=0\n"
                "lvl=0\ndiff=0\nobjs=0\nritems=0\n---\n";
    WriteFile(QUEST_FILE, file);
    FileFaultSet(FAULT_READ, QUEST_FILE, EIO);
    // Empties the log first, so the message found below must come from this load.
    HeadlessClearLog();
    QuestLoad();
    // Cleared before QuestSave, so the refusal below comes from the lock and not from the injected
    // fault. Saved() also needs the file to be readable again.
    FileFaultClear();
    EXPECT_GT(questCount, 0);
    EXPECT_LT(questCount, 40);
    EXPECT_TRUE(QuestFileLocked());
    EXPECT_TRUE(LogHas("QUESTS: Could not read saves/quest_save.txt"));
    EXPECT_FALSE(QuestSave());
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save quests!");
    EXPECT_EQ(Saved(), file);
    QuestLoad();
    EXPECT_EQ(questCount, 40) << "the next run reads it whole";
}

TEST_F(QuestJournalTest, HostileFileLoadsWithoutOutOfRangeReads)
{
    std::string file = HEADER;
    file += "QUEST\nname=Valid one\ncp=10\n---\n";
    // Both long lines far exceed any field. The first must be skipped to its end so that cp=3 is
    // still read as a line of its own.
    file += "QUEST\nname=" + std::string(100000, 'A') + "\ncp=3\n" + std::string(100000, 'o') + "\n---\n";
    // The explicit length 57 keeps the two zero bytes inside the literal, where a plain conversion
    // would stop at the first. It has to be recounted whenever this literal changes.
    file += std::string("QUEST\nname=Nul\0hidden\ndiff=2\0junk\nra2=5\nr2=Bolt\nritems=3\n", 57) +
            "o3t=Kill\no3a=2147483648\no4t=Over\no-1t=Neg\nra9=1\nr-1=X\nr\nra\no\n=\n" + "---\n";
    file += "QUEST\nname=Last\n---\n";
    Load(file);
    ASSERT_EQ(questCount, 4);
    EXPECT_STREQ(quests[0].name, "Valid one");
    EXPECT_EQ(quests[0].cp, 10);
    EXPECT_EQ(strlen(quests[1].name), 63u);
    EXPECT_EQ(quests[1].cp, 3) << "the rest of a long line never poses as a line";
    // A zero byte ends the value: "hidden" is dropped here, and "junk" after diff=2.
    EXPECT_STREQ(quests[2].name, "Nul");
    EXPECT_EQ(quests[2].diff, 2);
    // The slot 2 lines come before ritems=3 in the file, so the count must not clear rewards
    // already read.
    EXPECT_EQ(quests[2].rewards.rewardCount, 3);
    EXPECT_STREQ(quests[2].rewards.rewardName[2], "Bolt");
    EXPECT_EQ(quests[2].rewards.rewardAmt[2], 5);
    EXPECT_EQ(quests[2].rewards.rewardAmt[0], 1);
    EXPECT_STREQ(quests[2].objectives[3].type, "Kill");
    // 2147483648 is one more than INT_MAX and stops at the limit. Slot 3 is the last valid
    // objective, so o4t and o-1t are ignored.
    EXPECT_EQ(quests[2].objectives[3].amount, INT_MAX);
    EXPECT_STREQ(quests[3].name, "Last");
    EXPECT_TRUE(QuestSave());
}

// ---- Completion ----

class QuestCompletionTest : public QuestJournalTest {
protected:
    // Adds a gear list with one item not yet owned, so a granted reward can be observed. The file
    // has to exist before GearLoad reads it.
    void SetUp() override
    {
        QuestJournalTest::SetUp();
        WriteFile("saves/gear_save.txt",
                  "# Morvanth Gear & Enhancements\n\nITEM\nname=Iron Ore\ntype=0\nowned=0\n---\n");
        GearLoad();
        memset(&q, 0, sizeof q);
    }
    // Returns false for an item that is missing as well as for one not owned. The comparison is
    // case-sensitive, unlike the reward match tested below.
    bool Owned(const char* name) const
    {
        for (int i = 0; i < GearItemCount(); i++)
            if (strcmp(GearItemAt(i)->name, name) == 0) return GearItemAt(i)->owned;
        return false;
    }
    // A stand-alone record outside quests[], zeroed in SetUp: no objectives, no rewards, not done.
    // Each test fills in just what it needs.
    Quest q;
};

TEST_F(QuestCompletionTest, NegativeRewardsBookZeroAndReopeningBooksBack)
{
    q.cp = -5;
    q.xp = 120;
    EXPECT_TRUE(QuestSetDone(&q, true));
    EXPECT_TRUE(q.done);
    // cp=-5 is booked as 0, not as a deduction. Reopening must treat it the same way, or it would
    // hand out 5 points.
    EXPECT_EQ(Take(), std::make_pair(0LL, 120LL));
    QuestSetDone(&q, false);
    EXPECT_FALSE(q.done);
    EXPECT_EQ(Take(), std::make_pair(0LL, -120LL));
    // Starts at 1 to show that the call writes 0 even when it returns false. A null pointer is
    // accepted for a total the caller does not want.
    long long none = 1;
    EXPECT_FALSE(QuestTakeRewardDelta(&none, nullptr));
    EXPECT_EQ(none, 0);
}

TEST_F(QuestCompletionTest, CompletingTwiceBooksAndGrantsOnce)
{
    q.cp = 30;
    q.xp = 40;
    q.rewards.rewardCount = 1;
    // Spelled in lower case on purpose: it must still find "Iron Ore" in the gear list, while the
    // notification keeps the quest's spelling.
    safe_strncpy(q.rewards.rewardName[0], "iron ore", REWARD_NAME_CAP);
    q.rewards.rewardAmt[0] = 2;
    QuestSetDone(&q, true);
    EXPECT_TRUE(Owned("Iron Ore"));
    EXPECT_STREQ(NotifMessage(), "Obtained: iron ore x2");
    // Clears the first message, otherwise a second grant could not be told from the old text.
    ResetNotif();
    QuestSetDone(&q, true);
    EXPECT_STREQ(NotifMessage(), "") << "no second grant";
    // Empties the totals as well, so the check after reopening and completing sees just -30 + 30
    // and -40 + 40.
    EXPECT_EQ(Take(), std::make_pair(30LL, 40LL));

    QuestSetDone(&q, false);
    EXPECT_TRUE(Owned("Iron Ore")) << "items are never taken back";
    QuestSetDone(&q, true);
    EXPECT_STREQ(NotifMessage(), "Obtained: iron ore x2") << "granted again";
    EXPECT_EQ(Take(), std::make_pair(0LL, 0LL)) << "the reopening and the completion cancel";
    // The test never saves the gear list itself, so the grant must have written it. Ownership is a
    // flag: two grants of x2 still give owned=1.
    EXPECT_NE(ReadFile("saves/gear_save.txt").find("name=Iron Ore\ntype=0\nowned=1"), std::string::npos);
}

TEST_F(QuestCompletionTest, CompletionAndReopeningInOneFrameCancel)
{
    q.cp = 7;
    q.xp = 9;
    QuestSetDone(&q, true);
    QuestSetDone(&q, false);
    long long cp = 1, xp = 1;
    // False means both totals are zero, even though rewards were booked and reversed in between.
    EXPECT_FALSE(QuestTakeRewardDelta(&cp, &xp));
    EXPECT_EQ(cp, 0);
    EXPECT_EQ(xp, 0);
}

TEST_F(QuestCompletionTest, PendingCountersSaturate)
{
    q.cp = INT_MAX;
    q.xp = INT_MAX;
    // Puts cp 10 below the upper limit and xp 10 above the lower one, so adding INT_MAX overflows
    // cp while xp has room.
    QuestBookReward(LLONG_MAX - 10, LLONG_MIN + 10);
    QuestSetDone(&q, true);
    QuestSetDone(&q, false);
    QuestSetDone(&q, true);
    long long cp = 0, xp = 0;
    QuestTakeRewardDelta(&cp, &xp);
    // The first completion stops at LLONG_MAX, the reopening subtracts INT_MAX, and the second
    // completion reaches the limit again. Wrapping would give a negative number.
    EXPECT_EQ(cp, LLONG_MAX);
    EXPECT_GT(xp, LLONG_MIN);
}

TEST_F(QuestCompletionTest, ObjectivesDecideCompletion)
{
    q.xp = 10;
    EXPECT_TRUE(QuestSyncDoneFromObjectives(&q));
    EXPECT_FALSE(q.done) << "no objectives: left alone";
    // Set directly, bypassing QuestSetDone, so nothing is booked for this change or for the reset
    // below.
    q.done = true;
    QuestSyncDoneFromObjectives(&q);
    EXPECT_TRUE(q.done);
    q.done = false;

    q.objs = 2;
    q.objectives[0].amount = 5;
    q.objectives[0].progress = 5;
    q.objectives[1].amount = 1;
    q.objectives[1].progress = 0;
    // The slots stand at 5 of 5 and 0 of 1; a single unmet objective keeps the quest open.
    QuestSyncDoneFromObjectives(&q);
    EXPECT_FALSE(q.done);
    q.objectives[1].progress = 3;  // above the amount counts as met
    QuestSyncDoneFromObjectives(&q);
    EXPECT_TRUE(q.done);
    // Dropping to 4 of 5 reopens a quest that was already done.
    q.objectives[0].progress = 4;
    QuestSyncDoneFromObjectives(&q);
    EXPECT_FALSE(q.done);
    // The sync that completed the quest booked 10 xp and the one that reopened it took 10 back,
    // leaving zero.
    EXPECT_EQ(Take(), std::make_pair(0LL, 0LL));
}

TEST_F(QuestJournalTest, RemoveShiftsLaterRecordsDown)
{
    Load("QUEST\nname=A\n---\nQUEST\nname=B\n---\nQUEST\nname=C\n---\n");
    QuestRemove(0);
    ASSERT_EQ(questCount, 2);
    EXPECT_STREQ(quests[0].name, "B");
    EXPECT_STREQ(quests[1].name, "C");
    // The vacated slot is wiped, so the old C does not linger beyond questCount.
    EXPECT_STREQ(quests[2].name, "");
    // Indexes outside the current records, above or below, change nothing.
    QuestRemove(5);
    QuestRemove(-1);
    EXPECT_EQ(questCount, 2);
}

}  // namespace

namespace {

// Damaged copies of a full journal: every load keeps indexes and counts in
// range, and what it saves reads back to the same file.
TEST_F(QuestJournalTest, MutatedFilesLoadInRangeAndSaveStably)
{
    const std::string base = std::string(HEADER) +
        "QUEST\nname=Quest 4: Old Title\ndesc=Words.\ncp=120\nxp=80\ndone=1\ntype=0\ngen=1\nlvl=12\ndiff=2\nobjs=3\n"
        "giver=Captain Voss\nfaction=Wardens\nregion=Ash\nloc=Hollow\nevent=Moon\n"
        "o0t=Kill\no0g=Goblin\no0a=5\no0p=2\no0c=\no1t=Collect\no1g=Herb\no1a=3\no1p=3\no1c=\n"
        "o2t=Custom\no2g=\no2a=1\no2p=0\no2c=Say hello\nritems=3\nr0=Herb\nra0=2\nr1=Ore\nra1=1\nr2=Bolt\nra2=9\n---\n"
        "QUEST\nname=Story\ndesc=\ncp=0\nxp=0\ndone=0\ntype=1\ngen=0\nlvl=0\ndiff=0\nobjs=0\nritems=0\n---\n";
    // Contains a zero byte in the middle, so its length is taken with sizeof less the terminator;
    // strlen would cut off the final '#'.
    const char pieces[] = "0123456789-=+ orapgtcxQUEST\n\r\0#";
    // The last entry reads as an empty string and stands for a single zero byte, handled at the
    // insertion. The draw below uses a literal 12, which must match the number of entries.
    const char* const inserts[] = {"99999999999999999999", "-2147483649", "\nQUEST\n", "\n---\n", "objs=",
                                   "ritems=", "diff=", "lvl=", "o3", "ra", "r9", "\0"};
    // A fixed seed makes the rounds repeatable. It runs on from round to round, so changing the
    // number of draws in one round alters all later ones.
    unsigned seed = 12345;
    // Unsigned arithmetic wraps by definition. The draw is taken from the higher bits and lies
    // between 0 and 32767.
    auto next = [&seed]() { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int round = 0; round < 300; round++) {
        std::string text = base;
        int edits = 1 + (int)(next() % 12);
        for (int e = 0; e < edits; e++) {
            size_t at = next() % text.size();
            switch (next() % 4) {
            case 0: text[at] = pieces[next() % (sizeof pieces - 1)]; break;
            case 1: {
                const char* piece = inserts[next() % 12];
                text.insert(at, piece[0] ? std::string(piece) : std::string(1, '\0'));
                break;
            }
            // Removes 0 to 39 characters; erase stops at the end of the text when fewer remain.
            case 2: text.erase(at, next() % 40); break;
            default: text.insert(at, std::string(1 + next() % 3, '\0')); break;
            }
            // The next edit takes a remainder by text.size(), which must not be zero.
            if (text.empty()) text = "Q";
        }
        SCOPED_TRACE("round " + std::to_string(round));
        Load(text);
        ASSERT_LE(questCount, QUEST_MAX);
        for (int i = 0; i < questCount; i++) {
            const Quest& q = quests[i];
            ASSERT_TRUE(q.diff >= 0 && q.diff <= 4);
            ASSERT_TRUE(q.lvl >= 0 && q.lvl <= 100);
            ASSERT_TRUE(q.objs >= 0 && q.objs <= QUEST_OBJECTIVES);
            ASSERT_TRUE(q.rewards.rewardCount >= 0 && q.rewards.rewardCount <= REWARD_SLOTS);
            // Checks the slots within the count: a damaged or missing amount must still end up as
            // at least 1.
            for (int j = 0; j < q.rewards.rewardCount; j++) ASSERT_GE(q.rewards.rewardAmt[j], 1);
            ASSERT_LT(strlen(q.name), (size_t)QUEST_NAME_CAP);
        }
        ASSERT_TRUE(QuestSave());
        const std::string first = Saved();
        QuestLoad();
        ASSERT_TRUE(QuestSave());
        // Compared with the first save, not with the damaged text, since clamping and cutting may
        // change that once. After it, another load and save must change nothing.
        ASSERT_EQ(Saved(), first);
    }
}

}  // namespace
