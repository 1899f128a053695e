// Player progression: the level table, the level-up rule, the player and name
// files, reward deltas, the header and player edit.
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <string>
#include <utility>
#include <vector>
#include "test_support.h"
#include "common.h"
#include "main.h"
#include "tab_classes.h"

namespace {

// Pairs a table index with the XP need stored there. Listing entries sparsely keeps the cases
// short, and the need is 64 bits wide because levelTable holds long long values.
typedef std::vector<std::pair<int, long long>> Entries;

// Replaces the whole global level table, so nothing from an earlier case or test survives. The
// index is used as it is, so each entry must lie within the table.
void SetTable(const Entries& entries)
{
    // Entries that are not listed become 0, and a need of 0 stops the level-up rule. An empty list
    // therefore switches level-ups off.
    memset(levelTable, 0, sizeof levelTable);
    for (const auto& e : entries) levelTable[e.first] = e.second;
}

// ---- Level-up rule ----

TEST(LevelUpRuleTest, ConvertsWholeLevelsAndCapsXP)
{
    // The XP handed in is 64 bits wide, while the wanted XP is an int, because the rule stores its
    // remainder in playerXP capped at INT_MAX.
    struct Case {
        const char* name;
        int level;
        long long xp;
        Entries table;
        int wantLevel, wantXP, wantGained;
    } cases[] = {
        {"two levels", 4, 1673, {{4, 1000}, {5, 500}, {6, 2000}}, 6, 173, 2},
        {"exact need", 4, 1000, {{4, 1000}, {5, 500}}, 5, 0, 1},
        {"one short", 4, 999, {{4, 1000}}, 4, 999, 0},
        {"to the top with 64-bit XP", 99, 3000000000LL, {{99, 10}}, 100, INT_MAX, 1},
        {"no conversion at 100", 100, 5000000000LL, {{100, 10}}, 100, INT_MAX, 0},
        {"above 100 stays", 250, 42, {{100, 10}}, 250, 42, 0},
        {"zero need stops", 4, 1000000, {{4, 0}, {5, 10}}, 4, 1000000, 0},
        {"negative need stops", 4, 1000000, {{4, -5}, {5, 10}}, 4, 1000000, 0},
        {"stops at the first gap", 0, 100, {{0, 10}, {1, 10}, {3, 10}}, 2, 80, 2},
        {"negative XP counts as 0", 3, -50, {{3, 10}}, 3, 0, 0},
    };
    // Take "two levels": at level 4, 1673 - 1000 leaves 673, at level 5, 673 - 500 leaves 173, and
    // 173 is below the 2000 needed at level 6. The result is level 6, 173 XP and 2 levels gained.
    for (const Case& c : cases) {
        SetTable(c.table);
        playerLevel = c.level;
        // The XP comes in as the argument and leaves through playerXP, while playerLevel is both
        // input and output. In "to the top with 64-bit XP", 3000000000 - 10 is still above INT_MAX
        // at level 100, so INT_MAX is stored.
        int gained = ApplyLevelUp(c.xp);
        EXPECT_EQ(gained, c.wantGained) << c.name;
        EXPECT_EQ(playerLevel, c.wantLevel) << c.name;
        EXPECT_EQ(playerXP, c.wantXP) << c.name;
    }
}

// The first argument is the number of levels gained and the second the level reached. The count
// appears in the text from two levels up, so a single gain reads without "x1".
TEST(LevelUpRuleTest, ToastText)
{
    ShowLevelUpNotification(1, 5);
    EXPECT_STREQ(NotifMessage(), "Level up! You reached Level 5.");
    ShowLevelUpNotification(2, 6);
    EXPECT_STREQ(NotifMessage(), "Level up x2! You reached Level 6.");
}

// ---- Files ----

class ProgressionFileTest : public TempDirTest {
protected:
    // The base set-up runs first. The table is a process-wide global, so one left by an earlier
    // test would turn loaded XP into levels and make the file comparisons below fail.
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetTable({});  // no level-ups unless a test asks for them
    }
};

