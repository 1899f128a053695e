// The register: its file, defaults and load repairs, level and rank, the page
// and every check of the edit modal.
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <string>
#include "test_support.h"
#include "common.h"
#include "main.h"
#include "tab_register.h"

namespace {

// A relative path, so it is resolved against the working directory of the running test.
constexpr const char* REG_FILE = "saves/register.txt";

// The exact bytes a save writes for an untouched register; the tests compare whole files, so
// spacing and key order matter. It is also the base for damaged files: the tests append lines to
// it, and a later line with the same key overrides the earlier one.
const char* const DEFAULT_FILE =
    "# Morvanth Register Configuration\n"
    "# Six unique skills and ordered rank thresholds (0-1000).\n"
    "\n"
    "name=K_Rune\n"
    "skill0=0\nskill1=1\nskill2=10\nskill3=15\nskill4=20\nskill5=21\n"
    "\n"
    "rank0_name=Novice\nrank0_level=0\n"
    "rank1_name=Bronze\nrank1_level=100\n"
    "rank2_name=Silver\nrank2_level=250\n"
    "rank3_name=Gold\nrank3_level=500\n"
    "rank4_name=Platinum\nrank4_level=750\n"
    "rank5_name=Diamond\nrank5_level=900\n"
    "rank6_name=Master\nrank6_level=1000\n";

// Packs the channels into one number that EXPECT_EQ can compare and print. Each is widened to
// unsigned before the shift, because a red of 128 or more shifted by 24 would not fit a signed
// int.
unsigned Rgba(Color c) { return (unsigned)c.r << 24 | (unsigned)c.g << 16 | (unsigned)c.b << 8 | c.a; }

class RegisterFileTest : public TempDirTest {};

TEST_F(RegisterFileTest, MissingFileIsSeededWithTheDefaults)
{
    RegisterLoad();
    // Loading alone creates the file; nothing has called RegisterSave yet.
    EXPECT_EQ(ReadFile(REG_FILE), DEFAULT_FILE);
    EXPECT_STREQ(RegisterPlayerName(), "K_Rune");
    EXPECT_STREQ(RegisterRankName(6), "Master");
    EXPECT_EQ(RegisterRankLevel(2), 250);

    RegisterSave();  // what was written reads back the same
    RegisterLoad();
    EXPECT_EQ(ReadFile(REG_FILE), DEFAULT_FILE);
}

struct RepairCase {
    const char* label;
    // A std::string and not a char pointer, because one case carries a NUL in the middle.
    std::string lines;       // appended to the default file
    // The full expected state after the load, not only the changed entries, so a repair that
    // disturbs a neighbour is noticed.
    int skills[REGISTER_SLOTS];
    int levels[REGISTER_RANKS];
    const char* name;
    const char* rank3;
};

// Slots are repaired from first to last: an index out of range or already held by an earlier slot
// is replaced by the lowest one still free. With 5, 5, 5, 0 the first slot keeps 5, the second
// gets 0, the third 1, and the fourth, whose 0 is now taken, gets 2. Levels are first kept within
// 0 to 1000, then raised to at least the rung before, so one huge level on rung 1 lifts all later
// rungs to 1000.
TEST_F(RegisterFileTest, LoadRepairs)
{
    // The length 18 in the first case is two lines of 9 bytes; without it the string would end at
    // the NUL and the skill line would be lost. In the last case 52 letters are cut to 47 for the
    // name and 26 to 19 for the rank.
    const RepairCase cases[] = {
        {"a NUL cuts its line only", std::string("name=V\0x\nskill0=4\n", 18), {4, 1, 10, 15, 20, 21},
         {0, 100, 250, 500, 750, 900, 1000}, "V", "Gold"},
        {"duplicate slot gets the lowest free index", "skill2=1\n", {0, 1, 2, 15, 20, 21},
         {0, 100, 250, 500, 750, 900, 1000}, "K_Rune", "Gold"},
        {"out-of-range slots", "skill0=22\nskill1=-1\nskill5=99\n", {0, 1, 10, 15, 20, 2},
         {0, 100, 250, 500, 750, 900, 1000}, "K_Rune", "Gold"},
        // A line without a number leaves the slot as it was, like every other loader.
        {"no number keeps the slot", "skill3=\nskill4=  \nskill5=abc\nrank3_level=\nrank4_level=x9\n",
         {0, 1, 10, 15, 20, 21}, {0, 100, 250, 500, 750, 900, 1000}, "K_Rune", "Gold"},
        {"no number keeps an earlier line's value", "skill3=7\nskill3=\nrank3_level=600\nrank3_level=\n",
         {0, 1, 10, 7, 20, 21}, {0, 100, 250, 600, 750, 900, 1000}, "K_Rune", "Gold"},
        {"leading number with a tail", "skill3=7abc\nrank3_level= +600\n", {0, 1, 10, 7, 20, 21},
         {0, 100, 250, 600, 750, 900, 1000}, "K_Rune", "Gold"},
        {"repeats cascade", "skill0=5\nskill1=5\nskill2=5\nskill3=0\n", {5, 0, 1, 2, 20, 21},
         {0, 100, 250, 500, 750, 900, 1000}, "K_Rune", "Gold"},
        {"decreasing rung raised to the previous", "rank3_level=200\n", {0, 1, 10, 15, 20, 21},
         {0, 100, 250, 250, 750, 900, 1000}, "K_Rune", "Gold"},
        {"levels kept in 0..1000", "rank0_level=-50\nrank1_level=99999999999\nrank6_level=5\n",
         {0, 1, 10, 15, 20, 21}, {0, 1000, 1000, 1000, 1000, 1000, 1000}, "K_Rune", "Gold"},
        {"empty names restored", "name=\nrank3_name=\n", {0, 1, 10, 15, 20, 21},
         {0, 100, 250, 500, 750, 900, 1000}, "K_Rune", "Gold"},
        {"unknown slots and rungs ignored", "skill6=3\nskill12=3\nrank7_name=X\nrank3_levels=1\nrank3_name=Aurum\n",
         {0, 1, 10, 15, 20, 21}, {0, 100, 250, 500, 750, 900, 1000}, "K_Rune", "Aurum"},
        {"CRLF and text after a carriage return", "name=Vel\r\nrank3_name=Or\rjunk\r\n", {0, 1, 10, 15, 20, 21},
         {0, 100, 250, 500, 750, 900, 1000}, "Vel", "Or"},
        {"long texts cut", "name=abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz\n"
         "rank3_name=abcdefghijklmnopqrstuvwxyz\n", {0, 1, 10, 15, 20, 21},
         {0, 100, 250, 500, 750, 900, 1000}, "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstu",
         "abcdefghijklmnopqrs"},
    };
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::string content = std::string(DEFAULT_FILE) + c.lines;
        WriteFile(REG_FILE, content);
        RegisterLoad();
        for (int s = 0; s < REGISTER_SLOTS; s++) EXPECT_EQ(RegisterSkillIndex(s), c.skills[s]) << "slot " << s;
        for (int r = 0; r < REGISTER_RANKS; r++) EXPECT_EQ(RegisterRankLevel(r), c.levels[r]) << "rung " << r;
        EXPECT_STREQ(RegisterPlayerName(), c.name);
        EXPECT_STREQ(RegisterRankName(3), c.rank3);
        // A load repairs memory only. The damaged text stays on disk until something saves.
        EXPECT_EQ(ReadFile(REG_FILE), content) << "repairs are not written back";
    }
}

