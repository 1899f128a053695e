// Where the Gear and Enhancements screens put things, in canvas pixels from the
// tab origin (200, 122), and that long names and summaries stay clear of the
// buttons beside them. Each view is also a picture to look at
// (scripts/pictures.sh).
#include <stdlib.h>
#include <string.h>
#include <string>
#include "test_support.h"
#include "common.h"
#include "main.h"
#include "tab_gear.h"
#include "tab_gear_ui.h"

namespace {

const char* const kFile = "saves/gear_save.txt";
const std::string kHeader = "# Morvanth Gear & Enhancements\n\n";
// Views are measured from this origin. The equip picker and the filter dialog are checked in plain
// canvas coordinates instead, such as (170, 70), and so is the y of the buttons at the foot of
// both forms, 526.
constexpr float X = 200, Y = 122;

// `mods` must be whole lines that end in a newline, because the closing "---" follows directly. An
// item's place in the file, counted from 0, is the number an EQUIP line uses: "EQUIP 16 1" puts
// the second item into slot 16.
std::string Item(const std::string& name, int type, int owned, const std::string& mods = "")
{
    return "ITEM\nname=" + name + "\ntype=" + std::to_string(type) + "\nowned=" + std::to_string(owned) + "\n" +
           mods + "---\n";
}

std::string Enh(const std::string& title, int active, const std::string& mods = "")
{
    return "ENH\ntitle=" + title + "\nactive=" + std::to_string(active) + "\n" + mods + "---\n";
}

// One modifier on every stat: a summary far wider than any row.
std::string AllMods(int value)
{
    std::string m;
    // The fields are stat, amount and a percent flag. With the flag at 0 the amount is absolute,
    // so "mod=0 25 0" reads "+25 HP" in a summary, while "mod=0 10 1" would be 10 percent.
    for (int s = 0; s < STAT_COUNT; s++) m += "mod=" + std::to_string(s) + " " + std::to_string(value) + " 0\n";
    return m;
}

// Allows for positions that are not whole pixels: 10.4 counts as 10, but 10.5 does not.
bool Near(float a, float b) { return a > b - 0.5f && a < b + 0.5f; }

// A test writes a save file, starts the shell on it, clicks its way to a view and compares the
// draw records with the expected places. The finders read those records only, so a frame must be
// drawn after a change before its result can be checked.
class GearLayoutTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The views keep their state in globals that outlast a test. Without these resets a test
        // could open on the view, filter or half-filled form that the previous one left behind.
        gear_view = enh_view = 0;
        gearCat = 0;
        pickSlot = -1;
        dbSearch[0] = '\0';
        dbSearchFocus = dbFilterOpen = false;
        dbCatFilter = dbTypeFilter = -1;
        dbSortMode = 0;
        tbItemName = TextBox{};
        tbEnhTitle = TextBox{};
    }
    // The save file must be there before Start, so that the program comes up with the records
    // under test. `file` holds only records; the header line is put in front here.
    void Open(int tab, const std::string& file)
    {
        WriteFile(kFile, kHeader + file);
        Start();
        SelectTab(tab);
        MouseTo(5, 595);                             // nothing hovered
        Frame();
    }
    void Shot(const char* name) { Picture(name); }
    // The nth copy of a text drawn at (x, y) with that size.
    void ExpectText(const char* text, float x, float y, int size, int nth = 0) const
    {
        // nth counts from 0, so 1 asks for the second copy, as when a dialog repeats a name that
        // the view beneath it also shows.
        const DrawRecord* r = FindText(text, nth);
        ASSERT_NE(r, nullptr) << text;
        EXPECT_TRUE(Near(r->rect.x, x) && Near(r->rect.y, y) && r->fontSize == size)
            << text << " at " << r->rect.x << "," << r->rect.y << " size " << r->fontSize;
    }
    // A text centred horizontally in [left, left + width).
    void ExpectCentred(const char* text, float left, float width) const
    {
        const DrawRecord* r = FindText(text);
        ASSERT_NE(r, nullptr) << text;
        // Works from the drawn width, so the expected place need not be known for the font in use.
        // The one pixel of tolerance leaves room for rounding when the spare width is odd.
        float mid = r->rect.x + r->rect.width / 2.0f;
        EXPECT_NEAR(mid, left + width / 2.0f, 1.0f) << text;
    }
    // A filled rounded rectangle (button, row, chip, panel) exactly there.
    bool HasBox(float x, float y, float w, float h, int kind = DRAW_ROUNDED) const
    {
        // Looks for one matching record anywhere in the frame and ignores its colour, so it proves
        // that a box is there but not how it is filled.
        const DrawRecord* r = HeadlessDrawRecords();
        for (int i = 0; i < HeadlessDrawCount(); i++)
            if (r[i].kind == kind && Near(r[i].rect.x, x) && Near(r[i].rect.y, y) &&
                Near(r[i].rect.width, w) && Near(r[i].rect.height, h))
                return true;
        return false;
    }
    float RightOf(const char* text) const
    {
        const DrawRecord* r = FindText(text);
        // The huge value makes a missing text fail the comparisons made with it in these tests,
        // whether its right edge should lie before a limit, before another text or close to a
        // number.
        return r ? r->rect.x + r->rect.width : 1e9f;
    }
    // The last text drawn at (x, y): what a cut name or summary turned into.
    const DrawRecord* TextAt(float x, float y) const
    {
        // The last match wins because later records are drawn on top: with a dialog open, its text
        // is found rather than one beneath it at the same place. The result is null when nothing
        // was drawn there.
        const DrawRecord* found = nullptr;
        const DrawRecord* r = HeadlessDrawRecords();
        for (int i = 0; i < HeadlessDrawCount(); i++)
            if (r[i].kind == DRAW_TEXT && Near(r[i].rect.x, x) && Near(r[i].rect.y, y)) found = &r[i];
        return found;
    }
};

