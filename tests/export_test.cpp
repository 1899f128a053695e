// The sheet export (Markdown, HTML, PNG), its read-only load and F12's screenshot.
#include <dirent.h>
#include <signal.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <map>
#include <string>
#include <vector>
#include "test_support.h"
#include "common.h"
#include "main.h"
#include "sheet_export.h"
#include "tab_stats.h"

namespace {

// CopyFixture copies this folder into the working folder, so an export reads a copy and the
// fixture itself stays as it is.
const std::string kFixture = std::string(MORVANTH_SOURCE_DIR) + "/tests/data/export_sheet";
// Two tests compare against this page: one exports in this process, the other runs the real
// binary. A deliberate change to the Markdown layout has to change this file too.
const std::string kExpected = std::string(MORVANTH_SOURCE_DIR) + "/tests/data/export_sheet.md";

// Everything under a folder that an export could touch: kind, bytes, mtime.
struct Entry {
    // Holds the file type as well as the permission bits, so a file replaced by a folder or a link
    // also counts as a change.
    mode_t mode;
    long long mtimeNs;
    std::string bytes;
    // Access time is left out on purpose: reading a file may move it, and reading is what an
    // export is allowed to do.
    bool operator==(const Entry& o) const { return mode == o.mode && mtimeNs == o.mtimeNs && bytes == o.bytes; }
};
using Snapshot = std::map<std::string, Entry>;

// Adds the path itself and then, for a folder, everything below it. Entries are added to what the
// map already holds, so one snapshot can cover several folders. The folder's own entry matters:
// its mtime moves when a file inside is created or removed, even if nothing is left behind.
void Walk(const std::string& path, Snapshot* out)
{
    struct stat st;
    // lstat describes a link itself instead of its target. A path that does not exist simply gets
    // no entry, so its later appearance makes two snapshots differ.
    if (lstat(path.c_str(), &st) != 0) return;
    // Seconds and nanoseconds become one number, so 2 s and 5 ns give 2000000005. The cast comes
    // before the multiplication to keep it in 64 bits.
    Entry e{st.st_mode, (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec, ""};
    // Only regular files are opened. Opening a FIFO for reading would block until a writer came,
    // and HostileFilesExportWhatTheLoadersKeep puts one in the folder.
    if (S_ISREG(st.st_mode)) {
        FILE* f = fopen(path.c_str(), "rb");
        if (f) {
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, f)) > 0) e.bytes.append(buf, n);
            fclose(f);
        }
    }
    (*out)[path] = e;
    // The mode comes from lstat, so a link to a folder stops here too and a link cycle cannot trap
    // the walk.
    if (!S_ISDIR(st.st_mode)) return;
    DIR* d = opendir(path.c_str());
    if (!d) return;
    while (struct dirent* de = readdir(d)) {
        // Following these two entries would recurse without end or climb out of the folder.
        if (strcmp(de->d_name, ".") == 0 || strcmp(de->d_name, "..") == 0) continue;
        Walk(path + "/" + de->d_name, out);
    }
    closedir(d);
}

// The keys begin with the folder as given, so two snapshots are comparable only when both were
// taken with the same argument from the same working folder.
Snapshot Take(const char* folder)
{
    Snapshot s;
    Walk(folder, &s);
    return s;
}

