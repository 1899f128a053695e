// Gear file, loader tolerance, slot rules and the database operations.
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "test_support.h"
#include "headless.h"
#include "common.h"
#include "tab_gear.h"

namespace {

// The path is relative, so every read, write and shell command in these tests acts below the
// current directory.
const char* const kFile = "saves/gear_save.txt";
// These are the bytes GearSave puts first, blank line included. Several tests compare whole files
// against this constant, so any change to the saved heading must be made here too.
const std::string kHeader = "# Morvanth Gear & Enhancements\n\n";

// Builds one complete item block. Text in mods goes in before the closing --- line, so each mod
// line must bring its own newline. An item's index is its position in the file, and the EQUIP
// lines and index arguments below rely on that order.
std::string Item(const char* name, int type, int owned = 1, const std::string& mods = "")
{
    return "ITEM\nname=" + std::string(name) + "\ntype=" + std::to_string(type) +
           "\nowned=" + std::to_string(owned) + "\n" + mods + "---\n";
}

// One enhancement block keeps the defaults from being seeded.
const std::string kOneEnh = "ENH\ntitle=Plain\nactive=0\n---\n";

// The gear tables belong to the module, not to the fixture, and they outlive a test. Each test
// therefore starts with a load, which replaces whatever the previous one left in memory.
class GearTest : public TempDirTest {
protected:
    void SetUp() override
    {
        // The base class goes first on the way in and last on the way out. The toast is shared
        // state too, so it is cleared at both ends; otherwise a message from one test could
        // satisfy a check in the next.
        TempDirTest::SetUp();
        ResetNotif();
    }
    void TearDown() override
    {
        ResetNotif();
        TempDirTest::TearDown();
    }
    // Can be called repeatedly within a test: the file is overwritten and the load replaces the
    // tables rather than adding to them.
    void Load(const std::string& text)
    {
        WriteFile(kFile, text);
        GearLoad();
    }
    int Slot(int s) const { return GearEquippedAt(s); }
    // The search moves on by one character after a hit, so overlapping matches count: "aa" is
    // found twice in "aaa". The needles used here cannot overlap themselves.
    int CountOf(const std::string& hay, const std::string& needle) const
    {
        int n = 0;
        for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) n++;
        return n;
    }
};

TEST_F(GearTest, HeaderOnlyFileSeedsTheTwelveDefaultsAndRewritesAtOnce)
{
    // A file without a single ENH block is what triggers the seeding. This one also lacks the
    // blank line after the heading, which lets the check on kHeader below prove that the file was
    // really rewritten.
    Load("# Morvanth Gear & Enhancements\n");
    ASSERT_EQ(GearEnhCount(), 12);
    const char* titles[12] = {"Blessing of the Forge", "Aegis of the Marches", "Radiant Ward",
                              "Berserker's Blood", "Scholar's Focus", "Hunter's Wind",
                              "Crownvale Fortune", "Emberfall Harvest", "Stormcoast Tide",
                              "Gloomvein Sight", "Ashenwood Canopy", "Curse of Sloth"};
    for (int i = 0; i < 12; i++) {
        EXPECT_STREQ(GearEnhAt(i)->title, titles[i]);
        EXPECT_FALSE(GearEnhAt(i)->active);
    }
    EXPECT_EQ(GearItemCount(), 0);
    // No GearSave call comes before this read, so the twelve blocks can only have been written by
    // the load itself.
    std::string saved = ReadFile(kFile);
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // starts-with test.
    EXPECT_EQ(saved.rfind(kHeader, 0), 0u);
    EXPECT_EQ(CountOf(saved, "ENH\n"), 12);
    // A mod line holds the stat number, the value and a percent flag, in ascending stat order.
    // "mod=4 10 1" is 10 percent on stat 4, while "mod=2 8 0" is a flat 8.
    EXPECT_NE(saved.find("ENH\ntitle=Berserker's Blood\nactive=0\nmod=1 -4 0\nmod=2 8 0\nmod=4 10 1\n---\n"),
              std::string::npos);
    EXPECT_NE(saved.find("ENH\ntitle=Curse of Sloth\nactive=0\nmod=6 -8 0\n---\n"), std::string::npos);
}

TEST_F(GearTest, MissingFileSeedsTheDefaultsOnTheFirstStart)
{
    GearLoad();
    ASSERT_EQ(GearEnhCount(), 12);
    EXPECT_STREQ(GearEnhAt(0)->title, "Blessing of the Forge");
    EXPECT_EQ(GearItemCount(), 0);
    // A first start is not an error, so the player gets no toast about the missing file.
    EXPECT_STREQ(NotifMessage(), "");
    const std::string saved = ReadFile(kFile);
    EXPECT_EQ(saved.rfind(kHeader, 0), 0u);
    EXPECT_EQ(CountOf(saved, "ENH\n"), 12);
    // The next start reads them back instead of seeding again.
    GearLoad();
    EXPECT_EQ(GearEnhCount(), 12);
    EXPECT_EQ(ReadFile(kFile), saved);
}

TEST_F(GearTest, MissingFileWithoutItsFolderStillShowsTheDefaults)
{
    // Without the folder the seeded list cannot be written. The load must still leave the defaults
    // in memory instead of dropping them when the save fails.
    ASSERT_EQ(system("rm -rf saves"), 0);
    GearLoad();
    EXPECT_EQ(GearEnhCount(), 12) << "the defaults are in use even when they cannot be written";
    EXPECT_FALSE(Exists(kFile));
}

// One loader input with its check. The check is a plain function pointer, so its lambda cannot
// capture anything and has to use the global Gear accessors instead of the fixture's Slot().
struct LoadCase {
    const char* what;
    std::string file;
    void (*check)();
};