TEST_F(GearLayoutTest, SlotBoard)
{
    Open(TAB_GEAR, Enh("Plain", 0) + Item("Emberforged Helm", 0, 1) + Item("Oathblade", 11, 1) +
                       "EQUIP 0 0\nEQUIP 16 1\n");
    ExpectText("GEAR", X, Y, 22);
    EXPECT_TRUE(HasBox(X + 344, Y - 2, 108, 26));   // "You Own (2)"
    ExpectCentred("You Own (2)", X + 344, 108);
    EXPECT_TRUE(HasBox(X + 460, Y - 2, 92, 26));
    EXPECT_TRUE(HasBox(X + 560, Y - 2, 112, 26));
    // The buttons are 162 wide with 8 between them. The fourth starts at 510 and ends at 672,
    // flush with the rows below.
    for (int i = 0; i < GEAR_CAT_COUNT; i++) EXPECT_TRUE(HasBox(X + 170 * i, Y + 40, 162, 30)) << i;
    EXPECT_EQ(FindText("Armor")->rect.y, Y + 48);
    // Rows 36 apart from y + 82: label, item or "- empty -", Swap/Select, close box.
    EXPECT_TRUE(HasBox(X, Y + 82, 672, 30));
    ExpectText("Helmet", X + 14, Y + 82 + 8, 14);
    ExpectText("Emberforged Helm", X + 190, Y + 82 + 8, 14);
    EXPECT_TRUE(HasBox(X + 556, Y + 82 + 4, 74, 22));
    EXPECT_TRUE(HasBox(X + 640, Y + 82 + 4, 22, 22));
    ExpectText("Boots", X + 14, Y + 82 + 3 * 36 + 8, 14);
    // The armor board runs from Helmet in row 0 to Boots in row 3, and only the helmet is filled.
    EXPECT_EQ(CountText("- empty -"), 3);
    EXPECT_EQ(FindText("- empty -")->rect.y, Y + 82 + 36 + 9);
    Shot("01_board_armor");

    // A category button is 162 by 30 and starts at Y + 40, so + 81 and Y + 55 hit its middle. The
    // same sums give the other category clicks.
    Click(X + 170 + 81, Y + 55);                     // Accessories: the pouches wait for a belt
    // Pouch 1 is row 7 of this category. The file equips no belt, so the slot is drawn muted and
    // offers no button.
    ExpectText("Pouch 1", X + 14, Y + 82 + 7 * 36 + 8, 14);
    ExpectText("requires Belt", X + 190, Y + 82 + 7 * 36 + 9, 13);
    EXPECT_EQ(FindText("Pouch 1")->color.r, C_MUTED.r);
    EXPECT_FALSE(HasBox(X + 556, Y + 82 + 7 * 36 + 4, 74, 22)) << "no Select on a locked slot";
    Shot("02_board_accessories");

    // A header pushes what follows down by 24, so the melee rows start at 82 + 24. Six of them, 36
    // apart, take 216, which puts the RANGED header at 82 + 24 + 216 and Bow one more header below
    // that.
    Click(X + 340 + 81, Y + 55);                     // Weapons: MELEE and RANGED headers of 24
    ExpectText("MELEE", X + 2, Y + 82 + 7, 12);
    ExpectText("Sword 1", X + 14, Y + 82 + 24 + 8, 14);
    ExpectText("Warhammer", X + 14, Y + 82 + 24 + 5 * 36 + 8, 14);
    ExpectText("RANGED", X + 2, Y + 82 + 24 + 6 * 36 + 7, 12);
    ExpectText("Bow", X + 14, Y + 82 + 48 + 6 * 36 + 8, 14);
    Shot("03_board_weapons");
}