// Each row writes one table file and compares the whole table afterwards. A token counts as a
// whole or not at all: in "10 20abc 40" the 20 is not taken from "20abc", and reading ends there,
// so 40 is not stored in entry 1 or 2.
TEST_F(ProgressionFileTest, LevelTableReading)
{
    struct Case {
        const char* name;
        const char* text;       // nullptr: no file
        Entries want;           // every other entry is 0
    } cases[] = {
        {"missing", nullptr, {}},
        {"any white space", "10\n20\t30   40\r\n", {{0, 10}, {1, 20}, {2, 30}, {3, 40}}},
        {"stops at a non-number", "10 20 x 40", {{0, 10}, {1, 20}}},
        {"a number glued to text is not one", "10 20abc 40", {{0, 10}}},
        {"negative kept", "-7 5", {{0, -7}, {1, 5}}},
        {"huge values are held in range", "99999999999999999999999 -99999999999999999999999",
         {{0, 1000000000000000LL}, {1, -1000000000000000LL}}},
        {"tokens longer than the read buffer",
         "00000000000000000000000000000000000000000000500 123456789012345678901234567890123456789 8",
         {{0, 500}, {1, 1000000000000000LL}, {2, 8}}},
    };
    for (const Case& c : cases) {
        // The previous row's file has to go first, or the row without a file would read that one
        // again.
        remove("levels/levels.txt");
        if (c.text) WriteFile("levels/levels.txt", c.text);
        // A non-zero filler shows that loading clears the table before it fills it, also when the
        // file is missing or short.
        for (long long& v : levelTable) v = 123;  // stale values must go
        LoadLevelTable();
        // The expected table is built in full size, so an entry that should be 0 is checked as
        // strictly as a listed one. In the long-token row the 8 must land in entry 2, which proves
        // that the tail of an overlong token is not read as a further number.
        long long want[LEVEL_TABLE_SIZE] = {0};
        for (const auto& e : c.want) want[e.first] = e.second;
        for (int i = 0; i < LEVEL_TABLE_SIZE; i++) EXPECT_EQ(levelTable[i], want[i]) << c.name << " entry " << i;
    }
}

// A FIFO exists under the right name but is not a regular file. Opening one for reading waits for
// a writer, so the loader has to check the file type before it opens, or this test would hang.
TEST_F(ProgressionFileTest, LevelTableThatIsNoRegularFileIsNotOpened)
{
    ASSERT_EQ(mkfifo("levels/levels.txt", 0644), 0);  // opening it would block
    // Set to a non-zero value so that the 0 below can come from the load alone.
    levelTable[3] = 5;
    LoadLevelTable();
    EXPECT_EQ(levelTable[3], 0);
}

// Line i of the file lands in entry i - 1, so entry 100 gets 101. The 19 further values must be
// ignored and not written past the end of the table.
TEST_F(ProgressionFileTest, LevelTableReadsExactly101Values)
{
    std::string text;
    for (int i = 1; i <= 120; i++) text += std::to_string(i) + "\n";
    WriteFile("levels/levels.txt", text);
    LoadLevelTable();
    EXPECT_EQ(levelTable[0], 1);
    EXPECT_EQ(levelTable[100], 101);
}

TEST_F(ProgressionFileTest, ShippedLevelTableRisesAndKeepsTheDefaultPlayer)
{
    // The last "/tests/" in the path is the cut, so a checkout that itself lies below a folder
    // called tests still resolves to its own share/ folder.
    std::string source = __FILE__;  // the shipped table lives beside tests/
    std::string shipped = ReadFile((source.substr(0, source.rfind("/tests/")) + "/share/levels.txt").c_str());
    // Stops here when the table was not found. Otherwise the loop below would report every entry
    // as a failure and hide the cause.
    ASSERT_FALSE(shipped.empty());
    WriteFile("levels/levels.txt", shipped);
    LoadLevelTable();
    // Each need must be positive, because a need of 0 or less stops levelling there, and larger
    // than the one before it.
    for (int i = 0; i < LEVEL_TABLE_SIZE; i++) {
        EXPECT_GT(levelTable[i], 0) << i;
        if (i > 0) {
            EXPECT_GT(levelTable[i], levelTable[i - 1]) << i;
        }
    }
    // A new player (level 4, 1673 XP) does not level up on the very first start.
    EXPECT_EQ(LoadPlayerStats(), 0);
    // There is no player file, so the defaults apply. The table is already loaded, so the level-up
    // rule has run on them: a shipped need of 1673 or less at level 4 would break these checks.
    EXPECT_EQ(playerLevel, 4);
    EXPECT_EQ(playerXP, 1673);
}

// The three numbers are read in order, and the first missing or damaged one ends the reading. In
// "7 abc 90" the level becomes 7, XP and CP keep their defaults 1673 and 1650, and the 90 is not
// used. Numbers out of range are held: -5 becomes 0 and 99999999999 becomes INT_MAX.
TEST_F(ProgressionFileTest, PlayerFileReading)
{
    struct Case {
        const char* name;
        const char* text;       // nullptr: no file
        int level, xp, cp;
    } cases[] = {
        {"missing", nullptr, 4, 1673, 1650},
        {"empty", "", 4, 1673, 1650},
        {"all three", "7 80 90", 7, 80, 90},
        {"free white space", "  7\n\t80    90\r\n", 7, 80, 90},
        {"short", "7", 7, 1673, 1650},
        {"damaged middle", "7 abc 90", 7, 1673, 1650},
        {"negatives", "-3 -5 -9", 0, 0, 0},
        {"above 100 stays", "250 10 20", 250, 10, 20},
        {"beyond int", "1 99999999999 -99999999999", 1, INT_MAX, 0},
    };
    for (const Case& c : cases) {
        remove("saves/player_stats.txt");
        if (c.text) WriteFile("saves/player_stats.txt", c.text);
        // With all needs at 0 no XP is converted, so each row shows the numbers as they were read.
        SetTable({});
        EXPECT_EQ(LoadPlayerStats(), 0) << c.name;
        EXPECT_EQ(playerLevel, c.level) << c.name;
        EXPECT_EQ(playerXP, c.xp) << c.name;
        EXPECT_EQ(playerCP, c.cp) << c.name;
        // Nothing gained, nothing written.
        EXPECT_EQ(Exists("saves/player_stats.txt"), c.text != nullptr) << c.name;
        if (c.text) {
            // Compared byte for byte. Odd spacing and damaged text must survive a plain load,
            // which rewrites the file only when levels were gained.
            EXPECT_EQ(ReadFile("saves/player_stats.txt"), c.text) << c.name;
        }
    }
}