TEST_F(RegisterFileTest, WrittenFileLoadsAndSavesByteIdentical)
{
    // Holds values at the edges of what a load accepts unchanged: a name with its own '=', so only
    // the first one on a line separates key from value, a rank name of exactly 19 characters, and
    // two neighbouring rungs both at 1000. Equal levels survive a load; only a falling one is
    // raised.
    const std::string own =
        "# Morvanth Register Configuration\n"
        "# Six unique skills and ordered rank thresholds (0-1000).\n"
        "\n"
        "name=Vel Ashgrove = Rune\n"
        "skill0=21\nskill1=3\nskill2=0\nskill3=9\nskill4=14\nskill5=7\n"
        "\n"
        "rank0_name=Ash\nrank0_level=0\n"
        "rank1_name=Ember\nrank1_level=1\n"
        "rank2_name=Flame\nrank2_level=2\n"
        "rank3_name=Blaze of the Morrow\nrank3_level=10\n"
        "rank4_name=Pyre\nrank4_level=999\n"
        "rank5_name=Sun\nrank5_level=1000\n"
        "rank6_name=Nova\nrank6_level=1000\n";
    WriteFile(REG_FILE, own);
    RegisterLoad();
    EXPECT_EQ(RegisterSkillIndex(0), 21);
    EXPECT_STREQ(RegisterRankName(3), "Blaze of the Morrow");
    RegisterSave();
    EXPECT_EQ(ReadFile(REG_FILE), own);
    // A second round from the file just written shows that saving is stable and does not drift.
    RegisterLoad();
    RegisterSave();
    EXPECT_EQ(ReadFile(REG_FILE), own);
}

