// Abilities: the file loader and writer, rank changes, Roman numerals, and the
// page, delete marks and add modal through the headless shell.
#include <errno.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <string>
#include "test_support.h"
#include "common.h"
#include "main.h"
#include "tab_abilities.h"

namespace {

// Drives the ability list from both ends: directly through its load, save, adjust and remove
// calls, and through clicks and keys on the Abilities page of a headless shell. Both routes meet
// in one text file at this relative path, so a test usually writes the file, loads it, acts, then
// checks the list in memory and the bytes on disk. The list is state shared by the free functions,
// so a test has to load, or start the shell, before it looks at an ability. Page tests find their
// click targets from the text drawn in the last frame.
constexpr const char* ABIL_FILE = "saves/abilities.txt";

// Counts record headers only at the start of a line, so a name or description that ends in
// "ABILITY" adds nothing. A header ending in CRLF is not counted either.
int CountBlocks(const std::string& text)
{
    int n = 0;
    for (size_t p = text.find("ABILITY\n"); p != std::string::npos; p = text.find("ABILITY\n", p + 1))
        if (p == 0 || text[p - 1] == '\n') n++;
    return n;
}

// Exact, case-sensitive match that gives the first hit, or -1 when the name is not in the list.
int FindAbility(const char* name)
{
    for (int i = 0; i < AbilityCount(); i++)
        if (strcmp(AbilityGet(i)->name, name) == 0) return i;
    return -1;
}

// Packs a colour into one number so that a single EXPECT_EQ compares all four channels, alpha
// included.
unsigned Rgba(Color c) { return (unsigned)c.r << 24 | (unsigned)c.g << 16 | (unsigned)c.b << 8 | c.a; }

// Names count from 0, so Blocks(129) ends with Ab128. The records have no desc line, which leaves
// the description empty.
std::string Blocks(int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += "ABILITY\nname=Ab" + std::to_string(i) + "\nlvl=1\nmax=5\nult=0\n---\n";
    return s;
}

class AbilityFileTest : public TempDirTest {};

TEST_F(AbilityFileTest, MissingFileIsSeededWithTheBuiltIns)
{
    AbilityLoad();
    ASSERT_EQ(AbilityCount(), ABILITY_BUILTIN_COUNT);
    std::string text = ReadFile(ABIL_FILE);
    // rfind with position 0 can only match at the very start, so this is a prefix test.
    EXPECT_EQ(text.rfind("# Morvanth Abilities\n", 0), 0u);
    EXPECT_EQ(CountBlocks(text), ABILITY_BUILTIN_COUNT);
    EXPECT_NE(text.find("ABILITY\nname=Telekinesis\ndesc="), std::string::npos);
    EXPECT_NE(text.find("\nlvl=15\nmax=50\nult=0\n---\n"), std::string::npos);

    // Normal abilities come first in the built-in list: index 66 is the last of them and 67 the
    // first of the 11 ultimates, which makes 78 in all.
    int ultimates = 0;
    for (int i = 0; i < AbilityCount(); i++) {
        const Ability* a = AbilityGet(i);
        EXPECT_GT(strlen(a->desc), 0u) << a->name;
        EXPECT_GE(a->lvl, 0);
        EXPECT_LE(a->lvl, a->max);
        if (a->ult) ultimates++;
    }
    EXPECT_EQ(ultimates, 11);
    EXPECT_STREQ(AbilityGet(0)->name, "Air Dash");
    EXPECT_STREQ(AbilityGet(66)->name, "Bone Shield");
    EXPECT_STREQ(AbilityGet(67)->name, "Oberblade");
    EXPECT_TRUE(AbilityGet(67)->ult);

    // What was written reads back the same.
    Ability before[ABILITY_BUILTIN_COUNT];
    // Copies the structs rather than keeping pointers, because the reload fills the same list and
    // would then be compared with itself.
    for (int i = 0; i < ABILITY_BUILTIN_COUNT; i++) before[i] = *AbilityGet(i);
    AbilityLoad();
    ASSERT_EQ(AbilityCount(), ABILITY_BUILTIN_COUNT);
    for (int i = 0; i < ABILITY_BUILTIN_COUNT; i++) {
        const Ability* a = AbilityGet(i);
        EXPECT_STREQ(a->name, before[i].name);
        EXPECT_STREQ(a->desc, before[i].desc);
        EXPECT_EQ(a->lvl, before[i].lvl);
        EXPECT_EQ(a->max, before[i].max);
        EXPECT_EQ(a->ult, before[i].ult);
    }
}

// One file content and what loading it must give. The name pointer is borrowed, so the text behind
// it has to outlive the table.
struct LoadCase {
    const char* label;
    std::string content;
    int count;               // abilities after loading
    int index;               // the one checked
    const char* name;
    int lvl, max;
    bool ult;
};

TEST_F(AbilityFileTest, LoaderCases)
{
    const std::string longDesc(200, 'd');
    // Named variables and not temporaries: the table keeps cutName.c_str(), which must stay valid
    // until the loop is done.
    const std::string longName(60, 'n'), cutName(39, 'n');
    // The maximum is brought into 1 to 99 first and the rank is then held within 0 to that
    // maximum: lvl=120 with max=150 gives 99 of 99, and a huge lvl with a hugely negative max
    // gives 1 of 1. Glide is built in at rank 3 of 10, so a result of 3 means the old rank line
    // was ignored. The NUL case passes its length, 30, because a std::string built from the bare
    // literal would stop at the NUL.
    const LoadCase cases[] = {
        {"rank above max", "ABILITY\nname=Blink\nlvl=12\nmax=10\nult=0\n---\n", 1, 0, "Blink", 10, 10, false},
        {"max of 150", "ABILITY\nname=Blink\nlvl=120\nmax=150\n---\n", 1, 0, "Blink", 99, 99, false},
        {"max below 1, negative rank", "ABILITY\nname=Blink\nlvl=-4\nmax=0\n---\n", 1, 0, "Blink", 0, 1, false},
        {"defaults of a new record", "ABILITY\nname=Blink\n---\n", 1, 0, "Blink", 0, 10, false},
        {"any non-zero ult", "ABILITY\nname=Blink\nult=7\n---\n", 1, 0, "Blink", 0, 10, true},
        // No number after "=": the record keeps what it had, here a new record's defaults.
        {"keys without a number", "ABILITY\nname=Blink\nlvl=\nmax=\nult=x\n---\n", 1, 0, "Blink", 0, 10, false},
        {"a key without a number after one with",
         "ABILITY\nname=Blink\nlvl=4\nmax=6\nult=1\nlvl=\nmax= \nult=\n---\n", 1, 0, "Blink", 4, 6, true},
        {"old rank line alone", "Telekinesis=40\n", ABILITY_BUILTIN_COUNT, 5, "Telekinesis", 40, 50, false},
        {"old rank line above max", "Glide=400\n", ABILITY_BUILTIN_COUNT, 2, "Glide", 10, 10, false},
        {"old rank line below 0", "Glide=-3\n", ABILITY_BUILTIN_COUNT, 2, "Glide", 0, 10, false},
        {"old rank line, case counts", "glide=9\n", ABILITY_BUILTIN_COUNT, 2, "Glide", 3, 10, false},
        {"old rank line not a number", "Glide=9x\n", ABILITY_BUILTIN_COUNT, 2, "Glide", 3, 10, false},
        {"old rank lines before a record are overruled by it",
         "Glide=9\nABILITY\nname=Blink\n---\nGlide=5\n", 1, 0, "Blink", 0, 10, false},
        {"file ends inside a record",
         "ABILITY\nname=A\n---\nABILITY\nname=Cut\nlvl=-7\nmax=500", 2, 1, "Cut", 0, 99, false},
        {"record ends at the next ABILITY",
         "ABILITY\nname=Cut\nlvl=2147483647\nmax=5\nABILITY\nname=B\n---\n", 2, 0, "Cut", 5, 5, false},
        {"huge numbers saturate", "ABILITY\nname=Big\nlvl=99999999999999\nmax=-99999999999999\n---\n", 1, 0,
         "Big", 1, 1, false},
        {"CRLF, comments, blank lines and unknown keys",
         "# note\r\n\r\nABILITY\r\nname=Blink\r\ncolor=red\r\nlvl=3\r\nmax=4\r\nult=1\r\n---\r\n", 1, 0, "Blink", 3,
         4, true},
        {"--- outside a record", "---\nABILITY\nname=Blink\nlvl=2\n---\n---\nlvl=9\n", 1, 0, "Blink", 2, 10, false},
        {"long name cut to 39", "ABILITY\nname=" + longName + "\n---\n", 1, 0, cutName.c_str(), 0,
         10, false},
        {"tail of an over-long line is dropped",
         "ABILITY\nname=Blink\ndesc=" + std::string(250, 'x') + "lvl=7\n---\n", 1, 0, "Blink", 0, 10, false},
        {"the 129th block is ignored", Blocks(129) + "ABILITY\nname=Extra\n---\n", ABILITY_CAP, ABILITY_CAP - 1,
         "Ab127", 1, 5, false},
        {"a NUL cuts its line only", std::string("ABILITY\nname=Bl\0ink\nlvl=3\n---\n", 30), 1, 0, "Bl", 3, 10,
         false},
        {"empty file keeps the built-ins", "", ABILITY_BUILTIN_COUNT, 0, "Air Dash", 10, 10, false},
    };
    for (const LoadCase& c : cases) {
        // Names the row in a failure message, since all rows share the same assertions.
        SCOPED_TRACE(c.label);
        WriteFile(ABIL_FILE, c.content);
        AbilityLoad();
        // ASSERT and not EXPECT: with a wrong count the index below could lie outside the list. It
        // ends the whole test, so later rows do not run.
        ASSERT_EQ(AbilityCount(), c.count);
        const Ability* a = AbilityGet(c.index);
        ASSERT_NE(a, nullptr);
        EXPECT_STREQ(a->name, c.name);
        EXPECT_EQ(a->lvl, c.lvl);
        EXPECT_EQ(a->max, c.max);
        EXPECT_EQ(a->ult, c.ult);
        EXPECT_EQ(ReadFile(ABIL_FILE), c.content) << "loading never rewrites the file";
    }

    // 200 characters go in and 127 remain, the cut for descriptions as 39 is for names.
    WriteFile(ABIL_FILE, "ABILITY\nname=Blink\ndesc=" + longDesc + "\n---\n");
    AbilityLoad();
    EXPECT_EQ(strlen(AbilityGet(0)->desc), 127u);
}

TEST_F(AbilityFileTest, UnreadableFileIsNeverReplaced)
{
    ASSERT_EQ(mkdir(ABIL_FILE, 0755), 0);  // exists, but cannot be read as a file
    HeadlessClearLog();
    AbilityLoad();
    EXPECT_EQ(AbilityCount(), ABILITY_BUILTIN_COUNT);
    EXPECT_TRUE(LogHas("ABILITIES: Could not read saves/abilities.txt."));
    // Cleared after the load, so the message checked below can only come from the adjustment.
    ResetNotif();
    AbilityAdjust(2, 1);
    EXPECT_EQ(AbilityGet(2)->lvl, 4) << "the change stays in memory";
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save abilities!");
    struct stat st;
    // A writer that put a finished temporary in place of the target would leave a regular file
    // here.
    ASSERT_EQ(stat(ABIL_FILE, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// A FIFO is not opened for reading (that would block), is reported once and is
// never written over.
TEST_F(AbilityFileTest, FifoIsLockedAndNeverWritten)
{
    ASSERT_EQ(mkfifo(ABIL_FILE, 0644), 0);
    HeadlessClearLog();
    AbilityLoad();
    EXPECT_EQ(AbilityCount(), ABILITY_BUILTIN_COUNT);
    EXPECT_EQ(LogCount("ABILITIES: Could not read saves/abilities.txt."), 1);
    // A load that could not read the file also blocks an explicit save, not only the one made by a
    // rank change.
    EXPECT_FALSE(AbilitySave());
    EXPECT_TRUE(IsFifo(ABIL_FILE));
}

TEST_F(AbilityFileTest, FailedSaveKeepsTheOldFileAndSaysSo)
{
    // Has to run before the fault is set, because seeding the missing file writes to the same
    // path.
    AbilityLoad();
    std::string before = ReadFile(ABIL_FILE);
    FileFaultSet(FAULT_OPEN, "saves/abilities.txt", EACCES);  // the writer cannot create its temporary
    HeadlessClearLog();
    ResetNotif();
    AbilityAdjust(2, 1);
    EXPECT_EQ(ReadFile(ABIL_FILE), before);
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save abilities!");
    EXPECT_TRUE(LogHas("ABILITIES: Could not save saves/abilities.txt."));

    FileFaultClear();
    AbilityAdjust(2, 1);  // the next change writes both
    // Reloads so that the rank comes from disk: Glide's 3, plus the step whose save failed, plus
    // the one after it, makes 5.
    AbilityLoad();
    EXPECT_EQ(AbilityGet(2)->lvl, 5);
}

TEST_F(AbilityFileTest, AdjustLimitsTheRankAndSavesOnlyOnChange)
{
    WriteFile(ABIL_FILE, "ABILITY\nname=Blink\nlvl=3\nmax=10\n---\n");
    struct Case { int start, delta, want; } cases[] = {
        {3, 10, 10}, {3, 1, 4}, {3, -1, 2}, {3, -10, 0},
        {3, INT_MAX, 10}, {3, INT_MIN, 0},  // no overflow in lvl + delta
    };
    // Each round checks the rank twice, in memory and again after a reload, then puts rank 3 back
    // in the file for the next delta.
    for (const Case& c : cases) {
        AbilityLoad();
        AbilityAdjust(0, c.delta);
        EXPECT_EQ(AbilityGet(0)->lvl, c.want) << c.delta;
        AbilityLoad();
        EXPECT_EQ(AbilityGet(0)->lvl, c.want) << "saved, " << c.delta;
        WriteFile(ABIL_FILE, "ABILITY\nname=Blink\nlvl=3\nmax=10\n---\n");
    }

    // No change, no write: a marker line a rewrite would drop survives.
    const std::string marked = "# marker\nABILITY\nname=Blink\nlvl=10\nmax=10\n---\n";
    WriteFile(ABIL_FILE, marked);
    AbilityLoad();
    // At rank 10 of 10 both steps up are limited back to 10 and so change nothing. The two calls
    // after them use indices outside the one-record list, which must be ignored without a write.
    AbilityAdjust(0, 1);
    AbilityAdjust(0, 10);
    AbilityAdjust(-1, -5);
    AbilityAdjust(1, -5);
    EXPECT_EQ(AbilityGet(0)->lvl, 10);
    EXPECT_EQ(ReadFile(ABIL_FILE), marked);
}

TEST_F(AbilityFileTest, RemoveMovesASelectionPastTheEnd)
{
    WriteFile(ABIL_FILE, Blocks(3));
    AbilityLoad();
    // The caller owns the selection and passes it in. Removing index 2 of three leaves two
    // entries, so the selection drops to 1; it stops at 0 when the list runs empty and does not
    // become -1.
    int sel = 2;
    AbilityRemove(2, &sel);
    EXPECT_EQ(sel, 1);
    AbilityRemove(0, &sel);
    EXPECT_EQ(sel, 0);
    // Ab2 and Ab0 are gone, so Ab1 has moved down to index 0.
    EXPECT_STREQ(AbilityGet(0)->name, "Ab1");
    AbilityRemove(0, &sel);
    EXPECT_EQ(AbilityCount(), 0);
    EXPECT_EQ(sel, 0);
    AbilityRemove(0, &sel);  // nothing left: ignored
    EXPECT_EQ(AbilityCount(), 0);

    // The emptied list stays empty on the next start; the built-ins do not return.
    ASSERT_TRUE(AbilitySave());
    // The header alone marks a list emptied on purpose. A file of zero bytes lacks it and brings
    // the built-ins back.
    EXPECT_EQ(ReadFile(ABIL_FILE), "# Morvanth Abilities\n");
    AbilityLoad();
    EXPECT_EQ(AbilityCount(), 0);
}

// Our header over old-style rank lines is an old file, not an emptied list.
TEST_F(AbilityFileTest, HeaderOverOldRankLinesKeepsTheRanks)
{
    WriteFile(ABIL_FILE, "# Morvanth Abilities\n# kept by hand\n\nTelekinesis=40\nGlide=9\n");
    AbilityLoad();
    ASSERT_EQ(AbilityCount(), ABILITY_BUILTIN_COUNT);
    // The built-in ranks are 15 and 3, so 40 and 9 can only have come from the old-style lines.
    EXPECT_EQ(AbilityGet(FindAbility("Telekinesis"))->lvl, 40);
    EXPECT_EQ(AbilityGet(FindAbility("Glide"))->lvl, 9);

    // The first change writes the ranked built-ins, not an empty list.
    AbilityAdjust(FindAbility("Glide"), 1);
    std::string text = ReadFile(ABIL_FILE);
    EXPECT_EQ(CountBlocks(text), ABILITY_BUILTIN_COUNT);
    EXPECT_NE(text.find("name=Telekinesis\n"), std::string::npos);
    EXPECT_NE(text.find("\nlvl=40\nmax=50\n"), std::string::npos);
    EXPECT_NE(text.find("\nlvl=10\nmax=10\n"), std::string::npos);

    // Any line that is no comment counts, even one that ranks nothing.
    WriteFile(ABIL_FILE, "# Morvanth Abilities\nNoSuchAbility=3\n");
    AbilityLoad();
    EXPECT_EQ(AbilityCount(), ABILITY_BUILTIN_COUNT);
}

TEST_F(AbilityFileTest, HeaderWithOnlyCommentsAndBlanksStaysEmpty)
{
    // Lines of spaces or tabs count as blank, an indented # still starts a comment, and the header
    // is recognised with a CRLF ending too.
    const char* const emptied[] = {
        "# Morvanth Abilities\n",
        "# Morvanth Abilities\n# a note\n\n   \n\t\n  # indented note\n",
        "# Morvanth Abilities\r\n\r\n",
    };
    for (const char* text : emptied) {
        WriteFile(ABIL_FILE, text);
        AbilityLoad();
        EXPECT_EQ(AbilityCount(), 0) << text;
        EXPECT_EQ(ReadFile(ABIL_FILE), text);
    }
}

TEST_F(AbilityFileTest, WrittenFileLoadsAndSavesByteIdentical)
{
    // The first load writes the list from memory and the second reads it back, so the save below
    // tests the loader and the writer together.
    AbilityLoad();  // seeds the built-ins
    const std::string seeded = ReadFile(ABIL_FILE);
    AbilityLoad();
    ASSERT_TRUE(AbilitySave());
    EXPECT_EQ(ReadFile(ABIL_FILE), seeded);

    // Covers the ends of the allowed values, 0 of 1 and 99 of 99, an empty description, and one
    // with its own "=" that must not split the line again.
    const std::string own = "# Morvanth Abilities\n"
                            "ABILITY\nname=Blink\ndesc=\nlvl=0\nmax=1\nult=0\n---\n"
                            "ABILITY\nname=Star Fall\ndesc=From the sky, = and all\nlvl=99\nmax=99\nult=1\n---\n";
    WriteFile(ABIL_FILE, own);
    AbilityLoad();
    ASSERT_EQ(AbilityCount(), 2);
    ASSERT_TRUE(AbilitySave());
    EXPECT_EQ(ReadFile(ABIL_FILE), own);
    AbilityLoad();
    ASSERT_TRUE(AbilitySave());
    EXPECT_EQ(ReadFile(ABIL_FILE), own);
}

TEST_F(AbilityFileTest, DamagedFilesKeepEveryRecordInRange)
{
    // Fragments of real records shuffled with junk, cut at random places.
    const std::string longLine(300, 'z');
    // Some pieces have no newline and join with whatever follows: "lvl=" then "150\n" makes a
    // valid line, while "lvl=" then "ABILITY\n" hides a record header.
    const char* const pieces[] = {
        "ABILITY\n", "---\n", "name=Blink\n", "desc=Hop\n", "lvl=", "max=", "ult=1\n", "-2147483648\n",
        "99999999999999999999\n", "150\n", "-3\n", "\r\n", "\n", "#x\n", "Telekinesis=", "=\n", "lvl",
        "\xff\xfe", longLine.c_str(), "0\n",
    };
    // A fixed seed gives the same 300 files on each run, so the round number in a failure is
    // enough to repeat it.
    unsigned seed = 12345;
    // Unsigned arithmetic wraps by definition, which the generator relies on. It returns bits 16
    // to 30, a value from 0 to 32767.
    auto next = [&seed]() { seed = seed * 1103515245u + 12345u; return (seed >> 16) & 0x7fff; };
    for (int round = 0; round < 300; round++) {
        std::string text;
        int n = (int)(next() % 400);
        for (int i = 0; i < n; i++) text += pieces[next() % (sizeof pieces / sizeof pieces[0])];
        // % and / bind equally and run left to right, so at most a quarter is cut: 100 characters
        // lose 0 to 25. This can end the file in the middle of a line or number. An empty text is
        // left as it is.
        text.resize(text.size() - (text.empty() ? 0 : next() % (text.size() + 1) / 4));
        WriteFile(ABIL_FILE, text);
        AbilityLoad();
        ASSERT_GE(AbilityCount(), 0);
        ASSERT_LE(AbilityCount(), ABILITY_CAP);
        for (int i = 0; i < AbilityCount(); i++) {
            const Ability* a = AbilityGet(i);
            ASSERT_GE(a->max, 1) << "round " << round;
            ASSERT_LE(a->max, ABILITY_MAX_RANK) << "round " << round;
            ASSERT_GE(a->lvl, 0) << "round " << round;
            ASSERT_LE(a->lvl, a->max) << "round " << round;
            // A length below the capacity shows that the terminator lies inside the buffer, even
            // after a cut.
            ASSERT_LT(strlen(a->name), (size_t)ABILITY_NAME_CAP);
            ASSERT_LT(strlen(a->desc), (size_t)ABILITY_DESC_CAP);
        }
        // However damaged the file is, loading it must not write it back in repaired form.
        ASSERT_EQ(ReadFile(ABIL_FILE), text);
    }
}

TEST(AbilityRomanTest, Numerals)
{
    // Ranks of 0 and below show as "0" and those above 99 show as 99. 88 is the longest numeral in
    // range, with 8 characters before the terminator.
    struct Case { int rank; const char* text; } cases[] = {
        {0, "0"}, {-3, "0"}, {INT_MIN, "0"}, {1, "I"}, {4, "IV"}, {5, "V"}, {9, "IX"}, {10, "X"},
        {14, "XIV"}, {40, "XL"}, {49, "XLIX"}, {88, "LXXXVIII"}, {99, "XCIX"}, {100, "XCIX"},
        {INT_MAX, "XCIX"},
    };
    for (const Case& c : cases) {
        char buf[ABILITY_ROMAN_CAP];
        // Filled with junk first, so a missing terminator shows up as stray question marks and is
        // not hidden by zeros already there.
        memset(buf, '?', sizeof buf);
        AbilityToRoman(c.rank, buf);
        EXPECT_STREQ(buf, c.text) << c.rank;
    }
}

// ---- Through the shell ----

class AbilityPageTest : public ShellTest {
protected:
    // The file must be in place before Start, since the shell loads the list as it starts. With no
    // argument nothing is written and the page shows the seeded built-ins. The closing frame draws
    // the tab, so that text can be looked up on it.
    void Open(const std::string& file = "")
    {
        if (!file.empty()) WriteFile(ABIL_FILE, file);
        Start();
        activeTab = TAB_ABILITIES;
        Frame();
    }
    const DrawRecord* Row(const char* name) { return FindText(name); }
    void TypeLong(const std::string& text)  // at most 16 typed characters reach a frame
    {
        // Sends chunks with a frame after each to consume them: 60 characters go as 16, 16, 16 and
        // 12.
        for (size_t done = 0; done < text.size(); done += 16) {
            Type(text.substr(done, 16).c_str());
            Frame();
        }
    }
    // nth counts from 0. Clicks the middle of the matching text, and returns false without a click
    // when there are too few matches.
    bool ClickNth(const char* text, int nth)
    {
        const DrawRecord* r = FindText(text, nth);
        if (!r) return false;
        Click(r->rect.x + r->rect.width / 2, r->rect.y + r->rect.height / 2);
        return true;
    }
    // Returns void because ASSERT_NE leaves the function with a plain return. That ends only this
    // helper, and the calling test goes on.
    void ClickDelete(const char* name)
    {
        const DrawRecord* r = Row(name);
        ASSERT_NE(r, nullptr) << name;
        // The row's text starts 10 in and 6 down; its mark is 284 in.
        Click(r->rect.x - 10 + 284 + 9, r->rect.y - 6 + 15);
    }
};

TEST_F(AbilityPageTest, RowsShowRomanRanksInTheirColumns)
{
    // One ability at rank 0, one ultimate part of the way up and one at its maximum, so that each
    // gives a different rank colour.
    Open("ABILITY\nname=Blink\nlvl=0\nmax=10\n---\nABILITY\nname=Crush\nlvl=4\nmax=5\nult=1\n---\n"
         "ABILITY\nname=Done\nlvl=5\nmax=5\n---\n");
    const DrawRecord* blink = FindText("0 / X");
    const DrawRecord* crush = FindText("IV / V");
    const DrawRecord* done = FindText("V / V");
    ASSERT_TRUE(blink && crush && done);
    EXPECT_LT(blink->rect.x, 530.0f);
    EXPECT_GT(crush->rect.x, 530.0f) << "ultimates in the right column";
    // The left column starts at x = 200, hence 200 + 278 = 478. The tolerance of 1 allows for
    // fractional text widths.
    EXPECT_NEAR(blink->rect.x + blink->rect.width, 478.0f, 1.0f) << "right-aligned at x + 278";
    EXPECT_EQ(Rgba(blink->color), Rgba(C_MUTED));
    EXPECT_EQ(Rgba(crush->color), Rgba(C_GOLD_L));
    EXPECT_EQ(Rgba(done->color), Rgba(C_GREEN_L));
    EXPECT_EQ(Rgba(FindText("Blink")->color), Rgba(C_MUTED));
    EXPECT_NE(FindText("No description."), nullptr) << "panel for the selected row 0";
}

TEST_F(AbilityPageTest, DeletingTheSelectedLastAbilityMovesTheSelection)
{
    Open(Blocks(4));
    const DrawRecord* r = Row("Ab3");
    ASSERT_NE(r, nullptr);
    Click(r->rect.x + 2, r->rect.y + 2);  // a click on the row selects it, tab edit or not
    ASSERT_EQ(abilitySel, 3);
    ClickDelete("Ab3");
    EXPECT_EQ(AbilityCount(), 3);
    EXPECT_EQ(abilitySel, 2);
    EXPECT_STREQ(NotifMessage(), "Removed 'Ab3'. Ctrl+Z to undo.");
    // Deleting on the page saves at once, without a separate save by the test.
    EXPECT_EQ(CountBlocks(ReadFile(ABIL_FILE)), 3);
    EXPECT_EQ(Row("Ab3"), nullptr);

    ClickDelete("Ab0");  // the selection (2) now points past the end of two
    // Ab1 and Ab2 remain, so index 1 is still Ab2. Clicking the mark on Ab0 did not select that
    // row first.
    EXPECT_EQ(abilitySel, 1);
    EXPECT_STREQ(AbilityGet(0)->name, "Ab1");
}

TEST_F(AbilityPageTest, WheelScrollsAColumnWithinItsRows)
{
    Open();  // 67 normal abilities, 11 ultimates
    // x = 650 lies in the right column, the ultimates. The wheel acts on the column under the
    // pointer.
    MouseTo(650, 400);
    for (int i = 0; i < 5; i++) {
        HeadlessSetWheel(-1.0f);
        Frame();
    }
    // Draws once more after the last wheel step, so the positions read below belong to the settled
    // scroll.
    Frame();
    // 11 rows of 32 in a 316-high column scroll at most 36.
    const DrawRecord* last = FindText("Unholy Strength");
    ASSERT_NE(last, nullptr);
    // Row 10 of the column: 248 + 320 - 36 + 6 = 538.
    EXPECT_FLOAT_EQ(last->rect.y, 248.0f + 32 * 10 - 36 + 6);
    EXPECT_NE(FindText("Air Dash"), nullptr) << "the other column did not move";
    const DrawRecord* first = FindText("Air Dash");
    EXPECT_FLOAT_EQ(first->rect.y, 248.0f + 6);

    // The click is taken from the scrolled position, so it only hits if the delete marks scroll
    // with their rows.
    ClickDelete("Unholy Strength");
    EXPECT_EQ(FindAbility("Unholy Strength"), -1);
}

TEST_F(AbilityPageTest, AddModalAppendsAndResets)
{
    Open();
    ASSERT_TRUE(ClickText("+ Add Ability"));
    ASSERT_TRUE(AbilityModalOpen());
    Type("Blink");  // the opening click left the name box active
    Frame();
    Click(300, 244);  // description box
    TypeLong("Step through the air.");
    // The track starts at x = 204 and is 492 wide, covering maximum ranks 1 to 50.
    Click(204 + 492, 315);  // slider to the right end
    EXPECT_NE(FindText("Max rank  —  50"), nullptr);
    ASSERT_TRUE(ClickNth("NORMAL", 2));  // the toggle (after the page's two)
    EXPECT_NE(FindText("ULTIMATE", 1), nullptr);
    ResetNotif();
    ASSERT_TRUE(ClickNth("Add Ability", 1));
    EXPECT_FALSE(AbilityModalOpen());
    EXPECT_STREQ(NotifMessage(), "'Blink' added.");
    ASSERT_EQ(AbilityCount(), ABILITY_BUILTIN_COUNT + 1);
    // A new ability goes to the end, so its index is the old count, and it starts at rank 0
    // whatever its maximum.
    const Ability* a = AbilityGet(ABILITY_BUILTIN_COUNT);
    EXPECT_STREQ(a->name, "Blink");
    EXPECT_STREQ(a->desc, "Step through the air.");
    EXPECT_EQ(a->lvl, 0);
    EXPECT_EQ(a->max, 50);
    EXPECT_TRUE(a->ult);
    EXPECT_NE(ReadFile(ABIL_FILE).find("name=Blink\ndesc=Step through the air.\nlvl=0\nmax=50\nult=1\n---\n"),
              std::string::npos);

    // Opening the modal again must not bring back the last entry: the slider returns to 10, and
    // the name box shows its hint, which needs an empty box.
    ASSERT_TRUE(ClickText("+ Add Ability"));
    EXPECT_NE(FindText("Max rank  —  10"), nullptr);
    EXPECT_NE(FindText("e.g.  Air Dash,  Shadow Meteor ..."), nullptr) << "boxes emptied";
    // 8 to the left of the track, which is limited to its lower end.
    Click(196, 315);  // left of the track, still in its band
    EXPECT_NE(FindText("Max rank  —  1"), nullptr);
    // Half way along: 1 + 0.5 * 49 = 25.5, rounded to 26.
    Click(204 + 246, 315);
    EXPECT_NE(FindText("Max rank  —  26"), nullptr);
}

TEST_F(AbilityPageTest, AddModalRefusals)
{
    // Leaves exactly one free place, so the first valid add fills the list and the next one has to
    // be refused.
    Open(Blocks(ABILITY_CAP - 1));
    ASSERT_TRUE(ClickText("+ Add Ability"));
    ResetNotif();
    ASSERT_TRUE(ClickNth("Add Ability", 1));
    EXPECT_STREQ(NotifMessage(), "Please enter an ability name.");
    EXPECT_TRUE(AbilityModalOpen());

    Click(300, 170);  // the refused click left the name box
    TypeLong(std::string(60, 'q'));
    ASSERT_TRUE(ClickNth("Add Ability", 1));
    ASSERT_EQ(AbilityCount(), ABILITY_CAP);
    EXPECT_EQ(strlen(AbilityGet(ABILITY_CAP - 1)->name), 39u);

    // A full list does not stop the modal from opening. The refusal comes on confirming, and the
    // modal stays open afterwards.
    ASSERT_TRUE(ClickText("+ Add Ability"));
    Type("One more");
    Frame();
    ResetNotif();
    ASSERT_TRUE(ClickNth("Add Ability", 1));
    EXPECT_STREQ(NotifMessage(), "Ability list is full.");
    EXPECT_EQ(AbilityCount(), ABILITY_CAP);
    EXPECT_TRUE(AbilityModalOpen());

    Press(KEY_ESCAPE);
    EXPECT_FALSE(AbilityModalOpen());
    EXPECT_EQ(AbilityCount(), ABILITY_CAP);
}

TEST_F(AbilityPageTest, ClicksDoNotReachThePageUnderTheModal)
{
    Open(Blocks(3));
    ASSERT_TRUE(ClickText("+ Add Ability"));
    // The page is still drawn beneath the modal, which is how the row's position can be found
    // here.
    const DrawRecord* r = Row("Ab2");
    ASSERT_NE(r, nullptr);
    Click(r->rect.x - 10 + 293, r->rect.y - 6 + 15);  // where Ab2's delete mark lies
    EXPECT_EQ(AbilityCount(), 3);
    // If this click got through, it would select row 2. The selection stays at its starting value,
    // 0.
    Click(r->rect.x + 2, r->rect.y + 2);
    EXPECT_EQ(abilitySel, 0);
}

// ---- Tab edit (P, then the arrows) on the Abilities tab ----

TEST_F(AbilityPageTest, TabEditRightAtMaxLeavesTheFileAlone)
{
    const std::string marked = "# marker\nABILITY\nname=Full\nlvl=10\nmax=10\n---\n";
    Open(marked);
    Press(KEY_P);
    ASSERT_TRUE(tabEdit);
    Press(KEY_RIGHT);
    Frame();
    EXPECT_EQ(AbilityGet(0)->lvl, 10);
    EXPECT_EQ(ReadFile(ABIL_FILE), marked) << "no change, no rewrite";
    EXPECT_EQ(Rgba(FindText("Full")->color), Rgba(C_GOLD_L)) << "selected row in tab edit";
}

TEST_F(AbilityPageTest, TabEditShiftRightTakesTenAtOnce)
{
    Open("ABILITY\nname=Mid\nlvl=3\nmax=10\n---\nABILITY\nname=Other\nlvl=1\nmax=10\n---\n");
    Press(KEY_P);
    // Shift makes the step ten: 3 + 10 = 13, limited to the maximum of 10.
    PressWith(KEY_LEFT_SHIFT, KEY_RIGHT);
    Frame();
    EXPECT_EQ(AbilityGet(0)->lvl, 10);
    EXPECT_NE(FindText("X / X"), nullptr);
    // The file had no desc line for Mid; the writer adds an empty one.
    EXPECT_NE(ReadFile(ABIL_FILE).find("name=Mid\ndesc=\nlvl=10\nmax=10\n"), std::string::npos);
    Press(KEY_DOWN);
    // Without Shift the step is one, so Other goes from 1 to 0.
    Press(KEY_LEFT);
    EXPECT_EQ(abilitySel, 1);
    EXPECT_EQ(AbilityGet(1)->lvl, 0);
}

TEST_F(AbilityPageTest, TabEditUpWithNoAbilitiesSelectsNothing)
{
    Open(Blocks(1));
    ClickDelete("Ab0");
    ASSERT_EQ(AbilityCount(), 0);
    EXPECT_EQ(abilitySel, 0);
    Press(KEY_P);
    // With no rows there is nothing to wrap to and the selection becomes -1, so the keys and
    // drawing that follow must cope with a negative index.
    Press(KEY_UP);
    EXPECT_EQ(abilitySel, -1);
    Press(KEY_RIGHT);  // no row: nothing to change, nothing drawn for it
    Frame();
    EXPECT_EQ(AbilityCount(), 0);
    EXPECT_EQ(FindText("No description."), nullptr);
}

TEST_F(AbilityPageTest, KeyboardSelectionIsScrolledIntoView)
{
    Open();
    Press(KEY_P);
    Press(KEY_UP);  // wraps to the last ability, Unholy Strength, below the fold
    Frame();
    ASSERT_EQ(abilitySel, ABILITY_BUILTIN_COUNT - 1);
    const DrawRecord* r = FindText("Unholy Strength");
    ASSERT_NE(r, nullptr);
    // The row is 30 high with its text 6 down, and the column ends at 248 + 316 = 564, so the
    // whole row has to be visible. Scrolled fully, its lower edge is at 562.
    EXPECT_LE(r->rect.y - 6 + 30, 564.0f);
}

}  // namespace
