// Bounded copy, the A-Z-only comparison and list-file normalisation.
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "common.h"
#include "test_support.h"

// Checks list-file handling by writing an input file, running one call on it and comparing the
// whole file afterwards, byte for byte. The bounded copy and the comparison come first, as they
// need no file. A refused normalisation must leave the bytes as they were and, where the tests
// look, write a single log line naming the file; a rewrite shows as a changed inode. Later tests
// cover loading, in which a list is normalised, read into fixed-width rows and seeded with
// defaults when it has no entries.
TEST(SafeStrncpy, CutsTerminatesAndZeroFills)
{
    char dst[8];
    // Filling with 'x' first makes sure that the zeros found later were written by the call, and
    // that bytes past the given size stay visible as untouched.
    memset(dst, 'x', sizeof dst);
    safe_strncpy(dst, "ABCDEFGHIJ", sizeof dst);
    EXPECT_STREQ(dst, "ABCDEFG");
    EXPECT_EQ(dst[7], '\0');

    memset(dst, 'x', sizeof dst);
    safe_strncpy(dst, "ab", sizeof dst);
    EXPECT_STREQ(dst, "ab");
    for (int i = 2; i < 8; i++) EXPECT_EQ(dst[i], '\0') << i;

    memset(dst, 'x', sizeof dst);
    // With a size of 1 there is room for the closing zero alone, so dst becomes the empty string
    // and dst[1] keeps its 'x'.
    safe_strncpy(dst, "ab", 1);
    EXPECT_EQ(dst[0], '\0');
    EXPECT_EQ(dst[1], 'x');

    safe_strncpy(dst, "ab", 0);  // nothing at all is written
    EXPECT_EQ(dst[1], 'x');
}

// Reduces a result to -1, 0 or 1, so that the test relies on the sign of a comparison and not on
// its size.
static int Sign(int v) { return (v > 0) - (v < 0); }