// The level is the mean of the six registered skills with the fraction dropped: 560 / 6 gives 93
// and 5999 / 6 gives 999. The rank is the highest rung whose level is reached, so 999 stays on
// rung 5, and a level below rung 0 gives -1. Six times the largest int does not fit an int, so the
// last case needs a wider sum.
TEST_F(RegisterFileTest, LevelAndRank)
{
    RegisterLoad();
    // RegisterLevel is handed the whole table of 22 skills and picks out the registered ones
    // itself; the unregistered entries stay 0.
    int skills[22] = {};
    // Mining, Combat, Casting, Exploration, Agility, Dungeoneering
    struct Case { int values[REGISTER_SLOTS]; int level, rank; } cases[] = {
        {{120, 80, 0, 300, 50, 10}, 93, 0},
        {{1000, 1000, 1000, 1000, 1000, 1000}, 1000, 6},
        {{999, 1000, 1000, 1000, 1000, 1000}, 999, 5},
        {{100, 100, 100, 100, 100, 100}, 100, 1},
        {{-6, -6, -6, -6, -6, -6}, -6, -1},
        {{2147483647, 2147483647, 2147483647, 2147483647, 2147483647, 2147483647}, 2147483647, 6},
    };
    // These must match the slots in DEFAULT_FILE, which the load above has just put in place.
    const int slots[REGISTER_SLOTS] = {0, 1, 10, 15, 20, 21};
    for (const Case& c : cases) {
        for (int s = 0; s < REGISTER_SLOTS; s++) skills[slots[s]] = c.values[s];
        EXPECT_EQ(RegisterLevel(skills), c.level);
        EXPECT_EQ(RegisterRankFor(c.level), c.rank) << c.level;
    }
}

TEST_F(RegisterFileTest, CyclingSkipsTakenSkillsAndWraps)
{
    // A step moves on until it meets an index no other slot holds. The extra lines free or block
    // indices: with slot 0 moved to 3, index 0 is open and the step from 21 wraps onto it.
    struct Case { const char* lines; int slot, dir, want; } cases[] = {
        {"", 5, +1, 2},                                   // 21 -> 0 and 1 are taken -> 2
        {"skill0=3\n", 5, +1, 0},                          // 21 wraps to Mining
        {"", 0, -1, 19},                                   // 0 -> 21, 20 taken -> 19
        {"skill5=4\n", 0, -1, 21},                         // 0 wraps back to Questing
        {"", 1, +1, 2},
        {"skill2=2\nskill3=3\nskill4=4\n", 1, +1, 5},       // three taken in a row
    };
    for (const Case& c : cases) {
        WriteFile(REG_FILE, std::string(DEFAULT_FILE) + c.lines);
        RegisterLoad();
        // Cycling acts on the working copy, which this call fills from the loaded register.
        RegisterBeginEdit();
        RegisterCycleSkill(c.slot, c.dir);
        EXPECT_EQ(RegisterEditSkill(c.slot), c.want) << c.lines << " slot " << c.slot;
        // Closes the edit and drops the copy, so the next case starts from its own file.
        RegisterHandleEscape();
    }
    // A full turn either way visits all sixteen free skills and comes home.
    WriteFile(REG_FILE, DEFAULT_FILE);
    RegisterLoad();
    RegisterBeginEdit();
    int start = RegisterEditSkill(2);
    // Of 22 skills the other five slots hold 5, which leaves 17 places including the slot's own.
    // Seventeen steps therefore visit each of them once and end at the start.
    for (int dir : {+1, -1}) {
        // The starting skill is not marked beforehand, because the last step has to land on it.
        bool seen[22] = {};
        for (int i = 0; i < 17; i++) {
            RegisterCycleSkill(2, dir);
            int idx = RegisterEditSkill(2);
            ASSERT_GE(idx, 0);
            ASSERT_LT(idx, 22);
            EXPECT_FALSE(seen[idx]) << "skill " << idx << " visited twice, dir " << dir;
            seen[idx] = true;
            for (int other : {0, 1, 3, 4, 5}) EXPECT_NE(idx, RegisterEditSkill(other)) << "dir " << dir;
        }
        EXPECT_EQ(RegisterEditSkill(2), start);
    }
    EXPECT_EQ(RegisterSkillIndex(2), 10) << "the register itself changes only on save";
}