// Entries 4 to 6 of the table are 1000, 500 and 2000, so 1673 XP at level 4 becomes level 6 with
// 173 XP. The table has to be loaded before the player, because LoadPlayerStats applies the
// level-up rule itself. The save also stores the CP held at 0 in place of -20.
TEST_F(ProgressionFileTest, StartUpLevelUpRewritesThePlayerFile)
{
    WriteFile("levels/levels.txt", "0 0 0 0 1000 500 2000");
    WriteFile("saves/player_stats.txt", "4 1673 -20");
    LoadLevelTable();
    EXPECT_EQ(LoadPlayerStats(), 2);
    EXPECT_EQ(playerLevel, 6);
    EXPECT_EQ(playerXP, 173);
    EXPECT_EQ(ReadFile("saves/player_stats.txt"), "6 173 0");
}

TEST_F(ProgressionFileTest, PlayerFileWritesAndFailures)
{
    SavePlayerStats(12, 345, 6789);
    EXPECT_EQ(ReadFile("saves/player_stats.txt"), "12 345 6789");
    EXPECT_EQ(WriterTemps(), 0);

    // An existing file that cannot be read is kept for the whole run.
    remove("saves/player_stats.txt");
    // The path was removed first because mkfifo fails on an existing name. The FIFO plays the part
    // of a player file that exists but cannot be read.
    ASSERT_EQ(mkfifo("saves/player_stats.txt", 0644), 0);
    EXPECT_EQ(LoadPlayerStats(), 0);
    EXPECT_EQ(playerLevel, 4);
    // Clears earlier messages, so the error text below must come from the save that follows.
    ResetNotif();
    // After the failed load the memory holds defaults, not the player's data. Saving now would
    // replace a file whose contents were never seen, so the save must refuse and say so.
    SavePlayerStats(1, 2, 3);
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save player stats!") << "the change is not kept: say so";
    struct stat st;
    ASSERT_EQ(stat("saves/player_stats.txt", &st), 0);
    // The node type is checked, not the contents: a writer that replaced the path would leave a
    // regular file here, and reading a FIFO would block.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // The same for the character name.
    ASSERT_EQ(mkfifo("saves/character_name.txt", 0644), 0);
    // The name file follows the same rule: a load that finds an unreadable file blocks later saves
    // to it.
    LoadCharacterName();
    ResetNotif();
    SaveCharacterName();
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save character name!");
    EXPECT_TRUE(IsFifo("saves/character_name.txt"));
    remove("saves/character_name.txt");

    // No saves/ folder: nothing is created, nothing crashes.
    remove("saves/player_stats.txt");
    // rmdir takes only an empty folder, which is why both FIFOs were removed before this step.
    ASSERT_EQ(rmdir("saves"), 0);
    EXPECT_EQ(LoadPlayerStats(), 0);
    SavePlayerStats(1, 2, 3);
    EXPECT_FALSE(Exists("saves"));
}

// The order of the steps shows in "cut then trimmed": 30 letters, two blanks and an x are cut to
// 31 characters, which leaves one trailing blank, and trimming then gives the 30 letters. Trimming
// before the cut would leave that blank in the name.
TEST_F(ProgressionFileTest, CharacterNameReading)
{
    struct Case {
        const char* name;
        const char* text;       // nullptr: no file
        const char* want;
    } cases[] = {
        {"missing", nullptr, "ORRIKA"},
        {"empty", "", "ORRIKA"},
        {"plain", "Bob\n", "Bob"},
        {"no line break", "Bob", "Bob"},
        {"CRLF", "Bob\r\n", "Bob"},
        {"trailing blanks and tabs go, leading stay", "  Bob \t \r\n", "  Bob"},
        {"only blanks", "   \t\n", "ORRIKA"},
        {"first line only", "First\nSecond\n", "First"},
        {"cut at 31", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij\n", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde"},
        {"cut then trimmed", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd  x\n", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd"},
        {"CR among trailing blanks", "Bob\r \n", "Bob"},
        {"blank before CRLF", "Bob \r\n", "Bob"},
    };
    for (const Case& c : cases) {
        remove("saves/character_name.txt");
        if (c.text) WriteFile("saves/character_name.txt", c.text);
        // A recognisable old name shows that each load sets the buffer, also when the file is
        // missing or empty and the default has to be put in.
        safe_strncpy(character_name, "stale", sizeof character_name);
        LoadCharacterName();
        EXPECT_STREQ(character_name, c.want) << c.name;
    }
}