TEST_F(GearTest, LoaderToleranceAndSlotRules)
{
    // Cases that are not about enhancements start with kOneEnh, so seeding does not alter the
    // tables. A failed ASSERT inside a check leaves just that lambda; the loop goes on with the
    // next case.
    const LoadCase cases[] = {
        {"type 99 and -1 load as Helmet", kOneEnh + Item("A", 99) + Item("B", -1) + Item("C", 22),
         [] {
             // A type outside the valid range becomes 0 and the item is kept. Dropping it would
             // shift the indexes that later EQUIP lines use.
             EXPECT_EQ(GearItemAt(0)->type, 0);
             EXPECT_EQ(GearItemAt(1)->type, 0);
             EXPECT_EQ(GearItemAt(2)->type, 22);
         }},
        {"a Ring in the Belt slot is ignored", kOneEnh + Item("Ring", 6, 0) + "EQUIP 9 0\n",
         [] {
             // Slot 9 takes type 7 and the ring is type 6. A refused EQUIP must also leave
             // ownership alone, so the item keeps its owned=0.
             EXPECT_EQ(GearEquippedAt(9), -1);
             EXPECT_FALSE(GearItemAt(0)->owned);
         }},
        {"a pouch without a belt stays empty", kOneEnh + Item("Pouch", 9) + "EQUIP 11 0\n",
         [] { EXPECT_EQ(GearEquippedAt(11), -1); }},
        {"a pouch with a belt is kept",
         kOneEnh + Item("Pouch", 9) + Item("Belt", 7) + "EQUIP 11 0\nEQUIP 9 1\n",
         [] {
             // The pouch line comes before the belt line here. The belt rule can thus be judged
             // only once the whole file has been read, not line by line.
             EXPECT_EQ(GearEquippedAt(11), 0);
             EXPECT_EQ(GearEquippedAt(9), 1);
         }},
        {"EQUIP before its item is ignored", kOneEnh + "EQUIP 0 0\n" + Item("Helm", 0, 0),
         [] {
             // Index 0 names nothing at the moment the EQUIP line is read, and the line is not
             // remembered for an item that follows.
             EXPECT_EQ(GearEquippedAt(0), -1);
             EXPECT_FALSE(GearItemAt(0)->owned);
         }},
        {"EQUIP makes its item owned", kOneEnh + Item("Helm", 0, 0) + "EQUIP 0 0\n",
         [] {
             EXPECT_EQ(GearEquippedAt(0), 0);
             EXPECT_TRUE(GearItemAt(0)->owned);
         }},
        {"mod lines with stat 18, two numbers or no block are ignored",
         kOneEnh + "mod=0 5 0\n" + Item("Helm", 0, 1, "mod=18 5 0\nmod=3 7\nmod=-1 4 1\nmod=2 6 1\nmod=2 9 0\n"),
         [] {
             // The first mod=0 line stands after the closing --- of the enhancement, so it belongs
             // to no block and must not reach that enhancement. Inside the item, stats 18 and -1
             // are out of range and "mod=3 7" lacks its flag.
             const GearItem* it = GearItemAt(0);
             for (int s = 0; s < STAT_COUNT; s++) {
                 if (s == 2) continue;
                 EXPECT_EQ(it->modVal[s], 0) << "stat " << s;
             }
             // Value and flag are both replaced: 6 percent followed by a flat 9 gives a flat 9,
             // not 15 and not 9 percent.
             EXPECT_EQ(it->modVal[2], 9) << "a later line for the same stat overwrites";
             EXPECT_FALSE(it->modPct[2]);
             EXPECT_EQ(GearEnhAt(0)->modVal[0], 0);
         }},
        {"mod values are kept as written, beyond 32 bits saturated",
         kOneEnh + Item("Helm", 0, 1,
                        "mod=0 123456 0\nmod=1 -99999999999999999999 1\nmod=2 99999 0\nmod=3 2147483647 0\n"
                        "mod=4 -2147483648 1\n"),
         [] {
             // The loader does not apply the 99999 limit that GearCreate puts on new items; only
             // the range of int bounds a value from the file.
             EXPECT_EQ(GearItemAt(0)->modVal[0], 123456);
             EXPECT_EQ(GearItemAt(0)->modVal[1], INT_MIN);
             EXPECT_EQ(GearItemAt(0)->modVal[2], 99999);
             EXPECT_EQ(GearItemAt(0)->modVal[3], INT_MAX);
             EXPECT_EQ(GearItemAt(0)->modVal[4], INT_MIN);
         }},
        {"slot and index out of range, wrong type, duplicates overwrite",
         kOneEnh + Item("Helm", 0) + Item("Helm2", 0) +
             "EQUIP 29 0\nEQUIP -1 0\nEQUIP 0 2\nEQUIP 0\nEQUIP 1 0\nEQUIP 0 0\nEQUIP 0 1\n",
         [] {
             // Slots 29 and -1 do not exist, item 2 is one past the two loaded, "EQUIP 0" has no
             // item, and a helmet does not fit slot 1. That leaves "EQUIP 0 0" and "EQUIP 0 1", of
             // which the later one wins.
             EXPECT_EQ(GearEquippedAt(0), 1);
             for (int s = 1; s < GEAR_SLOT_COUNT; s++) EXPECT_EQ(GearEquippedAt(s), -1);
         }},
        {"a type line after the EQUIP line cannot leave a wrong item in the slot",
         kOneEnh + "ITEM\nname=Shifty\nEQUIP 0 0\ntype=6\nowned=0\n---\n",
         [] {
             // When the EQUIP line is read the item still has the default type 0, which fits slot
             // 0. The type changes to 6 afterwards, so the slot has to be checked against the
             // item's final type.
             EXPECT_EQ(GearItemAt(0)->type, 6);
             EXPECT_EQ(GearEquippedAt(0), -1);
         }},
        {"an owned=0 line after the EQUIP line keeps the equipped item owned",
         kOneEnh + "ITEM\nname=Helm\ntype=0\nEQUIP 0 0\nowned=0\n---\n",
         [] {
             // An equipped item is owned by the end of the load, whatever order the lines come in.
             EXPECT_EQ(GearEquippedAt(0), 0);
             EXPECT_TRUE(GearItemAt(0)->owned);
         }},
        {"CRLF endings, comments, unknown lines and blank lines",
         "# c\r\n\r\nENH\r\ntitle=T\r\nactive=1\r\nname=not here\r\nmod=0 3 1\r\n---\r\n"
         "ITEM\r\nname=Cloak of Ash\r\ntitle=ignored\r\ntype=10\r\nowned=7\r\ncolour=red\r\n---\r\n",
         [] {
             // The CR must be stripped, or the title would be "T" plus a CR. A name line inside
             // ENH and a title line inside ITEM are ignored, and any non-zero owned value, here 7,
             // counts as true.
             ASSERT_EQ(GearEnhCount(), 1);
             EXPECT_STREQ(GearEnhAt(0)->title, "T");
             EXPECT_TRUE(GearEnhAt(0)->active);
             EXPECT_EQ(GearEnhAt(0)->modVal[0], 3);
             EXPECT_TRUE(GearEnhAt(0)->modPct[0]);
             ASSERT_EQ(GearItemCount(), 1);
             EXPECT_STREQ(GearItemAt(0)->name, "Cloak of Ash");
             EXPECT_EQ(GearItemAt(0)->type, 10);
             EXPECT_TRUE(GearItemAt(0)->owned);
         }},
        {"names are cut to 47 characters; over-long lines are skipped whole",
         kOneEnh + "ITEM\nname=" + std::string(60, 'n') + "\n---\nITEM\nname=" +
             std::string(300, 'x') + "\ntype=3\n---\n",
         [] {
             // The first name line has 65 characters, so it is read and its name cut. The second
             // has 305 and is skipped as a whole: the name stays empty, no remainder is taken for
             // a new line, and the type line after it still applies.
             ASSERT_EQ(GearItemCount(), 2);
             EXPECT_EQ(std::string(GearItemAt(0)->name), std::string(47, 'n'));
             EXPECT_STREQ(GearItemAt(1)->name, "");
             EXPECT_EQ(GearItemAt(1)->type, 3);
         }},
        {"255 characters are read, 256 are skipped; a CR does not count",
         kOneEnh + "ITEM\ntype=" + std::string(249, '0') + "5\r\n---\nITEM\ntype=" + std::string(250, '0') +
             "6\n---\n",
         [] {
             // The first type line is 5 + 249 + 1 = 255 characters before its CR and is read. The
             // second is 5 + 250 + 1 = 256, so it is skipped and the item keeps type 0.
             ASSERT_EQ(GearItemCount(), 2);
             EXPECT_EQ(GearItemAt(0)->type, 5);
             EXPECT_EQ(GearItemAt(1)->type, 0);
         }},
        {"a NUL byte cuts its own line only; the last line needs no LF",
         kOneEnh + std::string("ITEM\nname=ab\0cd\ntype=3\n---\nITEM\ntype=4", 38),
         [] {
             // The text is built with an explicit length of 38 because a string made from a plain
             // char pointer would end at the embedded zero byte. Editing the literal means
             // recounting that length.
             ASSERT_EQ(GearItemCount(), 2);
             EXPECT_STREQ(GearItemAt(0)->name, "ab");
             EXPECT_EQ(GearItemAt(0)->type, 3);
             EXPECT_EQ(GearItemAt(1)->type, 4);
         }},
    };
    for (const LoadCase& c : cases) {
        // Names the running case in failure messages; the line number of a shared loop would not
        // tell which one failed.
        SCOPED_TRACE(c.what);
        Load(c.file);
        c.check();
    }
}