TEST_F(RegisterFileTest, DamagedFilesAlwaysGiveAUsableRegister)
{
    // Fragments of real keys and values, so that random joins often come close to a valid line,
    // such as "skill" + "5" + "=" + "21", mixed with overlong numbers, stray line ends and a
    // non-ASCII byte.
    const char* const pieces[] = {
        "name=", "skill", "rank", "_name=", "_level=", "0", "1", "5", "6", "21", "22", "-1", "=", "Vel",
        "99999999999999999999", "\n", "\r", "#", "\xff", "abc",
    };
    unsigned seed = 777;
    // A small generator with a fixed seed: each run builds the same 300 files, so a failing round
    // can be repeated. Unsigned arithmetic wraps by definition, and the shift uses the upper bits,
    // since the low bits of such a generator repeat quickly.
    auto next = [&seed]() { seed = seed * 1103515245u + 12345u; return (seed >> 16) & 0x7fff; };
    for (int round = 0; round < 300; round++) {
        std::string text;
        // From 0 to 299 pieces; 0 gives an empty file.
        int n = (int)(next() % 300);
        for (int i = 0; i < n; i++) text += pieces[next() % (sizeof pieces / sizeof pieces[0])];
        WriteFile(REG_FILE, text);
        RegisterLoad();
        ASSERT_GT(strlen(RegisterPlayerName()), 0u);
        ASSERT_LT(strlen(RegisterPlayerName()), (size_t)REGISTER_NAME_CAP);
        // Marks the indices seen so far, to prove that the six slots stay distinct.
        bool used[22] = {};
        for (int s = 0; s < REGISTER_SLOTS; s++) {
            int idx = RegisterSkillIndex(s);
            ASSERT_GE(idx, 0) << "round " << round;
            ASSERT_LT(idx, 22) << "round " << round;
            ASSERT_FALSE(used[idx]) << "round " << round;
            used[idx] = true;
        }
        for (int r = 0; r < REGISTER_RANKS; r++) {
            ASSERT_GT(strlen(RegisterRankName(r)), 0u);
            // Rung 0 is held against 0 and each later rung against the one before it, so the
            // levels never fall.
            ASSERT_GE(RegisterRankLevel(r), r > 0 ? RegisterRankLevel(r - 1) : 0) << "round " << round;
            ASSERT_LE(RegisterRankLevel(r), REGISTER_LEVEL_MAX);
        }
    }
}