// Leading blanks are written as they are and a line break is added. An empty name is stored as the
// default, so the file read back at the next start holds a usable name.
TEST_F(ProgressionFileTest, CharacterNameWriting)
{
    safe_strncpy(character_name, "  Zed", sizeof character_name);
    SaveCharacterName();
    EXPECT_EQ(ReadFile("saves/character_name.txt"), "  Zed\n");
    character_name[0] = '\0';
    SaveCharacterName();
    EXPECT_EQ(ReadFile("saves/character_name.txt"), "ORRIKA\n");
}

// Damaged files of every kind: values stay in range and nothing reads past a slot.
TEST_F(ProgressionFileTest, DamagedFilesKeepEverythingInRange)
{
    // Far longer than any number or name the loaders keep, so it tries the handling of one token
    // that does not end.
    std::string longToken(100000, '7');
    std::string binary;
    // 131 is odd, so the low byte runs through all 256 values before it repeats. The 4096 bytes
    // hold each value 16 times, zero bytes and line breaks among them.
    for (int i = 0; i < 4096; i++) binary += (char)((i * 131 + 7) & 0xFF);
    // The row with the zero byte passes its length, 9, explicitly, since building it from the bare
    // literal would end after "12". The value -2147483649 is one below the smallest int.
    const std::string inputs[] = {
        longToken,
        "-" + longToken + " 5 5",
        std::string("12\0 34 56", 9),
        binary,
        "--5 +-3 ++",
        "-2147483649 -1 -1",
        std::string(5000, '\n') + "3 3 3",
    };
    // The same text goes into every file that is loaded here, so each loader meets each kind of
    // damage. The checks ask for ranges and not for exact values.
    for (const std::string& text : inputs) {
        WriteFile("levels/levels.txt", text);
        WriteFile("saves/player_stats.txt", text);
        WriteFile("saves/character_name.txt", text);
        WriteFile("saves/stats.txt", text);
        WriteFile("saves/skills.txt", text);
        WriteFile("saves/attributes.txt", text);
        LoadLevelTable();
        LoadSheetFiles();
        LoadPlayerStats();
        LoadCharacterName();
        EXPECT_GE(playerLevel, 0);
        EXPECT_GE(playerXP, 0);
        EXPECT_GE(playerCP, 0);
        // 31 characters plus the terminator are what a stored name may take.
        EXPECT_LE(strlen(character_name), 31u);
        for (long long need : levelTable) {
            EXPECT_LE(need, 1000000000000000LL);
            EXPECT_GE(need, -1000000000000000LL);
        }
    }
}

// ---- Reward deltas ----

TEST_F(ProgressionFileTest, RewardDeltas)
{
    // The deltas are 64 bits wide while the held XP and CP are ints, so the rows cover both sums
    // beyond int and deltas at the ends of long long, where adding the held 5 to LLONG_MAX
    // directly would overflow.
    struct Case {
        const char* name;
        int level, xp, cp;
        Entries table;
        long long cpDelta, xpDelta;
        int wantLevel, wantXP, wantCP, wantGained;
    } cases[] = {
        {"plain reward", 5, 100, 100, {{5, 1000}}, 20, 50, 5, 150, 120, 0},
        {"reward with level-ups", 4, 900, 0, {{4, 1000}, {5, 500}}, 0, 700, 6, 100, 0, 2},
        {"to the top", 99, 0, 0, {{99, 10}}, 0, 3000000000LL, 100, INT_MAX, 0, 1},
        {"taken back beyond what is held", 6, 10, 100, {{5, 1000}}, -500, -1000000, 6, 0, 0, 0},
        {"CP capped", 1, 0, INT_MAX - 10, {}, 1000, 0, 1, 0, INT_MAX, 0},
        {"extreme deltas up", 1, 5, 5, {}, LLONG_MAX, LLONG_MAX, 1, INT_MAX, INT_MAX, 0},
        {"extreme deltas down", 1, 5, 5, {}, LLONG_MIN, LLONG_MIN, 1, 0, 0, 0},
    };
    // Take "reward with level-ups": 900 + 700 is 1600, less 1000 at level 4 and 500 at level 5,
    // which leaves 100 XP at level 6. Taking XP back stops at 0 and does not lower the level.
    for (const Case& c : cases) {
        SetTable(c.table);
        playerLevel = c.level;
        playerXP = c.xp;
        playerCP = c.cp;
        // Needed for each row, or the toast of an earlier level-up would still be there for a row
        // that gains nothing.
        ResetNotif();
        int gained = ApplyRewardDelta(c.cpDelta, c.xpDelta);
        EXPECT_EQ(gained, c.wantGained) << c.name;
        EXPECT_EQ(playerLevel, c.wantLevel) << c.name;
        EXPECT_EQ(playerXP, c.wantXP) << c.name;
        EXPECT_EQ(playerCP, c.wantCP) << c.name;
        char line[64];
        snprintf(line, sizeof line, "%d %d %d", c.wantLevel, c.wantXP, c.wantCP);
        // Unlike a plain load, a reward is written to the file in each row, also when no level was
        // gained.
        EXPECT_EQ(ReadFile("saves/player_stats.txt"), line) << c.name;
        EXPECT_EQ(NotifMessage()[0] != '\0', c.wantGained > 0) << c.name;
    }
}