// The working folder is dir/work; exports go to dir, outside it.
class ExportTest : public ShellTest {
protected:
    // The base class goes first, because both calls below use paths relative to the folder it
    // leaves current.
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_EQ(mkdir("work", 0755), 0);
        ASSERT_EQ(chdir("work"), 0);
    }
    // The read-only switch and the log level belong to the whole process, and tests here export
    // in-process. Both are put back so that the next test can write its files and log as usual.
    void TearDown() override
    {
        ShellTest::TearDown();
        FilesSetReadOnly(false);
        SetTraceLogLevel(LOG_INFO);
    }
    // The "/." copies the fixture's contents and not the folder itself, and mkdir -p accepts
    // folders that are already there. ASSERT needs a void function, and a failure leaves only this
    // helper, not the calling test.
    void CopyFixture()
    {
        std::string cmd = "cp -R '" + kFixture + "/.' . && mkdir -p quests data";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    // The real program, as a user runs it; sets out and err (kept outside the
    // test's folders, whose mtimes are watched).
    int Run(const std::string& args)
    {
        // The process id keeps test processes that run side by side from overwriting each other's
        // output.
        std::string base = "/tmp/morvanth_export_" + std::to_string(getpid());
        // The arguments go to the shell unquoted, so "--export ../a.md ../b.md" reaches the
        // program as three words. An argument with spaces needs its own quotes.
        std::string cmd = std::string("'") + MORVANTH_BINARY + "' " + args + " >" + base + ".out 2>" + base + ".err";
        int status = system(cmd.c_str());
        out = ReadFile((base + ".out").c_str());
        err = ReadFile((base + ".err").c_str());
        unlink((base + ".out").c_str());
        unlink((base + ".err").c_str());
        // A program ended by a signal gives -1, which matches no exit status the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Each Run replaces both, so they describe the latest run only.
    std::string out, err;
};

// ---- Escaping -----------------------------------------------------------------

TEST(SheetEscape, EachFormatKeepsTheTextAsWritten)
{
    struct Case { const char* in; SheetFormat format; const char* out; };
    const Case cases[] = {
        {"<b>", SHEET_HTML, "&lt;b&gt;"},
        {"a & \"b\" 'c'", SHEET_HTML, "a &amp; &quot;b&quot; &#39;c&#39;"},
        {"a|b*c_d`e[f]<g>#h~i&j!\\", SHEET_MARKDOWN, "a\\|b\\*c\\_d\\`e\\[f\\]\\<g\\>\\#h\\~i\\&j\\!\\\\"},
        {"<b>|*", SHEET_MARKDOWN, "\\<b\\>\\|\\*"},
        // Control characters become their pictures in both formats.
        {"a\tb\x01\x7f", SHEET_HTML, "a\xe2\x90\x89" "b\xe2\x90\x81\xe2\x90\xa1"},
        {"\x1b[31m", SHEET_MARKDOWN, "\xe2\x90\x9b\\[31m"},
        // A stray byte is the Latin-1 character the page draws; C1 controls are no text.
        {"caf\xe9", SHEET_HTML, "caf\xc3\xa9"},
        {"x\xc2\x85y", SHEET_MARKDOWN, "x\xef\xbf\xbdy"},
        {"\xe2\x82\xac \xf0\x9f\x90\x89", SHEET_MARKDOWN, "\xe2\x82\xac \xf0\x9f\x90\x89"},
    };
    for (const Case& c : cases) {
        char out[256];
        EscapeSheetText(c.in, c.format, out, sizeof out);
        EXPECT_STREQ(out, c.out) << c.in;
    }
}

// The size passed counts the terminating NUL, so a size of 7 leaves room for 6 bytes of text.
TEST(SheetEscape, ACutNeverSplitsAnEscape)
{
    char out[8];
    EscapeSheetText("ab<cd", SHEET_HTML, out, 7);    // "ab&lt;" is 6 bytes and fits with its NUL
    EXPECT_STREQ(out, "ab&lt;");
    // One byte less and "&lt;" no longer fits whole, so none of it is written. The text ends
    // there: "cd" is not pulled forward into the free space, which would give a wrong "abcd".
    EscapeSheetText("ab<cd", SHEET_HTML, out, 6);
    EXPECT_STREQ(out, "ab");
    // Each euro sign takes 3 bytes, so two need 7 with the NUL. With 6, the second is dropped
    // whole instead of leaving a broken UTF-8 sequence.
    EscapeSheetText("\xe2\x82\xac\xe2\x82\xac", SHEET_MARKDOWN, out, 6);
    EXPECT_STREQ(out, "\xe2\x82\xac");
}

TEST(SheetFormat, ChosenByTheEnding)
{
    // Case does not matter, only the last ending counts ("a.md.bak" is no Markdown), and the file
    // name needs something before the dot, so "dir/.png" has no format.
    struct Case { const char* path; SheetFormat format; };
    const Case cases[] = {
        {"a.md", SHEET_MARKDOWN}, {"dir/Sheet.HTML", SHEET_HTML}, {"/x/y.png", SHEET_PNG},
        {"a.txt", SHEET_NONE},    {"a.md.bak", SHEET_NONE},       {".md", SHEET_NONE},
        {"dir/.png", SHEET_NONE}, {"md", SHEET_NONE},             {"", SHEET_NONE},
    };
    for (const Case& c : cases) EXPECT_EQ(SheetFormatFor(c.path), c.format) << c.path;
}

// ---- The sheet of a fixture folder --------------------------------------------

TEST_F(ExportTest, MarkdownOfTheFixtureIsTheExpectedPage)
{
    CopyFixture();
    ASSERT_EQ(ExportSheet("../sheet.md"), 0);
    EXPECT_EQ(ReadFile("../sheet.md"), ReadFile(kExpected.c_str()));
}

// Tags must nest, and only the page's own tags appear: data never opens one.
void ExpectWellFormedHtml(const std::string& html)
{
    // The complete list of tags the page may use. A new tag in the HTML export has to be added
    // here, or the check fails at its first use.
    static const char* const tags[] = {"html", "head", "meta", "title", "style", "body", "h1", "h2",
                                       "h3",   "p",    "b",    "table", "tr",    "th",   "td"};
    // The tags opened and not yet closed, innermost last.
    std::vector<std::string> open;
    // Starting at the html tag skips whatever precedes it, such as a doctype, which is not in the
    // list.
    size_t i = html.find("<html");
    ASSERT_NE(i, std::string::npos);
    while ((i = html.find('<', i)) != std::string::npos) {
        size_t end = html.find('>', i);
        ASSERT_NE(end, std::string::npos);
        std::string tag = html.substr(i + 1, end - i - 1);
        bool closing = !tag.empty() && tag[0] == '/';
        if (closing) tag = tag.substr(1);
        // Attributes are cut off at the first space: for <td class="n"> the name is "td". With no
        // space, find gives npos and substr keeps the whole tag.
        std::string name = tag.substr(0, tag.find(' '));
        bool known = false;
        for (const char* t : tags) known = known || name == t;
        ASSERT_TRUE(known) << "<" << tag << "> at " << i;
        if (name == "style") {  // the style sheet holds no tag
            i = html.find("</style>", end);
            ASSERT_NE(i, std::string::npos);
            // Steps over the 8 characters of "</style>". The style element is handled whole here,
            // so it is not pushed on the stack and its CSS skips the text checks below.
            i += 8;
            continue;
        }
        // meta has no closing tag, so pushing it would leave the stack unbalanced. The text after
        // it is still checked.
        if (name == "meta") {
        } else if (closing) {
            // Has to come before back(), which is undefined on an empty vector.
            ASSERT_FALSE(open.empty()) << "</" << name << "> at " << i;
            ASSERT_EQ(open.back(), name) << "at " << i;
            open.pop_back();
        } else {
            open.push_back(name);
        }
        // Text up to the next tag: every '&' starts one of the escapes.
        size_t next = html.find('<', end);
        // After the last tag there is no next '<', and the text runs to the end of the page.
        std::string text = html.substr(end + 1, next == std::string::npos ? std::string::npos : next - end - 1);
        for (size_t a = text.find('&'); a != std::string::npos; a = text.find('&', a + 1)) {
            bool entity = false;
            for (const char* e : {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"})
                entity = entity || text.compare(a, strlen(e), e) == 0;
            EXPECT_TRUE(entity) << text;
        }
        EXPECT_EQ(text.find('>'), std::string::npos) << text;
        // The search goes on from this tag's '>', so the next find lands on the following tag.
        i = end;
    }
    EXPECT_TRUE(open.empty());
}

TEST_F(ExportTest, HtmlHoldsEveryValueAndNoMarkupFromTheData)
{
    CopyFixture();
    ASSERT_EQ(ExportSheet("../sheet.html"), 0);
    std::string html = ReadFile("../sheet.html");
    ExpectWellFormedHtml(html);
    // The load left its state behind: every number as the Stats page formats it.
    for (int r = 0; r < STAT_ROWS; r++) {
        // ExportSheet ran in this process, so the global arrays still hold what it loaded from the
        // fixture.
        StatRow row = StatRowAt(r, stats, enhancedStats, gearStats);
        for (int v : {row.base, row.enhanced, row.gear}) {
            char text[STAT_VALUE_CAP];
            FormatStatValue(text, v, row.unit);
            // This shows that the formatted value stands in some number cell, not that it stands
            // in its own row.
            EXPECT_NE(html.find(std::string("<td class=\"n\">") + text + "</td>"), std::string::npos) << text;
        }
    }
    EXPECT_EQ(stats[0], 250);                        // the fixture's, not the defaults
    for (int i = 0; i < ATTRIBUTE_COUNT; i++)
        EXPECT_NE(html.find(std::string("<td>") + attributes_names[i] + "</td><td class=\"n\">" +
                            std::to_string(attributes[i]) + "</td>"),
                  std::string::npos);
    // The fixture's names holding markup show as written.
    for (const char* escaped : {"<h1>Orrika &lt;b&gt;|*x*</h1>", "Iron &lt;Helm&gt; | *of* Dawn",
                                "Bors &lt;i&gt;Elder&lt;/i&gt; &amp; &quot;Wood&quot;", "Rats in the &lt;cellar&gt;",
                                "Tab\xe2\x90\x89here\xe2\x90\x81 caf\xc3\xa9"})
        EXPECT_NE(html.find(escaped), std::string::npos) << escaped;
    // Self-contained: nothing fetched, nothing run.
    for (const char* outside : {"<script", "src=", "href=", "url(", "@import"})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    EXPECT_NE(html.find("@media print"), std::string::npos);
}

TEST_F(ExportTest, PictureStartsWithTheStatsCanvasAndHoldsFivePages)
{
    CopyFixture();
    Start();
    Frame(2);
    // Four bytes per pixel. This local buffer hides the global stats array for the rest of the
    // test.
    std::vector<unsigned char> stats(CANVAS_W * CANVAS_H * 4);
    int w = 0, h = 0;
    ASSERT_TRUE(HeadlessReadPixels(ShellCanvas(), stats.data(), (int)stats.size(), &w, &h));
    std::vector<unsigned char> sheet((size_t)SHEET_PICTURE_W * SHEET_PICTURE_H * 4);
    ASSERT_TRUE(DrawSheetPicture(sheet.data()));
    EXPECT_EQ(memcmp(sheet.data(), stats.data(), stats.size()), 0);
    // Each later page is its tab's canvas below the header.
    const size_t row = (size_t)CANVAS_W * 4, pageRows = SHEET_PAGE_BOTTOM - SHEET_PAGE_TOP;
    // The order is that of the pages in the picture, because the index k below selects the page to
    // compare.
    const int tabs[] = {TAB_ATTRIBUTES, TAB_SKILLS, TAB_GEAR, TAB_REGISTER};
    for (int k = 0; k < 4; k++) {
        SelectTab(tabs[k]);
        Frame(2);
        ASSERT_TRUE(HeadlessReadPixels(ShellCanvas(), stats.data(), (int)stats.size(), &w, &h));
        // Page k starts CANVAS_H + k * pageRows rows down the picture. It is compared with the
        // canvas from SHEET_PAGE_TOP on, so the header appears once, in the first page.
        EXPECT_EQ(memcmp(sheet.data() + (CANVAS_H + k * pageRows) * row, stats.data() + SHEET_PAGE_TOP * row,
                         pageRows * row),
                  0)
            << "page " << k + 2;
    }
    EXPECT_EQ(activeTab, TAB_REGISTER);
    EXPECT_EQ(SHEET_PICTURE_H, CANVAS_H + 4 * (int)pageRows);

    ASSERT_TRUE(WriteSheetPicture("../sheet.png"));
    std::string png = ReadFile("../sheet.png");
    // A PNG opens with an 8-byte signature, then the IHDR chunk's length and type (4 bytes each),
    // its width at offset 16 and its height at 20. The last byte read is therefore number 23.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    // PNG stores numbers with the high byte first: 00 00 05 00 is 5 * 256 = 1280. The casts to
    // unsigned char keep bytes from 0x80 up from turning negative before the shift.
    auto be32 = [&](size_t at) {
        return (unsigned)(unsigned char)png[at] << 24 | (unsigned)(unsigned char)png[at + 1] << 16 |
               (unsigned)(unsigned char)png[at + 2] << 8 | (unsigned)(unsigned char)png[at + 3];
    };
    EXPECT_EQ(be32(16), (unsigned)SHEET_PICTURE_W);
    EXPECT_EQ(be32(20), (unsigned)SHEET_PICTURE_H);
}

// ---- Read-only: not a byte, not an mtime --------------------------------------

TEST_F(ExportTest, ExportChangesNothingInTheFolder)
{
    CopyFixture();
    // A state a start would tidy: a stale writer temporary and list files to sort.
    WriteFile("saves/stats.txt.Ab12Cd.tmp", "left by a killed run");
    // Unsorted and with a duplicate, so a load that tidied the list and saved it would change the
    // bytes.
    WriteFile("data/first_names.txt", "zed\nAnna\nzed\n");
    // Old mtimes, so that any rewrite would show even within the same second.
    ASSERT_EQ(system("find . -exec touch -h -d '2020-01-02 03:04:05' {} +"), 0);
    // Taken after the last setup step, since each write or touch before it changes an mtime.
    Snapshot before = Take(".");
    for (const char* file : {"../sheet.md", "../sheet.html", "../sheet.png"}) {
        EXPECT_EQ(Run(std::string("--export ") + file), 0) << err;
        EXPECT_EQ(err, "");
        // The sheets go to the parent folder and the captured output to /tmp, so neither disturbs
        // this comparison.
        EXPECT_EQ(Take("."), before) << file;
        EXPECT_TRUE(Exists(file));
    }
    EXPECT_EQ(ReadFile("../sheet.md"), ReadFile(kExpected.c_str()));
}

TEST_F(ExportTest, MissingFolderExportsTheFirstStartsDefaultsAndMakesNothing)
{
    // Holds a single entry, the folder itself, whose mtime would reveal even a file created and
    // removed again.
    Snapshot before = Take(".");                     // the working folder is empty
    for (const char* file : {"../sheet.md", "../sheet.png"}) {
        EXPECT_EQ(Run(std::string("--export ") + file), 0) << err;
        EXPECT_EQ(Take("."), before) << file;        // no folder, no file
    }
    std::string md = ReadFile("../sheet.md");
    for (const char* part : {"# ORRIKA\n", "| 4 | 1673 / 0 | 1650 |", "| Air Dash | ",
                             "**Name:** K\\_Rune", "| The Road to Cindergate | 0 / 5 completed |",
                             "| The Nine-Bell Oath | 0 / ", "Not in a guild.", "### The Tithe That"})
        EXPECT_NE(md.find(part), std::string::npos) << part;
}

// Damaged and hostile files: what the loaders keep, escaped, and nothing written.
TEST_F(ExportTest, HostileFilesExportWhatTheLoadersKeep)
{
    CopyFixture();
    std::string garbage;
    // 7919 is odd, so the products modulo 256 run through all 256 byte values, NUL included,
    // before repeating: 0, 239, 222 and so on. The largest product, 199999 * 7919, still fits in a
    // 32-bit int.
    for (int i = 0; i < 200000; i++) garbage += (char)((i * 7919) % 256);
    WriteFile("saves/quest_save.txt", garbage);
    WriteFile("saves/character_name.txt", "<script>\x01|*</script>\n");
    WriteFile("saves/register.txt", "name=" + std::string(47, 'W') + "\n");
    // The name is far longer than the loader keeps and the leader's number is out of range. The
    // last check of this test expects 47 characters of the name and "You" as the leader.
    WriteFile("saves/guild_save.txt", "JOINED 0\nGUILD\nname=" + std::string(2000, '<') + "\nleader=99999\n---\n");
    std::string chains = "# Morvanth Chain Quests\n";        // more than the register holds: a start
    for (int c = 0; c < 40; c++) chains += "CHAIN\nname=c" + std::to_string(c) + "\nNODE\nname=s\n---\nENDCHAIN\n";
    WriteFile("saves/chain_quests.txt", chains);    // would keep a .full copy of it
    ASSERT_EQ(rename("saves/gear_save.txt", "saves/gear_dir"), 0);
    ASSERT_EQ(mkdir("saves/gear_save.txt", 0755), 0);  // a folder where a file belongs
    // Reading this with a plain blocking open would hang, as nothing writes to it.
    ASSERT_EQ(mkfifo("saves/tree_quests.txt.fifo", 0644), 0);
    // symlink fails if the name already exists, so the fixture's file has to go first. The link's
    // target is resolved from saves/, where the link lies, hence no folder in it.
    unlink("saves/tree_quests.txt");
    ASSERT_EQ(symlink("tree_quests.txt.fifo", "saves/tree_quests.txt"), 0);
    ASSERT_EQ(system("find . -exec touch -h -d '2020-01-02 03:04:05' {} +"), 0);
    Snapshot before = Take(".");
    for (const char* file : {"../sheet.md", "../sheet.html", "../sheet.png"}) {
        EXPECT_EQ(Run(std::string("--export ") + file), 0) << err;
        EXPECT_EQ(Take("."), before) << file;
    }
    std::string html = ReadFile("../sheet.html");
    ExpectWellFormedHtml(html);
    // HTML leaves '|' and '*' as they are, while the Markdown check below expects both behind a
    // backslash.
    EXPECT_NE(html.find("<h1>&lt;script&gt;\xe2\x90\x81|*&lt;/script&gt;</h1>"), std::string::npos);
    EXPECT_NE(html.find("<b>Name:</b> " + std::string(47, 'W') + "</p>"), std::string::npos);
    std::string md = ReadFile("../sheet.md");
    EXPECT_NE(md.find("# \\<script\\>\xe2\x90\x81\\|\\*\\</script\\>\n"), std::string::npos);
    // The guild's name, cut by its loader, stays in its one table row.
    std::string lt;
    // Each of the 47 characters kept becomes two in Markdown, so the cut is made on the raw name
    // and not on the escaped one.
    for (int i = 0; i < 47; i++) lt += "\\<";
    // The line breaks at both ends prove that the row is complete on one line, with nothing before
    // or after it.
    EXPECT_NE(md.find("\n| " + lt + " | You  (K\\_Rune) | 1 / 50 |\n"), std::string::npos);
}

// The running program holds the folder's lock; an export only reads, so it
// neither needs the lock nor is turned away by it.
using ExportWhileRunningTest = ProgramTest;

TEST_F(ExportWhileRunningTest, ReadsTheFolderInUseAndLeavesItAsItIs)
{
    pid_t running = Launch("running.log");
    ASSERT_GT(running, 0);
    ASSERT_TRUE(WaitUntilStarted(running, 30));
    ASSERT_EQ(mkdir("out", 0755), 0);
    Snapshot before;
    // Only these four folders are watched. The log and out/ lie beside them and change during the
    // test.
    for (const char* folder : {"saves", "levels", "quests", "data"}) Walk(folder, &before);
    // Makes sure the lock file is there to be compared, so the test cannot pass on a folder
    // without one.
    ASSERT_TRUE(before.count("saves/morvanth.lock"));
    for (const char* file : {"out/sheet.md", "out/sheet.png"}) {
        // If an export waited for the lock, timeout would end it after 30 seconds with status 124,
        // and the test would fail instead of hanging.
        std::string cmd = std::string("timeout 30 '") + MORVANTH_BINARY + "' --export " + file + " >/dev/null 2>&1";
        int st = system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(st));
        EXPECT_EQ(WEXITSTATUS(st), 0) << file;
    }
    // rfind with position 0 looks only at the very start, so this means "begins with".
    EXPECT_EQ(ReadFile("out/sheet.md").rfind("# ORRIKA\n", 0), 0u);
    Snapshot after;
    for (const char* folder : {"saves", "levels", "quests", "data"}) Walk(folder, &after);
    EXPECT_EQ(after, before);
    int early = 0;
    // With WNOHANG, waitpid returns 0 while the child is still running. It would return the
    // process id if the program had ended.
    EXPECT_EQ(waitpid(running, &early, WNOHANG), 0) << "the program runs on";
    kill(running, SIGTERM);
    EXPECT_EQ(WaitFor(running, 20), 0);
}

// ---- The command line ---------------------------------------------------------

TEST_F(ExportTest, RefusalsNameTheProblemAndWriteNothing)
{
    CopyFixture();
    ASSERT_EQ(mkdir("../taken.md", 0755), 0);
    WriteFile("../old.html", "the previous sheet");
    struct Case { std::string args; int status; const char* says; };
    // Status 2 means the command line was wrong, and 1 means it was understood but the file could
    // not be written.
    const Case cases[] = {
        {"--export ../sheet.txt", 2, "--export FILE must end in .md, .html or .png"},
        {"--export ../sheet", 2, "--export FILE must end in .md, .html or .png"},
        {"--export", 2, "--export takes one argument"},
        {"--export ../a.md ../b.md", 2, "--export takes one argument"},
        {"--export ../no/such/folder/sheet.md", 1, "could not write ../no/such/folder/sheet.md: No such file"},
        {"--export ../no/such/folder/sheet.png", 1, "could not write ../no/such/folder/sheet.png: No such file"},
        {"--export ../taken.md", 1, "could not write ../taken.md: Is a directory"},
    };
    // Covers the parent folder, where the sheets would land, as well as the working folder inside
    // it.
    Snapshot before = Take("..");
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args), c.status) << c.args;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.args << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;   // one line
        EXPECT_EQ(Take(".."), before) << c.args;
    }
}