TEST_F(GearLayoutTest, EquipPicker)
{
    Open(TAB_GEAR, Enh("Plain", 0) + Item("Oathblade", 11, 1, "mod=2 14 0\nmod=4 5 1\n") +
                       Item("Second Oathblade", 11, 1, "mod=2 10 0\n") + "EQUIP 16 0\n");
    Click(X + 340 + 81, Y + 55);
    // The button starts at X + 556 and is 74 wide, so its middle is 556 + 37 = 593. The + 15 is
    // half the height of a row.
    Click(X + 593, Y + 82 + 24 + 15);                // Sword 1 "Swap"
    ASSERT_EQ(pickSlot, 16);
    Frame();
    EXPECT_TRUE(HasBox(170, 70, 560, 460));
    EXPECT_TRUE(HasBox(170, 70, 560, 46, DRAW_ROUNDED));   // the header strip, rounded like the frame
    ExpectText("Equip  -  Sword 1", 188, 83, 18);
    // Candidates 50 apart from 134, the current one first with its badge.
    EXPECT_TRUE(HasBox(188, 128, 524, 44));
    ExpectText("Oathblade", 202, 134, 15, 1);          // over the board's Sword 1 row
    // Copy 1 again, because the board under the picker has drawn its own "Oathblade" first. Only
    // the red channels are compared, here and in the other colour checks, so two colours must
    // differ there to be told apart.
    EXPECT_EQ(FindText("Oathblade", 1)->color.r, C_GOLD_L.r);
    EXPECT_NE(FindText("EQUIPPED"), nullptr);
    // The two percent signs differ: the first marks a percent amount, the second is the short
    // label of stat 4.
    ExpectText("+14 DMG   +5% %", 202, 154, 12);
    ExpectText("Second Oathblade", 202, 184, 15);
    EXPECT_TRUE(HasBox(194, 484, 160, 36));          // "Unequip"
    ExpectCentred("Unequip", 194, 160);
    EXPECT_TRUE(HasBox(546, 484, 160, 36));
    ExpectCentred("Close", 546, 160);
    Shot("05_picker_sword1");

    Press(KEY_ESCAPE);
    // One row below Sword 1. The sword worn there is not offered for this slot, so the spare one
    // moves up to the first place, y 134 instead of 184.
    Click(X + 593, Y + 82 + 24 + 36 + 15);           // Sword 2: the only other sword is listed
    ASSERT_EQ(pickSlot, 17);
    Frame();
    ExpectText("Second Oathblade", 202, 134, 15);
    EXPECT_EQ(FindText("Unequip"), nullptr) << "an empty slot has nothing to unequip";
    Shot("04_picker_sword2");

    Press(KEY_ESCAPE);
    // Bow is the first ranged row, below both headers and the six melee rows.
    Click(X + 593, Y + 82 + 48 + 6 * 36 + 15);       // Bow: nothing owned
    Frame();
    ExpectText("You don't own an unequipped 'Bow'.", 194, 158, 14);
    ExpectText("Obtain one from the Database on the Gear tab first.", 194, 182, 13);
    Shot("04b_picker_empty");
}

