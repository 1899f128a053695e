// List appends go through the whole-file writer: a failed append leaves the
// list byte for byte as it was, never a cut entry.
#include <dirent.h>
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include "test_support.h"
#include "common.h"

namespace {

class AppendListTest : public TempDirTest {
protected:
    // Counts leftover temporary files of the writer by the ".tmp" in their names. If the folder
    // cannot be opened, the loop ends at once and the count is 0.
    int Temps() const
    {
        int n = 0;
        DIR* d = opendir("quests");
        while (struct dirent* e = d ? readdir(d) : nullptr) n += strstr(e->d_name, ".tmp") != nullptr;
        if (d) closedir(d);
        return n;
    }
};

// An entry is cut at its first line break or at 127 characters and ends with a plain newline. A
// last line without a break gets one first, or "Wolf" and "Bear" would join into one entry.
// Existing CRLF endings are kept.
TEST_F(AppendListTest, AddsTheEntryAsALineOfItsOwn)
{
    const std::string longEntry(200, 'x');
    // A null `before` stands for a missing file, while an empty string creates an empty one.
    struct Case { const char* name; const char* before; std::string entry; std::string after; } cases[] = {
        {"ends in a line break", "# Mobs\nWolf\n", "Bear", "# Mobs\nWolf\nBear\n"},
        {"last line without break", "Wolf", "Bear", "Wolf\nBear\n"},
        {"CRLF lines", "Wolf\r\n", "Bear", "Wolf\r\nBear\n"},
        {"empty file", "", "Bear", "Bear\n"},
        {"missing file", nullptr, "Silver Hand Order", "Silver Hand Order\n"},
        {"over-long entry", "", longEntry, std::string(127, 'x') + "\n"},
        {"entry holding a line break", "", "Silver\nHand", "Silver\n"},
    };
    for (const Case& c : cases) {
        // Removes the file left by the previous case, which the missing-file case depends on. In
        // the first round there is nothing to remove, and the failure is ignored.
        unlink("quests/f.txt");
        if (c.before) WriteFile("quests/f.txt", c.before);
        EXPECT_TRUE(AppendListEntry("quests/f.txt", c.entry.c_str())) << c.name;
        EXPECT_EQ(ReadFile("quests/f.txt"), c.after) << c.name;
        EXPECT_EQ(Temps(), 0) << c.name;
    }
}

TEST_F(AppendListTest, LargeListIsCopiedWhole)
{
    std::string text;
    // Gives 34,890 bytes, so a copy that stopped after one small buffer would lose entries.
    for (int i = 0; i < 2000; i++) text += "Entry number " + std::to_string(i) + "\n";
    WriteFile("quests/big.txt", text);
    ASSERT_TRUE(AppendListEntry("quests/big.txt", "Last"));
    EXPECT_EQ(ReadFile("quests/big.txt"), text + "Last\n");
}

// A short write on a full disk once left "Silver" in the list for good.
TEST_F(AppendListTest, EveryFailedStepLeavesTheListAsItWas)
{
    const std::string before = "# Factions\nIron Circle\n";
    // Runs through the fault kinds by number, so a kind added before FAULT_KIND_COUNT is covered
    // without a change here.
    for (int k = 0; k < FAULT_KIND_COUNT; k++) {
        WriteFile("quests/factions.txt", before);
        FileFaultClear();
        FileFaultSet((FileFault)k, "quests/factions.txt", k == FAULT_WRITE ? ENOSPC : EIO);
        EXPECT_FALSE(AppendListEntry("quests/factions.txt", "Silver Hand Order")) << "fault " << k;
        EXPECT_EQ(ReadFile("quests/factions.txt"), before) << "fault " << k;
        EXPECT_EQ(Temps(), 0) << "fault " << k;
    }
    FileFaultClear();
    EXPECT_TRUE(AppendListEntry("quests/factions.txt", "Silver Hand Order"));
    EXPECT_EQ(ReadFile("quests/factions.txt"), before + "Silver Hand Order\n");
}

// Opening a FIFO for reading normally waits for a writer, so the append must recognise it before
// such an open.
TEST_F(AppendListTest, FifoOrFolderInThePlaceIsRefusedWithoutBlocking)
{
    ASSERT_EQ(mkfifo("quests/fifo.txt", 0644), 0);
    ASSERT_EQ(mkdir("quests/dir.txt", 0755), 0);
    HeadlessClearLog();
    EXPECT_FALSE(AppendListEntry("quests/fifo.txt", "Bear"));
    EXPECT_FALSE(AppendListEntry("quests/dir.txt", "Bear"));
    struct stat st;
    ASSERT_EQ(lstat("quests/fifo.txt", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(LogHas("LISTS: Could not read quests/fifo.txt. It is left as it is."));
    EXPECT_EQ(Temps(), 0);
}

// Normalising a list reads it first: a FIFO in its place must neither block
// (the alarm ends a blocked test) nor be replaced.
TEST_F(AppendListTest, NormalisingAFifoReturnsAndLeavesIt)
{
    ASSERT_EQ(mkfifo("quests/mobs.txt", 0644), 0);
    alarm(20);
    DedupeSortTextFile("quests/mobs.txt");
    // Cancels the pending alarm; otherwise it would end the process during a later test.
    alarm(0);
    struct stat st;
    ASSERT_EQ(lstat("quests/mobs.txt", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(Temps(), 0);
}

TEST_F(AppendListTest, LinkedListFileIsUpdatedWhereItLeads)
{
    mkdir("shared", 0755);
    WriteFile("shared/mobs.txt", "Wolf\n");
    // A relative link target is resolved from the folder of the link, so from quests it leads to
    // shared/mobs.txt.
    ASSERT_EQ(symlink("../shared/mobs.txt", "quests/mobs.txt"), 0);
    ASSERT_TRUE(AppendListEntry("quests/mobs.txt", "Bear"));
    struct stat st;
    // lstat looks at the link itself. A rename onto the link's own path would have turned it into
    // a regular file and left the shared list without the new entry.
    ASSERT_EQ(lstat("quests/mobs.txt", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile("shared/mobs.txt"), "Wolf\nBear\n");
}

}  // namespace