// A failing write leaves the previous file whole and no temporary beside it.
TEST_F(ExportTest, FailedWriteKeepsThePreviousFile)
{
    CopyFixture();
    WriteFile("../sheet.md", "previous");
    WriteFile("../sheet.png", "previous picture");
    // Faults are set inside this process, so the export has to be called directly; a program
    // started through Run would not see them.
    FileFaultSet(FAULT_WRITE, "sheet.md", ENOSPC);
    EXPECT_EQ(ExportSheet("../sheet.md"), 1);
    FileFaultClear();
    // The write fault stops the export while it produces the data. This one lets the data be
    // written and fails the last step, where the new file would take the old one's place.
    FileFaultSet(FAULT_RENAME, "sheet.png", EIO);
    EXPECT_EQ(ExportSheet("../sheet.png"), 1);
    FileFaultClear();
    EXPECT_EQ(ReadFile("../sheet.md"), "previous");
    EXPECT_EQ(ReadFile("../sheet.png"), "previous picture");
    DIR* d = opendir("..");
    ASSERT_NE(d, nullptr);
    while (struct dirent* e = readdir(d)) EXPECT_FALSE(IsWriterTempName(e->d_name)) << e->d_name;
    closedir(d);
}

// ---- F12 --------------------------------------------------------------------