// ---- Header and player edit through the shell ----

class PlayerShellTest : public ShellTest {
protected:
    // The files must be in place before Start, which loads them. The frame after it fills the draw
    // records that FindText searches. A nullptr leaves that file missing.
    void StartWith(const char* levels, const char* player)
    {
        if (levels) WriteFile("levels/levels.txt", levels);
        if (player) WriteFile("saves/player_stats.txt", player);
        Start();
        Frame();
    }
    // One frame with the keys held; they stay down.
    void FrameHolding(std::initializer_list<int> keys)
    {
        // Setting a key that is already down keeps it held and does not count as a new press, so
        // calling this frame after frame makes one long hold. The caller releases the keys.
        for (int k : keys) HeadlessSetKey(k, true);
        Frame();
    }
};

// The conversion happens during start-up, yet its toast must still be there after the first frame.
// The header shows the need of the new level, 2000 for level 6, and not that of the level in the
// file.
TEST_F(PlayerShellTest, StartUpLevelUpShowsTheToastAndTheHeader)
{
    StartWith("0 0 0 0 1000 500 2000", "4 1673 1650");
    EXPECT_STREQ(NotifMessage(), "Level up x2! You reached Level 6.");
    EXPECT_NE(FindText("LEVEL  6"), nullptr);
    EXPECT_NE(FindText("XP  173 / 2000"), nullptr);
    EXPECT_NE(FindText("CP  1650"), nullptr);
    EXPECT_EQ(ReadFile("saves/player_stats.txt"), "6 173 1650");
}

// A huge reward at level 99 reaches the top; the header then shows the total.
TEST_F(PlayerShellTest, HeaderAtTheTopShowsTotalXPWithoutABar)
{
    std::string table;
    // 99 zeros fill entries 0 to 98, so the final 10 becomes the need of level 99.
    for (int i = 0; i < 99; i++) table += "0 ";
    table += "10";
    StartWith(table.c_str(), "99 0 0");
    EXPECT_NE(FindText("XP  0 / 10"), nullptr);
    // 3000000000 - 10 is 2999999990, which is above INT_MAX, so 2147483647 XP is held at level
    // 100.
    EXPECT_EQ(ApplyRewardDelta(0, 3000000000LL), 1);
    EXPECT_STREQ(NotifMessage(), "Level up! You reached Level 100.");
    EXPECT_EQ(ReadFile("saves/player_stats.txt"), "100 2147483647 0");
    Frame();
    // Levels 0-98 need 0 and level 99 needs 10, plus the capped XP held.
    EXPECT_EQ(GetTotalXP(), 2147483657LL);
    EXPECT_NE(FindText("TOTAL XP  2147483657"), nullptr);
    EXPECT_NE(FindText("LEVEL  100"), nullptr);
    const DrawRecord* r = HeadlessDrawRecords();
    for (int i = 0; i < HeadlessDrawCount(); i++) {
        // The bar's track is recognised by its top left corner alone, so 200 and 68 have to follow
        // the header's layout.
        bool barTrack = r[i].kind == DRAW_ROUNDED && r[i].rect.x == 200 && r[i].rect.y == 68;
        EXPECT_FALSE(barTrack) << "no XP bar at the top level";
    }
}

// Without a table each need is 0. The header must still draw and show the 0, and the 50 XP must
// not turn into levels.
TEST_F(PlayerShellTest, HeaderWithoutLevelTableShowsZeroNeed)
{
    StartWith(nullptr, "3 50 7");
    EXPECT_NE(FindText("XP  50 / 0"), nullptr);
    EXPECT_NE(FindText("\"K_Rune\""), nullptr);  // the register's name in quotes (its seeded default)
}

TEST_F(PlayerShellTest, FieldSelectionColoursTheHeader)
{
    StartWith(nullptr, nullptr);
    // The records belong to the last frame, so the name is looked up again after each key press
    // instead of reusing this pointer.
    const DrawRecord* name = FindText("ORRIKA");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->color.r, C_GOLD_L.r);
    Press(KEY_O);
    Press(KEY_DOWN);  // XP
    name = FindText("ORRIKA");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->color.r, 180);
    const DrawRecord* xp = FindText("XP  1673 / 0");
    ASSERT_NE(xp, nullptr);
    EXPECT_EQ(xp->color.g, C_GOLD_L.g);
}

