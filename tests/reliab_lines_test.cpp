// The capped line reader: CRs before a NUL byte or at the cut never survive,
// and reading what was read gives the same text again.
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "test_support.h"
#include "common.h"

namespace {

// Feeds byte strings to the capped line reader, the block reader and the list entry cutter and
// checks the text that comes out. ReadAll and the values lambda open the bytes as an in-memory
// file and collect the kept texts. The random tests write that list back with line breaks, read it
// again and expect the same list. Tables of fixed cases cover chosen edges such as a CR at the cut
// or before a NUL byte. The seeds are constants, so a failing round comes back on the next run.
struct Line { std::string text; bool cut; };

std::vector<Line> ReadAll(const std::string& bytes, size_t cap)
{
    std::vector<Line> out;
    std::string copy = bytes.empty() ? std::string(1, '\0') : bytes;
    // The length passed is that of bytes, not of copy, so the padding NUL for empty input is not
    // part of the stream. Where fmemopen refuses a length of 0, the empty result returned below is
    // still what an empty file should give.
    FILE* f = fmemopen(&copy[0], bytes.size(), "r");
    if (!f) return out;
    // Filled with a visible letter, so that text without its terminator would show up as trailing
    // Zs.
    std::vector<char> buf(cap + 1, 'Z');
    bool cut = false;
    while (ReadLineCapped(f, buf.data(), cap, &cut)) out.push_back({buf.data(), cut});
    fclose(f);
    return out;
}

TEST(ReadLineCappedTest, StripsEveryTrailingCrOfTheKeptText)
{
    using namespace std::string_literals;
    // cap counts the terminator: 5 keeps four characters. "Wol\rfish" is therefore kept as
    // "Wol\r", loses its CR and counts as cut, while in "Wolf\r\n" only a CR lies past the cut, so
    // nothing is lost and cut stays false. The s suffix keeps the bytes after an embedded NUL,
    // where a plain literal would end.
    struct Case { const char* name; std::string bytes; size_t cap; std::string text; bool cut; } cases[] = {
        {"CRLF", "Wolf\r\n", 16, "Wolf", false},
        {"CR before a NUL", "Wolf\r\0tail\n"s, 16, "Wolf", false},
        {"CRs before a NUL", "Wolf\r\r\0\r\n"s, 16, "Wolf", false},
        {"CR at the cut", "Wol\rfish\n", 5, "Wol", true},
        {"CR just past the cut", "Wolf\r\n", 5, "Wolf", false},
        {"CRs past the cut, then text", "Wolf\r\rX\n", 5, "Wolf", true},
        {"CR inside stays", "Wo\rlf\n", 16, "Wo\rlf", false},
        {"blank after a CR stays", "Bob\r \n", 16, "Bob\r ", false},
        {"only CRs", "\r\r\n", 16, "", false},
        {"last line without break", "Wolf\r", 16, "Wolf", false},
        {"long line cut", "abcdefgh\n", 5, "abcd", true},
    };
    for (const Case& c : cases) {
        std::vector<Line> lines = ReadAll(c.bytes, c.cap);
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_EQ(lines[0].text, c.text) << c.name;
        EXPECT_EQ(lines[0].cut, c.cut) << c.name;
    }
}

TEST(ReadLineCappedTest, EndOfFileAndEmptyLines)
{
    EXPECT_TRUE(ReadAll("", 8).empty());
    // The last line has no break and still counts, which makes three lines.
    std::vector<Line> lines = ReadAll("\n\r\nx", 8);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "");
    EXPECT_EQ(lines[1].text, "");
    EXPECT_EQ(lines[2].text, "x");
}

// Whatever the bytes, a line read, written back with a line break and read
// again is the same text: one load and save are a fixpoint.
TEST(ReadLineCappedTest, ReadingWhatWasReadIsAFixpoint)
{
    // A braced list rather than a string literal, so sizeof counts exactly these nine bytes and no
    // terminator.
    const char alphabet[] = {'a', 'b', ' ', '\t', '\r', '\0', '\n', '#', '\xE9'};
    unsigned long long seed = 12345;
    auto next = [&seed]() {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // The high bits are used because the low bits of a generator modulo a power of two repeat
        // after short periods.
        return (unsigned)(seed >> 33);
    };
    for (int round = 0; round < 3000; round++) {
        std::string bytes;
        int len = (int)(next() % 40);
        for (int i = 0; i < len; i++) bytes += alphabet[next() % sizeof alphabet];
        // Between 2 and 13: there is room for at least one character and the terminator, and lines
        // of up to 39 bytes are often longer than that.
        size_t cap = 2 + next() % 12;
        std::vector<Line> first = ReadAll(bytes, cap);
        std::string saved;
        for (const Line& l : first) saved += l.text + "\n";
        std::vector<Line> second = ReadAll(saved, cap);
        ASSERT_EQ(second.size(), first.size()) << "round " << round;
        for (size_t i = 0; i < first.size(); i++) {
            ASSERT_EQ(second[i].text, first[i].text) << "round " << round << " line " << i;
            // The first pass left at most cap - 1 characters, so the second has nothing to cut:
            // with cap 5, "abcdefgh" becomes "abcd", and "abcd\n" fits.
            ASSERT_FALSE(second[i].cut) << "round " << round << " line " << i;
        }
    }
}

