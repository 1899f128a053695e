// The character sheet on one page: Markdown, HTML (self-contained, printable)
// or a PNG of five pages; and F12's screenshot. Every number comes from the
// formatting function its page draws with.
#include "sheet_export.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <vector>
#include "headless.h"
#include "common.h"
#include "main.h"
#include "tab_stats.h"
#include "tab_classes.h"
#include "tab_abilities.h"
#include "tab_register.h"
#include "tab_gear.h"
#include "tab_guild.h"
#include "tab_quests.h"

// Writes the loaded character to a file in the form its path's ending asks for, or the current
// screen to a PNG. The text formats share one route: each section's function calls a few small
// emitters, which pick the Markdown or HTML markup and pass values through the escaper into one
// file writer, committed at the end. The picture route runs the program's own pages headless and
// stacks their pixel rows in one buffer. The command brackets loading with the read-only switch,
// so the order of its steps matters.
constexpr int SHEET_TEXT_CAP = 2048;                 // one escaped value (at most 6 bytes per input byte)
constexpr int SHEET_CELLS_MAX = 4;

// Compares the end of the path with each known ending, ignoring case. path must not be null.
// "out/Hero.MD" gives SHEET_MARKDOWN; another ending, or none, gives SHEET_NONE.
SheetFormat SheetFormatFor(const char* path)
{
    static const struct { const char* ending; SheetFormat format; } endings[] = {
        {".md", SHEET_MARKDOWN}, {".html", SHEET_HTML}, {".png", SHEET_PNG}};
    size_t n = strlen(path);
    const char* slash = strrchr(path, '/');
    // Length of the last path component only. For "x/.md" this is 3, no longer than the ending
    // itself, while the whole path has 5 characters and would pass the test below.
    size_t nameLen = slash ? strlen(slash + 1) : n;
    for (const auto& e : endings) {
        size_t k = strlen(e.ending);
        // A name that is only the ending ("x/.md") is no file of that kind.
        if (nameLen > k && TextEqualsCI(path + n - k, e.ending)) return e.format;
    }
    return SHEET_NONE;
}

// ---- Escaping ----