TEST_F(ExportTest, F12SavesTheCanvasIntoScreenshots)
{
    Start();
    ResetNotif();  // start-up's save errors in a folder without saves/, which would go first
    Frame();
    Press(KEY_F12);
    const char* msg = NotifMessage();
    // 39 is the length of the fixed part: 18 for "Screenshot saved: " and 21 for
    // "screenshots/morvanth-".
    ASSERT_EQ(strncmp(msg, "Screenshot saved: screenshots/morvanth-", 39), 0) << msg;
    std::string path = msg + strlen("Screenshot saved: ");
    // morvanth-YYYYMMDD-HHMMSS.png
    ASSERT_EQ(path.size(), strlen("screenshots/morvanth-20270101-120000.png"));
    // The fixed part of the path takes positions 0 to 20. The date fills 21 to 28, the dash is at
    // 29 and the time fills 30 to 35.
    for (size_t i : {21u, 22u, 23u, 24u, 25u, 26u, 27u, 28u, 30u, 31u, 32u, 33u, 34u, 35u})
        EXPECT_TRUE(path[i] >= '0' && path[i] <= '9') << path;
    EXPECT_EQ(path[29], '-');
    std::string png = ReadFile(path.c_str());
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    // Reads only the low two bytes of the 4-byte width at offset 16, which is enough for sizes
    // below 65536. The height at 20 is read the same way.
    EXPECT_EQ((unsigned char)png[18] << 8 | (unsigned char)png[19], CANVAS_W);
    EXPECT_EQ((unsigned char)png[22] << 8 | (unsigned char)png[23], CANVAS_H);
    // The message is set by the key press, but its text can be found on screen only once another
    // frame has drawn it.
    Frame();
    EXPECT_NE(FindText(msg), nullptr);               // the toast names the file
}

TEST_F(ExportTest, F12WithoutItsFolderTellsTheError)
{
    // A file with the folder's name keeps the folder from being created.
    WriteFile("screenshots", "a file in the way");
    Start();
    Frame();
    Press(KEY_F12);
    // Only the 32 characters of the fixed text are compared, so the message may go on with a
    // reason.
    EXPECT_EQ(strncmp(NotifMessage(), "ERROR: Could not save screenshot", 32), 0) << NotifMessage();
    EXPECT_EQ(ReadFile("screenshots"), "a file in the way");
}

}  // namespace