TEST_F(PlayerShellTest, FieldKeysAndLevelBounds)
{
    // At level 0 the 500 XP stay below the need of 1000. From level 1 on they would pay for
    // several levels at 100 each, so the unchanged 500 further down shows that the Level field
    // does not run the rule.
    StartWith("1000 100 100 100 100", "0 500 10");
    Press(KEY_O);
    EXPECT_TRUE(playerEdit);
    EXPECT_EQ(editField, 0);
    Press(KEY_LEFT);
    EXPECT_EQ(playerLevel, 0) << "not below 0";
    Press(KEY_RIGHT);
    EXPECT_EQ(playerLevel, 1);
    EXPECT_EQ(playerXP, 500) << "the Level field never converts XP";
    EXPECT_EQ(ReadFile("saves/player_stats.txt"), "1 500 10");
    PressWith(KEY_LEFT_CONTROL, KEY_RIGHT);
    EXPECT_EQ(playerLevel, 2) << "the step does not apply to the level";
    // Set directly to reach the upper bound without some hundred presses.
    playerLevel = 100;
    Press(KEY_RIGHT);
    EXPECT_EQ(playerLevel, 100) << "not above 100";

    Press(KEY_DOWN);
    Press(KEY_DOWN);
    EXPECT_EQ(editField, 2);
    Press(KEY_DOWN);
    EXPECT_EQ(editField, 0) << "CP wraps to Level";
    Press(KEY_DOWN);
    Press(KEY_UP);
    EXPECT_EQ(editField, 0);
    EXPECT_FALSE(nameEdit);
    Press(KEY_UP);
    // UP on Level enters name typing, which sits between Level and CP in the cycle. A second UP
    // goes on to CP, and so field 2 is the one remembered when player edit is left and entered
    // again.
    EXPECT_TRUE(nameEdit);
    Press(KEY_UP);  // leaves typing on CP
    Press(KEY_O);
    EXPECT_FALSE(playerEdit);
    Press(KEY_O);
    EXPECT_EQ(editField, 2) << "entering keeps the last field";
}

// UP on the Level field starts name typing, and the same frame's RIGHT still
// moves the level.
TEST_F(PlayerShellTest, UpOnTheLevelFieldKeepsTheFramesArrowKey)
{
    StartWith("1000 100 100", "0 0 0");
    Press(KEY_O);
    // Both keys go down before the same frame, so one pass has to handle the change into typing
    // and the level step.
    Hold(KEY_UP, true);
    Hold(KEY_RIGHT, true);
    Frame();
    Hold(KEY_UP, false);
    Hold(KEY_RIGHT, false);
    Frame();
    EXPECT_TRUE(nameEdit);
    EXPECT_EQ(editField, 0);
    EXPECT_EQ(playerLevel, 1);
    EXPECT_EQ(ReadFile("saves/player_stats.txt"), "1 0 0");
}

TEST_F(PlayerShellTest, FailedSavesSaySo)
{
    StartWith("1000 100 100", "0 0 0");
    // Renaming the whole folder makes both writers fail, while the values in memory still change:
    // the level is 1 although nothing was stored.
    ASSERT_EQ(rename("saves", "saves_gone"), 0);  // nowhere to save
    Press(KEY_O);
    Press(KEY_RIGHT);
    EXPECT_EQ(playerLevel, 1);
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save player stats!");
    Press(KEY_UP);
    Type("x");
    Frame();
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save character name!");
}

TEST_F(PlayerShellTest, XPStepsConvertLevels)
{
    // 950 + 100 is 1050, which pays the 1000 needed at level 3 and leaves 50 at level 4.
    StartWith("0 0 0 1000 1000", "3 950 0");
    Press(KEY_O);
    Press(KEY_DOWN);
    // Without this the level-up toast could be a message from earlier.
    ResetNotif();
    PressWith(KEY_LEFT_SHIFT, KEY_RIGHT);  // +100
    EXPECT_EQ(playerLevel, 4);
    EXPECT_EQ(playerXP, 50);
    EXPECT_STREQ(NotifMessage(), "Level up! You reached Level 4.");
    EXPECT_EQ(ReadFile("saves/player_stats.txt"), "4 50 0");
    PressWith(KEY_RIGHT_CONTROL, KEY_LEFT);  // -10000 stops at 0, level stays
    EXPECT_EQ(playerLevel, 4);
    EXPECT_EQ(playerXP, 0);
    // LEFT wins when both are held.
    HeadlessSetKey(KEY_RIGHT, true);
    // With no modifier the step is 1, so 10 becomes 9 when LEFT wins. It would be 11 if RIGHT won.
    HeadlessSetKey(KEY_LEFT, true);
    playerXP = 10;
    Frame();
    HeadlessReleaseAll();
    EXPECT_EQ(playerXP, 9);
}