static int EncodeUTF8(int cp, char* out)
{
    // Writes one to four bytes by the size of cp and returns how many; no terminator is added, so
    // callers must use the count. U+00B7 takes the two-byte branch: 0xC0 | 2 and 0x80 | 0x37 give
    // C2 B7.
    if (cp < 0x80) {
        out[0] = (char)cp;
        return 1;
    }
    if (cp < 0x800) {
        out[0] = (char)(0xC0 | (cp >> 6));
        out[1] = (char)(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = (char)(0xE0 | (cp >> 12));
        out[1] = (char)(0x80 | ((cp >> 6) & 0x3F));
        out[2] = (char)(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = (char)(0xF0 | (cp >> 18));
    out[1] = (char)(0x80 | ((cp >> 12) & 0x3F));
    out[2] = (char)(0x80 | ((cp >> 6) & 0x3F));
    out[3] = (char)(0x80 | (cp & 0x3F));
    return 4;
}

// The text one code point becomes; at most 7 bytes.
static int EscapeCodepoint(int cp, SheetFormat format, char* out)
{
    // Controls are replaced before the format is looked at: a tab (9) becomes U+2409, and a line
    // break cannot split a table row. This also keeps 0 away from strchr below, which would match
    // the list's terminator.
    if (cp < 0x20) return EncodeUTF8(0x2400 + cp, out);   // U+2400.. pictures of C0 controls
    if (cp == 0x7F) return EncodeUTF8(0x2421, out);
    // The C1 controls have no pictures of their own, so they all become U+FFFD, the replacement
    // character.
    if (cp >= 0x80 && cp < 0xA0) return EncodeUTF8(0xFFFD, out);
    if (format == SHEET_HTML) {
        const char* entity = nullptr;
        switch (cp) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        case '\'': entity = "&#39;"; break;
        default: break;
        }
        if (entity) {
            size_t n = strlen(entity);
            memcpy(out, entity, n);
            return (int)n;
        }
    } else if (format == SHEET_MARKDOWN && cp < 0x80 && strchr("\\`*_[]<>|#~&!", cp)) {
        // The cp < 0x80 test comes before strchr because strchr narrows its argument to char:
        // U+017C would turn into 0x7C and be taken for a '|'. The backslash makes Markdown print
        // the character itself, so a '|' in a name does not start another cell.
        out[0] = '\\';
        out[1] = (char)cp;
        return 2;
    }
    return EncodeUTF8(cp, out);
}

void EscapeSheetText(const char* text, SheetFormat format, char* out, size_t cap)
{
    if (cap == 0) return;
    size_t len = 0;
    int used = 0;
    for (const char* p = text ? text : ""; *p; p += used) {
        int cp = GetCodepointNext(p, &used);
        // p advances by used, so a count of 0 would loop forever on the same byte.
        if (used <= 0) break;
        char unit[8];
        int n = EscapeCodepoint(cp, format, unit);
        // The >= keeps one byte for the terminator. With cap 2048 and a text of double quotes in
        // HTML, 341 units of 6 bytes fill 2046; the next would reach 2052 and is left out, so an
        // entity is never cut in half.
        if (len + (size_t)n >= cap) break;           // whole units only
        memcpy(out + len, unit, (size_t)n);
        len += (size_t)n;
    }
    out[len] = '\0';
}

// ---- The page, written as Markdown or HTML ----

struct Sheet {
    FileWriter w;
    SheetFormat format;
    bool numeric[SHEET_CELLS_MAX];                   // the open table's right-aligned columns
    int columns;
};

// Sends text to the file as it stands. Only markup and the program's own words may come this way;
// text from the character's files goes through Text, or its special characters would be read as
// markup.
static void Raw(Sheet* s, const char* text) { FileWriterWrite(&s->w, text, strlen(text)); }

static void Text(Sheet* s, const char* text)
{
    char escaped[SHEET_TEXT_CAP];
    EscapeSheetText(text, s->format, escaped, sizeof escaped);
    Raw(s, escaped);
}

static void Heading(Sheet* s, int level, const char* text)
{
    if (s->format == SHEET_MARKDOWN) {
        Raw(s, level == 1 ? "# " : (level == 2 ? "## " : "### "));
        Text(s, text);
        Raw(s, "\n\n");
        return;
    }
    FileWriterPrintf(&s->w, "<h%d>", level);
    Text(s, text);
    FileWriterPrintf(&s->w, "</h%d>\n", level);
}

// A line of plain words: caption (not escaped, the program's own) and value.
static void Line(Sheet* s, const char* caption, const char* value)
{
    Raw(s, s->format == SHEET_MARKDOWN ? "" : "<p>");
    if (caption) {
        Raw(s, s->format == SHEET_MARKDOWN ? "**" : "<b>");
        Raw(s, caption);
        Raw(s, s->format == SHEET_MARKDOWN ? ":** " : ":</b> ");
    }
    Text(s, value);
    Raw(s, s->format == SHEET_MARKDOWN ? "\n\n" : "</p>\n");
}

// Opens a table and remembers its shape for the Row calls that follow; TableEnd must close it
// before other content is written. heads needs at least as many entries as columns, and a null
// numeric leaves all columns left-aligned.
static void TableBegin(Sheet* s, int columns, const char* const* heads, const bool* numeric)
{
    s->columns = columns < SHEET_CELLS_MAX ? columns : SHEET_CELLS_MAX;
    for (int c = 0; c < s->columns; c++) s->numeric[c] = numeric && numeric[c];
    if (s->format == SHEET_MARKDOWN) {
        for (int c = 0; c < s->columns; c++) {
            Raw(s, "| ");
            Text(s, heads[c]);
            Raw(s, " ");
        }
        Raw(s, "|\n");
        // Markdown recognises a table by this delimiter row directly under the heads, and the
        // colon right-aligns a column. Two columns with the second numeric give "|---|---:|".
        for (int c = 0; c < s->columns; c++) Raw(s, s->numeric[c] ? "|---:" : "|---");
        Raw(s, "|\n");
        return;
    }
    Raw(s, "<table>\n<tr>");
    for (int c = 0; c < s->columns; c++) {
        Raw(s, s->numeric[c] ? "<th class=\"n\">" : "<th>");
        Text(s, heads[c]);
        Raw(s, "</th>");
    }
    Raw(s, "</tr>\n");
}

// Reads s->columns entries from cells, so an array shorter than the open table would be read past
// its end. The cells are written at once, which lets callers reuse their text buffers for the next
// row.
static void Row(Sheet* s, const char* const* cells)
{
    Raw(s, s->format == SHEET_MARKDOWN ? "" : "<tr>");
    for (int c = 0; c < s->columns; c++) {
        if (s->format == SHEET_MARKDOWN) {
            Raw(s, "| ");
            Text(s, cells[c]);
            Raw(s, " ");
        } else {
            Raw(s, s->numeric[c] ? "<td class=\"n\">" : "<td>");
            Text(s, cells[c]);
            Raw(s, "</td>");
        }
    }
    Raw(s, s->format == SHEET_MARKDOWN ? "|\n" : "</tr>\n");
}

// The empty line ends the table in Markdown; without it a paragraph written next would be taken as
// another row.
static void TableEnd(Sheet* s) { Raw(s, s->format == SHEET_MARKDOWN ? "\n" : "</table>\n"); }

// Fits only tables opened with two columns, since Row takes its count from the sheet and not from
// this array.
static void Row2(Sheet* s, const char* a, const char* b)
{
    const char* cells[] = {a, b};
    Row(s, cells);
}

// ---- HTML frame: the program's palette, printable ----

static void Hex(char* out, Color c) { snprintf(out, 8, "#%02x%02x%02x", c.r, c.g, c.b); }

static void HtmlBegin(Sheet* s, const char* title)
{
    char bg[8], panel[8], panel2[8], border[8], text[8], muted[8], gold[8], goldL[8];
    Hex(bg, C_HEADER);
    Hex(panel, C_PANEL);
    Hex(panel2, C_PANEL3);
    Hex(border, C_BORDER);
    Hex(text, C_TEXT);
    Hex(muted, C_MUTED);
    Hex(gold, C_GOLD);
    Hex(goldL, C_GOLD_L);
    Raw(s, "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
    Text(s, title);
    Raw(s, " \xe2\x80\x94 Morvanth character sheet</title>\n<style>\n");
    // The arguments fill the %s places in reading order, so a rule that is added, moved or removed
    // needs the same change in the argument list; "100%%" prints one percent sign. Class n is the
    // one TableBegin and Row put on numeric cells.
    FileWriterPrintf(&s->w,
                     "body{background:%s;color:%s;font-family:\"Liberation Sans\",Arial,sans-serif;"
                     "max-width:860px;margin:24px auto;padding:0 16px}\n"
                     "h1{color:%s;border-left:4px solid %s;padding-left:12px;margin-bottom:4px}\n"
                     "h2{color:%s;border-bottom:1px solid %s;padding-bottom:4px;margin-top:28px}\n"
                     "h3{color:%s;margin-bottom:4px}\n"
                     "p{margin:6px 0}b{color:%s}\n"
                     "table{border-collapse:collapse;table-layout:fixed;width:100%%;margin:8px 0}\n"
                     "th,td{border:1px solid %s;padding:4px 8px;text-align:left;"
                     "overflow-wrap:anywhere;word-break:break-word}\n"
                     "th{background:%s;color:%s}td{background:%s}tr:nth-child(odd) td{background:%s}\n"
                     ".n{text-align:right}\n"
                     "@media print{body{background:#fff;color:#000;margin:0;max-width:none}"
                     "h1,h2,h3,b,th{color:#000}h1{border-color:#000}h2{border-color:#999}"
                     "th{background:#ddd}td,tr:nth-child(odd) td{background:#fff}th,td{border-color:#999}"
                     "tr{break-inside:avoid}}\n",
                     bg, text, goldL, gold, gold, border, goldL, muted, border, panel2, goldL, panel, bg);
    Raw(s, "</style>\n</head>\n<body>\n");
}

// ---- Content ----

static void WriteHeader(Sheet* s)
{
    Heading(s, 1, character_name);
    const char* reg = RegisterPlayerName();
    char quoted[REGISTER_NAME_CAP + 8];
    snprintf(quoted, sizeof quoted, "\"%s\"", reg ? reg : "");
    Line(s, nullptr, quoted);
    HeaderText h;
    // Filled before heads is built, because the XP column's caption comes from it as well as the
    // three values.
    HeaderTexts(&h);
    const char* heads[] = {"LEVEL", h.xpLabel, "CP"};
    static const bool numeric[] = {true, true, true};
    TableBegin(s, 3, heads, numeric);
    const char* cells[] = {h.level, h.xp, h.cp};
    Row(s, cells);
    TableEnd(s);
}

static void WriteStats(Sheet* s)
{
    Heading(s, 2, "Stats");
    static const char* const heads[] = {"STATS", "BASE", "ENHANCED", "GEAR"};
    static const bool numeric[] = {false, true, true, true};
    TableBegin(s, 4, heads, numeric);
    for (int r = 0; r < STAT_ROWS; r++) {
        StatRow row = StatRowAt(r, stats, enhancedStats, gearStats);
        char b[STAT_VALUE_CAP], e[STAT_VALUE_CAP], g[STAT_VALUE_CAP];
        FormatStatValue(b, row.base, row.unit);
        FormatStatValue(e, row.enhanced, row.unit);
        FormatStatValue(g, row.gear, row.unit);
        const char* cells[] = {row.label, b, e, g};
        Row(s, cells);
    }
    TableEnd(s);
}

static void WriteValues(Sheet* s, const char* title, const char* head, const char* const* names,
                        const int* values, int count)
{
    Heading(s, 2, title);
    const char* heads[] = {head, "Value"};
    static const bool numeric[] = {false, true};
    TableBegin(s, 2, heads, numeric);
    for (int i = 0; i < count; i++) {
        char v[16];
        FormatSheetNumber(v, sizeof v, values[i]);
        Row2(s, names[i], v);
    }
    TableEnd(s);
}

static void WriteClasses(Sheet* s)
{
    Heading(s, 2, "Classes");
    int n = ClassListCount();
    if (n == 0) {
        Line(s, nullptr, "No classes.");
        return;
    }
    static const char* const heads[] = {"Class", "Level", "Allocated XP"};
    static const bool numeric[] = {false, true, true};
    TableBegin(s, 3, heads, numeric);
    for (int i = 0; i < n; i++) {
        ClassTexts t;
        if (!ClassTextsAt(i, &t)) continue;
        const char* cells[] = {t.name, t.level, t.xp};
        Row(s, cells);
    }
    TableEnd(s);
}

static void WriteAbilities(Sheet* s)
{
    Heading(s, 2, "Abilities");
    static const char* const heads[] = {"Ability", "Rank", "Kind"};
    static const bool numeric[] = {false, true, false};
    TableBegin(s, 3, heads, numeric);
    for (int i = 0; i < AbilityCount(); i++) {
        // Not null here, since i stays below AbilityCount(). Rows follow the list's own order,
        // with normal and ultimate abilities told apart by the last column.
        const Ability* a = AbilityGet(i);
        char rank[ABILITY_RANK_TEXT_CAP];
        AbilityRankText(a, rank);
        const char* cells[] = {a->name, rank, a->ult ? "ULTIMATE" : "NORMAL"};
        Row(s, cells);
    }
    TableEnd(s);
}

static void WriteRegister(Sheet* s)
{
    Heading(s, 2, "Register");
    const char* name = RegisterPlayerName();
    Line(s, "Name", name ? name : "");
    int level = RegisterLevel(skills);
    Line(s, "Rank", RegisterRankTitle(RegisterRankFor(level)));
    char v[16];
    FormatSheetNumber(v, sizeof v, level);
    Line(s, "Level", v);
    static const char* const heads[] = {"Registered skill", "Value"};
    static const bool numeric[] = {false, true};
    TableBegin(s, 2, heads, numeric);
    for (int slot = 0; slot < REGISTER_SLOTS; slot++) {
        // The index is checked before it is used on skills and skill_names, so a slot without a
        // valid skill gets no row.
        int k = RegisterSkillIndex(slot);
        if (k < 0 || k >= SKILL_COUNT) continue;
        FormatSheetNumber(v, sizeof v, skills[k]);
        Row2(s, skill_names[k], v);
    }
    TableEnd(s);
}

static void WriteGear(Sheet* s)
{
    Heading(s, 2, "Gear");
    static const char* const heads[] = {"Slot", "Item", "Modifiers"};
    int equipped = 0;
    char mods[MODS_SUMMARY_CAP];
    for (int slot = 0; slot < GEAR_SLOT_COUNT; slot++) {
        const GearItem* item = GearItemAt(GearEquippedAt(slot));
        if (!item) continue;
        // The table is opened by the first filled slot, so a character with nothing equipped gets
        // a sentence and no empty table. equipped also tells the code after the loop whether there
        // is a table to close.
        if (equipped++ == 0) TableBegin(s, 3, heads, nullptr);
        ModsSummary(item->modVal, item->modPct, mods);
        const char* cells[] = {gearSlots[slot].label, item->name, mods};
        Row(s, cells);
    }
    if (equipped > 0) TableEnd(s);
    else Line(s, nullptr, "Nothing equipped.");

    Heading(s, 3, "Active enhancements");
    static const char* const enhHeads[] = {"Enhancement", "Modifiers"};
    int active = 0;
    for (int i = 0; i < GearEnhCount(); i++) {
        const Enhancement* e = GearEnhAt(i);
        if (!e || !e->active) continue;
        if (active++ == 0) TableBegin(s, 2, enhHeads, nullptr);
        ModsSummary(e->modVal, e->modPct, mods);
        Row2(s, e->title, mods);
    }
    if (active > 0) TableEnd(s);
    else Line(s, nullptr, "No active enhancements.");
}

static void WriteGuild(Sheet* s)
{
    Heading(s, 2, "Guild");
    const Guild* g = GuildAt(GuildJoined());
    if (!g) {
        Line(s, nullptr, "Not in a guild.");
        return;
    }
    static const char* const heads[] = {"Guild", "Leader", "Members"};
    static const bool numeric[] = {false, false, true};
    TableBegin(s, 3, heads, numeric);
    char count[24];
    GuildMemberCountText(g, count, sizeof count);
    const char* cells[] = {g->name, GuildLeaderName(g), count};
    Row(s, cells);
    TableEnd(s);
}

static void WriteQuests(Sheet* s)
{
    Heading(s, 2, "Active quests");
    int active = 0;
    for (int i = 0; i < questCount; i++) {
        const Quest* q = &quests[i];
        if (q->done) continue;
        active++;
        Heading(s, 3, q->name);
        char line[128], level[16];
        // n is the length written so far, the place where the next piece starts. Level and
        // difficulty are optional: a story quest with neither, worth 2 CP and 300 XP, reads "Story
        // quest · 2 CP · 300 XP".
        int n = snprintf(line, sizeof line, "%s", q->type == 1 ? "Story quest" : "Quest");
        if (QuestLevelText(q, level, sizeof level))
            n += snprintf(line + n, sizeof line - (size_t)n, " \xc2\xb7 %s", level);
        if (q->gen) n += snprintf(line + n, sizeof line - (size_t)n, " \xc2\xb7 %s", DifficultyName(q->diff));
        snprintf(line + n, sizeof line - (size_t)n, " \xc2\xb7 %d CP \xc2\xb7 %d XP", q->cp, q->xp);
        Line(s, nullptr, line);
        int objs = ClampInt(q->objs, 0, QUEST_OBJECTIVES);
        if (objs == 0) continue;
        static const char* const heads[] = {"Objective", "Progress"};
        static const bool numeric[] = {false, true};
        TableBegin(s, 2, heads, numeric);
        for (int k = 0; k < objs; k++) {
            char text[OBJECTIVE_TEXT_CAP], progress[32];
            ObjectiveText(&q->objectives[k], text);
            ObjectiveProgressText(&q->objectives[k], progress, sizeof progress);
            Row2(s, text, progress);
        }
        TableEnd(s);
    }
    if (active == 0) Line(s, nullptr, "No active quests.");
}

static void WriteChainsAndTrees(Sheet* s)
{
    char progress[48];
    static const bool numeric[] = {false, true};
    Heading(s, 2, "Chain quests");
    if (chainCount == 0) Line(s, nullptr, "No chain quests.");
    else {
        static const char* const heads[] = {"Chain", "Progress"};
        TableBegin(s, 2, heads, numeric);
        for (int c = 0; c < chainCount; c++) {
            ChainProgressText(ChainDoneCount(&chains[c]), chains[c].nodeCount, progress, sizeof progress);
            Row2(s, chains[c].name, progress);
        }
        TableEnd(s);
    }
    Heading(s, 2, "Tree quests");
    if (treeCount == 0) Line(s, nullptr, "No tree quests.");
    else {
        static const char* const heads[] = {"Tree", "Progress"};
        TableBegin(s, 2, heads, numeric);
        for (int t = 0; t < treeCount; t++) {
            TreeProgressText(TreeDoneCount(&trees[t]), trees[t].nodeCount, progress, sizeof progress);
            Row2(s, trees[t].name, progress);
        }
        TableEnd(s);
    }
}

bool WriteSheetText(const char* path, SheetFormat format)
{
    // Other formats are refused before the file is opened, so nothing at path is touched; errno
    // gives ExportSheet a reason to print.
    if (format != SHEET_MARKDOWN && format != SHEET_HTML) {
        errno = EINVAL;
        return false;
    }
    static Sheet s;                                  // the writer's buffer is large for a stack
    // The static sheet keeps values from an earlier call, so format and column count are set anew
    // each time. It also means that two calls must not overlap.
    s.format = format;
    s.columns = 0;
    if (!FileWriterOpen(&s.w, path)) return false;
    if (format == SHEET_HTML) HtmlBegin(&s, character_name);
    WriteHeader(&s);
    WriteStats(&s);
    WriteValues(&s, "Attributes", "Attribute", attributes_names, attributes, ATTRIBUTE_COUNT);
    WriteValues(&s, "Skills", "Skill", skill_names, skills, SKILL_COUNT);
    WriteClasses(&s);
    WriteAbilities(&s);
    WriteRegister(&s);
    WriteGear(&s);
    WriteGuild(&s);
    WriteQuests(&s);
    WriteChainsAndTrees(&s);
    if (format == SHEET_HTML) Raw(&s, "</body>\n</html>\n");
    // Success is decided here: the sections write without looking at the result of each write.
    return FileWriterCommit(&s.w);
}

// ---- Pictures ----

struct Picture {
    // Borrowed pixels, four bytes each, top row first. The buffer must outlive the write that uses
    // it, and EncodePicture gets the struct back through its ctx pointer.
    const unsigned char* rgba;
    int width, height;
};

static bool EncodePicture(const char* tmpPath, void* ctx)
{
    const Picture* p = (const Picture*)ctx;
    return WritePNG(tmpPath, p->rgba, p->width, p->height);
}

bool DrawSheetPicture(unsigned char* rgba)
{
    static const int pages[SHEET_PICTURE_PAGES] = {TAB_STATS, TAB_ATTRIBUTES, TAB_SKILLS, TAB_GEAR, TAB_REGISTER};
    // Rows are copied whole between two buffers of the same width, and SHEET_PICTURE_H has the
    // first page's 600 written as a number, so a change of canvas size must stop the build here.
    static_assert(SHEET_PICTURE_W == CANVAS_W && CANVAS_H == 600, "pages are whole canvas rows");
    const size_t rowBytes = (size_t)CANVAS_W * 4;
    std::vector<unsigned char> frame(rowBytes * CANVAS_H);
    ResetNotif();                                    // a load's level-up toast is no part of the sheet
    // Drawing the pages writes no file, whatever a frame might try.
    bool readOnly = FilesReadOnly();
    // The earlier setting is put back at the end, even after a failed page, because the caller may
    // already have it on.
    FilesSetReadOnly(true);
    bool drawn = true;
    int at = 0;
    for (int k = 0; k < SHEET_PICTURE_PAGES && drawn; k++) {
        SelectTab(pages[k]);
        ShellFrame();
        ShellFrame();
        int w = 0, h = 0;
        // The pixels read are those of the second frame after the tab change. A canvas of another
        // size counts as a failure, as its rows would not match the copy below.
        drawn = HeadlessReadPixels(ShellCanvas(), frame.data(), (int)frame.size(), &w, &h) && w == CANVAS_W &&
                h == CANVAS_H;
        // The first page gives all 600 rows, header included; the later ones 572 - 108 = 464 each.
        // So at runs 0, 600, 1064, 1528, 1992 and ends at 2456, which is SHEET_PICTURE_H.
        int from = k == 0 ? 0 : SHEET_PAGE_TOP, rows = k == 0 ? CANVAS_H : SHEET_PAGE_BOTTOM - SHEET_PAGE_TOP;
        if (drawn) memcpy(rgba + (size_t)at * rowBytes, frame.data() + (size_t)from * rowBytes, (size_t)rows * rowBytes);
        at += rows;
    }
    SelectTab(TAB_STATS);
    FilesSetReadOnly(readOnly);
    return drawn;
}

bool WriteSheetPicture(const char* path)
{
    std::vector<unsigned char> image((size_t)SHEET_PICTURE_W * SHEET_PICTURE_H * 4);
    if (!DrawSheetPicture(image.data())) {
        errno = EIO;
        return false;
    }
    Picture picture = {image.data(), SHEET_PICTURE_W, SHEET_PICTURE_H};
    return WriteFileThrough(path, EncodePicture, &picture);
}

// ---- The command ----

int ExportSheet(const char* path)
{
    SheetFormat format = SheetFormatFor(path);
    if (format == SHEET_NONE) {
        fprintf(stderr, "morvanth: --export FILE must end in .md, .html or .png (not '%s')\n", path);
        return 2;
    }
    // Everything up to the export's own file is read-only: a refused seed or
    // save keeps what the loader holds, which is what a start would show.
    FilesSetReadOnly(true);
    SetTraceLogLevel(LOG_WARNING);                   // the sheet is the output; only problems are told
    if (format == SHEET_PNG) {
        // Only the picture needs something to draw on; Markdown and HTML are written from the
        // loaded values alone. Headless mode is switched on before the window call, as the command
        // is to show no window.
        HeadlessEnable(1.0f / 60.0f);
        ShellOpenWindow();
    }
    ShellLoadFiles();
    // The export's own file is the one write.
    FilesSetReadOnly(false);
    bool ok = format == SHEET_PNG ? WriteSheetPicture(path) : WriteSheetText(path, format);
    // Taken before ShellCloseWindow, whose own calls may change errno.
    int err = ok ? 0 : errno;
    if (format == SHEET_PNG) ShellCloseWindow();
    if (!ok) {
        // A zero errno would print as success, so EIO stands in.
        fprintf(stderr, "morvanth: could not write %s: %s\n", path, strerror(err ? err : EIO));
        return 1;
    }
    return 0;
}

// ---- F12 ----

static bool EncodeWindow(const char* tmpPath, void*) { return SaveWindowPNG(tmpPath); }

void SaveScreenshot(RenderTexture2D canvas)
{
    static unsigned char pixels[CANVAS_W * CANVAS_H * 4];   // no heap in the frame loop
    char path[64], msg[NOTIF_CAP];
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // With a four-digit year the path takes 40 of the 64 bytes. Names are exact to the second, so
    // two pictures within one second share a name.
    strftime(path, sizeof path, "screenshots/morvanth-%Y%m%d-%H%M%S.png", &local);
    int w = 0, h = 0;
    bool ok = true;
    // Cleared so that a value from earlier code is not reported as the cause; the message falls
    // back on EIO when it is still 0.
    errno = 0;
    if (mkdir("screenshots", 0755) != 0 && errno != EEXIST) ok = false;
    if (ok && !HeadlessActive()) {
        // A window: what the user sees, at the window's own size.
        ok = WriteFileThrough(path, EncodeWindow, nullptr);
    } else if (ok) {
        if (!HeadlessReadPixels(canvas, pixels, (int)sizeof pixels, &w, &h)) {
            errno = EIO;
            ok = false;
        }
        Picture picture = {pixels, w, h};
        if (ok) ok = WriteFileThrough(path, EncodePicture, &picture);
    }
    if (ok) snprintf(msg, sizeof msg, "Screenshot saved: %s", path);
    else snprintf(msg, sizeof msg, "ERROR: Could not save screenshot %s: %s", path, strerror(errno ? errno : EIO));
    ShowNotif(msg);
}