TEST_F(GearLayoutTest, YouOwnAndCreateForm)
{
    Open(TAB_GEAR, Enh("Plain", 0) + Item("Emberforged Helm", 0, 1, "mod=0 25 0\nmod=1 8 0\n") +
                       Item("Ring of Vigor", 6, 1, "mod=0 10 1\n") + "EQUIP 0 0\n");
    // The label carries the number of owned items, so the click also checks the count.
    ASSERT_TRUE(ClickText("You Own (2)"));
    MouseTo(5, 595);
    Frame();
    ExpectText("You Own", X, Y, 22);
    EXPECT_TRUE(HasBox(X + 484, Y - 2, 88, 26));
    EXPECT_TRUE(HasBox(X + 580, Y - 2, 92, 26));
    EXPECT_TRUE(HasBox(X, Y + 42, 672, 48));
    ExpectText("Emberforged Helm", X + 14, Y + 42 + 7, 16);
    ExpectText("+25 HP   +8 DEF", X + 14, Y + 42 + 29, 13);
    ASSERT_NE(FindText("EQUIPPED: Helmet"), nullptr);
    // The badges follow the name instead of standing in fixed columns, so their order is checked
    // and not an exact x.
    EXPECT_GT(FindText("EQUIPPED: Helmet")->rect.x, RightOf("Helmet")) << "after the type badge";
    EXPECT_TRUE(HasBox(X + 598, Y + 42 + 13, 60, 24));
    // Rows are 48 high with 6 between them, so the second starts 54 further down.
    ExpectText("Ring of Vigor", X + 14, Y + 42 + 54 + 7, 16);
    Shot("06_you_own");

    Press(KEY_ESCAPE);
    Click(X + 340 + 81, Y + 55);                     // the form opens on the board's category
    ASSERT_TRUE(ClickText("+ New Item"));
    MouseTo(5, 595);
    Frame();
    // Category 2 is Weapons, the third button on the board, numbered from 0.
    EXPECT_EQ(newItemCat, 2);
    ExpectText("Create Item", X, Y, 22);
    ExpectText("ITEM NAME", X, Y + 40, 12);
    EXPECT_NE(FindText("e.g.  Emberforged Helm,  Ring of Vigor ..."), nullptr);
    ExpectText("SLOT TYPE", X, Y + 102, 12);
    for (int i = 0; i < GEAR_CAT_COUNT; i++) EXPECT_TRUE(HasBox(X + 170 * i, Y + 118, 162, 26)) << i;
    // Weapons: Sword, Spear, Staff, Battleaxe / Warhammer / Bow, Crossbow.
    const struct { const char* type; int col, row; } chips[] = {
        {"Sword", 0, 0}, {"Spear", 1, 0}, {"Staff", 2, 0}, {"Battleaxe", 3, 0},
        {"Warhammer", 0, 1}, {"Bow", 0, 2}, {"Crossbow", 1, 2}};
    for (const auto& c : chips) {
        // Four chips fit in a row, which sends Warhammer to the second. The ranged types start a
        // row of their own although the second still has room.
        EXPECT_TRUE(HasBox(X + 170 * c.col, Y + 150 + 30 * c.row, 162, 24)) << c.type;
        ExpectCentred(c.type, X + 170 * c.col, 162);
    }
    // The editor starts below the last row of chips. Those begin at Y + 150 and are 30 apart, so
    // three rows give 240; Armor's single row gives 180 and the two rows of Accessories give 210.
    const float u = Y + 240;
    ExpectText("STAT MODIFIERS", X, u + 6, 12);
    ExpectText("HEALTH", X + 12, u + 40 + 7, 14);
    ExpectText("HP", X + 225, u + 40 + 9, 12);
    EXPECT_TRUE(HasBox(X + 410, u + 40 + 3, 56, 22));
    // The buttons at the foot stay at y 526 however far the editor moves.
    EXPECT_TRUE(HasBox(X, 526, 220, 36));
    EXPECT_TRUE(HasBox(X + 236, 526, 140, 36));
    Shot("07_create_weapons");

    Click(X + 81, Y + 131);                          // Armor: one row of types, the editor moves up
    // Changing the category also selects a type that belongs to it, here type 0, Helmet; the
    // weapon chosen before would not fit Armor.
    EXPECT_EQ(newItemType, 0);
    ExpectText("STAT MODIFIERS", X, Y + 180 + 6, 12);
    ExpectText("HEALTH", X + 12, Y + 180 + 40 + 7, 14);
    Click(X + 170 + 81, Y + 131);                    // Accessories and Tools: two rows
    ExpectText("STAT MODIFIERS", X, Y + 210 + 6, 12);
    ExpectCentred("Gloves/Gauntlets", X + 170 * 0, 162);
    EXPECT_TRUE(HasBox(X, Y + 180, 162, 24));        // Gloves/Gauntlets starts the second row
    Shot("08_create_accessories");
}