// Block files: a value read, cut to its field, written back as "key=value" and
// read again is the same text, even when the cut falls just after a CR inside it.
TEST(BlockCrTest, ValuesCutToTheirFieldAreAFixpoint)
{
    const char alphabet[] = {'a', 'b', ' ', '\r', '\0', '=', '#', '\xE9'};
    unsigned long long seed = 777;
    auto next = [&seed]() {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return (unsigned)(seed >> 33);
    };
    // Returns the field values of a block file, each shortened to field - 1 characters as a char
    // array of field bytes would hold it. No keywords are passed, and kinds other than BLOCK_FIELD
    // are skipped.
    auto values = [](const std::string& bytes, size_t field) {
        std::vector<std::string> out;
        std::string copy = bytes + '\0';
        FILE* f = fmemopen(&copy[0], bytes.size(), "r");
        BlockReader r;
        BlockReaderInit(&r, f, 32);
        for (BlockLine kind; (kind = BlockNext(&r, nullptr, 0)) != BLOCK_EOF;)
            if (kind == BLOCK_FIELD) out.push_back(std::string(r.value).substr(0, field - 1));
        fclose(f);
        return out;
    };
    // Counts the rounds that had a CR at all. With one CR among eight letters and 0 to 39 letters
    // a line, about four rounds in five have one, so the limit of 1000 at the end fails only if
    // the generator stops producing them.
    int withCr = 0;
    for (int round = 0; round < 3000; round++) {
        std::string bytes = "name=";
        for (int i = (int)(next() % 40); i > 0; i--) bytes += alphabet[next() % sizeof alphabet];
        bytes += "\n";
        withCr += bytes.find('\r') != std::string::npos;
        size_t field = 2 + next() % 20;
        std::vector<std::string> first = values(bytes, field);
        std::string saved;
        for (const std::string& v : first) saved += "name=" + v + "\n";
        ASSERT_EQ(values(saved, field), first) << "round " << round;
        for (const std::string& v : first) ASSERT_EQ(v.find('\r'), std::string::npos) << "round " << round;
    }
    EXPECT_GT(withCr, 1000);
}

TEST(BlockCrTest, CrsAnywhereInALineAreSkipped)
{
    // One CR sits inside the keyword, the key, the value and the end marker; the reader must drop
    // each before it compares or splits the line.
    std::string bytes = "QU\rEST\nna\rme=Wo\rlf\r\n-\r--\n";
    FILE* f = fmemopen(&bytes[0], bytes.size(), "r");
    BlockReader r;
    BlockReaderInit(&r, f, 64);
    const char* const keywords[] = {"QUEST"};
    EXPECT_EQ(BlockNext(&r, keywords, 1), BLOCK_KEYWORD);
    ASSERT_EQ(BlockNext(&r, keywords, 1), BLOCK_FIELD);
    EXPECT_STREQ(r.key, "name");
    EXPECT_STREQ(r.value, "Wolf");
    EXPECT_EQ(BlockNext(&r, keywords, 1), BLOCK_END);
    EXPECT_EQ(BlockNext(&r, keywords, 1), BLOCK_EOF);
    fclose(f);
}

// A list line is an entry when the list normaliser keeps it as one: leading
// CRs, like blanks, do not make it empty once it is cut to its field.
TEST(ListEntryCrTest, LeadingCrsAreSkippedLikeBlanks)
{
    // The 60 CRs are more than the 48 bytes of entry, so cutting before skipping them would leave
    // nothing of "Wolf". A hash after a blank starts a comment, but a hash after a CR is kept as
    // text.
    struct Case { const char* name; std::string line; bool entry; const char* text; } cases[] = {
        {"CRs before the entry", std::string(60, '\r') + "Wolf", true, "Wolf"},
        {"blanks and CRs", " \r\t\rWolf \r", true, "Wolf"},
        {"CRs only", "\r\r\r", false, ""},
        {"comment", " #Wolf", false, ""},
        {"a CR before a hash", "\r#Wolf", true, "#Wolf"},
    };
    for (const Case& c : cases) {
        char entry[48] = "unchanged";
        EXPECT_EQ(ListEntryFromLine(c.line.c_str(), entry, sizeof entry), c.entry) << c.name;
        if (c.entry) {
            EXPECT_STREQ(entry, c.text) << c.name;
        }
    }
}

}  // namespace