TEST_F(GearTest, SavedFileRoundTripsAndDropsZeroMods)
{
    // The input differs from the saved form in three ways: a zero modifier with its percent flag
    // set, a pouch marked unowned though equipped, and EQUIP lines out of slot order.
    Load(kHeader + Item("Belt of Tides", 7, 1, "mod=0 5 1\nmod=1 0 1\nmod=17 -3 0\n") +
         Item("Loose Pouch", 9, 0) + "ENH\ntitle=Warm\nactive=1\nmod=6 2 0\n---\n" +
         "EQUIP 11 1\nEQUIP 9 0\n");
    ASSERT_TRUE(GearSave());
    // Items are written before the EQUIP lines that name them, since the loader ignores an EQUIP
    // whose item it has not met. The zero modifier is gone, the pouch is owned, and slot 9 comes
    // before slot 11.
    const std::string expected = kHeader +
        "ITEM\nname=Belt of Tides\ntype=7\nowned=1\nmod=0 5 1\nmod=17 -3 0\n---\n"
        "ITEM\nname=Loose Pouch\ntype=9\nowned=1\n---\n"
        "ENH\ntitle=Warm\nactive=1\nmod=6 2 0\n---\n"
        "EQUIP 9 0\nEQUIP 11 1\n";
    EXPECT_EQ(ReadFile(kFile), expected);
    // A second load and save must give the same bytes, so the saved form is stable and does not
    // drift from one start to the next.
    GearLoad();
    ASSERT_TRUE(GearSave());
    EXPECT_EQ(ReadFile(kFile), expected);
}

TEST_F(GearTest, FullRangeModifiersRoundTripAndSaturateTheLayers)
{
    // These values lie well beyond what GearCreate accepts, so neither the load nor the save may
    // clamp them to 99999.
    const std::string file = kHeader +
        "ITEM\nname=Worldbreaker\ntype=0\nowned=1\nmod=0 2147483647 0\nmod=1 -2147483648 1\nmod=2 100000 0\n---\n"
        "ENH\ntitle=Vast\nactive=1\nmod=0 2147483647 0\n---\n"
        "EQUIP 0 0\n";
    Load(file);
    ASSERT_TRUE(GearSave());
    EXPECT_EQ(ReadFile(kFile), file);
    GearLoad();
    ASSERT_TRUE(GearSave());
    EXPECT_EQ(ReadFile(kFile), file);
    int base[STAT_COUNT] = {}, enhanced[STAT_COUNT], gear[STAT_COUNT];
    base[0] = 10;
    base[1] = 1000;
    // Stat 0 is 10 plus the largest int, which would overflow in the enhancement layer, and the
    // item then adds as much again. Stat 1 is 1000 less 21474836480, far below the int range. Both
    // must stop at the limits instead of wrapping round.
    ComputeStatLayers(base, nullptr, enhanced, gear);
    EXPECT_EQ(enhanced[0], INT_MAX);
    EXPECT_EQ(gear[0], INT_MAX);
    EXPECT_EQ(gear[1], INT_MIN) << "1000 less 2^31 percent of it";
    EXPECT_EQ(gear[2], 100000);
}