// Control+RIGHT held on CP: one step on the press, then per-frame repeats after
// 0.6 s, ten times the step after 3 s and a hundred times after 5 s.
TEST_F(PlayerShellTest, HeldCPRepeatsAndAccelerates)
{
    StartWith(nullptr, "4 0 0");
    Press(KEY_O);
    Press(KEY_DOWN);
    Press(KEY_DOWN);
    ASSERT_EQ(editField, 2);
    // The changes are recorded frame by frame and checked after the hold, so the delay and both
    // speed-ups can be read off by frame number, at 60 frames a second.
    std::vector<int> deltas;  // change per frame while held
    HeadlessSetKey(KEY_LEFT_CONTROL, true);
    int last = playerCP;
    // The press frame and the first held frame run through the shell; input then
    // stays sampled as held, so the rest of the hold drives player edit directly.
    for (int f = 0; f < 310; f++) {
        if (f < 2) FrameHolding({KEY_RIGHT});
        else PlayerEditFrame(1.0f / 60.0f);
        deltas.push_back(playerCP - last);
        last = playerCP;
    }
    playerCP = INT_MAX - 2500000;  // skip most of the climb
    // The step is 1000000 by now. Two frames leave 500000 to go, the third must stop at INT_MAX
    // and the fourth must not wrap round.
    for (int f = 0; f < 4; f++) PlayerEditFrame(1.0f / 60.0f);
    HeadlessReleaseAll();
    EXPECT_EQ(deltas[0], 10000) << "the press";
    // The checked ranges leave a few frames out around 0.6, 3 and 5 seconds, because adding up
    // 1/60 in floating point may pass a limit one frame early or late.
    for (int f = 1; f < 35; f++) EXPECT_EQ(deltas[f], 0) << "frame " << f;  // up to 0.58 s
    for (int f = 38; f < 178; f++) EXPECT_EQ(deltas[f], 10000) << "frame " << f;  // 0.65 s .. 2.95 s
    for (int f = 182; f < 298; f++) EXPECT_EQ(deltas[f], 100000) << "frame " << f;  // 3.05 .. 4.95 s
    EXPECT_EQ(deltas[302], 1000000);
    EXPECT_EQ(playerCP, INT_MAX) << "reaches the cap and stays there";
    EXPECT_EQ(ReadFile("saves/player_stats.txt"), "4 0 2147483647");
    // Released: the timer restarts, so the next press gives a single step again.
    Frame();
    // A single step of 10000, not 1000000, shows that releasing the keys ended the fast repeat.
    PressWith(KEY_LEFT_CONTROL, KEY_LEFT);
    EXPECT_EQ(playerCP, INT_MAX - 10000);
    Frame(50);
    EXPECT_EQ(playerCP, INT_MAX - 10000);
}

TEST_F(PlayerShellTest, LevelFieldNeverRepeats)
{
    StartWith(nullptr, "10 0 0");
    Press(KEY_O);
    // 50 frames are about 0.83 s, long enough for the XP and CP fields to have begun repeating.
    for (int f = 0; f < 50; f++) FrameHolding({KEY_RIGHT});  // past the 0.6 s delay
    HeadlessReleaseAll();
    EXPECT_EQ(playerLevel, 11);
}

// O and RIGHT arrive in one frame, so player edit has to be entered before the arrows are looked
// at. The level then goes from 4 to 5 at once.
TEST_F(PlayerShellTest, ArrowsOfTheFrameThatEntersPlayerEditAlreadyAct)
{
    StartWith(nullptr, "4 0 0");
    HeadlessSetKey(KEY_O, true);
    HeadlessSetKey(KEY_RIGHT, true);
    Frame();
    HeadlessReleaseAll();
    EXPECT_TRUE(playerEdit);
    EXPECT_EQ(playerLevel, 5);
}

// ---- Name typing ----

TEST_F(PlayerShellTest, TypingTheNameReachesTheFile)
{
    StartWith(nullptr, nullptr);
    Press(KEY_O);
    Press(KEY_UP);  // from Level into name typing
    ASSERT_TRUE(nameEdit);
    EXPECT_EQ(editField, 0);
    EXPECT_NE(FindText("TYPE TO EDIT NAME   |   [ DOWN/RIGHT ] BACK TO LEVEL   |   [ O ] EXIT PLAYER EDIT"),
              nullptr);
    // The '!' is a printable character and is accepted like a letter. The name is written on the
    // frame that takes the characters, without waiting for typing to end.
    Type("!Zed");
    Frame();
    EXPECT_STREQ(character_name, "ORRIKA!Zed");
    EXPECT_EQ(ReadFile("saves/character_name.txt"), "ORRIKA!Zed\n");
    Press(KEY_BACKSPACE);
    EXPECT_STREQ(character_name, "ORRIKA!Ze");
    EXPECT_EQ(ReadFile("saves/character_name.txt"), "ORRIKA!Ze\n");
    HeadlessTypeChar(0xE9);  // outside 32..126
    // '~' is 126, the last character the name takes, so this pair tries both sides of the upper
    // limit.
    HeadlessTypeChar('~');
    Frame();
    EXPECT_STREQ(character_name, "ORRIKA!Ze~");
    // Characters of the frame that ends typing are dropped.
    Type("xy");
    // The typed characters are queued for the same frame as DOWN. Typing ends before they are
    // used, so they reach neither the name nor the file.
    Press(KEY_DOWN);
    EXPECT_FALSE(nameEdit);
    EXPECT_TRUE(playerEdit);
    EXPECT_EQ(editField, 0);
    EXPECT_STREQ(character_name, "ORRIKA!Ze~");
    EXPECT_EQ(ReadFile("saves/character_name.txt"), "ORRIKA!Ze~\n");
    // UP ends typing on the CP field.
    Press(KEY_UP);
    ASSERT_TRUE(nameEdit);
    Press(KEY_UP);
    EXPECT_FALSE(nameEdit);
    EXPECT_EQ(editField, 2);
}