TEST(DedupeSortStrCmpCI, FoldsAsciiLettersOnly)
{
    // The direction of folding matters for the characters between 'Z' (0x5A) and 'a' (0x61). '_'
    // is 0x5F: below 'a', yet above 'A' (0x41), so folding to upper case would turn the sign
    // round. 0xE4 must count as 228; as a signed byte it would be negative and sort before 'z'.
    struct Case { const char* a; const char* b; int sign; };
    const Case cases[] = {
        {"wolf", "WOLF", 0},
        {"", "", 0},
        {"ant", "Bear", -1},
        {"Bear", "ant", 1},
        {"ab", "abc", -1},      // the shorter one is smaller
        {"abc", "ab", 1},
        {"# note", "ant", -1},  // '#' orders before letters and digits
        {"#", "0", -1},
        {"_", "A", -1},         // letters fold to lower case: 'a' is above '_'
        {"[", "a", -1},
        {"\xC4", "\xE4", -1},   // no folding outside A-Z
        {"\xE4", "z", 1},       // bytes compare unsigned
        {"Zed", "zed", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sign(DedupeSortStrCmpCI(c.a, c.b)), c.sign) << c.a << " vs " << c.b;
}

class ListFileTest : public TempDirTest {
protected:
    // Gives the file's whole content after one pass. An unchanged result does not show whether the
    // file was written again; the inode tests further down do that.
    std::string Normalise(const std::string& text)
    {
        WriteFile("quests/list.txt", text);
        DedupeSortTextFile("quests/list.txt");
        return ReadFile("quests/list.txt");
    }
};

TEST_F(ListFileTest, RewritesAsSpecifiedCases)
{
    const std::string longEntry(200, 'k');
    const std::string longComment = "# " + std::string(300, 'c') + "\n";
    struct Case { const char* what; std::string in; std::string out; };
    // The header is the run of comments and blank lines before the first entry, and it is kept
    // byte for byte, carriage returns included. After the first entry blank lines go, and a
    // comment is sorted like an entry, which puts it on top because '#' comes before letters.
    // Entries are trimmed, cut to 127 characters and compared without regard to case. The text
    // with a zero byte is given a length, as a plain literal would end at that byte.
    const Case cases[] = {
        {"header kept, duplicate and blanks dropped",
         "# Morvanth pool\n\nwolf\nWolf\n  bear  \nant\n", "# Morvanth pool\n\nant\nbear\nwolf\n"},
        {"blank dropped, later comment sorted in",
         "# top\nbeta\n\n# late note\nalpha\n", "# top\n# late note\nalpha\nbeta\n"},
        {"comments only", "# one\n  # two\n\n\t\n", "# one\n  # two\n\n\t\n"},
        {"comments only, no final line break", "# one\n# two", "# one\n# two"},
        {"earliest spelling stays", "Wolf\nwolf\nWOLF\n", "Wolf\n"},
        {"earliest spelling stays among others", "b\nwOlf\na\nWolf\nB\nwolf\n", "a\nb\nwOlf\n"},
        {"trailing tabs, blanks and CR trimmed", "x \t\r\n\ty\r\n", "x\ny\n"},
        {"CRLF blank line stays in the header", "# h\r\n\r\n# h2\r\nb\r\na\r\n", "# h\r\n\r\n# h2\r\na\nb\n"},
        {"no final line break on the last entry", "b\na", "a\nb\n"},
        {"200 characters cut to 127", longEntry + "\n", std::string(127, 'k') + "\n"},
        {"over-long line gives one entry, not several",
         std::string(300, 'm') + "\nb\n", "b\n" + std::string(127, 'm') + "\n"},
        {"line beyond the read buffer", std::string(5000, 'n') + "\nb\n", "b\n" + std::string(127, 'n') + "\n"},
        {"over-long comment kept whole in the header", longComment + "b\na\n", longComment + "a\nb\n"},
        {"empty file", "", ""},
        {"a zero byte does not swallow the next line", std::string("b\nx\0y\na\n", 9), "a\nb\nx\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Normalise(c.in), c.out) << c.what;
}

TEST_F(ListFileTest, FullEntryTableIsRewrittenOneMoreLeavesFileUntouched)
{
    std::string in, sorted;
    // Starting at 10000 gives all numbers five digits, so sorting by text equals sorting by
    // number. The input runs downwards, which makes the sort move nearly every entry.
    for (int i = 2047; i >= 0; i--) in += "e" + std::to_string(10000 + i) + "\n";
    for (int i = 0; i < 2048; i++) sorted += "e" + std::to_string(10000 + i) + "\n";
    EXPECT_EQ(Normalise(in), sorted);

    // One entry more used to cut the list at 2048 and lose the rest on every start.
    std::string over = "# keep me\n" + in + "a-last\n";
    HeadlessClearLog();
    // "a-last" is the 2049th distinct entry and would sort to the top. The whole file must come
    // back in its old order, with no entry lost.
    EXPECT_EQ(Normalise(over), over);
    ASSERT_EQ(HeadlessLogCount(), 1);
    EXPECT_NE(strstr(HeadlessLogLine(0), "quests/list.txt"), nullptr);
    EXPECT_NE(strstr(HeadlessLogLine(0), "left unchanged"), nullptr);
}

TEST_F(ListFileTest, HeaderThatDoesNotFitLeavesFileUntouched)
{
    // 4095 header characters fit exactly.
    std::string fits = "#" + std::string(4093, 'h') + "\n";
    // One '#', 4093 letters and the line break make 4095.
    ASSERT_EQ(fits.size(), 4095u);
    EXPECT_EQ(Normalise(fits + "b\na\n"), fits + "a\nb\n");

    // One more would have been cut and glued to the first entry.
    std::string over = "#" + std::string(4094, 'h') + "\n" + "b\na\n";
    EXPECT_EQ(Normalise(over), over);

    std::string manyLines;
    // 500 lines of 15 bytes are 7500. No single line is long here, so this shows that the limit
    // holds for the header as a whole.
    for (int i = 0; i < 500; i++) manyLines += "# comment line\n";
    manyLines += "b\na\n";
    EXPECT_EQ(Normalise(manyLines), manyLines);
}

TEST_F(ListFileTest, LineOfBlanksBeyondTheBufferLeavesFileUntouched)
{
    // The first stretch of this line is nothing but blanks, so it looks like a blank line that may
    // be dropped, while "hidden" follows beyond the buffer. Leaving the file alone avoids losing
    // that text.
    std::string in = "b\n" + std::string(5000, ' ') + "hidden\na\n";
    EXPECT_EQ(Normalise(in), in);
}

TEST_F(ListFileTest, MissingFileIsNotCreated)
{
    DedupeSortTextFile("quests/none.txt");
    EXPECT_FALSE(Exists("quests/none.txt"));
    // A missing folder must not be made either, so a mere tidy-up leaves no trace on disk.
    DedupeSortTextFile("nofolder/list.txt");
    EXPECT_FALSE(Exists("nofolder"));
}

TEST_F(ListFileTest, FailedRewriteKeepsTheOldFile)
{
    // The writer cannot create its temporary file, or cannot put it in place;
    // either way the start-up tidy-up says which file it could not rewrite.
    for (FileFault fault : {FAULT_OPEN, FAULT_RENAME}) {
        // EACCES is the source of the words "Permission denied" in the expected log line. The
        // fault is set before Normalise writes its input, so the test also needs that write to
        // succeed in spite of it.
        FileFaultSet(fault, "quests/list.txt", EACCES);
        HeadlessClearLog();
        EXPECT_EQ(Normalise("b\na\nA\n"), "b\na\nA\n");
        EXPECT_TRUE(LogHas("FILES: Could not save quests/list.txt (Permission denied)")) << fault;
        // Cleared inside the loop, so that the fault of one round does not act in the next or in a
        // later test.
        FileFaultClear();
    }
}

// More than the table holds before de-duplication, fewer after it.
TEST_F(ListFileTest, DuplicatesBeyondTheTableAreDroppedNotRefused)
{
    // 4097 lines follow the comment, but they hold 2048 distinct entries, exactly a full table.
    // This works only if duplicates are dropped as they are read, before they take up a place.
    // "Wolf" and the lower-case e come first and so give the spelling that stays.
    std::string in = "# pool\nWolf\n", sorted = "# pool\n";
    for (int i = 0; i < 2047; i++) in += "e" + std::to_string(10000 + i) + "\n";
    for (int i = 0; i < 2047; i++) in += "E" + std::to_string(10000 + i) + "\n";  // later spellings
    in += "wolf\nWOLF\n";
    for (int i = 0; i < 2047; i++) sorted += "e" + std::to_string(10000 + i) + "\n";
    sorted += "Wolf\n";
    HeadlessClearLog();
    EXPECT_EQ(Normalise(in), sorted);
    EXPECT_EQ(HeadlessLogCount(), 0);

    // Ten thousand lines of three entries.
    std::string many;
    // The same three entries in turn. The result keeps the capital B, sorted between a and c as if
    // it were a small letter.
    for (int i = 0; i < 10000; i++) many += (i % 3 == 0 ? "c\n" : i % 3 == 1 ? "B\n" : "a\n");
    EXPECT_EQ(Normalise(many), "a\nB\nc\n");
}

TEST_F(ListFileTest, MoreThanTheTableAfterDedupingLeavesFileUntouched)
{
    std::string in = "# pool\n";
    // The remainder by 2049 gives 2049 distinct entries, one more than fit, and the other 951
    // lines repeat earlier ones. Dropping duplicates is not enough here, so the file must stay as
    // it is.
    for (int i = 0; i < 3000; i++) in += "e" + std::to_string(10000 + i % 2049) + "\n";
    HeadlessClearLog();
    EXPECT_EQ(Normalise(in), in);
    ASSERT_EQ(HeadlessLogCount(), 1);
    EXPECT_NE(strstr(HeadlessLogLine(0), "left unchanged"), nullptr);
}

TEST_F(ListFileTest, NormalisedFileIsNotRewritten)
{
    struct stat before, after;
    const char* const normal[] = {"# h\n\na\nb\n", "", "# only comments", "a\n"};
    for (const char* text : normal) {
        WriteFile("quests/list.txt", text);
        ASSERT_EQ(stat("quests/list.txt", &before), 0);
        DedupeSortTextFile("quests/list.txt");
        ASSERT_EQ(stat("quests/list.txt", &after), 0);
        // A rewrite puts a new file in the old one's place, which changes the inode number. Equal
        // numbers therefore prove that nothing was written, which equal text alone would not.
        EXPECT_EQ(before.st_ino, after.st_ino) << "rewritten: " << text;
        EXPECT_EQ(ReadFile("quests/list.txt"), text);
    }
    // A change of one byte is a change.
    const char* const changed[] = {"a\nb", "b\na\n", "a \n", "a\nA\n"};
    for (const char* text : changed) {
        WriteFile("quests/list.txt", text);
        ASSERT_EQ(stat("quests/list.txt", &before), 0);
        DedupeSortTextFile("quests/list.txt");
        ASSERT_EQ(stat("quests/list.txt", &after), 0);
        EXPECT_NE(before.st_ino, after.st_ino) << "not rewritten: " << text;
    }
}

// Start-up reads a list once: a normal file gives its entries from that read
// and is left as it is; any other is normalised first. Either way the file
// and the entries come out as normalising and then reading would give them.
TEST_F(ListFileTest, OneReadAgreesWithNormaliseThenRead)
{
    std::string full;
    for (int i = 0; i < 2048; i++) full += "e" + std::to_string(10000 + i) + "\n";
    struct Case { const char* what; std::string in; bool normal; };
    // normal says whether one read is enough, so that a count comes back. Carriage returns are
    // fine in the header but not on entries, and 127 characters are still normal while 128 would
    // have to be cut.
    const Case cases[] = {
        {"normal", "# Morvanth pool\n\nant\nbear\nwolf\n", true},
        {"normal, CRLF header", "# h\r\n\r\n# h2\r\na\nb\n", true},
        {"header only", "# one\n  # two\n\n\t\n", true},
        {"header without a final line break", "# one\n# two", true},
        {"empty", "", true},
        {"127 characters", std::string(127, 'k') + "\n", true},
        {"every slot taken", full, true},
        {"a tab inside", "a\tb\nc\n", true},
        {"unsorted", "b\na\n", false},
        {"duplicate by case", "a\nA\n", false},
        {"trailing blank", "a \nb\n", false},
        {"CRLF entries", "a\r\nb\r\n", false},
        {"no final line break", "a\nb", false},
        {"128 characters", std::string(128, 'k') + "\n", false},
        {"a zero byte", std::string("a\nx\0y\nz\n", 9), false},
        {"comment after the entries", "a\n# late\nb\n", false},
        {"one more than the slots", full + "zzz\n", false},
    };
    // 128 holds the longest entry of 127 characters with its closing zero. 6 cuts rows to five, so
    // "e10000" and "e10001" both become "e1000"; such rows look alike but must still be counted
    // separately.
    const int widths[] = {128, 6};
    for (const Case& c : cases) {
        for (int width : widths) {
            const int cap = 2048;
            std::vector<char> want((size_t)cap * (size_t)width), got((size_t)cap * (size_t)width);
            // The first pass goes the long way, normalising and then reading, and serves as the
            // reference for both rows and file.
            WriteFile("quests/list.txt", c.in);
            DedupeSortTextFile("quests/list.txt");
            bool locked = false;
            int wantCount = ReadListEntries("quests/list.txt", "T", want.data(), (size_t)width, cap, &locked);
            std::string wantFile = ReadFile("quests/list.txt");

            WriteFile("quests/list.txt", c.in);
            struct stat before, after;
            ASSERT_EQ(stat("quests/list.txt", &before), 0);
            int count = NormaliseAndReadList("quests/list.txt", got.data(), (size_t)width, cap);
            ASSERT_EQ(stat("quests/list.txt", &after), 0);
            EXPECT_EQ(count >= 0, c.normal) << c.what;
            if (count >= 0) {
                EXPECT_EQ(before.st_ino, after.st_ino) << c.what << ": rewritten";
            }
            // A negative count means that the rows were not delivered and have to be read in a
            // second step. Nothing in this pass calls DedupeSortTextFile, so the file check below
            // shows that NormaliseAndReadList did the rewriting itself.
            if (count < 0) count = ReadListEntries("quests/list.txt", "T", got.data(), (size_t)width, cap, &locked);
            EXPECT_EQ(ReadFile("quests/list.txt"), wantFile) << c.what;
            // The counts have to agree before the rows are compared, as the loop runs to count.
            ASSERT_EQ(count, wantCount) << c.what;
            for (int i = 0; i < count; i++)
                EXPECT_STREQ(&got[(size_t)i * (size_t)width], &want[(size_t)i * (size_t)width]) << c.what << " " << i;
        }
    }
    char rows[4][16];
    WriteFile("quests/list.txt", "a\nb\nc\nd\ne\n");
    // Five entries with room for four: the list still counts as normal, and the first four are
    // returned. More entries than rows is not an error.
    EXPECT_EQ(NormaliseAndReadList("quests/list.txt", rows[0], sizeof rows[0], 4), 4) << "capacity";
    EXPECT_STREQ(rows[3], "d");
    EXPECT_EQ(NormaliseAndReadList("quests/none.txt", rows[0], sizeof rows[0], 4), -1) << "missing";
    EXPECT_FALSE(Exists("quests/none.txt"));
}

// ---- Reading and seeding list files ----

TEST_F(ListFileTest, FifoIsNeitherNormalisedNorAppendedTo)
{
    ASSERT_EQ(mkfifo("quests/pipe.txt", 0644), 0);
    DedupeSortTextFile("quests/pipe.txt");  // opening it for reading would block
    // Opening a pipe can wait for another process at its far end. There is none in this test, so a
    // call that opened it that way would hang instead of failing.
    EXPECT_FALSE(AppendListEntry("quests/pipe.txt", "Wolf"));
    EXPECT_TRUE(IsFifo("quests/pipe.txt"));
}

TEST_F(ListFileTest, ReadListEntriesSkipsCommentsTrimsCutsAndStops)
{
    char rows[4][8];
    // Starts as true, so the check after the first call proves that a missing file sets it to
    // false.
    bool locked = true;
    EXPECT_EQ(ReadListEntries("quests/none.txt", "T", rows[0], sizeof rows[0], 4, &locked), -1);
    EXPECT_FALSE(locked);
    // A directory stands for something that exists but cannot be read as a list. The result is -1
    // as for a missing file, and locked is what tells the two apart: a missing file may be
    // created, this one is to be left alone.
    ASSERT_EQ(mkdir("quests/dir.txt", 0755), 0);
    HeadlessClearLog();
    EXPECT_EQ(ReadListEntries("quests/dir.txt", "T", rows[0], sizeof rows[0], 4, &locked), -1);
    EXPECT_TRUE(locked);
    EXPECT_EQ(LogCount("T: Could not read quests/dir.txt. It is left as it is."), 1);

    // Rows hold seven characters and the closing zero, so "butterfly" becomes "butterf". Comments
    // are skipped even with blanks in front, and "ant" loses the blanks and the carriage return
    // around it.
    WriteFile("quests/l.txt", "# head\n\n  ant \t\r\n  # aside\nbutterfly\ncat\ndog\neel\n");
    ASSERT_EQ(ReadListEntries("quests/l.txt", "T", rows[0], sizeof rows[0], 4, &locked), 4);
    EXPECT_FALSE(locked);
    EXPECT_STREQ(rows[0], "ant");
    EXPECT_STREQ(rows[1], "butterf");  // cut to the row
    EXPECT_STREQ(rows[2], "cat");
    EXPECT_STREQ(rows[3], "dog");      // capacity reached: eel is not read
}

TEST_F(ListFileTest, SeedListFileKeepsWhatIsThere)
{
    const char* const defaults[] = {"Zebra", "Ant"};
    const std::string head = "# Morvanth Beasts\n# One entry per line. Lines starting with # are ignored.\n#\n";
    struct Case {
        const char* what;
        const char* before;  // null: no file
        std::string after;
    } cases[] = {
        {"no file", nullptr, head + "Zebra\nAnt\n"},
        {"an empty file", "", head + "Zebra\nAnt\n"},
        {"comments of the user's own", "# my beasts\n\n", head + "# my beasts\n\nZebra\nAnt\n"},
        {"our header, last line open", "# Morvanth Beasts\n# kept", "# Morvanth Beasts\n# kept\nZebra\nAnt\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file of the previous round, which the case with a null before needs in order
        // to start without one.
        unlink("quests/b.txt");
        if (c.before) WriteFile("quests/b.txt", c.before);
        EXPECT_TRUE(SeedListFile("quests/b.txt", "T", "Beasts", defaults, 2));
        EXPECT_EQ(ReadFile("quests/b.txt"), c.after);
    }
    ASSERT_EQ(mkfifo("quests/pipe.txt", 0644), 0);
    EXPECT_FALSE(SeedListFile("quests/pipe.txt", "T", "Beasts", defaults, 2));
    // With no folder the call reports failure and does not create one.
    EXPECT_FALSE(SeedListFile("nowhere/b.txt", "T", "Beasts", defaults, 2));
    EXPECT_FALSE(Exists("nowhere"));
}

TEST_F(ListFileTest, LoadListFileNormalisesSeedsAndLeavesLockedFilesAlone)
{
    const char* const defaults[] = {"Zebra", "Ant"};
    char rows[8][16];
    bool locked;

    WriteFile("quests/a.txt", "# h\nwolf\nBear\nWOLF\n");
    // "Bear" sorts before "wolf" and the later "WOLF" is dropped. As entries are present, none of
    // the defaults are added.
    ListFileRule plain = {"quests/a.txt", "T", "Beasts", defaults, 2, false};
    ASSERT_EQ(LoadListFile(&plain, rows[0], sizeof rows[0], 8, &locked), 2);
    EXPECT_STREQ(rows[0], "Bear");
    EXPECT_STREQ(rows[1], "wolf");
    EXPECT_EQ(ReadFile("quests/a.txt"), "# h\nBear\nwolf\n");

    // A file with a header and no entries gets the defaults. sortSeeded decides whether rows and
    // file come out in the given order, Zebra first, or sorted, Ant first.
    struct Case {
        bool sortSeeded;
        const char* first;
        const char* file;
    } cases[] = {
        {false, "Zebra", "# Morvanth Beasts\nZebra\nAnt\n"},
        {true, "Ant", "# Morvanth Beasts\nAnt\nZebra\n"},
    };
    for (const Case& c : cases) {
        WriteFile("quests/a.txt", "# Morvanth Beasts\n");
        ListFileRule rule = {"quests/a.txt", "T", "Beasts", defaults, 2, c.sortSeeded};
        ASSERT_EQ(LoadListFile(&rule, rows[0], sizeof rows[0], 8, &locked), 2);
        EXPECT_STREQ(rows[0], c.first);
        EXPECT_EQ(ReadFile("quests/a.txt"), c.file);
    }

    WriteFile("quests/a.txt", "# h\n");
    // With no defaults an empty list stays empty: the result is 0 and the file keeps its bytes.
    ListFileRule noDefaults = {"quests/a.txt", "T", nullptr, nullptr, 0, false};
    EXPECT_EQ(LoadListFile(&noDefaults, rows[0], sizeof rows[0], 8, &locked), 0);
    EXPECT_EQ(ReadFile("quests/a.txt"), "# h\n");

    ASSERT_EQ(mkfifo("quests/pipe.txt", 0644), 0);
    ListFileRule pipe = {"quests/pipe.txt", "T", "Beasts", defaults, 2, true};
    HeadlessClearLog();
    // The count is 0 here, not -1, so a caller has to look at locked to tell this from an empty
    // list. The one log line and the surviving pipe show that it was neither seeded nor replaced.
    EXPECT_EQ(LoadListFile(&pipe, rows[0], sizeof rows[0], 8, &locked), 0);
    EXPECT_TRUE(locked);
    EXPECT_EQ(LogCount("quests/pipe.txt"), 1);
    EXPECT_TRUE(IsFifo("quests/pipe.txt"));
}