TEST_F(GearTest, CapacitiesDropExtraBlocksWithTheirLines)
{
    std::string text = kHeader;
    // Three items and two enhancements more than fit. The surplus blocks are dropped together with
    // their own lines; if a dropped block's name line still took effect, "late" or "I322" would
    // overwrite the last item kept, I319.
    for (int i = 0; i < GEAR_ITEM_CAP + 3; i++) text += Item(("I" + std::to_string(i)).c_str(), 0, 0);
    for (int i = 0; i < GEAR_ENH_CAP + 2; i++) text += "ENH\ntitle=E" + std::to_string(i) + "\n---\n";
    text += "ITEM\nname=late\n---\nEQUIP 0 319\n";
    Load(text);
    EXPECT_EQ(GearItemCount(), GEAR_ITEM_CAP);
    EXPECT_EQ(GearEnhCount(), GEAR_ENH_CAP);
    EXPECT_STREQ(GearItemAt(GEAR_ITEM_CAP - 1)->name, "I319");
    EXPECT_STREQ(GearEnhAt(GEAR_ENH_CAP - 1)->title, "E63");
    // Lines after the dropped blocks are still read, so this EQUIP finds item 319, the last valid
    // index.
    EXPECT_EQ(Slot(0), 319);
    // On a full table both calls return false, set a toast and leave the count as it was.
    EXPECT_FALSE(GearCreate("one more", 0, nullptr, nullptr));
    EXPECT_STREQ(NotifMessage(), "Inventory is full.");
    EXPECT_EQ(GearItemCount(), GEAR_ITEM_CAP);
    EXPECT_FALSE(GearEnhAdd("one more", nullptr, nullptr));
    EXPECT_STREQ(NotifMessage(), "Enhancement list is full.");
}

// One past the last item held names no item: the slot stays empty, and nothing
// reads past the table (the sanitizers watch).
TEST_F(GearTest, EquipOnePastAFullDatabaseLeavesTheSlotEmpty)
{
    std::string text = kHeader;
    for (int i = 0; i < GEAR_ITEM_CAP; i++) text += Item(("I" + std::to_string(i)).c_str(), 0, 0);
    Load(text + "EQUIP 0 320\n");
    ASSERT_EQ(GearItemCount(), GEAR_ITEM_CAP);
    EXPECT_EQ(Slot(0), -1);
    // The same file with the last valid index works, so the empty slot above is due to the index
    // and not to the file's size.
    Load(text + "EQUIP 0 319\n");
    EXPECT_EQ(Slot(0), 319);
}

// Damaged files: random lines built from the format's own pieces.
TEST_F(GearTest, DamagedFilesNeverLeaveABrokenSlot)
{
    // The pieces sit around the edges of the format: keywords with and without their separator,
    // slot and stat numbers just in and just out of range, a number too long for 64 bits, and a
    // stray CR.
    const char* pieces[] = {"ITEM", "ENH", "---", "name=", "type=", "owned=", "title=", "active=",
                            "mod=", "EQUIP ", "EQUIP", "#", "", "9", "-1", "18", "28", "29", " ",
                            "99999999999999999999", "x", "\r", "7 ", "0 ", "11 "};
    const int n = (int)(sizeof pieces / sizeof pieces[0]);
    // Junk alone never fills a slot, so odd rounds mix the lines of a sound file,
    // in order, among the junk.
    const std::string sound = kOneEnh + Item("Belt", 7) + Item("Pouch", 9) + Item("Helm", 0) + Item("Band", 5, 0) +
                              "EQUIP 9 0\nEQUIP 11 1\nEQUIP 0 2\nEQUIP 5 3\n";
    std::vector<std::string> soundLines;
    // Each piece keeps its newline, so it can be appended as it is. The sound text ends with a
    // newline, so no tail is lost when the search stops.
    for (size_t at = 0, end; (end = sound.find('\n', at)) != std::string::npos; at = end + 1)
        soundLines.push_back(sound.substr(at, end - at + 1));
    int filled = 0, filledNeedingBelt = 0;
    // A fixed seed repeats the same files on the same C library, which lets a failure be
    // reproduced.
    srand(12345);
    for (int round = 0; round < 300; round++) {
        std::string text;
        // In even rounds the index starts at the end, which turns off both loops that add sound
        // lines and leaves pure junk. In odd rounds every sound line gets in, in order, with the
        // remainder appended after the junk.
        size_t nextSound = round % 2 ? 0 : soundLines.size();
        int lines = rand() % 60;
        for (int l = 0; l < lines; l++) {
            while (nextSound < soundLines.size() && rand() % 4 != 0) text += soundLines[nextSound++];
            int parts = 1 + rand() % 4;
            for (int p = 0; p < parts; p++) text += pieces[rand() % n];
            // Now and then raw bytes, zero bytes and over-long runs as well.
            if (round % 3 == 0 && rand() % 4 == 0) text += std::string((size_t)(rand() % 300), (char)(rand() % 256));
            text += "\n";
        }
        while (nextSound < soundLines.size()) text += soundLines[nextSound++];
        Load(text);
        ASSERT_LE(GearItemCount(), GEAR_ITEM_CAP);
        for (int s = 0; s < GEAR_SLOT_COUNT; s++) {
            int i = Slot(s);
            if (i < 0) continue;
            filled++;
            // needsBelt adds 1 or 0, so this counts the filled slots that depend on the belt.
            filledNeedingBelt += gearSlots[s].needsBelt;
            // This must be an ASSERT: the checks that follow use the index to fetch the item and
            // would go past the loaded ones.
            ASSERT_LT(i, GearItemCount()) << text;
            EXPECT_EQ(GearItemAt(i)->type, gearSlots[s].type) << text;
            EXPECT_TRUE(GearItemAt(i)->owned) << text;
            if (gearSlots[s].needsBelt) {
                EXPECT_GE(Slot(SLOT_BELT), 0) << text;
            }
        }
        for (int i = 0; i < GearItemCount(); i++) {
            EXPECT_GE(GearItemAt(i)->type, 0);
            EXPECT_LT(GearItemAt(i)->type, GEAR_TYPE_COUNT);
        }
    }
    // The slot checks above ran, pouches included.
    EXPECT_GT(filled, 100);
    // Without these lower bounds the test could pass with empty slots throughout, having checked
    // nothing.
    EXPECT_GT(filledNeedingBelt, 20);
}