TEST_F(GearLayoutTest, DatabaseAndItsDialog)
{
    std::string file = Enh("Plain", 0) + Item("Emberforged Helm", 0, 1, "mod=0 25 0\nmod=1 8 0\n") +
                       Item("Ring of Vigor", 6, 0, "mod=0 10 1\n");
    // Ten unowned items on top of the two above give the "12 items" checked below and a list
    // longer than a couple of rows.
    for (int i = 0; i < 10; i++) file += Item("Spare Gloves " + std::to_string(i), 8, 0);
    Open(TAB_GEAR, file);
    ASSERT_TRUE(ClickText("Database"));
    MouseTo(5, 595);
    Frame();
    ExpectText("Item Database", X, Y, 22);
    EXPECT_TRUE(HasBox(X + 464, Y - 2, 88, 26));
    EXPECT_TRUE(HasBox(X + 560, Y - 2, 112, 26));
    EXPECT_TRUE(HasBox(X, Y + 36, 554, 30));
    ExpectText("Search items...", X + 8, Y + 44, 14);
    EXPECT_TRUE(HasBox(X + 562, Y + 36, 110, 30));
    ExpectCentred("Filter", X + 562, 110);
    EXPECT_EQ(FindText("Filter")->color.r, C_MUTED.r) << "no filter, dialog closed";
    ExpectText("All  |  Any type  |  Category", X, Y + 74, 11);
    // The count is aligned to the right, so its right edge is fixed while its x depends on the
    // text.
    EXPECT_NEAR(RightOf("12 items"), X + 668, 0.5f);
    EXPECT_EQ(FindText("12 items")->rect.y, Y + 84);
    EXPECT_TRUE(HasBox(X, Y + 98, 672, 48));
    ExpectText("Emberforged Helm", X + 14, Y + 98 + 7, 16);
    ExpectText("+25 HP   +8 DEF", X + 14, Y + 98 + 29, 13);
    EXPECT_TRUE(HasBox(X + 560, Y + 98 + 13, 70, 24));   // "Drop"
    EXPECT_TRUE(HasBox(X + 640, Y + 98 + 14, 22, 22));
    // Badges in a line after the name: type, category, OWNED.
    const DrawRecord* type = FindText("Helmet");
    const DrawRecord* cat = FindText("Armor");
    const DrawRecord* owned = FindText("OWNED");
    ASSERT_TRUE(type && cat && owned);
    EXPECT_LT(RightOf("Emberforged Helm"), type->rect.x);
    EXPECT_LT(type->rect.x + type->rect.width, cat->rect.x);
    EXPECT_LT(cat->rect.x + cat->rect.width, owned->rect.x);
    ExpectText("Ring of Vigor", X + 14, Y + 98 + 54 + 7, 16);
    Shot("09_database");

    // A search as long as it can be shows its end inside the box, clear of the "x".
    Click(X + 200, Y + 51);
    // Four batches of 16 characters, with a frame after each to take them in, are enough to fill
    // the search to its cap. The digit that starts a batch makes the batches differ, so the check
    // of the visible end can tell which part is shown.
    for (int i = 0; i < 4; i++) {
        Type((std::to_string(i) + std::string(15, 'W')).c_str());
        Frame();
    }
    ASSERT_EQ(strlen(dbSearch), (size_t)(DB_SEARCH_CAP - 1));
    const DrawRecord* typed = TextAt(X + 8, Y + 44);
    ASSERT_NE(typed, nullptr);
    // The 11 pixels beyond the text leave room for the caret; the clear mark is clicked at X + 540
    // below.
    EXPECT_LT(typed->rect.x + typed->rect.width + 11, X + 532) << "text and caret end before the clear mark";
    EXPECT_GT(strlen(typed->text), 0u);
    // What is drawn must equal the last characters of the search, as many as are visible, so the
    // newest typing stays in sight.
    EXPECT_EQ(std::string(dbSearch).substr(strlen(dbSearch) - strlen(typed->text)), typed->text);
    Shot("10_database_long_search");
    Click(X + 540, Y + 51);
    ASSERT_STREQ(dbSearch, "");

    Click(X + 617, Y + 51);
    ASSERT_TRUE(dbFilterOpen);
    MouseTo(450, 250);
    Frame();
    EXPECT_TRUE(HasBox(260, 80, 380, 440));
    EXPECT_EQ(FindText("Filter")->color.r, C_GOLD_L.r) << "lit while the dialog is open";
    ExpectText("Filter & Sort", 276, 91, 18);
    EXPECT_TRUE(HasBox(606, 89, 24, 22));
    ExpectText("SORT", 274, 128, 11);
    EXPECT_TRUE(HasBox(274, 144, 173, 24));
    // Two chips of 173 with 6 between them make 352, the width of the full-width chip under
    // CATEGORY.
    EXPECT_TRUE(HasBox(453, 144, 173, 24));
    ExpectText("CATEGORY", 274, 180, 11);
    EXPECT_TRUE(HasBox(274, 196, 352, 24));
    EXPECT_TRUE(HasBox(453, 252, 173, 24));          // "Tools"
    ExpectCentred("Tools", 453, 173);
    ExpectText("TYPE", 274, 288, 11);
    EXPECT_TRUE(HasBox(274, 304, 173, 24));          // "All Types", then the types two a row
    ExpectCentred("Chestplate", 274, 173);
    // "All Types" takes the first cell and Helmet the second, so Chestplate opens the next row, 28
    // below 304. The label sits 6 below the top of its chip.
    EXPECT_EQ(FindText("Chestplate")->rect.y, 332 + 6);
    EXPECT_TRUE(HasBox(274, 480, 120, 28));
    EXPECT_TRUE(HasBox(506, 480, 120, 28));
    ExpectCentred("Done", 506, 120);
    // The list beneath shows its actions inert: a plain box, the label at (x + 572, rowY + 18).
    EXPECT_TRUE(HasBox(X + 560, Y + 98 + 13, 70, 24));
    ExpectText("Drop", X + 572, Y + 98 + 18, 13);
    Shot("11_filter_dialog");

    // All 23 types: the dialog scrolls far enough to show the last row whole.
    for (int i = 0; i < 4; i++) {
        // The pointer is put over the dialog before the wheel turns, so that the types scroll and
        // not the list beneath.
        MouseTo(450, 400);
        HeadlessSetWheel(-5);
        Frame();
    }
    const DrawRecord* shovel = FindText("Shovel");
    ASSERT_NE(shovel, nullptr);
    // The label starts 6 into a chip of 24 and is 12 high, so y + 18 is the bottom of the chip.
    // The view ends at 472, just above the dialog's buttons at 480.
    EXPECT_LE(shovel->rect.y + 12 + 6, 128 + 344) << "the last chip ends inside the dialog's view";
    Shot("12_filter_dialog_scrolled");
    Click(shovel->rect.x + 5, shovel->rect.y + 6);
    // The types are numbered from 0, so 22 is the last of the 23. Choosing it also sets the
    // category it belongs to, 3 for Tools.
    EXPECT_EQ(dbTypeFilter, 22);
    EXPECT_EQ(dbCatFilter, 3);
    // The category now narrows the types on offer. An offset kept from the longer list would leave
    // the few remaining chips scrolled out of sight.
    EXPECT_EQ(dbFilterScroll.offset, 0.0f) << "Tools has few types: nothing left to scroll";
}

