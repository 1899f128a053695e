// Files holding more records than their loader keeps: the user is told, and the
// whole file is kept beside it before a save rewrites it with what fits.
#include <sys/stat.h>
#include <functional>
#include <string>
#include "test_support.h"
#include "common.h"
#include "tab_abilities.h"
#include "tab_gear.h"
#include "tab_guild.h"
#include "quest_chains.h"
#include "quest_journal.h"
#include "quest_trees.h"

namespace {

// Calls block with 0 to n-1 in order and joins the results, so records built from the index get
// distinct names. With n at 0 the result is empty.
std::string Repeat(int n, const std::function<std::string(int)>& block)
{
    std::string s;
    for (int i = 0; i < n; i++) s += block(i);
    return s;
}

// Takes the index so that it can be handed to Repeat as it stands. The empty parents line lets a
// step be used alone, as Step(0) is in every chain or tree of the tables that overflow by count.
std::string Step(int i) { return "NODE\nname=s" + std::to_string(i) + "\nparents=\n---\n"; }

// load and save are plain function pointers, so a lambda put here must capture nothing. toast is
// compared in full, limit included: a changed limit in a loader needs a changed text here.
struct OverCase {
    const char* path;
    std::string file;
    void (*load)(void);
    bool (*save)(void);
    const char* toast;
};

// Tests below pick entries by position: 0 must stay the gear items and 2 the 300 quests. Add new
// cases at the end, or correct those indexes too.
const OverCase kCases[] = {
    {"saves/gear_save.txt",
     "# Morvanth Gear & Enhancements\n\n" +
         Repeat(1000, [](int i) { return "ITEM\nname=Item " + std::to_string(i) + "\ntype=0\nowned=0\n---\n"; }),
     GearLoad, GearSave, "saves/gear_save.txt holds more than 320 items: the first 320 are used."},
    {"saves/gear_save.txt",
     "# Morvanth Gear & Enhancements\n\n" +
         Repeat(70, [](int i) { return "ENH\ntitle=E" + std::to_string(i) + "\nactive=0\n---\n"; }),
     GearLoad, GearSave, "saves/gear_save.txt holds more than 64 enhancements: the first 64 are used."},
    {"saves/quest_save.txt",
     "# Morvanth Quest Journal\n" +
         Repeat(300, [](int i) { return "QUEST\nname=Q" + std::to_string(i) + "\ntype=1\n---\n"; }),
     [] { QuestLoad(); }, QuestSave, "saves/quest_save.txt holds more than 200 quests: the first 200 are used."},
    {"saves/quest_save.txt",
     "# Morvanth Quest Journal\nQUEST\nname=Rich\ntype=1\nritems=5\nr0=A\nra0=1\nr1=B\nra1=1\nr2=C\nra2=1\n"
     "r3=D\nra3=1\nr4=E\nra4=1\n---\n",
     [] { QuestLoad(); }, QuestSave,
     "saves/quest_save.txt holds more than 3 reward items of a quest: the first 3 are used."},
    {"saves/tree_quests.txt",
     "# Morvanth Tree Quests\nTREE\nname=T\nNODE\nname=n\nparents=\nritems=4\nr0=A\nr1=B\nr2=C\nr3=D\n---\n"
     "ENDTREE\n",
     [] { TreeLoad(); }, TreeSave,
     "saves/tree_quests.txt holds more than 3 reward items of a step: the first 3 are used."},
    {"saves/chain_quests.txt",
     "# Morvanth Chain Quests\n" +
         Repeat(40, [](int i) { return "CHAIN\nname=C" + std::to_string(i) + "\n" + Step(0) + "ENDCHAIN\n"; }),
     ChainLoad, ChainSave, "saves/chain_quests.txt holds more than 30 chains: the first 30 are used."},
    {"saves/chain_quests.txt", "# Morvanth Chain Quests\nCHAIN\nname=Long\n" + Repeat(30, Step) + "ENDCHAIN\n",
     ChainLoad, ChainSave, "saves/chain_quests.txt holds more than 24 steps in a chain: the first 24 are used."},
    {"saves/chain_quests.txt",
     "# Morvanth Chain Quests\nCHAIN\nname=Wide\n" + Repeat(6, Step) + "NODE\nname=x\nparents=0,1,2,3,4\n---\nENDCHAIN\n",
     ChainLoad, ChainSave, "saves/chain_quests.txt holds more than 4 parents of a step: the first 4 are used."},
    {"saves/tree_quests.txt",
     "# Morvanth Tree Quests\n" +
         Repeat(13, [](int i) { return "TREE\nname=T" + std::to_string(i) + "\n" + Step(0) + "ENDTREE\n"; }),
     [] { TreeLoad(); }, TreeSave, "saves/tree_quests.txt holds more than 12 trees: the first 12 are used."},
    {"saves/abilities.txt",
     "# Morvanth Abilities\n" +
         Repeat(130, [](int i) { return "ABILITY\nname=A" + std::to_string(i) + "\nlvl=1\nmax=5\nult=0\n---\n"; }),
     AbilityLoad, AbilitySave, "saves/abilities.txt holds more than 128 abilities: the first 128 are used."},
    {"saves/guild_save.txt",
     "# Morvanth Guild Register\nJOINED -1\n\n" +
         Repeat(70, [](int i) { return "GUILD\nname=G" + std::to_string(i) + "\nleader=-1\n---\n"; }),
     GuildLoad, GuildSave, "saves/guild_save.txt holds more than 64 guilds: the first 64 are used."},
    {"saves/guild_save.txt",
     "# Morvanth Guild Register\nJOINED -1\n\nGUILD\nname=Crowd\nleader=0\n" +
         Repeat(60, [](int i) { return "member=M" + std::to_string(i) + "\n"; }) + "---\n",
     GuildLoad, GuildSave, "saves/guild_save.txt holds more than 50 members of a guild: the first 50 are used."},
};

class OverCapacityTest : public TempDirTest {
protected:
    // The notification and the log outlast a single test, so both are emptied here; otherwise a
    // check could match a message left by an earlier one.
    void SetUp() override
    {
        TempDirTest::SetUp();
        ResetNotif();
        HeadlessClearLog();
    }
};

TEST_F(OverCapacityTest, TheUserIsToldAndTheWholeFileIsKeptBesideIt)
{
    // All cases run in the same directory and several share a path, so each must clear what the
    // one before it left.
    for (const OverCase& c : kCases) {
        SCOPED_TRACE(c.toast);
        const std::string full = std::string(c.path) + ".full";
        // Without this, a copy left by the previous case could stand in for one that this load
        // failed to make. On the first case there is nothing to remove, and the result is ignored.
        remove(full.c_str());
        WriteFile(c.path, c.file);
        ResetNotif();
        c.load();
        EXPECT_STREQ(NotifMessage(), c.toast);
        // Checked before the save: the load itself has to make the copy, while the file is still
        // whole.
        EXPECT_EQ(ReadFile(full.c_str()), c.file);
        ASSERT_TRUE(c.save());
        const std::string rewritten = ReadFile(c.path);
        EXPECT_NE(rewritten, c.file) << "only what fits was saved";
        EXPECT_EQ(ReadFile(full.c_str()), c.file) << "the copy outlives the rewrite";

        // What fits is no news, and the copy stays as it was.
        ResetNotif();
        // Loads the trimmed file, for example 320 items out of 1000. It sits exactly at the limit,
        // so no message may appear, and saving it again must give the same bytes.
        c.load();
        EXPECT_STREQ(NotifMessage(), "");
        ASSERT_TRUE(c.save());
        EXPECT_EQ(ReadFile(c.path), rewritten);
        EXPECT_EQ(ReadFile(full.c_str()), c.file);
    }
}

TEST_F(OverCapacityTest, ALaterOverfullFileReplacesTheCopy)
{
    // The first load leaves a copy with 1000 items. The second file has 1001 and differs only
    // beyond the 320 that are kept, so the copy must follow the file's whole content, not the
    // loaded part.
    const OverCase& c = kCases[0];
    WriteFile(c.path, c.file);
    c.load();
    ASSERT_TRUE(c.save());
    const std::string bigger = c.file + "ITEM\nname=One More\ntype=0\nowned=0\n---\n";
    WriteFile(c.path, bigger);
    c.load();
    EXPECT_EQ(ReadFile("saves/gear_save.txt.full"), bigger);
}

// Without the copy the file cannot be rewritten safely: it stays locked.
TEST_F(OverCapacityTest, NoRoomForTheCopyKeepsTheFileUnwritten)
{
    const OverCase& c = kCases[2];
    // A directory under the copy's name makes writing a file there fail, even for a user whom
    // permission bits would not stop.
    ASSERT_EQ(mkdir("saves/quest_save.txt.full", 0755), 0);
    WriteFile(c.path, c.file);
    c.load();
    // The failed copy does not stop the load: the first QUEST_MAX quests are still in memory. Only
    // the save is refused, which leaves all 300 on disk.
    EXPECT_EQ(questCount, QUEST_MAX);
    EXPECT_TRUE(LogHas("could not copy saves/quest_save.txt to saves/quest_save.txt.full"));
    EXPECT_FALSE(c.save());
    EXPECT_EQ(ReadFile(c.path), c.file);
    EXPECT_EQ(WriterTemps(), 0);
}

}  // namespace