TEST_F(GearTest, UnreadableFileIsNeverReplaced)
{
    // A directory cannot be read as a file even by a root user, whom permission bits would not
    // stop.
    ASSERT_EQ(mkdir(kFile, 0755), 0);  // exists, but cannot be read as a file
    GearLoad();
    // Defaults are for a file that is missing or has no enhancements. Seeding here would hide a
    // file that exists but could not be read.
    EXPECT_EQ(GearEnhCount(), 0);
    EXPECT_FALSE(GearSave());
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save gear!");
    struct stat st;
    ASSERT_EQ(stat(kFile, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(GearTest, FifoInPlaceOfTheFileIsNeitherReadNorSeededNorReplaced)
{
    ASSERT_EQ(mkfifo(kFile, 0644), 0);  // opening it for reading would wait for a writer
    // Clears earlier log lines, so the message looked for below must come from this load.
    HeadlessClearLog();
    GearLoad();
    EXPECT_EQ(GearEnhCount(), 0) << "no defaults over a file that is there";
    EXPECT_TRUE(LogHas("GEAR: Could not read saves/gear_save.txt."));
    // Renaming a new file over a directory fails by itself, but over a FIFO it would succeed. The
    // save therefore has to refuse on its own.
    EXPECT_FALSE(GearSave());
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save gear!");
    struct stat st;
    ASSERT_EQ(stat(kFile, &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(GearTest, NumbersReadAsACNumberReaderWould)
{
    // Leading white space of any kind, signs, digits beyond 64 bits, text after the digits.
    Load(kOneEnh +
         "ITEM\nname=A\ntype=\v3\nowned=+1\nmod=1 99999999999999999999 1\nmod=2 -0x10 0\nmod=3\f5 7\n---\n"
         "ITEM\nname=B\ntype=99999999999999999999\nowned=- 1\nmod=0 -99999999999999999999 0\nmod=4 12abc 0junk\n---\n"
         "EQUIP  3\t0\nEQUIP 0 +1\nEQUIP 1 +1\n");
    // In item A, "-0x10" reads as 0 and stops at the x, so that line lacks its third number and is
    // ignored; the flag 7 is saved as 1. In item B, the huge type falls back to 0, "- 1" is no
    // number, and ownership comes from "EQUIP 0 +1". "EQUIP 1 +1" fails on the type.
    ASSERT_TRUE(GearSave());
    EXPECT_EQ(ReadFile(kFile), kHeader +
                                   "ITEM\nname=A\ntype=3\nowned=1\nmod=1 2147483647 1\nmod=3 5 1\n---\n"
                                   "ITEM\nname=B\ntype=0\nowned=1\nmod=0 -2147483648 0\n---\n" + kOneEnh +
                                   "EQUIP 0 1\nEQUIP 3 0\n");
}

TEST_F(GearTest, FailedSaveKeepsTheOldFileAndTheErrorToast)
{
    Load(kOneEnh + Item("Helm", 0, 0));
    const std::string before = ReadFile(kFile);
    FileFaultSet(FAULT_OPEN, "saves/gear_save.txt", EACCES);  // the temporary file cannot be made
    GearObtain(0);
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save gear!");
    EXPECT_TRUE(GearItemAt(0)->owned) << "memory keeps the change";
    // GearEquip refuses items that are not owned, so this works only because the ownership from
    // the failed save stayed in memory.
    GearEquip(0, 0);
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save gear!") << "no success toast over the error";
    EXPECT_EQ(Slot(0), 0);
    EXPECT_EQ(ReadFile(kFile), before);
    FileFaultClear();
    // Each save writes the complete state. The first one to succeed therefore also brings the
    // earlier owned=1 to disk, not just the emptied slot.
    GearUnequip(0);
    EXPECT_EQ(ReadFile(kFile).find("EQUIP"), std::string::npos);
    EXPECT_NE(ReadFile(kFile).find("owned=1"), std::string::npos);
}

// ---- Equip, unequip, drop, delete ----

// Items: 0 Sword, 1 Sword, 2 Spear, 3 Bow, 4 Crossbow, 5 Belt, 6 Pouch, 7 Pouch, 8 Staff
std::string Armory()
{
    // All items are owned, as GearEquip requires. Adding or reordering one changes the indexes in
    // every test that uses this list.
    return kOneEnh + Item("Blade A", 11) + Item("Blade B", 11) + Item("Pike", 12) + Item("Yew Bow", 16) +
           Item("Arbalest", 17) + Item("Girdle", 7) + Item("Pouch A", 9) + Item("Pouch B", 9) +
           Item("Rod", 13);
}

TEST_F(GearTest, MeleeAndRangedRules)
{
    struct Case {
        const char* what;
        std::string equips;
        int item, slot;
        // Entry k is the item expected in slot 16 + k, or -1 for empty.
        int expect[8];                // weapon slots 16..23
        const char* toast;
    } cases[] = {
        {"a spear empties both swords", "EQUIP 16 0\nEQUIP 17 1\n", 2, 18,
         {-1, -1, 2, -1, -1, -1, -1, -1},
         "'Pike' equipped in Spear."},
        {"two swords are kept", "EQUIP 16 0\n", 1, 17,
         {0, 1, -1, -1, -1, -1, -1, -1},
         "'Blade B' equipped in Sword 2."},
        {"a sword empties the spear", "EQUIP 18 2\nEQUIP 22 3\n", 0, 16,
         {0, -1, -1, -1, -1, -1, 3, -1},
         "'Blade A' equipped in Sword 1."},
        {"a bow empties the crossbow, melee untouched", "EQUIP 23 4\nEQUIP 19 8\n", 3, 22,
         {-1, -1, -1, 8, -1, -1, 3, -1},
         "'Yew Bow' equipped in Bow."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The starting equipment comes through the loader, so GearEquip is called just once per
        // case and the toast can only be its own.
        Load(Armory() + c.equips);
        ResetNotif();
        GearEquip(c.item, c.slot);
        for (int s = 16; s < 24; s++) EXPECT_EQ(Slot(s), c.expect[s - 16]) << "slot " << s;
        EXPECT_STREQ(NotifMessage(), c.toast);
        GearLoad();  // what was saved is what is shown
        for (int s = 16; s < 24; s++) EXPECT_EQ(Slot(s), c.expect[s - 16]) << "reloaded slot " << s;
    }
}

TEST_F(GearTest, BeltCascade)
{
    struct Case {
        const char* what;
        std::string equips;
        bool drop;                 // drop the belt instead of unequipping it
        const char* toast;
    } cases[] = {
        {"unequip with two pouches", "EQUIP 9 5\nEQUIP 11 6\nEQUIP 13 7\n", false,
         "Belt removed - pouches unequipped."},
        {"drop with two pouches", "EQUIP 9 5\nEQUIP 11 6\nEQUIP 13 7\n", true,
         "Belt removed - pouches unequipped."},
        {"unequip without pouches", "EQUIP 9 5\n", false, ""},
        {"drop without pouches", "EQUIP 9 5\n", true, "'Girdle' returned to the database."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(Armory() + c.equips);
        ResetNotif();
        // The two calls take different numbers for the same belt: GearDrop wants the item index 5,
        // GearUnequip the slot 9.
        if (c.drop) GearDrop(5);
        else GearUnequip(9);
        for (int s = 9; s <= 14; s++) EXPECT_EQ(Slot(s), -1);
        // When pouches come off as well, the message about them takes the place of the drop
        // message. Unequipping a belt alone shows no toast.
        EXPECT_STREQ(NotifMessage(), c.toast);
        // Taking the belt off keeps it owned; dropping it gives up ownership.
        EXPECT_EQ(GearItemAt(5)->owned, !c.drop);
        EXPECT_EQ(ReadFile(kFile).find("EQUIP"), std::string::npos);
    }
    // Pouches can only go in while a belt is on.
    Load(Armory());
    // The same call is refused without a belt and succeeds three lines later with one, so the belt
    // is the only difference.
    GearEquip(6, 11);
    EXPECT_EQ(Slot(11), -1);
    GearEquip(5, 9);
    GearEquip(6, 11);
    EXPECT_EQ(Slot(11), 6);
}

TEST_F(GearTest, DropUnequipsEverySlotHoldingTheItem)
{
    // The screens never write this, but the loader accepts it.
    Load(kOneEnh + Item("Twin Band", 5) + "EQUIP 5 0\nEQUIP 6 0\n");
    ASSERT_EQ(Slot(5), 0);
    ASSERT_EQ(Slot(6), 0);
    GearDrop(0);
    EXPECT_EQ(Slot(5), -1);
    EXPECT_EQ(Slot(6), -1);
    EXPECT_FALSE(GearItemAt(0)->owned);
    // The reload shows that both slots and the ownership were saved as well as changed in memory.
    GearLoad();
    EXPECT_EQ(Slot(6), -1);
    EXPECT_FALSE(GearItemAt(0)->owned);
}

TEST_F(GearTest, EquipRefusesWhatTheScreensNeverOffer)
{
    Load(kOneEnh + Item("Helm", 0, 0) + Item("Band", 5) + Item("Ring", 6));
    GearEquip(0, 0);                       // not owned
    GearEquip(2, 0);                       // wrong type
    GearEquip(-1, 0);
    // The items are 0 to 2, so index 3 is the first one past the end.
    GearEquip(3, 0);
    GearEquip(1, 29);
    for (int s = 0; s < GEAR_SLOT_COUNT; s++) EXPECT_EQ(Slot(s), -1);
    GearEquip(1, 5);
    GearEquip(1, 6);                       // moving it leaves the first slot
    EXPECT_EQ(Slot(5), -1);
    EXPECT_EQ(Slot(6), 1);
}

TEST_F(GearTest, DeleteShiftsHigherSlotReferences)
{
    // Items 0..5; item 2 is a Helmet, 3 a Chestplate, 5 Leggings.
    Load(kOneEnh + Item("i0", 4) + Item("i1", 4) + Item("Helm", 0) + Item("Plate", 1) + Item("i4", 4) +
         Item("Greaves", 2) + "EQUIP 0 2\nEQUIP 1 3\nEQUIP 2 5\n");
    // Removing item 3 moves items 4 and 5 down by one. Slot 1 held the deleted item and is
    // emptied, slot 2 must follow its item from 5 to 4, and slot 0 refers to a lower index and
    // stays.
    GearDelete(3);
    EXPECT_STREQ(NotifMessage(), "Item 'Plate' deleted from the database. Ctrl+Z to undo.");
    EXPECT_EQ(GearItemCount(), 5);
    EXPECT_EQ(Slot(0), 2);
    EXPECT_EQ(Slot(1), -1);
    EXPECT_EQ(Slot(2), 4);
    EXPECT_STREQ(GearItemAt(4)->name, "Greaves");
    GearLoad();
    EXPECT_EQ(Slot(2), 4);
    EXPECT_STREQ(GearDatabaseName(Slot(2)), "Greaves");
    // Deleting every item leaves the database empty; nothing comes back.
    while (GearItemCount() > 0) GearDelete(0);
    GearLoad();
    EXPECT_EQ(GearItemCount(), 0);
    for (int s = 0; s < GEAR_SLOT_COUNT; s++) EXPECT_EQ(Slot(s), -1);
}

TEST_F(GearTest, DeletingTheBeltEmptiesThePouches)
{
    Load(Armory() + "EQUIP 9 5\nEQUIP 11 6\nEQUIP 12 7\n");
    // The pouches are items 6 and 7 and would shift to 5 and 6, but with the belt gone their slots
    // have to be emptied instead. The belt message replaces the usual deletion toast.
    GearDelete(5);
    for (int s = 9; s <= 14; s++) EXPECT_EQ(Slot(s), -1);
    EXPECT_STREQ(NotifMessage(), "Belt removed - pouches unequipped.");
}

TEST_F(GearTest, ObtainCreateAndToasts)
{
    Load(kOneEnh);
    EXPECT_FALSE(GearCreate("", 0, nullptr, nullptr));
    EXPECT_STREQ(NotifMessage(), "Enter an item name first.");
    EXPECT_EQ(GearItemCount(), 0);

    int vals[STAT_COUNT] = {};
    bool pcts[STAT_COUNT] = {};
    // Above the limit for created items: 250000 is stored as 99999, while -7 passes unchanged.
    vals[0] = 250000;
    vals[2] = -7;
    pcts[2] = true;
    std::string longName(60, 'L');
    ASSERT_TRUE(GearCreate(longName.c_str(), 19, vals, pcts));
    const GearItem* it = GearItemAt(0);
    EXPECT_EQ(std::string(it->name), std::string(47, 'L'));
    EXPECT_EQ(it->type, 19);
    EXPECT_FALSE(it->owned);
    EXPECT_EQ(it->modVal[0], 99999);
    EXPECT_EQ(it->modVal[2], -7);
    EXPECT_TRUE(it->modPct[2]);
    EXPECT_EQ(NotifMessage(), "'" + std::string(47, 'L') + "' (Pickaxe) added to the database.");

    // Written as it is, the second half of the name would become a line of its own and be lost at
    // the next load. The line break is replaced by a space before the item is stored.
    ASSERT_TRUE(GearCreate("Line\nbreak", 0, nullptr, nullptr));
    EXPECT_STREQ(GearItemAt(1)->name, "Line break") << "a name stays on one line of the file";
    GearObtain(1);
    EXPECT_STREQ(NotifMessage(), "'Line break' added to 'You Own'.");
    GearLoad();
    ASSERT_EQ(GearItemCount(), 2);
    EXPECT_TRUE(GearItemAt(1)->owned);
    EXPECT_EQ(GearItemAt(0)->modVal[0], 99999);
}

TEST_F(GearTest, GrantByName)
{
    // Items 0 and 2 have the same name apart from case, so the test can tell a grant of the first
    // match from a grant of all matches.
    Load(kOneEnh + Item("Ring of Vigor", 6, 0) + Item("Old Boot", 3, 1) + Item("ring of vigor", 6, 0));
    EXPECT_EQ(GearGrantByName(nullptr), 0);
    EXPECT_EQ(GearGrantByName(""), 0);
    EXPECT_EQ(GearGrantByName("Ring"), 0) << "a prefix does not match";
    EXPECT_EQ(GearGrantByName("Ring of Vigor and more"), 0);

    // Replaces the file behind the module's back without a load, so memory keeps the items. If the
    // marker survives a call, that call did not save.
    WriteFile(kFile, "marker");
    // The result tells whether an item matched, not whether anything changed: an item already
    // owned gives 1 too.
    EXPECT_EQ(GearGrantByName("OLD BOOT"), 1);
    EXPECT_EQ(ReadFile(kFile), "marker") << "an owned item is not saved again";

    EXPECT_EQ(GearGrantByName("RING OF VIGOR"), 1);
    EXPECT_TRUE(GearItemAt(0)->owned);
    EXPECT_FALSE(GearItemAt(2)->owned) << "only the first match";
    EXPECT_NE(ReadFile(kFile), "marker");
    EXPECT_STREQ(NotifMessage(), "") << "the caller reports";

    EXPECT_EQ(GearDatabaseCount(), 3);
    EXPECT_STREQ(GearDatabaseName(1), "Old Boot");
    EXPECT_STREQ(GearDatabaseName(-1), "");
    EXPECT_STREQ(GearDatabaseName(3), "");
}

TEST_F(GearTest, GrantFoldsOnlyAsciiLetters)
{
    // The literals are split before the final letter because a hex escape takes in every hex digit
    // that follows, and e is one.
    Load(kOneEnh + Item("\xC3\x89p\xC3\xA9" "e", 11, 0) + Item("Axe [1]", 20, 0));
    // The second bytes, 0x89 and 0xA9, differ by 0x20 just like an ASCII letter and its other
    // case. Folding that bit on every byte would wrongly make these names equal.
    EXPECT_EQ(GearGrantByName("\xC3\xA9P\xC3\xA9" "E"), 0) << "bytes above 127 are compared as they are";
    EXPECT_EQ(GearGrantByName("\xC3\x89P\xC3\xA9" "E"), 1);
    EXPECT_EQ(GearGrantByName("aXE {1}"), 0) << "[ and { differ by the same bit as A and a";
}

TEST_F(GearTest, EnhancementListEdits)
{
    Load(kHeader);
    ASSERT_EQ(GearEnhCount(), 12);
    GearEnhToggle(1);
    EXPECT_TRUE(GearEnhAt(1)->active);
    EXPECT_FALSE(GearEnhAdd("", nullptr, nullptr));
    EXPECT_STREQ(NotifMessage(), "Enter an enhancement title first.");
    int vals[STAT_COUNT] = {};
    bool pcts[STAT_COUNT] = {};
    vals[7] = 5;
    // Titles need not be unique; entries are told apart by their index. A new one is appended and
    // starts active, unlike the seeded defaults.
    ASSERT_TRUE(GearEnhAdd("Aegis of the Marches", vals, pcts));
    EXPECT_STREQ(NotifMessage(), "Enhancement 'Aegis of the Marches' added (active).");
    ASSERT_EQ(GearEnhCount(), 13);
    EXPECT_TRUE(GearEnhAt(12)->active);
    // Removing entry 1 moves the added record from 12 to 11. Its value on stat 7 shows that the
    // right one of the two equal titles survived.
    GearEnhRemove(1);
    EXPECT_STREQ(NotifMessage(), "Enhancement 'Aegis of the Marches' removed. Ctrl+Z to undo.");
    EXPECT_EQ(GearEnhAt(11)->modVal[7], 5) << "the same title, the other record";
    while (GearEnhCount() > 0) GearEnhRemove(0);
    GearLoad();
    EXPECT_EQ(GearEnhCount(), 12) << "an empty list brings the defaults back";
    for (int i = 0; i < 12; i++) EXPECT_FALSE(GearEnhAt(i)->active);
}

// ---- Skipped unchanged saves: every change still reaches the file ----

const std::string kMemoFile = kHeader + Item("Belt", 7, 1) + Item("Helm", 0, 0) + Item("Pouch", 9, 1) +
                              kOneEnh + "ENH\ntitle=Second\nactive=0\nmod=3 4 0\n---\nEQUIP 9 0\n";

// Sets access and modification time to a whole second far in the past, which no save made during
// the test can have by chance.
void SetMtime(const char* path, time_t sec)
{
    struct timespec t[2] = {{sec, 0}, {sec, 0}};
    utimensat(AT_FDCWD, path, t, 0);
}

TEST_F(GearTest, EveryKindOfChangeAfterASaveIsWritten)
{
    struct Case {
        const char* what;
        void (*change)(void);
    };
    const Case cases[] = {
        {"an item field", [] { GearObtain(1); }},
        {"an equipped slot", [] { GearEquip(2, 11); }},
        {"a slot emptied", [] { GearUnequip(9); }},
        {"an enhancement toggled", [] { GearEnhToggle(1); }},
        {"the item count", [] { GearDelete(1); }},
        {"the enhancement count", [] { GearEnhRemove(0); }},
        {"a new item with a modifier", [] {
             int v[STAT_COUNT] = {};
             bool pct[STAT_COUNT] = {};
             v[2] = 5;
             GearCreate("Ring", 6, v, pct);
         }},
        {"a new enhancement", [] { GearEnhAdd("Third", nullptr, nullptr); }},
    };
    for (const Case& c : cases) {
        Load(kMemoFile);
        // Two saves put the module in the state where the next unchanged one would be skipped. A
        // change that went unnoticed from there would leave the file as it was.
        ASSERT_TRUE(GearSave()) << c.what;
        ASSERT_TRUE(GearSave()) << c.what;   // the memo is set
        const std::string before = ReadFile(kFile);
        c.change();
        const std::string after = ReadFile(kFile);
        EXPECT_NE(after, before) << c.what << ": the change was not saved";
        unlink(kFile);                      // a save with nothing to compare with
        ASSERT_TRUE(GearSave()) << c.what;
        // The forced full write gives the same bytes as the save made by the change itself, so
        // that save had written the complete state.
        EXPECT_EQ(ReadFile(kFile), after) << c.what;
    }
}

TEST_F(GearTest, UnchangedSaveIsSkippedAndLeavesTheFile)
{
    Load(kMemoFile);
    ASSERT_TRUE(GearSave());
    SetMtime(kFile, 2000);                  // the file as a save long ago left it
    // The counter is compared with its earlier value because it keeps running across tests in the
    // same process.
    long long skipped = SaveMemoSkipped();
    ASSERT_TRUE(GearSave());                // the file was touched: compared, found equal
    // Comparing the contents and finding them equal does not count as a skip. It does renew the
    // memo, so the two saves in the loop can skip.
    EXPECT_EQ(SaveMemoSkipped(), skipped);
    struct stat st;
    ASSERT_EQ(stat(kFile, &st), 0);
    for (int i = 0; i < 2; i++) {
        ASSERT_TRUE(GearSave());
        struct stat now;
        ASSERT_EQ(stat(kFile, &now), 0);
        // The same inode means no new file was renamed into place, and the old time below means
        // the existing one was not rewritten either.
        EXPECT_EQ(now.st_ino, st.st_ino);
        EXPECT_EQ(now.st_mtime, 2000);
    }
    EXPECT_EQ(SaveMemoSkipped(), skipped + 2);
    EXPECT_EQ(ReadFile(kFile), kMemoFile);
    EXPECT_EQ(WriterTemps(), 0);
}

TEST_F(GearTest, FileChangedOutsideIsWrittenByTheNextSave)
{
    struct Case {
        const char* what;
        void (*change)(void);
    };
    const Case cases[] = {
        {"edited in place, same size", [] {
             // Changes the leading # to X and keeps the length, so the file size gives nothing
             // away; the modification time, 1000 instead of 2000, does.
             int fd = open(kFile, O_WRONLY);
             (void)!pwrite(fd, "X", 1, 0);
             close(fd);
             SetMtime(kFile, 1000);
         }},
        {"replaced", [] {
             // The new file is written beside the old one and renamed over it, so the path then
             // leads to a different file with shorter contents.
             FILE* f = fopen("saves/other.txt", "w");
             if (f) fputs("# Morvanth Gear & Enhancements\n", f), fclose(f);
             rename("saves/other.txt", kFile);
         }},
        {"removed", [] { unlink(kFile); }},
    };
    for (const Case& c : cases) {
        Load(kMemoFile);
        ASSERT_TRUE(GearSave()) << c.what;
        SetMtime(kFile, 2000);
        ASSERT_TRUE(GearSave()) << c.what;  // the memo is set
        c.change();
        // Read after the change and just before the save, so a skip of that one save would show up
        // in the comparison.
        long long skipped = SaveMemoSkipped();
        ASSERT_TRUE(GearSave()) << c.what;
        EXPECT_EQ(SaveMemoSkipped(), skipped) << c.what;
        EXPECT_EQ(ReadFile(kFile), kMemoFile) << c.what;
    }
}

TEST_F(GearTest, FailedSaveForgetsTheMemo)
{
    Load(kMemoFile);
    ASSERT_TRUE(GearSave());
    SetMtime(kFile, 2000);
    ASSERT_TRUE(GearSave());                // the memo is set
    FileFaultSet(FAULT_OPEN, kFile, EIO);
    EXPECT_FALSE(GearSave()) << "an armed fault is met, never skipped";
    // This fault strikes later, when the finished file is to take its place. Memory then holds the
    // toggled state while the disk still has the old one.
    FileFaultSet(FAULT_RENAME, kFile, EIO);
    GearEnhToggle(1);
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save gear!");
    FileFaultClear();
    long long skipped = SaveMemoSkipped();
    // Toggling back gives the very contents of the last successful save, the case where a leftover
    // memo would match and the write would be skipped.
    GearEnhToggle(1);                       // the saved state again, saved
    EXPECT_EQ(SaveMemoSkipped(), skipped) << "a failed save must forget the memo";
    EXPECT_EQ(ReadFile(kFile), kMemoFile);
}

}  // namespace