TEST_F(GearLayoutTest, EnhancementListAndForm)
{
    Open(TAB_ENHANCEMENTS, Enh("Aegis of the Marches", 1, "mod=0 15 0\nmod=1 8 0\n") +
                               Enh("Curse of Sloth", 0, "mod=6 -8 0\n") + Enh("Third", 0));
    ExpectText("ENHANCEMENTS", X, Y, 22);
    EXPECT_TRUE(HasBox(X + 512, Y - 2, 160, 26));
    EXPECT_TRUE(HasBox(X, Y + 42, 672, 50));
    ExpectText("Aegis of the Marches", X + 14, Y + 42 + 8, 16);
    EXPECT_EQ(FindText("Aegis of the Marches")->color.r, C_GOLD_L.r);
    ExpectText("+15 HP   +8 DEF", X + 14, Y + 42 + 30, 13);
    EXPECT_TRUE(HasBox(X + 548, Y + 42 + 13, 80, 24));
    ExpectCentred("ACTIVE", X + 548, 80);
    EXPECT_TRUE(HasBox(X + 640, Y + 42 + 14, 22, 22));
    // Rows here are 50 high with 6 between them, so the second starts 56 below the first.
    ExpectText("Curse of Sloth", X + 14, Y + 42 + 56 + 8, 16);
    EXPECT_EQ(FindText("Curse of Sloth")->color.r, C_TEXT.r);
    ExpectCentred("OFF", X + 548, 80);
    Shot("15_enh_list");

    ASSERT_TRUE(ClickText("+ New Enhancement"));
    MouseTo(5, 595);
    Frame();
    ExpectText("New Enhancement", X, Y, 22);
    EXPECT_TRUE(HasBox(X + 580, Y - 2, 88, 26));
    ExpectText("TITLE", X, Y + 40, 12);
    ExpectText("STAT MODIFIERS", X, Y + 102, 12);
    ExpectText("+/- to modify (SHIFT x10, CTRL x100). ABS adds directly, % applies to the base stat. Negative = debuff.",
               X, Y + 118, 12);
    // This form has no type chips, so the same editor starts at a fixed Y + 136.
    ExpectText("HEALTH", X + 12, Y + 136 + 7, 14);
    EXPECT_TRUE(HasBox(X + 486, Y + 136 + 3, 30, 22));
    EXPECT_TRUE(HasBox(X + 632, Y + 136 + 3, 30, 22));
    EXPECT_TRUE(HasBox(X, 526, 240, 36));
    EXPECT_TRUE(HasBox(X + 256, 526, 140, 36));
    Shot("16_enh_form");
}