TEST_F(PlayerShellTest, NameIsCappedAndAnEmptyNameBecomesTheDefault)
{
    StartWith(nullptr, nullptr);
    Press(KEY_O);
    Press(KEY_UP);
    // One press for each letter of the default name. While typing goes on the name in memory may
    // be empty, and the default is put back when typing ends.
    for (int i = 0; i < 6; i++) Press(KEY_BACKSPACE);
    EXPECT_STREQ(character_name, "");
    EXPECT_EQ(ReadFile("saves/character_name.txt"), "ORRIKA\n") << "the file never holds an empty name";
    Press(KEY_BACKSPACE);  // nothing left to delete
    Type("ABCDEFGHIJKLMNOP");  // 32 characters over two frames
    Frame();
    Type("QRSTUVWXYZabcdef");
    Frame();
    // The two chunks hold 16 characters each. Only 31 fit, so the last one, 'f', is dropped.
    EXPECT_STREQ(character_name, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");
    Type("g");
    Frame();
    EXPECT_EQ(strlen(character_name), 31u);
    for (int i = 0; i < 31; i++) Press(KEY_BACKSPACE);
    Press(KEY_ESCAPE);
    EXPECT_FALSE(nameEdit);
    EXPECT_STREQ(character_name, "ORRIKA");
    EXPECT_NE(FindText("ORRIKA"), nullptr);
}

// Held Backspace: one on the press, one more after half a second, then one every 0.08 s.
TEST_F(PlayerShellTest, HeldBackspaceRepeats)
{
    // A name of full length leaves enough letters for a second of repeats. It has to be written
    // before the start, which loads it.
    WriteFile("saves/character_name.txt", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde\n");
    StartWith(nullptr, nullptr);
    Press(KEY_O);
    Press(KEY_UP);
    std::vector<int> deleted;
    size_t last = strlen(character_name);
    // 60 held frames make one second. Each entry counts what that single frame deleted.
    for (int f = 0; f < 60; f++) {
        FrameHolding({KEY_BACKSPACE});
        deleted.push_back((int)(last - strlen(character_name)));
        last = strlen(character_name);
    }
    HeadlessReleaseAll();
    EXPECT_EQ(deleted[0], 1) << "the press";
    int sum = 0;
    for (int f = 1; f < 29; f++) sum += deleted[f];
    EXPECT_EQ(sum, 0) << "nothing more before 0.48 s";
    std::vector<int> when;
    for (int f = 1; f < 60; f++)
        if (deleted[f]) when.push_back(f);
    ASSERT_GE(when.size(), 5u);
    EXPECT_NEAR(when[0], 30, 1);  // just after 0.5 s
    // A repeat can only fall on a whole frame, so 4.8 becomes 5. The timer starts afresh after
    // each deletion; one that carried the rest over would give a gap of 4 now and then.
    for (size_t i = 1; i < when.size(); i++) EXPECT_EQ(when[i] - when[i - 1], 5);  // 0.08 s = 4.8 frames
    // Released: the delay starts again.
    Frame();
    size_t before = strlen(character_name);
    // 20 frames are a third of a second, less than the delay, so the press alone may delete a
    // letter.
    for (int f = 0; f < 20; f++) FrameHolding({KEY_BACKSPACE});
    HeadlessReleaseAll();
    EXPECT_EQ(strlen(character_name), before - 1);
}

// The globals are set behind the back of the edit code, which would have saved each change at
// once. What the files hold at the end can therefore come from the shutdown alone.
TEST_F(PlayerShellTest, ShutdownWritesThePlayerFiles)
{
    StartWith(nullptr, nullptr);
    playerLevel = 9;
    playerXP = 8;
    playerCP = 7;
    safe_strncpy(character_name, "Nia", sizeof character_name);
    Stop();
    EXPECT_EQ(ReadFile("saves/player_stats.txt"), "9 8 7");
    EXPECT_EQ(ReadFile("saves/character_name.txt"), "Nia\n");
}

}  // namespace