TEST_F(RegisterFileTest, UnreadableFileIsNeverReplaced)
{
    // A directory in the file's place cannot be read as a file, even by a user whom permission
    // bits would not stop. The parent folder has to exist already, as mkdir creates one level
    // only.
    ASSERT_EQ(mkdir(REG_FILE, 0755), 0);
    HeadlessClearLog();
    RegisterLoad();
    EXPECT_STREQ(RegisterPlayerName(), "K_Rune");
    EXPECT_TRUE(LogHas("REGISTER: Could not read saves/register.txt."));
    // After a failed read, memory holds only defaults. Saving those over the path would destroy
    // what is there, so the save has to fail and say so.
    RegisterSave();
    EXPECT_TRUE(LogHas("REGISTER: Could not save saves/register.txt."));
    struct stat st;
    ASSERT_EQ(stat(REG_FILE, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// A load that simply opened the path would wait for a writer and hang the test, so reaching the
// first check already proves something.
TEST_F(RegisterFileTest, FifoIsLockedAndNeverWritten)
{
    ASSERT_EQ(mkfifo(REG_FILE, 0644), 0);  // opening it for reading would block
    HeadlessClearLog();
    RegisterLoad();
    EXPECT_STREQ(RegisterPlayerName(), "K_Rune");
    EXPECT_EQ(LogCount("REGISTER: Could not read saves/register.txt."), 1);
    RegisterSave();
    // A save that wrote a temporary and renamed it over the path would leave a regular file here.
    EXPECT_TRUE(IsFifo(REG_FILE));
}

// ---- Page and modal through the shell ----

class RegisterPageTest : public ShellTest {
protected:
    // The file is written before Start, so the shell finds it when it loads. Extra lines come
    // after the defaults and override them.
    void Open(const char* extra = "")
    {
        WriteFile(REG_FILE, std::string(DEFAULT_FILE) + extra);
        Start();
        activeTab = TAB_REGISTER;
        Frame();
    }
    void SetSkills(const int (&values)[REGISTER_SLOTS])
    {
        // Goes through the register's own slots, so values[s] belongs to row s even when the
        // register does not hold the default skills.
        for (int s = 0; s < REGISTER_SLOTS; s++) skills[RegisterSkillIndex(s)] = values[s];
        Frame();
    }
    // Clicks into a box, erases `erase` characters and types the text.
    void Replace(Rectangle box, int erase, const char* text)
    {
        Click(box.x + 5, box.y + box.height / 2);
        // Backspace removes from the end, one character per press, so the count must cover the
        // box's whole content: 6 for "K_Rune". A smaller count leaves the start standing in front
        // of the new text.
        for (int i = 0; i < erase; i++) Press(KEY_BACKSPACE);
        // At most 16 typed characters reach a frame.
        for (size_t done = 0, len = strlen(text); done < len; done += 16) {
            // Sixteen characters and a terminator, zeroed each time so that a short last piece
            // ends properly: a text of 27 is sent as 16 and 11.
            char chunk[17] = {};
            memcpy(chunk, text + done, len - done < 16 ? len - done : 16);
            Type(chunk);
            Frame();
        }
        Frame();
    }
    // A registered skill's value, right-aligned at x + 446 of its row.
    const DrawRecord* Value(const char* text) const
    {
        // The same digits can appear elsewhere on the page, so it goes through each match and
        // accepts only one whose right edge lies between 640 and 652, around the column's 646.
        for (int n = 0; const DrawRecord* r = FindText(text, n); n++)
            if (r->rect.x + r->rect.width > 640.0f && r->rect.x + r->rect.width < 652.0f) return r;
        return nullptr;
    }
    // These boxes repeat the modal's layout in screen pixels and have to move with it. Rungs are
    // 36 pixels apart, so rung 2 starts at 222 + 72 = 294.
    static Rectangle NameBox() { return Rectangle{116, 136, 668, 36}; }
    static Rectangle RungName(int j) { return Rectangle{484, 222.0f + 36 * j, 184, 28}; }
    static Rectangle RungLevel(int j) { return Rectangle{684, 222.0f + 36 * j, 86, 28}; }
};

// A name of 47 wide letters is cut before the Edit Register button, not drawn over it.
TEST_F(RegisterPageTest, ALongNameEndsBeforeTheButton)
{
    Open(("name=" + std::string(REGISTER_NAME_CAP - 1, 'W') + "\n").c_str());
    const DrawRecord* name = nullptr;
    for (int i = 0; i < HeadlessDrawCount(); i++) {
        const DrawRecord* r = &HeadlessDrawRecords()[i];
        // The name can also appear in the header; the font size of 24 singles out the one on the
        // page.
        if (r->kind == DRAW_TEXT && r->fontSize == 24 && strncmp(r->text, "WWWW", 4) == 0) name = r;
    }
    ASSERT_NE(name, nullptr);
    // The text must end by x = 676, 8 pixels short of the button at 684.
    EXPECT_LE(name->rect.x + MeasureText(name->text, 24), 200.0f + 484 - 8);
    EXPECT_LT(strlen(name->text), (size_t)REGISTER_NAME_CAP - 1);
    EXPECT_STREQ(RegisterPlayerName(), std::string(REGISTER_NAME_CAP - 1, 'W').c_str());   // only the drawing is cut
}

TEST_F(RegisterPageTest, ShowsLevelRankAndNextRung)
{
    Open();
    // Sums to 540, so the level is 90. The values include a positive, a zero and a negative one,
    // to show the three value colours.
    SetSkills({120, 80, 0, 300, 50, -10});
    EXPECT_NE(FindText("K_Rune"), nullptr);
    EXPECT_NE(FindText("Rank: Novice"), nullptr);
    EXPECT_NE(FindText("Level 90"), nullptr);
    const DrawRecord* next = FindText("Next: Bronze at Level 100");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Rgba(next->color), Rgba(C_MUTED));
    // Each lookup can come back null, so all three are checked before a colour is read from them.
    ASSERT_TRUE(Value("120") && Value("-10") && Value("0"));
    EXPECT_EQ(Rgba(Value("120")->color), Rgba(C_GREEN_L));
    EXPECT_EQ(Rgba(Value("-10")->color), Rgba(C_RED_L));
    EXPECT_EQ(Rgba(Value("0")->color), Rgba(C_MUTED));
    EXPECT_NE(FindText("Dungeoneering"), nullptr);

    SetSkills({120, 80, 0, 300, 50, 10});
    EXPECT_NE(FindText("Level 93"), nullptr);

    SetSkills({1000, 1000, 1000, 1000, 1000, 1000});
    EXPECT_NE(FindText("Rank: Master"), nullptr);
    const DrawRecord* top = FindText("Highest rank reached");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(Rgba(top->color), Rgba(C_GREEN_L));

    // The mean is -12 / 6 = -2, below rung 0. The page then shows no rank, and the first rung
    // becomes the next goal.
    SetSkills({-1, -1, -1, -1, -1, -7});
    EXPECT_NE(FindText("Rank: Unranked"), nullptr);
    EXPECT_NE(FindText("Next: Novice at Level 0"), nullptr);
}

TEST_F(RegisterPageTest, PictureOfThePageAndTheModal)
{
    Open("name=Vel Ashgrove\n");
    SetSkills({120, 80, 0, 300, 50, 10});
    // Parks the mouse in a far corner, so no hover colour gets into the picture.
    MouseTo(890, 590);
    Frame(2);
    auto save = [&](const char* suffix) { Picture(std::string("register") + suffix); };
    save("_page.png");
    const DrawRecord* name = FindText("Vel Ashgrove");
    const DrawRecord* rank = FindText("Rank: Novice");
    const DrawRecord* level = FindText("Level 93");
    ASSERT_TRUE(name && rank && level);
    EXPECT_EQ(name->rect.x, 216.0f);
    EXPECT_EQ(name->fontSize, 24);
    // Each badge's text sits 8 pixels into its pill; the second pill starts 10 pixels after the first.
    EXPECT_EQ(rank->rect.x, 216.0f + 8.0f);
    // A pill is 16 pixels wider than its text, so the second text starts at the first text's x
    // plus its width plus 8 + 10 + 8.
    EXPECT_EQ(level->rect.x - 8.0f, rank->rect.x - 8.0f + rank->rect.width + 16.0f + 10.0f);
    EXPECT_EQ(Rgba(level->color), Rgba(C_BLUE_L));
    EXPECT_NE(FindText("\"Vel Ashgrove\""), nullptr) << "the header shows the register name";

    ASSERT_TRUE(ClickText("Edit Register"));
    MouseTo(890, 590);
    Frame(2);
    save("_modal.png");
    EXPECT_NE(FindText("EDIT REGISTER"), nullptr);
    EXPECT_NE(FindText("Min. level"), nullptr);
    const DrawRecord* skill = FindText("Exploration", 1);  // the page under the modal draws it first
    ASSERT_NE(skill, nullptr);
    EXPECT_NEAR(skill->rect.x + skill->rect.width / 2.0f, 278.0f, 1.0f);  // centred in its row
}

TEST_F(RegisterPageTest, SaveRegisterRefusals)
{
    // Each erase count is the length of the default it removes, such as 8 for "Platinum". The
    // modal is stricter than the file: 250 on rung 3 equals rung 2 and is refused, while a load
    // accepts equal neighbours.
    struct Case { const char* label; Rectangle box; int erase; const char* text; const char* message; } cases[] = {
        {"empty name", NameBox(), 6, "", "Enter a register name."},
        {"empty rung name", RungName(4), 8, "", "Every rank needs a name."},
        {"empty level", RungLevel(2), 3, "", "Every rank needs a level."},
        {"level above 1000", RungLevel(6), 4, "1001", "Rank levels must be between 0 and 1000."},
        {"equal levels", RungLevel(3), 3, "250", "Rank levels must increase from top to bottom."},
        {"decreasing levels", RungLevel(1), 3, "0", "Rank levels must increase from top to bottom."},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(ClickText("Edit Register"));
        ASSERT_TRUE(RegisterModalOpen());
        Replace(c.box, c.erase, c.text);
        // Cleared right before the click, so the message below can only come from this attempt.
        ResetNotif();
        ASSERT_TRUE(ClickText("Save Register"));
        EXPECT_STREQ(NotifMessage(), c.message);
        EXPECT_TRUE(RegisterModalOpen());
        EXPECT_EQ(ReadFile(REG_FILE), DEFAULT_FILE);
        // Escape drops the rejected edit, so the next case opens on the defaults again and its
        // erase count fits.
        Press(KEY_ESCAPE);
        EXPECT_FALSE(RegisterModalOpen());
    }
}

TEST_F(RegisterPageTest, SaveRegisterStoresTheWorkingCopy)
{
    Open();
    // The point lies inside RungLevel(0). If the opening click also reached the modal, that box
    // would become active and the typed 7 would turn its 0 into 07.
    Click(730, 226);  // "Edit Register", on the spot where the first level box opens
    ASSERT_TRUE(RegisterModalOpen());
    Type("7");  // the opening click activated no box
    Frame();
    EXPECT_EQ(FindText("07"), nullptr);
    Replace(NameBox(), 6, "Vel Ashgrove");
    // The letters are dropped and 1, 2, 3, 4 fill the box, so the 5 finds no room.
    Replace(RungLevel(6), 4, "12a3b45");  // digits only, four at most
    EXPECT_NE(FindText("1234"), nullptr);
    Replace(RungLevel(6), 4, "999");
    // The name has 27 characters; the box keeps 19, which ends it at "Apprentice of the L" both in
    // memory and in the file.
    Replace(RungName(0), 6, "Apprentice of the Long Road");
    Click(402 + 15, 216 + 4 + 13);  // slot 0 ">" : Mining -> Trading (Combat is taken)
    EXPECT_NE(FindText("Trading"), nullptr);
    ResetNotif();
    ASSERT_TRUE(ClickText("Save Register"));
    EXPECT_FALSE(RegisterModalOpen());
    EXPECT_STREQ(NotifMessage(), "Register configuration saved.");
    EXPECT_STREQ(RegisterPlayerName(), "Vel Ashgrove");
    EXPECT_EQ(RegisterSkillIndex(0), 2);
    EXPECT_EQ(RegisterRankLevel(6), 999);
    EXPECT_STREQ(RegisterRankName(0), "Apprentice of the L");
    // The file is checked apart from memory, because a save could update one and miss the other.
    std::string text = ReadFile(REG_FILE);
    EXPECT_NE(text.find("name=Vel Ashgrove\nskill0=2\n"), std::string::npos);
    EXPECT_NE(text.find("rank0_name=Apprentice of the L\n"), std::string::npos);
    EXPECT_NE(text.find("rank6_level=999\n"), std::string::npos);

    // Cancel keeps the register as it was.
    ASSERT_TRUE(ClickText("Edit Register"));
    // Twelve presses clear "Vel Ashgrove", the name saved above.
    Replace(NameBox(), 12, "Someone Else");
    ASSERT_TRUE(ClickText("Cancel"));
    EXPECT_FALSE(RegisterModalOpen());
    EXPECT_STREQ(RegisterPlayerName(), "Vel Ashgrove");
}

TEST_F(RegisterPageTest, FailedSaveIsReportedNotConfirmed)
{
    Open();
    // Set only after Open, which itself has to write this same path.
    FileFaultSet(FAULT_OPEN, "saves/register.txt", EACCES);  // the writer cannot create its temporary
    ASSERT_TRUE(ClickText("Edit Register"));
    Replace(NameBox(), 6, "Vel");
    HeadlessClearLog();
    ResetNotif();
    ASSERT_TRUE(ClickText("Save Register"));
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save register!");
    EXPECT_TRUE(LogHas("REGISTER: Could not save saves/register.txt."));
    // The failed write must leave the previous file whole, not empty or half written.
    EXPECT_EQ(ReadFile(REG_FILE), DEFAULT_FILE) << "the old file survives";
    EXPECT_STREQ(RegisterPlayerName(), "Vel") << "and the change stays in memory";

    FileFaultClear();
    // The fault has to be cleared first, or the save made during shutdown would fail as well. The
    // name that stayed in memory now reaches the file.
    Stop();  // shutdown writes it again
    EXPECT_NE(ReadFile(REG_FILE).find("name=Vel\n"), std::string::npos);
}

}  // namespace