TEST_F(GearLayoutTest, EmptyViews)
{
    // No items at all, and one enhancement that is deleted further down to reach the third empty
    // view.
    Open(TAB_GEAR, Enh("x", 0));
    ASSERT_TRUE(ClickText("You Own (0)"));
    EXPECT_TRUE(HasBox(X, Y + 60, 672, 300));
    ExpectCentred("You don't own any items.", X, 672);
    EXPECT_EQ(FindText("You don't own any items.")->rect.y, Y + 160);
    EXPECT_EQ(FindText("Obtain items from the Database, then equip them into your gear slots.")->rect.y, Y + 190);
    Shot("20_you_own_empty");
    ASSERT_TRUE(ClickText("Database"));
    EXPECT_TRUE(HasBox(X, Y + 98, 672, 260));
    ExpectCentred("The database is empty.", X, 672);
    EXPECT_EQ(FindText("The database is empty.")->rect.y, Y + 188);
    EXPECT_EQ(FindText("Create items here, then obtain them into 'You Own'.")->rect.y, Y + 218);
    EXPECT_EQ(FindText("0 items"), nullptr) << "an empty database shows no count";
    Shot("21_db_empty");
    SelectTab(TAB_ENHANCEMENTS);
    Frame();
    // The middle of the row's 22-pixel close box, 640 + 11 across and half of the 50-pixel row
    // down. One click deletes the enhancement without asking.
    Click(X + 651, Y + 42 + 25);
    EXPECT_TRUE(HasBox(X, Y + 60, 672, 300));
    EXPECT_EQ(FindText("No enhancements yet.")->rect.y, Y + 160);
    ExpectCentred("Enhancements are titles with stat modifiers - toggle them on and off freely.", X, 672);
    Shot("22_enh_empty");
}

