// Generator lists, pools, objective types and text, and the reward rule.
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <algorithm>
#include <string>
#include <vector>
#include "test_support.h"
#include "common.h"
#include "world.h"
#include "quest_gen.h"

namespace {

// Exercises the quest generator through real files under quests/ and levels/, comparing what the
// program holds in memory with what it leaves on disk. List tests usually write a file, call
// QuestGenInit, then read back through ListOf and ReadFile; reward tests write a level file, call
// LoadQuestLevelXP and sample many seeded draws. The lists, the level table and g_ctxRegion are
// globals, so a test must reload them after changing a file before it checks results. Random
// choices are pinned with srand, which makes a failure repeatable.
const char* const kListNote = "# One entry per line. Lines starting with # are ignored.\n#\n";

// Copies the entries into strings, so a snapshot taken before PoolAppend stays unchanged when the
// list itself is altered or re-sorted. A null list gives an empty vector, which makes a missing
// pool fail a comparison instead of crashing the test.
std::vector<std::string> Entries(const GenList* list)
{
    std::vector<std::string> out;
    if (list)
        for (int i = 0; i < list->count; i++) out.push_back(list->entries[i]);
    return out;
}

// Exact, case-sensitive match: "wolf" is not found in a list that holds "Wolf".
bool Contains(const std::vector<std::string>& v, const std::string& s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

// One expected row per generator file: where it lives, the label in its header line, and the
// entries it is seeded with, in seeding order.
struct GenFileCase {
    int pool;  // -1: the titles list
    const char* path;
    const char* label;
    std::vector<std::string> defaults;
};

// Row order matters. Tests use kGenFiles[0] as the mobs row and kGenFiles[8] as the titles row, so
// a new row belongs after these or the indexes must follow. The defaults are deliberately listed
// unsorted, as the first start writes them; tests that need the sorted form pass them through
// SortedCI.
const GenFileCase kGenFiles[] = {
    {GEN_MOBS, "quests/mobs.txt", "Quest Generator - Mobs", {"Zombie", "Skeleton", "Goblin", "Wolf", "Dragon"}},
    {GEN_ITEMS, "quests/items.txt", "Quest Generator - Items", {"Wood", "Iron Ore", "Crystal", "Herb", "Bone"}},
    {GEN_LOCATIONS, "quests/locations.txt", "Quest Generator - Locations",
     {"Forest", "Cave", "Castle", "Village", "Dungeon"}},
    {GEN_BOSSES, "quests/boss.txt", "Quest Generator - Bosses",
     {"Ancient Dragon", "Lich King", "Demon Overlord", "Kraken", "Stone Titan"}},
    {GEN_FARMING, "quests/farming_items.txt", "Quest Generator - Farming Items",
     {"Wheat", "Carrot", "Potato", "Corn", "Pumpkin", "Barley", "Cotton", "Sugarcane", "Melon", "Hops"}},
    {GEN_FISHING, "quests/fishing_items.txt", "Quest Generator - Fishing Items",
     {"Salmon", "Trout", "Bass", "Carp", "Cod", "Pike", "Eel", "Catfish", "Herring", "Tuna"}},
    {GEN_MINING, "quests/mining_items.txt", "Quest Generator - Mining Items",
     {"Iron Ore", "Copper Ore", "Gold Ore", "Coal", "Silver Ore", "Tin Ore", "Mithril Ore", "Obsidian", "Granite",
      "Quartz"}},
    {GEN_NPC_NAMES, "quests/npc_names.txt", "Quest Generator - NPC Names",
     {"Aldric", "Brynn", "Corwin", "Daria", "Elric", "Freya", "Garron", "Halia", "Ingrid", "Joran"}},
    {-1, "quests/titles.txt", "Quest Generator - Titles",
     {"Goblin Extermination", "Lost Supplies", "Ancient Discovery", "Dangerous Hunt", "Forest Patrol",
      "Crystal Recovery"}},
};

// Titles have no pool number, so a negative pool is routed to genTitles here and does not reach
// PoolList, which returns null for -1.
std::vector<std::string> ListOf(int pool) { return pool < 0 ? Entries(&genTitles) : Entries(PoolList(pool)); }

// Builds the exact expected file content. Each entry ends in a line feed, the last one included,
// so a comparison also fails on a missing final line end.
std::string Text(const std::string& header, const std::vector<std::string>& lines)
{
    std::string s = header;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

class QuestGenTest : public TempDirTest {
protected:
    // The context region is a global that outlives the test. It is reset here and not at the end
    // of a test body, because a failed ASSERT leaves the body early while TearDown still runs.
    void TearDown() override
    {
        g_ctxRegion = -1;
        TempDirTest::TearDown();
    }
};

}  // namespace

// ---- Lists ----

TEST_F(QuestGenTest, FirstStartSeedsTheListsAndTheSecondSortsThem)
{
    // With no list files yet, this start writes the defaults in their given order and shows that
    // same order in memory. Sorting happens only once a start finds entries already on disk.
    QuestGenInit();
    for (const GenFileCase& c : kGenFiles) {
        SCOPED_TRACE(c.path);
        std::string header = std::string("# Morvanth ") + c.label + "\n" + kListNote;
        EXPECT_EQ(ReadFile(c.path), Text(header, c.defaults));
        EXPECT_EQ(ListOf(c.pool), c.defaults);
    }

    // The second start reads the files made by the first, sorts the entries without regard to case
    // and writes them back under the same header.
    QuestGenInit();
    for (const GenFileCase& c : kGenFiles) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> sorted = SortedCI(c.defaults);
        EXPECT_EQ(ReadFile(c.path), Text(std::string("# Morvanth ") + c.label + "\n" + kListNote, sorted));
        EXPECT_EQ(ListOf(c.pool), sorted);
    }
    // A literal check beside the loop, so that an error in SortedCI cannot hide a wrong order in
    // both the expected and the actual list.
    EXPECT_EQ(ListOf(GEN_MOBS), (std::vector<std::string>{"Dragon", "Goblin", "Skeleton", "Wolf", "Zombie"}));
}

TEST_F(QuestGenTest, ListReaderSkipsCommentsBlanksAndTrims)
{
    // Covers an indented comment, surrounding blanks, a CRLF line end and a line holding only a
    // tab. The 60 z characters come back as 47, the longest text an entry keeps. Bone precedes
    // Herb in the result because start-up sorts.
    WriteFile("quests/items.txt", "  # note\n\n  Herb  \nBone\r\n\t\n" + std::string(60, 'z') + "\n");
    QuestGenInit();
    EXPECT_EQ(ListOf(GEN_ITEMS), (std::vector<std::string>{"Bone", "Herb", std::string(47, 'z')}));
}

TEST_F(QuestGenTest, EnsureGenListCutsLongLinesAndStopsAtCapacity)
{
    // Read directly, without the normalisation of start-up.
    // A stray NUL ends its own entry, not the next line.
    std::string text = "Herb" + std::string(300, ' ') + "Ghost\n" + std::string("Moss\0junk\n", 10);
    // Writes more lines than the list can hold. Herb and Moss take the first two places, so slot k
    // holds E(k - 2), and the last slot, GEN_LIST_MAX - 1, holds E2045. That expected text
    // therefore depends on GEN_LIST_MAX being 2048 and must change with it.
    for (int i = 0; i < GEN_LIST_MAX + 10; i++) text += "E" + std::to_string(i) + "\n";
    WriteFile("quests/custom.txt", text);
    static GenList list;
    const char* const defaults[] = {"Default"};
    EnsureGenList("quests/custom.txt", "Custom", &list, defaults, 1);
    ASSERT_EQ(list.count, GEN_LIST_MAX);
    EXPECT_STREQ(list.entries[0], "Herb");  // the tail of the long line is not an entry
    EXPECT_STREQ(list.entries[1], "Moss");
    EXPECT_STREQ(list.entries[2], "E0");
    EXPECT_STREQ(list.entries[GEN_LIST_MAX - 1], "E2045");
}

// A list without entries shows its defaults; they are on disk too, after the
// user's comments, unless the file cannot be read or written.
TEST_F(QuestGenTest, EnsureGenListSeedsWhatItShowsOrLeavesTheFileAlone)
{
    static GenList list;
    const char* const defaults[] = {"One", "Two"};

    // The file exists but offers no entry. The header is put above the user's comment and the
    // defaults go below it, so nothing the user wrote is lost.
    WriteFile("quests/empty.txt", "# only a comment\n");
    EnsureGenList("quests/empty.txt", "Empty", &list, defaults, 2);
    EXPECT_EQ(Entries(&list), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(ReadFile("quests/empty.txt"), std::string("# Morvanth Empty\n") + kListNote + "# only a comment\nOne\nTwo\n");

    // A directory in the place of the list is present yet unreadable as text. The defaults must
    // still be shown, and the log must name the path.
    ASSERT_EQ(mkdir("quests/dir.txt", 0755), 0);  // exists, cannot be read
    HeadlessClearLog();
    EnsureGenList("quests/dir.txt", "Dir", &list, defaults, 2);
    EXPECT_EQ(Entries(&list), (std::vector<std::string>{"One", "Two"}));
    EXPECT_TRUE(LogHas("quests/dir.txt"));

    // Without the parent folder the file cannot be made. EnsureGenList must fall back to memory
    // and not create the folder itself, which the last check confirms.
    ASSERT_EQ(system("rm -rf quests"), 0);  // cannot be created
    EnsureGenList("quests/gone.txt", "Gone", &list, defaults, 2);
    EXPECT_EQ(Entries(&list), (std::vector<std::string>{"One", "Two"}));
    EXPECT_FALSE(Exists("quests"));
}

TEST_F(QuestGenTest, NoQuestsFolderStillGivesTheDefaults)
{
    ASSERT_EQ(system("rm -rf quests"), 0);
    QuestGenInit();
    // The defaults appear unsorted, as on a first start, because there are no entries on disk to
    // normalise.
    for (const GenFileCase& c : kGenFiles) EXPECT_EQ(ListOf(c.pool), c.defaults) << c.path;
    EXPECT_FALSE(Exists("quests"));
    // An append that cannot reach the disk fails and leaves the list in memory as it was, so the
    // two do not drift apart.
    EXPECT_FALSE(PoolAppend(GEN_MOBS, "Bear"));
    EXPECT_EQ(ListOf(GEN_MOBS), kGenFiles[0].defaults);
    EXPECT_EQ(WorldRegionCount(), 0);
    srand(1);
    EXPECT_TRUE(Contains(kGenFiles[0].defaults, PoolPickCtx(GEN_MOBS)));
}

// ---- Pools ----

TEST_F(QuestGenTest, DefendPoolIsLocationsThenNames)
{
    QuestGenInit();
    std::vector<std::string> combined = ListOf(GEN_DEFEND_COMBINED);
    std::vector<std::string> expected = ListOf(GEN_LOCATIONS);
    for (const std::string& n : ListOf(GEN_NPC_NAMES)) expected.push_back(n);
    // 5 locations plus 10 names. The combined order is locations first, then names, each part
    // keeping its own order and not being merged into one sorted list.
    EXPECT_EQ(combined.size(), 15u);
    EXPECT_EQ(combined, expected);

    // The combined pool has no file of its own. An addition is stored with the NPC names, so the
    // names file and the combined list grow by one while the locations stay at 5.
    ASSERT_TRUE(PoolAppend(GEN_DEFEND_COMBINED, "Sir Alan"));
    // The line feeds on both sides make this match a whole line, not a part of a longer name.
    EXPECT_NE(ReadFile("quests/npc_names.txt").find("\nSir Alan\n"), std::string::npos);
    EXPECT_TRUE(Contains(ListOf(GEN_NPC_NAMES), "Sir Alan"));
    EXPECT_EQ(ListOf(GEN_LOCATIONS).size(), 5u);
    combined = ListOf(GEN_DEFEND_COMBINED);
    EXPECT_EQ(combined.size(), 16u);
    EXPECT_TRUE(Contains(combined, "Sir Alan"));

    EXPECT_EQ(PoolList(-1), nullptr);
    EXPECT_EQ(PoolList(GEN_POOL_NONE), nullptr);
}

TEST_F(QuestGenTest, PoolAppendTrimsSortsAndRefuses)
{
    QuestGenInit();
    ASSERT_TRUE(PoolAppend(GEN_MOBS, "  Bear  "));
    EXPECT_EQ(ListOf(GEN_MOBS), (std::vector<std::string>{"Bear", "Dragon", "Goblin", "Skeleton", "Wolf", "Zombie"}));
    EXPECT_EQ(ReadFile("quests/mobs.txt"),
              Text(std::string("# Morvanth Quest Generator - Mobs\n") + kListNote,
                   {"Bear", "Dragon", "Goblin", "Skeleton", "Wolf", "Zombie"}));
    // A duplicate is accepted and folded away by the normalisation.
    EXPECT_TRUE(PoolAppend(GEN_MOBS, "wolf"));
    EXPECT_EQ(ListOf(GEN_MOBS).size(), 6u);

    // Taken after the "wolf" append, so the final comparison shows that none of the refused calls
    // touched the file.
    std::string before = ReadFile("quests/mobs.txt");
    // Refused are null, empty and blank text, text that would read back as a comment, even when
    // indented, and text with a line feed, which would turn into two entries. The cast on nullptr
    // is required: without it the braced list has no single element type to deduce.
    for (const char* bad : {(const char*)nullptr, "", "   ", "#Cult", "  # note", "Two\nLines"})
        EXPECT_FALSE(PoolAppend(GEN_MOBS, bad)) << (bad ? bad : "(null)");
    EXPECT_FALSE(PoolAppend(-1, "Bear"));
    EXPECT_FALSE(PoolAppend(GEN_POOL_NONE, "Bear"));
    EXPECT_EQ(ReadFile("quests/mobs.txt"), before);
}

// A last line without a line end (a hand-made file, or one edited while the
// program runs) must not swallow the appended entry.
TEST_F(QuestGenTest, PoolAppendStartsANewLineAfterAnOpenLastLine)
{
    // Each case gives the file at start, an optional change before the append, and the list and
    // file expected afterwards. Without a line break first, the second case would end in
    // "WolfRat", and in the first the seeded "Dragon" would join the comment and vanish from the
    // list.
    struct Case {
        const char* what;
        const char* atStart;    // the file QuestGenInit reads
        const char* beforeAdd;  // the file as it is at the append; null: untouched
        std::vector<std::string> list;
        const char* after;
    } cases[] = {
        // Seeded at start under our header; the comment keeps a line of its own.
        {"a comment-only file", "# my mobs", nullptr, {"Dragon", "Goblin", "Rat", "Skeleton", "Wolf", "Zombie"},
         "# Morvanth Quest Generator - Mobs\n# One entry per line. Lines starting with # are ignored.\n#\n"
         "# my mobs\nDragon\nGoblin\nRat\nSkeleton\nWolf\nZombie\n"},
        {"an entry edited in while running", "# h\nBoar\n", "# h\nBoar\nWolf", {"Boar", "Rat", "Wolf"},
         "# h\nBoar\nRat\nWolf\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("quests/mobs.txt", c.atStart);
        QuestGenInit();
        // Replaces the file behind the program's back. Wolf is then known only from disk, so its
        // presence in the expected list shows that PoolAppend takes in the file's current content
        // and does not overwrite it with the older list in memory.
        if (c.beforeAdd) WriteFile("quests/mobs.txt", c.beforeAdd);
        EXPECT_TRUE(PoolAppend(GEN_MOBS, "Rat"));
        EXPECT_EQ(ListOf(GEN_MOBS), c.list);
        EXPECT_EQ(ReadFile("quests/mobs.txt"), c.after);
    }
}

TEST_F(QuestGenTest, PoolAppendRefusesAFullList)
{
    std::string text;
    // Starting at 10000 keeps the numbers five digits wide, so text order equals numeric order.
    // Start-up sorting then leaves the file as written, and the comparison with text at the end
    // can be exact.
    for (int i = 0; i < GEN_LIST_MAX; i++) text += "B" + std::to_string(10000 + i) + "\n";
    WriteFile("quests/boss.txt", text);
    QuestGenInit();
    ASSERT_EQ(genBosses.count, GEN_LIST_MAX);
    EXPECT_FALSE(PoolAppend(GEN_BOSSES, "Another"));
    EXPECT_EQ(ReadFile("quests/boss.txt"), text);
}

TEST_F(QuestGenTest, FailedAppendKeepsTheList)
{
    QuestGenInit();
    std::vector<std::string> before = ListOf(GEN_FISHING);
    // Swapping the file for a directory of the same name makes the append fail after a normal
    // start, when the list is already filled.
    ASSERT_EQ(system("rm quests/fishing_items.txt && mkdir quests/fishing_items.txt"), 0);
    EXPECT_FALSE(PoolAppend(GEN_FISHING, "Perch"));
    EXPECT_EQ(ListOf(GEN_FISHING), before);
}

// Every generator list left with comments only is seeded at start, so an
// addition keeps the defaults the user saw.
TEST_F(QuestGenTest, ListsWithoutEntriesAreSeededAndAdditionsKeepThem)
{
    for (const GenFileCase& c : kGenFiles) WriteFile(c.path, "# my notes\n");
    QuestGenInit();
    for (const GenFileCase& c : kGenFiles) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ReadFile(c.path), Text(std::string("# Morvanth ") + c.label + "\n" + kListNote + "# my notes\n",
                                         c.defaults));
        EXPECT_EQ(ListOf(c.pool), c.defaults);
        // Titles are checked for seeding only; they have no pool number that PoolAppend could
        // take.
        if (c.pool < 0) continue;
        ASSERT_TRUE(PoolAppend(c.pool, "Zz Newcomer"));
        std::vector<std::string> expected = c.defaults;
        expected.push_back("Zz Newcomer");
        // Seeding kept the default order, but the append normalises the whole list, so from here
        // on both memory and file are expected sorted.
        expected = SortedCI(expected);
        EXPECT_EQ(ListOf(c.pool), expected);
        EXPECT_EQ(ReadFile(c.path), Text(std::string("# Morvanth ") + c.label + "\n" + kListNote + "# my notes\n",
                                         expected));
    }
}

// Defaults held only in memory (the file could not be made at start) reach the
// file before the first appended entry, so none of them is lost.
TEST_F(QuestGenTest, DefaultsHeldInMemoryAreWrittenBeforeAnAppend)
{
    ASSERT_EQ(system("rm -rf quests"), 0);
    QuestGenInit();
    // The folder appears only after the start, so the append is the first chance to create the
    // file. Had only Bear been written, the next read would show a list of one entry.
    ASSERT_EQ(mkdir("quests", 0755), 0);
    ASSERT_TRUE(PoolAppend(GEN_MOBS, "Bear"));
    std::vector<std::string> expected{"Bear", "Dragon", "Goblin", "Skeleton", "Wolf", "Zombie"};
    EXPECT_EQ(ListOf(GEN_MOBS), expected);
    EXPECT_EQ(ReadFile("quests/mobs.txt"), Text(std::string("# Morvanth Quest Generator - Mobs\n") + kListNote, expected));
}

// A FIFO in place of a list or the level file is not opened for reading (that
// would block), is reported once and is never written.
TEST_F(QuestGenTest, NonRegularFilesAreLockedAndLeftAlone)
{
    // Opening a FIFO for reading blocks until a writer appears, so a regression here shows up as a
    // hanging test and not as a failed check.
    ASSERT_EQ(mkfifo("quests/mobs.txt", 0644), 0);
    ASSERT_EQ(mkfifo("quests/titles.txt", 0644), 0);
    ASSERT_EQ(system("rm -f levels/levels.txt"), 0);
    ASSERT_EQ(mkfifo("levels/levels.txt", 0644), 0);
    // Clearing the log first lets the count of exactly one warning per path refer to this start
    // alone.
    HeadlessClearLog();
    QuestGenInit();
    EXPECT_EQ(LogCount("QUESTS: Could not read quests/mobs.txt. It is left as it is."), 1);
    EXPECT_EQ(LogCount("QUESTS: Could not read quests/titles.txt. It is left as it is."), 1);
    HeadlessClearLog();
    EXPECT_FALSE(LoadQuestLevelXP());  // tried once a run: asked again here
    EXPECT_EQ(LogCount("QUESTS: Could not read levels/levels.txt. It is left as it is."), 1);
    EXPECT_TRUE(LogHas("QUESTS: Could not open levels/levels.txt; generated rewards will be 0."));
    EXPECT_EQ(ListOf(GEN_MOBS), kGenFiles[0].defaults);  // the defaults serve for the run
    EXPECT_EQ(ListOf(-1), kGenFiles[8].defaults);
    EXPECT_FALSE(PoolAppend(GEN_MOBS, "Bear"));
    EXPECT_EQ(ListOf(GEN_MOBS), kGenFiles[0].defaults);
    // The paths must still be FIFOs at the end: replacing one with a regular file, for instance by
    // writing a new file and renaming it, would fail here.
    for (const char* path : {"quests/mobs.txt", "quests/titles.txt", "levels/levels.txt"})
        EXPECT_TRUE(IsFifo(path)) << path;
    EXPECT_TRUE(PoolAppend(GEN_ITEMS, "Rope"));  // the other lists work as ever
}

// The caller learns the text the list holds: trimmed and cut, or the older
// spelling an entry folded into.
TEST_F(QuestGenTest, PoolAppendHandsBackTheStoredText)
{
    QuestGenInit();
    // A marker that differs from all expected results, so a call that leaves the pointer unset is
    // noticed. On refusal the pointer must become null and not keep the text of the previous
    // success.
    const char* stored = "unset";
    ASSERT_TRUE(PoolAppend(GEN_MOBS, "  Cave Bear \t", &stored));
    EXPECT_STREQ(stored, "Cave Bear");
    EXPECT_TRUE(Contains(ListOf(GEN_MOBS), stored));
    ASSERT_TRUE(PoolAppend(GEN_MOBS, "WOLF", &stored));
    EXPECT_STREQ(stored, "Wolf");
    ASSERT_TRUE(PoolAppend(GEN_MOBS, std::string(60, 'q').c_str(), &stored));
    EXPECT_EQ(std::string(stored), std::string(47, 'q'));
    ASSERT_TRUE(PoolAppend(GEN_DEFEND_COMBINED, "Sir Alan ", &stored));
    EXPECT_STREQ(stored, "Sir Alan");
    EXPECT_TRUE(Contains(ListOf(GEN_NPC_NAMES), stored));
    EXPECT_FALSE(PoolAppend(GEN_MOBS, "# note", &stored));
    EXPECT_EQ(stored, nullptr);
}

TEST_F(QuestGenTest, PoolPickCtxPrefersTheContextRegion)
{
    QuestGenInit();
    int ember = WorldFindRegion("Emberfall Plains");
    ASSERT_EQ(ember, 0);
    // Pairs a pool with the texts that may be drawn while the region is set. A region's own
    // entries win; farming has no region counterpart and keeps using its global list.
    struct Case {
        int pool;
        std::vector<std::string> allowed;
    } cases[] = {
        {GEN_MOBS, {"Wolf", "Goblin", "Boar"}},
        {GEN_ITEMS, {"Wheat", "Herb", "Wool"}},
        {GEN_BOSSES, {"Stone Titan"}},
        {GEN_NPC_NAMES, {"Aldric", "Brynn", "Garron"}},
        {GEN_LOCATIONS, {}},           // filled below from the region
        {GEN_DEFEND_COMBINED, {}},
        {GEN_FARMING, ListOf(GEN_FARMING)},  // no region pool
    };
    // Fills rows 4 and 5, so these indexes must match the order of the table above. Defend draws
    // from the region's locations alone here: the NPC names, part of its global list, are not
    // allowed results.
    for (int i = 0; i < WorldPoolCount(ember, POOL_LOCATIONS); i++) {
        cases[4].allowed.push_back(WorldPoolItem(ember, POOL_LOCATIONS, i));
        cases[5].allowed.push_back(WorldPoolItem(ember, POOL_LOCATIONS, i));
    }
    g_ctxRegion = ember;
    for (const Case& c : cases) {
        // Fifty seeds give a wrong source many chances to show. The check is only that each pick
        // is allowed, not that every allowed text turns up.
        for (unsigned seed = 1; seed <= 50; seed++) {
            srand(seed);
            std::string pick = PoolPickCtx(c.pool);
            EXPECT_TRUE(Contains(c.allowed, pick)) << "pool " << c.pool << ": " << pick;
        }
    }
    g_ctxRegion = -1;
    for (unsigned seed = 1; seed <= 50; seed++) {
        srand(seed);
        EXPECT_TRUE(Contains(ListOf(GEN_MOBS), PoolPickCtx(GEN_MOBS)));
    }
    // With no list behind the pool number, the pick is a fixed placeholder and not null, so
    // callers can use the result as text.
    EXPECT_STREQ(PoolPickCtx(GEN_POOL_NONE), "Something");
    EXPECT_STREQ(PoolPickCtx(-4), "Something");
}

TEST_F(QuestGenTest, PoolPickCtxFallsBackToTheGlobalList)
{
    // One region with a single mob and no other pool. Mobs must give Rat, while bosses show the
    // fallback taken when the region exists but its pool is empty.
    WriteFile("quests/regions.txt", "REGION=Bare\nmobs=Rat\n---\n");
    QuestGenInit();
    g_ctxRegion = 0;
    srand(3);
    EXPECT_STREQ(PoolPickCtx(GEN_MOBS), "Rat");
    EXPECT_TRUE(Contains(ListOf(GEN_BOSSES), PoolPickCtx(GEN_BOSSES)));  // region pool empty
    // Only region 0 was loaded, so index 5 is out of range. It must act like no context and not
    // read past the region table.
    g_ctxRegion = 5;                                                      // no such region
    EXPECT_TRUE(Contains(ListOf(GEN_MOBS), PoolPickCtx(GEN_MOBS)));
}

// ---- Objective types and text ----

TEST_F(QuestGenTest, ObjectiveTypesAndTheirText)
{
    QuestGenInit();
    // Asserted, not expected, because the loop below indexes the table and a shorter one would be
    // read past its end.
    ASSERT_EQ(genQuestTypeDefCount, 11);
    const char* labels[] = {"Kill", "Collect", "Visit", "Deliver", "Defend", "Escort to",
                            "Boss", "Mine", "Fish", "Farm", "Custom"};
    for (int i = 0; i < 11; i++) EXPECT_STREQ(genQuestTypeDefs[i].label, labels[i]);
    ASSERT_NE(FindQuestTypeDef("Defend"), nullptr);
    EXPECT_EQ(FindQuestTypeDef("Defend")->form, FORM_HOURS);
    EXPECT_EQ(FindQuestTypeDef("Defend")->pool, GEN_DEFEND_COMBINED);
    EXPECT_EQ(FindQuestTypeDef("Custom")->pool, GEN_POOL_NONE);
    EXPECT_EQ(FindQuestTypeDef("kill"), nullptr);  // labels compare exactly

    // ObjectiveText accepts a pointer to this type although it is local to the test, so it is not
    // tied to one particular objective struct.
    struct Objective {
        char type[48];
        char target[48];
        int amount;
        int progress;
        char custom[128];
    };
    // Wording depends on the type: Escort to leaves out the amount, Defend reads it as hours and
    // copes with an empty target, Custom shows only its own text. A label missing from the table,
    // such as Slay or lower-case kill, falls back to type, amount and target, and its custom text
    // is ignored.
    struct Case {
        Objective o;
        const char* text;
    } cases[] = {
        {{"Kill", "Wolf", 6, 0, ""}, "Kill 6 Wolf"},
        {{"Escort to", "Castle", 1, 0, ""}, "Escort to Castle"},
        {{"Defend", "Castle", 45, 0, ""}, "Defend Castle for 45h"},
        {{"Defend", "", 40, 0, ""}, "Defend for 40h"},
        {{"Boss", "Kraken", 1, 0, ""}, "Defeat Boss \"Kraken\""},
        {{"Custom", "ignored", 2, 0, "Light the nine beacons"}, "Light the nine beacons"},
        {{"Slay", "Rat", 3, 0, ""}, "Slay 3 Rat"},
        {{"kill", "Rat", 3, 0, "x"}, "kill 3 Rat"},
    };
    for (const Case& c : cases) {
        char out[OBJECTIVE_TEXT_CAP];
        ObjectiveText(&c.o, out);
        EXPECT_STREQ(out, c.text);
    }

    Objective longOne = {"Custom", "", 0, 0, ""};
    // Fills 127 of the 128 bytes; the last stays zero from the initialiser and ends the string.
    // The output must be cut to 95 characters.
    memset(longOne.custom, 'c', sizeof longOne.custom - 1);
    char out[OBJECTIVE_TEXT_CAP];
    ObjectiveText(&longOne, out);
    EXPECT_EQ(strlen(out), 95u);
}

// ---- Reward table ----

namespace {

// Builds a complete table of 101 values, ten to a line, for levels 0 to 100. Only the first and
// last are chosen by the caller, which is enough to test both ends and the clamping of levels
// outside them.
std::string LevelFile(long long index0, long long index100, long long others = 1000)
{
    std::string s;
    for (int i = 0; i <= 100; i++)
        s += std::to_string(i == 0 ? index0 : (i == 100 ? index100 : others)) + (i % 10 == 9 ? "\n" : " ");
    return s;
}

struct Range {
    int xpMin, xpMax, cpMin, cpMax;
};

// Smallest and largest of many seeded draws.
Range Draw(int difficulty, int level)
{
    // The limits start reversed, so the first draw replaces both the minimum and the maximum.
    Range seen = {INT_MAX, INT_MIN, INT_MAX, INT_MIN};
    for (unsigned seed = 1; seed <= 3000; seed++) {
        srand(seed);
        // Starting from -1 exposes an output that is not written: the minimum would then fall
        // below the 0 that callers expect at least.
        int cp = -1, xp = -1;
        CalculateGeneratedRewards(difficulty, level, &cp, &xp);
        seen.xpMin = std::min(seen.xpMin, xp);
        seen.xpMax = std::max(seen.xpMax, xp);
        seen.cpMin = std::min(seen.cpMin, cp);
        seen.cpMax = std::max(seen.cpMax, cp);
    }
    return seen;
}

// Every draw within [lo, hi]; a narrow range is covered end to end, a wide one
// at least across most of its width.
void ExpectSpan(int seenLo, int seenHi, int lo, int hi)
{
    EXPECT_GE(seenLo, lo);
    EXPECT_LE(seenHi, hi);
    // For 0 to 75, 3000 draws are plenty to hit both ends, so these are checked exactly. For 0 to
    // 5000 the ends may be missed, so the smallest draw need only be below 500 and the largest
    // above 4500.
    if (hi - lo <= 100) {
        EXPECT_EQ(seenLo, lo);
        EXPECT_EQ(seenHi, hi);
    } else {
        EXPECT_LT(seenLo, lo + (hi - lo) / 10);
        EXPECT_GT(seenHi, hi - (hi - lo) / 10);
    }
}

}  // namespace

TEST_F(QuestGenTest, RewardRanges)
{
    // Expected limits come from the level's table value. Easy at level 0 gives 1 to 5 % of 1000,
    // so 10 to 50 XP; its base of 500 times 5 is a range of 2500, and a hundredth of that is the
    // CP maximum, 25. Levels outside 0 to 100 use the nearest end, and a difficulty outside the
    // table counts as easy.
    struct Case {
        const char* what;
        long long index0, index100;
        int difficulty, level;
        Range expected;
    } cases[] = {
        {"easy, level 0", 1000, 2000000, 0, 0, {10, 50, 0, 25}},
        {"unknown difficulty is easy", 1000, 2000000, 9, 0, {10, 50, 0, 25}},
        {"negative difficulty is easy", 1000, 2000000, -1, 0, {10, 50, 0, 25}},
        {"level -3 uses index 0", 1000, 2000000, 0, -3, {10, 50, 0, 25}},
        {"legendary, level 100", 1000, 2000000, 4, 100, {1000000, 2000000, 0, 5000}},
        {"level 250 uses index 100", 1000, 2000000, 4, 250, {1000000, 2000000, 0, 5000}},
        {"a 0 entry", 0, 2000000, 3, 0, {0, 0, 0, 0}},
        {"a negative entry counts as 0", -500, 2000000, 2, 0, {0, 0, 0, 0}},
        // base 500, range 500 x 15 = 7500: CP 0..75; XP 10..20 % of 1000
        {"hard, level 0", 1000, 2000000, 2, 0, {100, 200, 0, 75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("levels/levels.txt", LevelFile(c.index0, c.index100));
        ASSERT_TRUE(LoadQuestLevelXP());
        Range r = Draw(c.difficulty, c.level);
        ExpectSpan(r.xpMin, r.xpMax, c.expected.xpMin, c.expected.xpMax);
        ExpectSpan(r.cpMin, r.cpMax, c.expected.cpMin, c.expected.cpMax);
    }
}

TEST_F(QuestGenTest, SmallRangeGivesNoCp)
{
    // Level 100 of 10000: base 50, range 50 x 5 = 250 (CP 0..2); of 3000: range 75, no CP.
    WriteFile("levels/levels.txt", LevelFile(1000, 10000));
    LoadQuestLevelXP();
    Range r = Draw(0, 100);
    // The CP maximum is the range divided by 100 with the fraction dropped: 250 gives 2, while 75
    // gives 0, so the second file can yield no CP at all.
    EXPECT_EQ(r.cpMax, 2);
    WriteFile("levels/levels.txt", LevelFile(1000, 3000));
    LoadQuestLevelXP();
    r = Draw(0, 100);
    EXPECT_EQ(r.cpMin, 0);
    EXPECT_EQ(r.cpMax, 0);
}

TEST_F(QuestGenTest, HugeValuesAreCappedWithoutOverflow)
{
    // The substr(5) drops the leading "1000 " so that the 26-digit number takes its place as index
    // 0 and the count stays at 101. That number is too large for any 64-bit integer.
    WriteFile("levels/levels.txt", "99999999999999999999999999 " + LevelFile(1000, 1000000000000000LL).substr(5));
    ASSERT_TRUE(LoadQuestLevelXP());
    ASSERT_EQ(QuestLevelXPCount(), 101);
    for (int diff = 3; diff <= 4; diff++) {
        Range r = Draw(diff, 0);
        EXPECT_EQ(r.xpMax, diff == 3 ? 750000000 : 1500000000);  // the row's cap
        // Equal limits mean that even the smallest share of the clamped value exceeds the cap, so
        // each draw ends on it.
        EXPECT_EQ(r.xpMin, r.xpMax);
        EXPECT_EQ(r.cpMax, INT_MAX);  // a range far beyond int is capped, not wrapped
        EXPECT_GE(r.cpMin, 0);
    }
    Range r = Draw(2, 100);  // no cap: limited to the 32-bit maximum
    EXPECT_EQ(r.xpMax, INT_MAX);
}

TEST_F(QuestGenTest, LevelFileWarnings)
{
    ASSERT_EQ(system("rm -f levels/levels.txt"), 0);
    HeadlessClearLog();
    EXPECT_FALSE(LoadQuestLevelXP());
    EXPECT_TRUE(LogHas("QUESTS: Could not open levels/levels.txt; generated rewards will be 0."));
    int cp = -1, xp = -1;
    // With no table loaded, both outputs must still be set to 0 and not left at -1.
    CalculateGeneratedRewards(0, 5, &cp, &xp);
    EXPECT_EQ(cp, 0);
    EXPECT_EQ(xp, 0);

    // Reading stops at the first token that is not a number.
    WriteFile("levels/levels.txt", "100 -7\n300 x 400\n");
    HeadlessClearLog();
    EXPECT_TRUE(LoadQuestLevelXP());
    EXPECT_EQ(QuestLevelXPCount(), 3);
    EXPECT_TRUE(LogHas("QUESTS: levels/levels.txt contains 3/101 level values."));
    // The highest loaded level serves for all above it: 300 x 1..5 %.
    Range r = Draw(0, 50);
    EXPECT_EQ(r.xpMin, 3);
    EXPECT_EQ(r.xpMax, 15);
    // Index 1 was negative: stored as 0.
    CalculateGeneratedRewards(0, 1, &cp, &xp);
    EXPECT_EQ(xp, 0);

    // A full table of 101 values is the quiet case: loading it must log nothing.
    WriteFile("levels/levels.txt", LevelFile(1000, 2000));
    HeadlessClearLog();
    EXPECT_TRUE(LoadQuestLevelXP());
    EXPECT_EQ(HeadlessLogCount(), 0);

    // The file opens but its first token is no number, so no value is loaded and the load counts
    // as failed.
    WriteFile("levels/levels.txt", "abc\n");
    EXPECT_FALSE(LoadQuestLevelXP());
}

// Level values are whole tokens through the clamping reader: a token that is
// not a number ends the table, even one that begins with digits.
TEST_F(QuestGenTest, LevelTokensAreWholeNumbers)
{
    // A sign is accepted before digits but not alone, and tabs, CR and line feeds all separate
    // tokens. In "1000 12abc 3000" the second token is rejected whole: it does not count as 12,
    // and 3000 is not reached.
    struct Case {
        const char* text;
        int count;
    } cases[] = {
        {"99999999999999999999 -2147483649 +7000", 3},
        {"1000 12abc 3000", 1},
        {" +7 \t\r\n 8\r\n", 2},
        {"1000 -", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteFile("levels/levels.txt", c.text);
        // The result is left unchecked because the count on the next line is what tells the cases
        // apart.
        LoadQuestLevelXP();
        EXPECT_EQ(QuestLevelXPCount(), c.count);
    }
    WriteFile("levels/levels.txt", "99999999999999999999 -2147483649 +7000");
    ASSERT_TRUE(LoadQuestLevelXP());
    EXPECT_EQ(Draw(4, 0).xpMax, 1500000000);  // huge: clamped, then capped by the row
    EXPECT_EQ(Draw(4, 1).xpMax, 0);           // negative: 0
    Range r = Draw(0, 2);                      // 1..5 % of 7000
    EXPECT_EQ(r.xpMin, 70);
    EXPECT_EQ(r.xpMax, 350);
}

TEST_F(QuestGenTest, RewardRulesAndWeights)
{
    // Both arrays are indexed by difficulty, so adding one to QUEST_DIFF_COUNT means extending
    // them too, or the loop reads past their end. The weights add up to 200, so they are not
    // percentages.
    const int unlock[] = {0, 5, 10, 20, 35};
    const int weights[] = {50, 80, 50, 15, 5};
    for (int d = 0; d < QUEST_DIFF_COUNT; d++) {
        EXPECT_EQ(questRewardRules[d].unlockLevel, unlock[d]);
        EXPECT_EQ(questDiffWeights[d], weights[d]);
        // Strictly less: each difficulty must have a real spread of XP shares, not a single fixed
        // value.
        EXPECT_LT(questRewardRules[d].xpShareMin, questRewardRules[d].xpShareMax);
    }
}
