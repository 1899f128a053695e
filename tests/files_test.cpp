// The whole-file writer: a failed write never destroys the previous file.
#include <limits.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <string>
#include "test_support.h"
#include "common.h"

namespace {

// Exercises saving through a temporary file that replaces the target at commit, either piece by
// piece with FileWriterOpen(), FileWriterPrintf() and FileWriterCommit() or in one call with
// WriteWholeFile(). Between them the tests check the returned result, the bytes of the target, and
// WriterTemps(), which must be 0 after a success and after a failure alike. The string helpers at
// the end need no folder and use plain TEST.
class FileWriterTest : public TempDirTest {};

TEST_F(FileWriterTest, ReplacesTheWholeFileAndLeavesNoTemporary)
{
    // Longer than the 11 new bytes, so a leftover tail of the old content would show in the
    // comparison.
    WriteFile("saves/a.txt", "old content that is longer\n");
    FileWriter w;
    ASSERT_TRUE(FileWriterOpen(&w, "saves/a.txt"));
    FileWriterPrintf(&w, "%d %d %d", 4, 1673, 1650);
    ASSERT_TRUE(FileWriterCommit(&w));
    EXPECT_EQ(ReadFile("saves/a.txt"), "4 1673 1650");
    EXPECT_EQ(WriterTemps(), 0);
}

// A save that would write the bytes already there leaves the file alone (no
// rename, no fsync); any difference, even one byte or the length, replaces it.
TEST_F(FileWriterTest, IdenticalBytesLeaveTheTargetAlone)
{
    std::string big;
    for (int i = 0; i < 900; i++) big += "line " + std::to_string(i) + "\n";   // crosses the buffer
    auto inode = [](const char* path) {
        struct stat st;
        return stat(path, &st) == 0 ? (long long)st.st_ino : -1LL;
    };
    struct Case { const char* what; std::string before, after; bool replaced; };
    const Case cases[] = {
        {"same bytes", big, big, false},
        {"empty and empty", "", "", false},
        {"last byte differs", big, big.substr(0, big.size() - 1) + "x", true},
        {"one byte shorter", big, big.substr(0, big.size() - 1), true},
        {"one byte longer", big, big + "z", true},
        // Compared as it is made: the equal start comes from the old file.
        {"first byte differs", big, "X" + big.substr(1), true},
        {"differs past the first buffers", big, big.substr(0, 5000) + "#" + big.substr(5001), true},
        {"old file twice as long", big + big, big, true},
        {"old file empty", "", big, true},
        {"new file empty", big, "", true},
    };
    for (const Case& c : cases) {
        WriteFile("saves/same.txt", c.before);
        long long before = inode("saves/same.txt");
        ASSERT_TRUE(WriteWholeFile("saves/same.txt", c.after.data(), c.after.size())) << c.what;
        EXPECT_EQ(ReadFile("saves/same.txt"), c.after) << c.what;
        EXPECT_EQ(inode("saves/same.txt") != before, c.replaced) << c.what;
        EXPECT_EQ(WriterTemps(), 0) << c.what;
    }
}

// The writer's own formatting gives what printf gives, for the formats the
// savers use and any other.
TEST_F(FileWriterTest, FormattedRecordsEqualPrintf)
{
    FileWriter w;
    ASSERT_TRUE(FileWriterOpen(&w, "saves/fmt.txt"));
    char want[512];
    std::string expected;
    auto add = [&](int n) {
        ASSERT_GE(n, 0);
        expected += want;
    };
    const int ints[] = {0, 7, -7, 9, 10, -10, 99, 100, -100, 12345, 1000000, 999999999, INT_MAX, INT_MIN};
    for (int v : ints) {
        FileWriterPrintf(&w, "x%d=%d|%s%%\n", v, -(v / 2), "txt");
        add(snprintf(want, sizeof want, "x%d=%d|%s%%\n", v, -(v / 2), "txt"));
    }
    const long long longs[] = {0LL, 123456789012LL, 1000000000000000000LL, -999999999999999999LL, LLONG_MIN, LLONG_MAX};
    for (long long v : longs) {
        FileWriterPrintf(&w, "CLASS %s|%d|%lld\n", "Mage", 20, v);
        add(snprintf(want, sizeof want, "CLASS %s|%d|%lld\n", "Mage", 20, v));
    }
    FileWriterPrintf(&w, "%5d|%-4s|%x|%.2f\n", 42, "ab", 255, 1.5);
    add(snprintf(want, sizeof want, "%5d|%-4s|%x|%.2f\n", 42, "ab", 255, 1.5));
    FileWriterPrintf(&w, "%s", "");
    ASSERT_TRUE(FileWriterCommit(&w));
    EXPECT_EQ(ReadFile("saves/fmt.txt"), expected);
}

TEST_F(FileWriterTest, LargeOutputCrossesTheBuffer)
{
    std::string expected;
    FileWriter w;
    ASSERT_TRUE(FileWriterOpen(&w, "data/big.txt"));
    // The records add up to 53,890 bytes; one lost, doubled or torn where the buffer is emptied
    // would change the result.
    for (int i = 0; i < 5000; i++) {
        FileWriterPrintf(&w, "entry %d\n", i);
        expected += "entry " + std::to_string(i) + "\n";
    }
    ASSERT_TRUE(FileWriterCommit(&w));
    EXPECT_EQ(ReadFile("data/big.txt"), expected);
}

TEST_F(FileWriterTest, MissingFolderFailsWithoutCreatingIt)
{
    FileWriter w;
    EXPECT_FALSE(FileWriterOpen(&w, "nowhere/x.txt"));
    // Commit after a failed open must fail too, so a caller may check the commit result alone.
    EXPECT_FALSE(FileWriterCommit(&w));
    EXPECT_FALSE(WriteWholeFile("nowhere/x.txt", "x", 1));
    EXPECT_FALSE(Exists("nowhere"));
}

TEST_F(FileWriterTest, FailedRenameKeepsTheTarget)
{
    mkdir("saves/target", 0755);  // a folder cannot be replaced by a file
    EXPECT_FALSE(WriteWholeFile("saves/target", "x", 1));
    EXPECT_EQ(WriterTemps(), 0);
    struct stat st;
    ASSERT_EQ(stat("saves/target", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// The rename itself fails: the target became a folder with something in it
// after the writer opened, so nothing can replace it.
TEST_F(FileWriterTest, RenameOntoAFolderPutInTheWayFailsAndLeavesNoTemporary)
{
    WriteFile("saves/moved.txt", "old");
    FileWriter w;
    ASSERT_TRUE(FileWriterOpen(&w, "saves/moved.txt"));
    FileWriterPrintf(&w, "new\n");
    ASSERT_EQ(remove("saves/moved.txt"), 0);
    ASSERT_EQ(mkdir("saves/moved.txt", 0755), 0);
    WriteFile("saves/moved.txt/inside", "x");
    EXPECT_FALSE(FileWriterCommit(&w));
    EXPECT_EQ(WriterTemps(), 0);
    EXPECT_EQ(ReadFile("saves/moved.txt/inside"), "x");
}

TEST_F(FileWriterTest, ShortWriteOnAFullDiskKeepsTheOldFile)
{
    const std::string old = "precious\n";
    WriteFile("saves/keep.txt", old);
    // A file size limit makes write() fail part-way, as a full disk does.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the limit raises SIGXFSZ, which by default ends the process; when it is ignored,
    // write() returns an error instead.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    // Lowers the soft limit and keeps the hard one, which an unprivileged process could not raise
    // again.
    struct rlimit small = {4096, saved.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    FileWriter w;
    bool opened = FileWriterOpen(&w, "saves/keep.txt");
    // The lines come to 48,890 bytes, far past the 4096 allowed. Print results are not looked at,
    // so the writer must remember the failure until commit.
    for (int i = 0; opened && i < 2000; i++) FileWriterPrintf(&w, "line %d of a long file\n", i);
    bool committed = FileWriterCommit(&w);
    // Restored before the assertions: a failing ASSERT returns at once, and later tests would
    // inherit the limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(committed);
    EXPECT_EQ(ReadFile("saves/keep.txt"), old);
    EXPECT_EQ(WriterTemps(), 0);
}

// Records are made in what is left of the buffer: one that does not fit there
// goes whole after a flush, up to a record as long as the buffer allows.
TEST_F(FileWriterTest, RecordsOfEveryLengthUpToTheBufferCrossItsEnd)
{
    std::string expected;
    FileWriter w;
    ASSERT_TRUE(FileWriterOpen(&w, "data/lengths.txt"));
    for (size_t len : {1u, 700u, 4000u, 1u, (unsigned)FILE_WRITER_BUF - 1, 3u, (unsigned)FILE_WRITER_BUF - 1}) {
        std::string record(len, (char)('a' + expected.size() % 26));
        FileWriterPrintf(&w, "%s", record.c_str());
        expected += record;
    }
    ASSERT_TRUE(FileWriterCommit(&w));
    EXPECT_EQ(ReadFile("data/lengths.txt"), expected);
}

TEST_F(FileWriterTest, OverlongRecordFailsInsteadOfBeingCut)
{
    WriteFile("saves/k.txt", "old");
    std::string huge(FILE_WRITER_BUF + 10, 'a');
    FileWriter w;
    ASSERT_TRUE(FileWriterOpen(&w, "saves/k.txt"));
    FileWriterPrintf(&w, "%s", huge.c_str());
    EXPECT_FALSE(FileWriterCommit(&w));
    EXPECT_EQ(ReadFile("saves/k.txt"), "old");
}

TEST_F(FileWriterTest, FileStatusTellsMissingFromUnreadable)
{
    WriteFile("saves/here.txt", "x");
    mkdir("saves/folder", 0755);
    EXPECT_EQ(GetFileStatus("saves/here.txt"), FILE_READABLE);
    EXPECT_EQ(GetFileStatus("saves/none.txt"), FILE_MISSING);
    EXPECT_EQ(GetFileStatus("saves/folder"), FILE_UNREADABLE);
}

TEST(SafeCopyTest, CutsAndTerminates)
{
    char dst[8];
    // Filled with a non-zero byte so that a missing terminator cannot pass by luck.
    memset(dst, 'Z', sizeof dst);
    safe_strncpy(dst, "ABCDEFGHIJ", sizeof dst);
    EXPECT_STREQ(dst, "ABCDEFG");
    char small[6];
    memset(small, 'Z', sizeof small);
    safe_strncpy(small, "ab", sizeof small);
    EXPECT_EQ(memcmp(small, "ab\0\0\0\0", 6), 0) << "the rest is zero-filled";
    char untouched = 'Q';
    // With size 0 there is no room even for the terminator, so nothing may be written.
    safe_strncpy(&untouched, "xyz", 0);
    EXPECT_EQ(untouched, 'Q');
}

TEST(CompareCITest, FoldsAsciiLettersOnly)
{
    // "ant" before "Bear" holds only with folding, as 'B' is 0x42 and 'a' is 0x61. The '[' case
    // (0x5B) fixes the direction: it sorts before 'a' but would sort after 'A'.
    struct Case { const char* a; const char* b; int sign; } cases[] = {
        {"wolf", "Wolf", 0}, {"ant", "Bear", -1}, {"Zed", "apple", 1}, {"ab", "abc", -1},
        {"#x", "a", -1}, {"\xC9", "\xE9", -1},  // non-ASCII bytes are not folded
        {"", "", 0}, {"[", "a", -1},            // '[' sorts before the folded letters
    };
    for (const Case& c : cases) {
        int r = DedupeSortStrCmpCI(c.a, c.b);
        int sign = (r > 0) - (r < 0);
        EXPECT_EQ(sign, c.sign) << c.a << " vs " << c.b;
    }
}

}  // namespace