// Names of the full 47 characters and summaries of all 18 stats: cut where the
// row's buttons begin ("..." telling so on the board and in both lists), whole
// summary entries only.
TEST_F(GearLayoutTest, LongNamesAndSummariesStopBeforeTheButtons)
{
    // The cap counts the terminating zero, so cap - 1 is the longest name that fits.
    const std::string wide(GEAR_NAME_CAP - 1, 'W');
    // Type 19 is the pickaxe, worn in tool slot 25, and type 8 the gloves, worn in slot 10. Both
    // being worn brings out the long "EQUIPPED: ..." badges.
    Open(TAB_GEAR, Enh(wide, 1, AllMods(-99999)) + Item(wide, 19, 1, AllMods(99999)) +
                       Item(wide, 8, 1, AllMods(99999)) + "EQUIP 25 0\nEQUIP 10 1\n");

    // Checks the summary drawn at (x, y) against the full text from ModsSummary: it must end
    // before `limit` and be a beginning of that text. A failed ASSERT leaves only this lambda, so
    // the views after it are still checked.
    auto expectSummaryCut = [&](float x, float y, float limit, int value, const char* where) {
        const DrawRecord* s = TextAt(x, y);
        ASSERT_NE(s, nullptr) << where;
        EXPECT_LE(s->rect.x + s->rect.width, limit) << where;
        int values[STAT_COUNT];
        // All false, to match the flag 0 that AllMods writes; percent amounts would give a
        // different full text.
        bool percent[STAT_COUNT] = {};
        for (int& v : values) v = value;
        char full[MODS_SUMMARY_CAP];
        ModsSummary(values, percent, full);
        const std::string text = s->text, whole = full;
        // Some entries, each of them whole: never "+9999" cut from "+99999", nor "LS" from "LSPD".
        ASSERT_GT(text.size(), 0u) << where;
        ASSERT_LT(text.size(), whole.size()) << where;
        EXPECT_EQ(whole.compare(0, text.size(), text), 0) << where << ": " << text;
        // Entries are joined by three spaces, so a cut between entries has them next in the full
        // text. After "+99999 HP" they follow; after "+9999" a 9 would. The size check above keeps
        // the position inside the string.
        EXPECT_EQ(whole.compare(text.size(), 3, "   "), 0) << where << ": " << text;
    };

    // The first name drawn that begins with the wide name.
    auto nameDrawn = [&]() -> std::string {
        for (int i = 0; i < HeadlessDrawCount(); i++) {
            const DrawRecord& r = HeadlessDrawRecords()[i];
            if (r.kind == DRAW_TEXT && !strncmp(r.text, "WWW", 3)) return r.text;
        }
        return "";
    };
    // A name cut down to nothing but the dots does not pass: some of it must still be readable.
    auto endsInDots = [](const std::string& s) { return s.size() > 3 && s.compare(s.size() - 3, 3, "...") == 0; };

    ASSERT_TRUE(ClickText("Database"));
    MouseTo(5, 595);
    Frame();
    EXPECT_LT(RightOf("OWNED"), X + 560) << "the badges end before Drop";
    EXPECT_TRUE(endsInDots(nameDrawn())) << nameDrawn();
    expectSummaryCut(X + 14, Y + 98 + 29, X + 560, 99999, "database");
    Shot("30_long_database");

    Press(KEY_ESCAPE);
    ASSERT_TRUE(ClickText("You Own (2)"));
    MouseTo(5, 595);
    Frame();
    EXPECT_LT(RightOf("EQUIPPED: Pickaxe"), X + 598) << "the badges end before Drop";
    // The widest pair of badges there is.
    EXPECT_LT(RightOf("EQUIPPED: Gloves/Gauntlets") + 8, X + 598) << "its pill ends before Drop";
    EXPECT_TRUE(endsInDots(nameDrawn())) << nameDrawn();
    expectSummaryCut(X + 14, Y + 42 + 29, X + 598, 99999, "you own");
    Shot("31_long_you_own");

    Press(KEY_ESCAPE);
    Click(X + 510 + 81, Y + 55);                     // Tools
    // The pickaxe's slot is the second row of Tools, hence the 36.
    const DrawRecord* name = TextAt(X + 190, Y + 82 + 36 + 8);
    ASSERT_NE(name, nullptr);
    EXPECT_LT(name->rect.x + name->rect.width, X + 556) << "the item name ends before Swap";
    EXPECT_TRUE(endsInDots(name->text)) << name->text;
    Click(X + 593, Y + 82 + 36 + 15);
    ASSERT_EQ(pickSlot, 25);
    MouseTo(5, 595);
    Frame();
    const DrawRecord* pickName = TextAt(202, 134);
    ASSERT_NE(pickName, nullptr);
    // 712 is the right edge of a picker row, 188 + 524.
    EXPECT_LT(RightOf("EQUIPPED"), 712.0f) << "name and badge stay inside the row";
    expectSummaryCut(202, 154, 712, 99999, "picker");
    Shot("32_long_picker");

    Press(KEY_ESCAPE);
    SelectTab(TAB_ENHANCEMENTS);
    MouseTo(5, 595);
    Frame();
    const DrawRecord* title = TextAt(X + 14, Y + 42 + 8);
    ASSERT_NE(title, nullptr);
    EXPECT_LT(title->rect.x + title->rect.width, X + 548) << "the title ends before the toggle";
    // The enhancement carries the negative amounts, so the cut is checked with minus signs as
    // well.
    expectSummaryCut(X + 14, Y + 42 + 30, X + 548, -99999, "enhancements");
    Shot("33_long_enhancement");
}

}  // namespace
