// The Gear and Enhancements tabs through the real shell: mouse, keyboard, what
// is drawn and what reaches the gear file.
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include "test_support.h"
#include "common.h"
#include "main.h"
#include "tab_gear.h"
#include "tab_gear_ui.h"

namespace {

// The path is relative, so the tests and the running shell must share one working directory. Open
// writes this file before the shell starts, and many tests read it back to see what an edit really
// saved.
const char* const kFile = "saves/gear_save.txt";
const std::string kHeader = "# Morvanth Gear & Enhancements\n\n";
// A gear file without any ENH block makes the program load its twelve default enhancements. Tests
// about items put this single inactive entry first, so the enhancement list stays at one entry and
// adds nothing to the stats.
const std::string kOneEnh = "ENH\ntitle=Plain\nactive=0\n---\n";
// Most click positions are given relative to this origin and so move with the tab. Plain numbers
// such as 544 or 134 are window coordinates and do not.
constexpr float X = 200, Y = 122;                    // tab origin

// Builds one item block in the save format. Blocks are numbered from 0 in file order, and that
// number is what an "EQUIP slot item" line refers to. Each line in mods reads "mod=stat value
// percent" and must end with its own newline: "mod=0 10 1\n" is +10 % on stat 0, "mod=1 5 0\n" a
// flat +5 on stat 1.
std::string Item(const std::string& name, int type, int owned = 1, const std::string& mods = "")
{
    return "ITEM\nname=" + name + "\ntype=" + std::to_string(type) + "\nowned=" + std::to_string(owned) + "\n" +
           mods + "---\n";
}

// The enhancement counterpart of Item, with the same mod lines. It takes an active flag where an
// item has a type and an owned flag.
std::string Enh(const std::string& title, int active, const std::string& mods = "")
{
    return "ENH\ntitle=" + title + "\nactive=" + std::to_string(active) + "\n" + mods + "---\n";
}

// Drives the real shell through simulated input and checks three things: the program's own
// globals, the texts drawn in the last frame and the gear file. A test normally calls Open once,
// then clicks, and needs a further Frame wherever typed text must be processed before the next
// step.
class GearScreenTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ResetNotif();
        // Screen state lives as long as the program; every test starts from the first view.
        gear_view = enh_view = 0;
        // The category, filter and sort choices decide which rows appear and where. A value left
        // over from an earlier test would make the fixed click positions hit something else.
        gearCat = 0;
        pickSlot = -1;
        dbSearch[0] = '\0';
        dbSearchFocus = dbFilterOpen = false;
        dbCatFilter = dbTypeFilter = -1;
        dbSortMode = 0;
        // Assigning a fresh TextBox drops the text together with the focus. A box left active
        // would swallow the first Escape of the next test.
        tbItemName = TextBox{};
        tbEnhTitle = TextBox{};
    }
    // Starts the shell on one tab. The file has to be written before Start, because the loaded
    // items and enhancements come from it. With no file argument nothing is written, and the
    // program comes up with no items and its twelve default enhancements.
    void Open(int tab, const std::string& file = "")
    {
        if (!file.empty()) WriteFile(kFile, kHeader + file);
        Start();
        SelectTab(tab);
        Frame();
    }
    // With Shift held, a stat button steps by 10 instead of 1. The key is released again so that
    // later clicks count singly.
    void ClickShift(float x, float y)
    {
        Hold(KEY_LEFT_SHIFT, true);
        Click(x, y);
        Hold(KEY_LEFT_SHIFT, false);
    }
    // Top of the slot board row showing that label.
    float SlotRowY(const char* label) const
    {
        // The label is drawn 8 pixels below the top of its row. If the label is not on screen the
        // result is far above the window, so a click based on it hits nothing and the next check
        // of pickSlot fails, instead of a null pointer being read here.
        const DrawRecord* r = FindText(label);
        return r ? r->rect.y - 8 : -1000;
    }
    // The platform queues at most 16 typed characters a frame.
    void TypeLong(const std::string& text)
    {
        // Sixty characters go in as 16, 16, 16 and 12, with one frame after each part to empty the
        // queue. Without those frames everything after the first 16 would be lost.
        for (size_t i = 0; i < text.size(); i += 16) {
            Type(text.substr(i, 16).c_str());
            Frame();
        }
    }
    // The last drawn copy of a text: a dialog's chip rather than the page beneath.
    bool ClickLast(const char* text)
    {
        // Texts are counted in drawing order from 0, so the last copy has index n - 1. A dialog is
        // drawn after the page it covers, which makes that copy the dialog's. The result is false
        // when the text is not drawn at all.
        int n = CountText(text);
        if (n == 0) return false;
        const DrawRecord* r = FindText(text, n - 1);
        Click(r->rect.x + r->rect.width / 2, r->rect.y + r->rect.height / 2);
        return true;
    }
    void Wheel(float x, float y, float move)
    {
        // The pointer has to be in place before the wheel moves, since the area beneath it decides
        // which list scrolls. Negative values scroll down.
        MouseTo(x, y);
        HeadlessSetWheel(move);
        Frame();
    }
};

// ---- Gear tab ----

TEST_F(GearScreenTest, CreatedItemObtainedAndEquippedChangesTheGearColumn)
{
    // Follows one item through its whole life: form, database, owned list, slot, file and finally
    // the Stats page.
    Open(TAB_GEAR);
    stats[STAT_HEALTH] = 100;
    ASSERT_TRUE(ClickText("+ New Item"));
    ASSERT_EQ(gear_view, 2);
    Click(X + 300, Y + 74);                          // the name box
    Type("Circlet of Wit");
    Frame();
    // The stat editor begins below the type chips, so its position depends on the chosen category.
    // Its rows are 34 pixels apart, with HEALTH first and DEFENSE second.
    const float editorY = Y + 180 + 40;              // Armor: one row of type chips
    ClickShift(X + 647, editorY + 14);               // HEALTH +10
    Click(X + 438, editorY + 14);                    // ... as a percentage
    // Without Shift each click adds 1, so five clicks give the flat +5.
    for (int i = 0; i < 5; i++) Click(X + 647, editorY + 34 + 14);   // DEFENSE +5
    EXPECT_EQ(newVals[STAT_HEALTH], 10);
    EXPECT_TRUE(newPcts[STAT_HEALTH]);
    EXPECT_EQ(newVals[STAT_DEFENSE], 5);
    Click(X + 110, 544);                             // "Create Item"
    EXPECT_STREQ(NotifMessage(), "'Circlet of Wit' (Helmet) added to the database.");
    EXPECT_EQ(gear_view, 3) << "the database shows the new item";
    EXPECT_NE(FindText("+10% HP   +5 DEF"), nullptr);

    ASSERT_TRUE(ClickText("Obtain"));
    EXPECT_STREQ(NotifMessage(), "'Circlet of Wit' added to 'You Own'.");
    ASSERT_TRUE(ClickText("< Back"));
    ASSERT_EQ(gear_view, 0);
    // The row is looked up by its label rather than by a fixed offset. Adding 15 reaches the
    // middle of its button.
    float row = SlotRowY("Helmet");
    Click(X + 593, row + 15);                        // "Select"
    ASSERT_EQ(pickSlot, 0);
    EXPECT_NE(FindText("Equip  -  Helmet"), nullptr);
    ASSERT_TRUE(ClickText("Circlet of Wit"));
    EXPECT_EQ(pickSlot, -1);
    EXPECT_STREQ(NotifMessage(), "'Circlet of Wit' equipped in Helmet.");
    // Slot 0 holds item 0, which shows that the choice was saved at once and not only kept in
    // memory.
    EXPECT_NE(ReadFile(kFile).find("EQUIP 0 0\n"), std::string::npos);

    SelectTab(TAB_STATS);
    Frame();
    EXPECT_EQ(gearStats[STAT_HEALTH], 110);          // 100 + 10 % of ENHANCED 100
    EXPECT_EQ(gearStats[STAT_DEFENSE], 5);
    const DrawRecord* hp = FindText("110 HP");
    ASSERT_NE(hp, nullptr) << "the GEAR column shows it";
    // The same figure could also be drawn in a column further left. Only a position beyond X + 480
    // counts as the GEAR column.
    EXPECT_GT(hp->rect.x, X + 480);
}

// Pouch slots depend on the belt slot: they are locked while it is empty and are emptied when the
// belt is taken off. Item 0 is the belt and item 1 the pouch.
TEST_F(GearScreenTest, PouchesNeedTheBeltAndLeaveWithIt)
{
    Open(TAB_GEAR, kOneEnh + Item("Girdle", 7) + Item("Sack", 9));
    // The category tabs are 170 pixels apart and 81 is half of a tab's width, so category n is
    // clicked at X + 170 * n + 81.
    Click(X + 170 + 81, Y + 55);                     // "Accessories"
    ASSERT_EQ(gearCat, 1);
    EXPECT_EQ(CountText("requires Belt"), 4);
    EXPECT_EQ(CountText("Select"), 7) << "no button on a locked pouch (the Cloak row is below the fold)";

    Click(X + 593, SlotRowY("Belt") + 15);
    ASSERT_EQ(pickSlot, SLOT_BELT);
    ASSERT_TRUE(ClickText("Girdle"));
    EXPECT_EQ(CountText("requires Belt"), 0);
    Click(X + 593, SlotRowY("Pouch 1") + 15);
    ASSERT_EQ(pickSlot, 11);
    ASSERT_TRUE(ClickText("Sack"));
    EXPECT_EQ(GearEquippedAt(11), 1);

    Click(X + 651, SlotRowY("Belt") + 15);           // the belt's close box
    EXPECT_EQ(GearEquippedAt(SLOT_BELT), -1);
    EXPECT_EQ(GearEquippedAt(11), -1);
    EXPECT_STREQ(NotifMessage(), "Belt removed - pouches unequipped.");
    EXPECT_EQ(CountText("requires Belt"), 4);
    // One click on the belt has to remove both saved lines. If the pouch's EQUIP line stayed
    // behind, the next start would read a pouch without a belt.
    EXPECT_EQ(ReadFile(kFile).find("EQUIP"), std::string::npos);
}

// Two slots of the same type share one stock of items. An item worn in one of them must not be
// offered for the other, or a single item would count twice.
TEST_F(GearScreenTest, PickerLeavesOutItemsInOtherSlotsAndIgnoresTheCurrentOne)
{
    Open(TAB_GEAR, kOneEnh + Item("Oathblade", 11) + "EQUIP 16 0\n");
    Click(X + 340 + 81, Y + 55);                     // "Weapons"
    Click(X + 593, SlotRowY("Sword 2") + 15);
    ASSERT_EQ(pickSlot, 17);
    // Had the picker offered the sword, its name would be drawn a second time on top of the
    // board's row.
    EXPECT_EQ(CountText("Oathblade"), 1) << "only the board's Sword 1 row shows it";
    EXPECT_NE(FindText("You don't own an unequipped 'Sword'."), nullptr);
    Press(KEY_ESCAPE);
    EXPECT_EQ(pickSlot, -1);
    EXPECT_EQ(gear_view, 0);

    Click(X + 593, SlotRowY("Sword 1") + 15);        // "Swap"
    ASSERT_EQ(pickSlot, 16);
    EXPECT_NE(FindText("EQUIPPED"), nullptr);
    const std::string before = ReadFile(kFile);
    // The message is cleared and the file remembered first, so the checks below prove that the
    // click neither announced nor saved anything.
    ResetNotif();
    Click(450, 134 + 16);                            // the candidate that is already there
    EXPECT_EQ(pickSlot, 16) << "the picker stays open";
    EXPECT_STREQ(NotifMessage(), "");
    EXPECT_EQ(ReadFile(kFile), before);
    EXPECT_TRUE(GearModalOpen());
    ASSERT_TRUE(ClickText("Close"));
    EXPECT_FALSE(GearModalOpen());
}

// A refused creation must lose nothing: the form stays open with its name and values, and neither
// the list nor the file changes.
TEST_F(GearScreenTest, FullDatabaseRefusesCreationAndKeepsTheForm)
{
    std::string file = kOneEnh;
    // The remainder keeps every type number within range however large the cap is. All of these
    // items are unowned, as the cap counts the whole database and not just what the player has.
    for (int i = 0; i < GEAR_ITEM_CAP; i++) file += Item("Thing " + std::to_string(i), i % GEAR_TYPE_COUNT, 0);
    Open(TAB_GEAR, file);
    ASSERT_EQ(GearItemCount(), GEAR_ITEM_CAP);
    const std::string before = ReadFile(kFile);
    ASSERT_TRUE(ClickText("+ New Item"));
    Click(X + 300, Y + 74);
    Type("One Too Many");
    Frame();
    Click(X + 647, Y + 180 + 40 + 14);
    Click(X + 110, 544);
    EXPECT_STREQ(NotifMessage(), "Inventory is full.");
    EXPECT_EQ(gear_view, 2);
    EXPECT_STREQ(tbItemName.text, "One Too Many");
    EXPECT_EQ(newVals[STAT_HEALTH], 1);
    EXPECT_EQ(GearItemCount(), GEAR_ITEM_CAP);
    EXPECT_EQ(ReadFile(kFile), before);
}

// The capacity includes the terminating zero, so a box holds one character less. Cutting the text
// while it is typed means that the box, the stored entry and the saved line all agree.
TEST_F(GearScreenTest, NameBoxKeepsWhatTheFileCanHold)
{
    Open(TAB_GEAR);
    ASSERT_TRUE(ClickText("+ New Item"));
    Click(X + 300, Y + 74);
    std::string longName(60, 'w');
    TypeLong(longName);
    EXPECT_EQ(strlen(tbItemName.text), (size_t)(GEAR_NAME_CAP - 1));
    Click(X + 110, 544);
    // A start without a file has no items but does have twelve default enhancements. The new item
    // therefore has index 0, and the new enhancement further down has index 12.
    ASSERT_EQ(GearItemCount(), 1);
    EXPECT_EQ(std::string(GearItemAt(0)->name), longName.substr(0, GEAR_NAME_CAP - 1));

    SelectTab(TAB_ENHANCEMENTS);
    Frame();
    ASSERT_TRUE(ClickText("+ New Enhancement"));
    Click(X + 300, Y + 74);
    TypeLong(std::string(60, 'e'));
    EXPECT_EQ(strlen(tbEnhTitle.text), (size_t)(GEAR_NAME_CAP - 1));
    Click(X + 110, 544);
    ASSERT_EQ(GearEnhCount(), 13);
    EXPECT_EQ(std::string(GearEnhAt(12)->title), std::string(GEAR_NAME_CAP - 1, 'e'));
    EXPECT_NE(ReadFile(kFile).find("title=" + std::string(GEAR_NAME_CAP - 1, 'e') + "\nactive=1\n"), std::string::npos);
}

// Escape goes back exactly one step per press: first a focused box, then an open dialog, then the
// view itself. Each press below is followed by a check that the next level has not been touched.
TEST_F(GearScreenTest, EscapeUndoesOneLevelAtATime)
{
    Open(TAB_GEAR, kOneEnh + Item("Helm", 0, 0));
    ASSERT_TRUE(ClickText("+ New Item"));
    Click(X + 300, Y + 74);
    ASSERT_TRUE(tbItemName.active);
    Type("Cap");
    Frame();
    Press(KEY_ESCAPE);
    EXPECT_FALSE(tbItemName.active);
    EXPECT_EQ(gear_view, 2) << "the first Escape only releases the box";
    Press(KEY_ESCAPE);
    EXPECT_EQ(gear_view, 0);
    EXPECT_STREQ(tbItemName.text, "Cap") << "leaving keeps the form";
    Press(KEY_DOWN);                                  // the board is not busy: arrows switch tabs again
    EXPECT_EQ(activeTab, TAB_ENHANCEMENTS);
    SelectTab(TAB_GEAR);
    Frame();

    ASSERT_TRUE(ClickText("Database"));
    ASSERT_EQ(gear_view, 3);
    Click(X + 200, Y + 51);                          // the search box
    ASSERT_TRUE(dbSearchFocus);
    // Typed letters must reach only the focused box. While it has the focus, the shell's
    // single-key commands have to stay quiet.
    Type("op");                                       // O and P are text here, not mode keys
    Frame();
    EXPECT_STREQ(dbSearch, "op");
    EXPECT_FALSE(playerEdit);
    // Opening the dialog also takes the focus from the search box, so one Escape is enough to
    // close the dialog.
    Click(X + 617, Y + 51);                          // "Filter"
    ASSERT_TRUE(dbFilterOpen);
    EXPECT_FALSE(dbSearchFocus);
    Press(KEY_ESCAPE);
    EXPECT_FALSE(dbFilterOpen);
    EXPECT_EQ(gear_view, 3);
    Click(X + 200, Y + 51);
    Press(KEY_ESCAPE);
    EXPECT_FALSE(dbSearchFocus);
    EXPECT_EQ(gear_view, 3);
    Press(KEY_ESCAPE);
    EXPECT_EQ(gear_view, 0);
}

TEST_F(GearScreenTest, StatsPageShowsTheLayerArithmeticWhateverTheHintSays)
{
    // The form's hint says "% applies to the base stat"; gear percentages scale
    // the ENHANCED value, and what the page shows is what the layers compute.
    Open(TAB_GEAR, Enh("Vigour", 1, "mod=0 20 0\n") + Item("Circlet", 0, 1, "mod=0 10 1\n") + "EQUIP 0 0\n");
    stats[STAT_HEALTH] = 100;
    SelectTab(TAB_STATS);
    Frame();
    EXPECT_EQ(enhancedStats[STAT_HEALTH], 120);
    EXPECT_EQ(gearStats[STAT_HEALTH], 132) << "10 % of 120, not of the typed 100";
    const DrawRecord* enhanced = FindText("120 HP");
    const DrawRecord* gear = FindText("132 HP");
    ASSERT_NE(enhanced, nullptr);
    ASSERT_NE(gear, nullptr);
    EXPECT_GT(gear->rect.x, enhanced->rect.x) << "GEAR right of ENHANCED";
    EXPECT_EQ(FindText("130 HP"), nullptr);

    SelectTab(TAB_ENHANCEMENTS);                     // switching the enhancement off follows at once
    Frame();
    // The first row of the list starts at Y + 42, and 25 more is its middle. With the enhancement
    // off, gear works on 100 alone and the result is 110.
    Click(X + 588, Y + 42 + 25);
    SelectTab(TAB_STATS);
    Frame();
    EXPECT_NE(FindText("110 HP"), nullptr);
}

// All melee slots exclude one another except the two sword slots, which may be filled together.
// Bow and crossbow exclude each other too, but a ranged weapon may stay beside a melee one.
TEST_F(GearScreenTest, PickerKeepsOneMeleeAndOneRangedWeaponAndUnequips)
{
    Open(TAB_GEAR, kOneEnh + Item("Oathblade", 11) + Item("Twinblade", 11) + Item("Pike", 12) + Item("Yew Bow", 16) +
                       Item("Arbalest", 17) + "EQUIP 16 0\nEQUIP 17 1\nEQUIP 23 4\n");
    Click(X + 340 + 81, Y + 55);
    Click(X + 593, SlotRowY("Spear") + 15);
    ASSERT_EQ(pickSlot, 18);
    ASSERT_TRUE(ClickText("Pike"));
    EXPECT_STREQ(NotifMessage(), "'Pike' equipped in Spear.");
    // Both swords have to go. Clearing only one of the two sword slots would leave a sword and a
    // spear equipped together.
    EXPECT_EQ(GearEquippedAt(16), -1);
    EXPECT_EQ(GearEquippedAt(17), -1);
    EXPECT_EQ(GearEquippedAt(18), 2);

    Click(X + 593, SlotRowY("Bow") + 15);
    ASSERT_TRUE(ClickText("Yew Bow"));
    EXPECT_EQ(GearEquippedAt(22), 3);
    EXPECT_EQ(GearEquippedAt(23), -1) << "the crossbow leaves";

    Click(X + 593, SlotRowY("Spear") + 15);          // "Swap", then "Unequip"
    ASSERT_EQ(pickSlot, 18);
    ASSERT_TRUE(ClickText("Unequip"));
    EXPECT_EQ(pickSlot, -1);
    EXPECT_EQ(GearEquippedAt(18), -1);
    const std::string saved = ReadFile(kFile);
    EXPECT_EQ(saved.find("EQUIP 18"), std::string::npos);
    // Taking off the melee weapon must not touch the ranged slot, so the bow's line is still in
    // the file.
    EXPECT_NE(saved.find("EQUIP 22 3\n"), std::string::npos);
}

// Ten rings are owned and the last one sits in Ring 2, which leaves nine for Ring 1. The scroll
// range has to be worked out from those nine and not from all ten.
TEST_F(GearScreenTest, PickerListScrollsWithinItsCandidates)
{
    std::string file = kOneEnh;
    for (int i = 0; i < 10; i++) file += Item("Band " + std::to_string(i), 6);
    Open(TAB_GEAR, file + "EQUIP 8 9\n");
    Click(X + 170 + 81, Y + 55);
    Click(X + 593, SlotRowY("Ring 1") + 15);
    ASSERT_EQ(pickSlot, 7);
    // The first copy of the name is the Ring 2 row on the board itself. A second copy would mean
    // that the picker lists it as well.
    EXPECT_EQ(FindText("Band 9", 1), nullptr) << "the band in Ring 2 is not offered";
    // Far more than the list can move, so the offset must stop at its limit: 9 * 50 - 344 = 106.
    Wheel(450, 300, -20);
    EXPECT_EQ(pickScroll.offset, 50.0f * 9 - 344) << "nine candidates, 50 apart, in 344";
    const DrawRecord* last = FindText("Band 8", 0);
    ASSERT_NE(last, nullptr);
    // Clicking where the row is drawn checks that hit testing uses the same scroll offset as
    // drawing. If it did not, another band would be equipped.
    Click(450, last->rect.y + 10);
    EXPECT_EQ(GearEquippedAt(7), 8);
}

// Giving up ownership of a worn belt has to follow the same rule as taking it off. The pouch loses
// its slot but remains the player's.
TEST_F(GearScreenTest, DroppingTheBeltFromYouOwnEmptiesThePouches)
{
    Open(TAB_GEAR, kOneEnh + Item("Girdle", 7) + Item("Sack", 9) + Item("Spare", 0) + "EQUIP 9 0\nEQUIP 11 1\n");
    ASSERT_TRUE(ClickText("You Own (3)"));
    EXPECT_NE(FindText("EQUIPPED: Belt"), nullptr);
    EXPECT_NE(FindText("EQUIPPED: Pouch 1"), nullptr);
    Click(X + 628, Y + 42 + 25);                     // the belt's "Drop"
    EXPECT_STREQ(NotifMessage(), "Belt removed - pouches unequipped.");
    EXPECT_FALSE(GearItemAt(0)->owned);
    EXPECT_EQ(GearEquippedAt(SLOT_BELT), -1);
    EXPECT_EQ(GearEquippedAt(11), -1);
    EXPECT_TRUE(GearItemAt(1)->owned) << "the pouch stays owned, only unequipped";
    EXPECT_EQ(FindText("Girdle"), nullptr);
    EXPECT_EQ(FindText("EQUIPPED: Pouch 1"), nullptr);
    // Rows in this list are 54 pixels apart. With the belt gone the sack is in the first row and
    // the spare helmet in the second.
    Click(X + 628, Y + 42 + 54 + 25);                // "Spare", now second
    EXPECT_STREQ(NotifMessage(), "'Spare' returned to the database.");
    EXPECT_NE(ReadFile(kFile).find("name=Spare\ntype=0\nowned=0\n"), std::string::npos);
    ASSERT_TRUE(ClickText("< Back"));
    EXPECT_NE(FindText("You Own (1)"), nullptr);
}

// The form opens on the board's category with that category's first type. Choosing another
// category selects its first type, while choosing the current one again leaves the type alone.
TEST_F(GearScreenTest, CreateFormCategoriesTypesAndClear)
{
    Open(TAB_GEAR);
    Click(X + 510 + 81, Y + 55);                     // the board on Tools
    ASSERT_TRUE(ClickText("+ New Item"));
    EXPECT_EQ(newItemCat, 3);
    EXPECT_EQ(newItemType, 18) << "the category's first type";
    Click(X + 340 + 81, Y + 131);                    // Weapons
    EXPECT_EQ(newItemType, 11);
    ASSERT_TRUE(ClickText("Bow"));
    EXPECT_EQ(newItemType, 16);
    Click(X + 340 + 81, Y + 131);                    // the chosen category again keeps the type
    EXPECT_EQ(newItemType, 16);
    Click(X + 300, Y + 74);
    Type("Yew");
    Frame();
    // For Weapons the type chips need more room than for Armor, so the stat editor starts at Y +
    // 280 here instead of Y + 220.
    Click(X + 647, Y + 280 + 14);
    EXPECT_EQ(newVals[STAT_HEALTH], 1);
    ASSERT_TRUE(ClickText("< Back"));
    EXPECT_STREQ(tbItemName.text, "Yew") << "leaving the form keeps it";
    ASSERT_TRUE(ClickText("+ New Item"));
    // The form is emptied when "+ New Item" opens it and not when it is left, so the old text is
    // still in memory until then.
    EXPECT_STREQ(tbItemName.text, "") << "a new item starts from an empty form";
    Click(X + 300, Y + 74);
    Type("Yew");
    Frame();
    // Opening the form again also went back to Tools, so Weapons has to be chosen once more before
    // the offset of 280 is right.
    Click(X + 340 + 81, Y + 131);
    Click(X + 647, Y + 280 + 14);
    EXPECT_EQ(newVals[STAT_HEALTH], 1);
    ASSERT_TRUE(ClickText("Clear"));
    EXPECT_STREQ(tbItemName.text, "");
    EXPECT_EQ(newVals[STAT_HEALTH], 0);
    EXPECT_EQ(newItemCat, 3) << "back on the board's category";
    EXPECT_EQ(newItemType, 18);
    Click(X + 110, 544);
    EXPECT_STREQ(NotifMessage(), "Enter an item name first.");
    EXPECT_EQ(GearItemCount(), 0);
}

// When saving fails, the edit stays in memory and the file keeps its earlier content. The error
// must also remain the visible message, since a success toast shown after it would hide the
// failure.
TEST_F(GearScreenTest, FailedSavesSaySoAndTheScreensKeepTheEdit)
{
    Open(TAB_GEAR, kOneEnh);
    const std::string before = ReadFile(kFile);
    FileFaultSet(FAULT_OPEN, "saves/gear_save.txt", EACCES);  // the writer cannot make its temporary file
    ASSERT_TRUE(ClickText("+ New Item"));
    Click(X + 300, Y + 74);
    Type("Cap");
    Frame();
    Click(X + 110, 544);
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save gear!") << "not replaced by the success toast";
    EXPECT_EQ(gear_view, 3);
    EXPECT_NE(FindText("Cap"), nullptr) << "the item is there for this run";
    ASSERT_TRUE(ClickText("Obtain"));
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save gear!");
    SelectTab(TAB_ENHANCEMENTS);
    Frame();
    // The earlier failure left the same text on screen. Clearing it shows that the toggle reports
    // its own failed save.
    ResetNotif();
    Click(X + 588, Y + 42 + 25);                     // toggle "Plain"
    EXPECT_TRUE(GearEnhAt(0)->active);
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save gear!");
    EXPECT_EQ(ReadFile(kFile), before) << "the old file stays whole";
    FileFaultClear();
    // A save writes the complete state and not just the latest change. The item created and
    // obtained while saving failed therefore reaches the file together with this toggle.
    Click(X + 588, Y + 42 + 25);                     // the next edit writes everything
    EXPECT_NE(ReadFile(kFile).find("name=Cap\ntype=0\nowned=1\n"), std::string::npos);
}

// ---- Item database ----

TEST_F(GearScreenTest, FilterDialogBlocksTheListBeneath)
{
    std::string file = kOneEnh;
    // Two-digit numbers make name order equal to database order, so the top row is item 0 and the
    // checks on it below hold.
    for (int i = 0; i < 12; i++) file += Item("Ring " + std::to_string(10 + i), 6, 0);
    Open(TAB_GEAR, file);
    ASSERT_TRUE(ClickText("Database"));
    Click(X + 617, Y + 51);
    ASSERT_TRUE(dbFilterOpen);
    Wheel(X + 300, Y + 300, -3);                     // over the dialog: its own content moves
    Wheel(X + 600, Y + 300, -3);                     // over the list beside it
    EXPECT_EQ(dbScroll.offset, 0.0f);
    Click(X + 20, Y + 51);                           // the search box, outside the panel
    EXPECT_FALSE(dbSearchFocus);
    EXPECT_FALSE(dbFilterOpen) << "a click outside closes the dialog and does nothing else";

    Click(X + 617, Y + 51);
    ASSERT_TRUE(dbFilterOpen);
    Frame(3);
    EXPECT_TRUE(dbFilterOpen) << "the opening click does not count as one outside";
    // The dialog uses up this click by closing, so it must not go through to the button at the
    // same place. The next pair of clicks checks the same for deleting, where a leak would cost an
    // item.
    Click(X + 595, Y + 98 + 25);                     // where the first "Obtain" is
    EXPECT_FALSE(GearItemAt(0)->owned);
    EXPECT_FALSE(dbFilterOpen);
    Click(X + 617, Y + 51);
    Click(X + 651, Y + 98 + 25);                     // the first close box
    EXPECT_EQ(GearItemCount(), 12);

    Wheel(X + 300, Y + 300, -3);
    EXPECT_GT(dbScroll.offset, 0.0f) << "with the dialog closed the list scrolls";
    Click(X + 595, Y + 98 + 25);
    EXPECT_EQ(CountText("OWNED"), 1) << "and its buttons work";
}

// Equal keys keep database order, so the top "Obtain" takes the first twin.
TEST_F(GearScreenTest, TwinsKeepDatabaseOrderInTheCategorySort)
{
    // Enough of them that the sort partitions instead of inserting one by one.
    constexpr int kTwins = 40;
    // The last name alphabetically comes first in the file, so the sort really has to move
    // something. The twins differ only in a stat that this sort does not look at, and they stay
    // distinguishable by index.
    std::string items = Item("Zulu", 0, 0);
    for (int i = 1; i <= kTwins; i++) items += Item("Twin", 0, 0, "mod=1 " + std::to_string(i) + " 0\n");
    Open(TAB_GEAR, kOneEnh + items);
    int order[GEAR_ITEM_CAP];
    dbSortMode = 0;
    // Returns the number of matches and fills the array with database indexes in display order. It
    // needs no open database view, only the filter globals.
    ASSERT_EQ(CollectDbMatches(order, GEAR_ITEM_CAP), kTwins + 1);
    for (int i = 0; i < kTwins; i++) EXPECT_EQ(order[i], i + 1) << i;
    EXPECT_EQ(order[kTwins], 0);
    ASSERT_TRUE(ClickText("Database"));
    Click(X + 595, Y + 98 + 25);                     // the top row's "Obtain"
    EXPECT_TRUE(GearItemAt(1)->owned);
    for (int i = 2; i <= kTwins; i++) EXPECT_FALSE(GearItemAt(i)->owned) << i;
}

// Type and category filters must never contradict each other, because such a pair would match no
// item at all. The choice made last wins: a type brings its category along, and a category drops a
// type that is not its own.
TEST_F(GearScreenTest, TypeChoiceMovesTheCategoryAndACategoryDropsAForeignType)
{
    // The dialog lists only the chosen category's types, so "Ring" under "Armor"
    // is checked on the rule itself.
    dbCatFilter = 0;
    DbChooseType(6);
    EXPECT_EQ(dbTypeFilter, 6);
    EXPECT_EQ(dbCatFilter, 1);
    DbChooseCategory(0);
    EXPECT_EQ(dbTypeFilter, -1);
    EXPECT_EQ(dbCatFilter, 0);

    // A category of -1 accepts every valid type. Types run from 0 to 22, so 23 and 99 are dropped,
    // while 6 is dropped only under category 0, to which it does not belong.
    struct Case { int cat, type, expected; } cases[] = {
        {-1, 6, 6}, {1, 6, 6}, {0, 6, -1}, {-1, 23, -1}, {2, 99, -1}, {-1, -1, -1}, {3, 22, 22}};
    for (const Case& c : cases) {
        dbCatFilter = c.cat;
        dbTypeFilter = c.type;
        SanitizeDbTypeFilter();
        EXPECT_EQ(dbTypeFilter, c.expected) << c.cat << "/" << c.type;
    }
    dbCatFilter = dbTypeFilter = -1;

    Open(TAB_GEAR, kOneEnh + Item("Band", 6, 0) + Item("Helm", 0, 0));
    ASSERT_TRUE(ClickText("Database"));
    Click(X + 617, Y + 51);
    // The type name can also appear in the list behind the dialog, so the last drawn copy is the
    // one to click.
    ASSERT_TRUE(ClickLast("Ring"));                  // among all 23 types
    EXPECT_EQ(dbTypeFilter, 6);
    EXPECT_EQ(dbCatFilter, 1);
    EXPECT_NE(FindText("Accessories  |  Ring  |  Category"), nullptr);
    ASSERT_TRUE(ClickLast("Armor"));
    EXPECT_EQ(dbCatFilter, 0);
    EXPECT_EQ(dbTypeFilter, -1);
    ASSERT_TRUE(ClickText("Done"));
    EXPECT_FALSE(dbFilterOpen);
    EXPECT_NE(FindText("Helm"), nullptr);
    EXPECT_EQ(FindText("Band"), nullptr);
    EXPECT_NE(FindText("1 item"), nullptr);
}

// The search matches any part of a name in either case: "helm" finds both "HELM" at the end of one
// name and the beginning of "Helmless". It counts as a filter, so it changes the button's mark and
// the item count.
TEST_F(GearScreenTest, SearchIgnoresCaseMarksTheButtonAndStopsAt63)
{
    Open(TAB_GEAR, kOneEnh + Item("Emberforged HELM", 0, 0) + Item("Ring of Vigor", 6, 0) + Item("Helmless", 8, 0));
    ASSERT_TRUE(ClickText("Database"));
    EXPECT_NE(FindText("Filter"), nullptr);
    EXPECT_NE(FindText("3 items"), nullptr);
    Click(X + 200, Y + 51);
    Type("helm");
    Frame();
    EXPECT_NE(FindText("Filter *"), nullptr) << "a search alone marks the button";
    EXPECT_NE(FindText("2 items"), nullptr);
    EXPECT_NE(FindText("Emberforged HELM"), nullptr);
    EXPECT_NE(FindText("Helmless"), nullptr);
    EXPECT_EQ(FindText("Ring of Vigor"), nullptr);
    // Typing goes on where it stopped, so the search is now "helmzz" and matches nothing.
    Type("zz");
    Frame();
    EXPECT_NE(FindText("No items match your search/filters."), nullptr);
    EXPECT_NE(FindText("0 items"), nullptr);

    Click(X + 540, Y + 51);                          // the clear mark
    EXPECT_STREQ(dbSearch, "");
    EXPECT_FALSE(dbSearchFocus);
    Click(X + 200, Y + 51);
    TypeLong(std::string(70, 'q'));
    EXPECT_EQ(strlen(dbSearch), (size_t)(DB_SEARCH_CAP - 1)) << "the 64th character is ignored";
}

// Frames advance by 1/60 s, which makes the timing exact: one deletion on the press, a first
// repeat after 0.45 s and then a steady rate. The counts fail if the delay is skipped or the rate
// depends on something other than time.
TEST_F(GearScreenTest, HeldBackspaceInTheSearchBoxRepeats)
{
    Open(TAB_GEAR, kOneEnh + Item("Helm", 0, 0));
    ASSERT_TRUE(ClickText("Database"));
    Click(X + 200, Y + 51);
    TypeLong("abcdefghijklmnopqrst");
    Hold(KEY_BACKSPACE, true);
    Frame();                                          // the press deletes one
    EXPECT_EQ(strlen(dbSearch), 19u);
    Frame(25);                                        // 0.42 s: no repeat yet
    EXPECT_EQ(strlen(dbSearch), 19u);
    Frame(3);                                         // past 0.45 s
    EXPECT_EQ(strlen(dbSearch), 18u);
    // Four frames are 0.067 s and just too short, five are 0.083 s. That gives five deletions in
    // 25 frames, from 18 down to 13.
    Frame(25);                                        // then one every 0.07 s (five frames at 60 Hz)
    EXPECT_EQ(strlen(dbSearch), 13u);
    Hold(KEY_BACKSPACE, false);
    // At the repeat rate ten frames would remove two more characters, so an unchanged length shows
    // that releasing the key ends the repeat.
    Frame(10);
    EXPECT_EQ(strlen(dbSearch), 13u);
}

// The items are chosen so that each sort key decides at least one place, including the name as the
// last resort.
TEST_F(GearScreenTest, SortOrders)
{
    // name, type, DEF, DMG, other
    Open(TAB_GEAR, kOneEnh +
                       Item("Bravo", 1, 0, "mod=1 5 0\nmod=2 3 0\n") +      // 0
                       Item("Alpha", 11, 0, "mod=1 10 1\n") +              // 1
                       Item("Delta", 1, 0, "mod=1 5 0\nmod=2 3 0\nmod=0 -40 0\n") +   // 2: bigger in size
                       Item("Charlie", 1, 0, "mod=1 5 0\nmod=2 3 0\n") +    // 3: ties with Bravo
                       Item("Echo", 0, 0, "mod=1 5 0\nmod=2 9 0\n") +       // 4
                       Item("Foxtrot", 18, 0));                             // 5
    int order[GEAR_ITEM_CAP];
    dbSortMode = 0;
    ASSERT_EQ(CollectDbMatches(order, GEAR_ITEM_CAP), 6);
    const int byCategory[] = {4, 0, 3, 2, 1, 5};    // Helmet, Chestplate x3 by name, Sword, Fishing Rod
    for (int i = 0; i < 6; i++) EXPECT_EQ(order[i], byCategory[i]) << i;

    ASSERT_TRUE(ClickText("Database"));
    Click(X + 617, Y + 51);
    ASSERT_TRUE(ClickText("DEF > DMG > Value"));
    EXPECT_EQ(dbSortMode, 1);
    ASSERT_TRUE(ClickText("Done"));
    EXPECT_NE(FindText("All  |  Any type  |  DEF>DMG>Val"), nullptr);
    EXPECT_NE(FindText("Filter *"), nullptr);
    // The array still holds the previous order and has to be collected again under the new mode.
    ASSERT_EQ(CollectDbMatches(order, GEAR_ITEM_CAP), 6);
    // DEF 10 first whatever else; then DMG 9; then the larger total; then by name.
    const int byDefense[] = {1, 4, 2, 0, 3, 5};
    // Alpha leads because its 10 % counts as the number 10, ahead of the flat 5 of the others.
    // Delta beats Bravo and Charlie because -40 counts by its size; taken with its sign it would
    // rank behind them.
    for (int i = 0; i < 6; i++) EXPECT_EQ(order[i], byDefense[i]) << i;
    // The rows are drawn in that order.
    EXPECT_LT(FindText("Alpha")->rect.y, FindText("Echo")->rect.y);
    EXPECT_LT(FindText("Delta")->rect.y, FindText("Bravo")->rect.y);
    EXPECT_LT(FindText("Bravo")->rect.y, FindText("Charlie")->rect.y);
}

// Every chip takes effect at once and without "Done", so the summary and the count can be checked
// while the dialog is still open.
TEST_F(GearScreenTest, FilterDialogChipsResetAndWaysToClose)
{
    Open(TAB_GEAR, kOneEnh + Item("Helm", 0, 0) + Item("Band", 6, 1) + Item("Pike", 12, 0));
    ASSERT_TRUE(ClickText("Database"));
    Click(X + 617, Y + 51);
    ASSERT_TRUE(ClickLast("Weapons"));
    EXPECT_EQ(dbCatFilter, 2);
    EXPECT_EQ(CountText("Helmet"), 0) << "only the category's types are offered";
    ASSERT_TRUE(ClickLast("Spear"));
    EXPECT_EQ(dbTypeFilter, 12);
    EXPECT_NE(FindText("Weapons  |  Spear  |  Category"), nullptr);
    EXPECT_NE(FindText("1 item"), nullptr);
    ASSERT_TRUE(ClickLast("All Types"));
    EXPECT_EQ(dbTypeFilter, -1);
    EXPECT_EQ(dbCatFilter, 2) << "the category stays";
    ASSERT_TRUE(ClickLast("All"));
    EXPECT_EQ(dbCatFilter, -1);
    EXPECT_NE(FindText("3 items"), nullptr);

    ASSERT_TRUE(ClickLast("Tools"));
    ASSERT_TRUE(ClickText("DEF > DMG > Value"));
    ASSERT_TRUE(ClickText("Reset"));
    EXPECT_EQ(dbCatFilter, -1);
    EXPECT_EQ(dbTypeFilter, -1);
    EXPECT_EQ(dbSortMode, 0);
    EXPECT_TRUE(dbFilterOpen) << "Reset keeps the dialog";
    EXPECT_NE(FindText("Filter"), nullptr);

    // The dialog is placed by window coordinates, so the tab origin is not added here.
    Click(618, 100);                                 // the dialog's close box
    EXPECT_FALSE(dbFilterOpen);
    Click(X + 617, Y + 51);
    ASSERT_TRUE(dbFilterOpen);
    ASSERT_TRUE(ClickText("Done"));
    EXPECT_FALSE(dbFilterOpen);
    EXPECT_EQ(gear_view, 3);

    Click(X + 617, Y + 51);                          // "< Back" closes it too, through the dialog's outside click
    Click(X + 508, Y + 11);
    EXPECT_FALSE(dbFilterOpen);
    EXPECT_EQ(gear_view, 3) << "the click outside only closes the dialog";
    ASSERT_TRUE(ClickText("< Back"));
    EXPECT_EQ(gear_view, 0);
}

// Slots refer to items by index, so deleting an item has to renumber them. Removing item 1 empties
// the slot that held it, turns the reference to 3 into 2 and leaves the reference to 0 alone.
TEST_F(GearScreenTest, DatabaseObtainDropAndDeleteShiftTheSlots)
{
    Open(TAB_GEAR, kOneEnh + Item("Cap", 0) + Item("Mail", 1) + Item("Greaves", 2, 0) + Item("Sabatons", 3) +
                       "EQUIP 0 0\nEQUIP 1 1\nEQUIP 3 3\n");
    ASSERT_TRUE(ClickText("Database"));
    const DrawRecord* mail = FindText("Mail");
    ASSERT_NE(mail, nullptr);
    // A name is drawn 7 pixels below the top of its row, so subtracting 7 and adding 25 gives the
    // middle of the row and its buttons.
    Click(X + 651, mail->rect.y - 7 + 25);           // delete item 1, which sits in slot 1
    EXPECT_STREQ(NotifMessage(), "Item 'Mail' deleted from the database. Ctrl+Z to undo.");
    EXPECT_EQ(GearEquippedAt(0), 0);
    EXPECT_EQ(GearEquippedAt(1), -1);
    EXPECT_EQ(GearEquippedAt(3), 2) << "the higher reference moves down with its item";
    EXPECT_STREQ(GearItemAt(GearEquippedAt(3))->name, "Sabatons");

    const DrawRecord* greaves = FindText("Greaves");
    ASSERT_NE(greaves, nullptr);
    Click(X + 595, greaves->rect.y - 7 + 25);        // "Obtain"
    EXPECT_STREQ(NotifMessage(), "'Greaves' added to 'You Own'.");
    EXPECT_TRUE(GearItemAt(1)->owned);
    // The database lists owned and unowned items alike. After the deletion and the new
    // acquisition, all three remaining items are owned.
    EXPECT_EQ(CountText("OWNED"), 3);
    Click(X + 595, FindText("Sabatons")->rect.y - 7 + 25);   // "Drop" of an equipped item
    EXPECT_STREQ(NotifMessage(), "'Sabatons' returned to the database.");
    EXPECT_EQ(GearEquippedAt(3), -1);
    EXPECT_EQ(ReadFile(kFile).find("EQUIP 3"), std::string::npos);
}

// Two rules meet here: the pouch references 1 and 2 would move down to 0 and 1, but losing the
// belt has to empty those slots instead. If they were only renumbered, pouches would stay equipped
// without a belt.
TEST_F(GearScreenTest, DeletingTheBeltFromTheDatabaseEmptiesThePouches)
{
    Open(TAB_GEAR, kOneEnh + Item("Girdle", 7) + Item("Sack", 9) + Item("Purse", 9) +
                       "EQUIP 9 0\nEQUIP 11 1\nEQUIP 12 2\n");
    ASSERT_TRUE(ClickText("Database"));
    const DrawRecord* girdle = FindText("Girdle");
    ASSERT_NE(girdle, nullptr);
    Click(X + 651, girdle->rect.y - 7 + 25);         // its close box
    EXPECT_EQ(GearItemCount(), 2);
    for (int s = 0; s < GEAR_SLOT_COUNT; s++) EXPECT_EQ(GearEquippedAt(s), -1) << s;
    EXPECT_STREQ(NotifMessage(), "Belt removed - pouches unequipped.");
    EXPECT_EQ(ReadFile(kFile).find("EQUIP"), std::string::npos);
    EXPECT_EQ(FindText("Girdle"), nullptr);
}

// Bad EQUIP lines must neither crash the board nor show an item in a slot it does not fit. The
// third line names a slot far outside the board. The valid item itself is still loaded and listed.
TEST_F(GearScreenTest, DamagedSlotsShowAsEmpty)
{
    // Slot 0 names an item that is not there, slot 1 one of the wrong type.
    Open(TAB_GEAR, kOneEnh + Item("Helm", 0) + "EQUIP 0 7\nEQUIP 1 0\nEQUIP 99 0\n");
    // The Armor board has four slots, and all four count as empty, the two damaged ones included.
    EXPECT_EQ(CountText("- empty -"), 4);
    EXPECT_EQ(CountText("Select"), 4);
    ASSERT_TRUE(ClickText("You Own (1)"));
    EXPECT_NE(FindText("Helm"), nullptr);
    EXPECT_EQ(FindText("EQUIPPED: Helmet"), nullptr);
}

// ---- Enhancements tab ----

TEST_F(GearScreenTest, NewEnhancementIsActiveAndLast)
{
    // Without a file the list holds the twelve defaults, all switched off. A single "ACTIVE" later
    // on can therefore only be the new entry.
    Open(TAB_ENHANCEMENTS);
    ASSERT_EQ(GearEnhCount(), 12);
    ASSERT_TRUE(ClickText("+ New Enhancement"));
    ASSERT_EQ(enh_view, 1);
    Click(X + 300, Y + 74);
    Type("Dawn Vigil");
    Frame();
    Press(KEY_ESCAPE);
    EXPECT_EQ(enh_view, 1) << "the first Escape only releases the box";
    EXPECT_FALSE(tbEnhTitle.active);
    // This form has no type chips, so its stat editor starts higher, at Y + 136.
    ClickShift(X + 647, Y + 136 + 14);               // HEALTH +10
    Click(X + 110, 544);                             // "Add Enhancement"
    EXPECT_STREQ(NotifMessage(), "Enhancement 'Dawn Vigil' added (active).");
    EXPECT_EQ(enh_view, 0);
    ASSERT_EQ(GearEnhCount(), 13);
    EXPECT_STREQ(GearEnhAt(12)->title, "Dawn Vigil");
    EXPECT_TRUE(GearEnhAt(12)->active);
    EXPECT_EQ(GearEnhAt(12)->modVal[STAT_HEALTH], 10);
    Frame();
    EXPECT_EQ(enhancedStats[STAT_HEALTH], 10);
    EXPECT_EQ(CountText("ACTIVE"), 0) << "listed last, below the fold";
    Wheel(X + 300, Y + 300, -20);
    EXPECT_EQ(CountText("ACTIVE"), 1);
    EXPECT_NE(FindText("Dawn Vigil"), nullptr);
    EXPECT_NE(ReadFile(kFile).find("ENH\ntitle=Dawn Vigil\nactive=1\nmod=0 10 0\n---\n"), std::string::npos);
}

// Titles need not be unique, so entries must be found by their position and not by name. The
// differing HEALTH values 1 and 2 show which twin a click has reached.
TEST_F(GearScreenTest, EnhancementsOfOneTitleAreToggledAndRemovedOnTheirOwn)
{
    Open(TAB_ENHANCEMENTS, Enh("Twin", 0, "mod=0 1 0\n") + Enh("Twin", 0, "mod=0 2 0\n"));
    const float row1 = Y + 42 + 56;
    Click(X + 588, row1 + 25);                       // the second toggle
    EXPECT_FALSE(GearEnhAt(0)->active);
    EXPECT_TRUE(GearEnhAt(1)->active);
    EXPECT_EQ(CountText("ACTIVE"), 1);
    EXPECT_EQ(enhancedStats[STAT_HEALTH], 2);
    Click(X + 651, Y + 42 + 25);                     // the first close box
    EXPECT_STREQ(NotifMessage(), "Enhancement 'Twin' removed. Ctrl+Z to undo.");
    ASSERT_EQ(GearEnhCount(), 1);
    // The second entry has moved to index 0 and keeps both its value and its active state.
    EXPECT_EQ(GearEnhAt(0)->modVal[STAT_HEALTH], 2);
    EXPECT_TRUE(GearEnhAt(0)->active);
}

// An empty list is valid while the program runs, but a saved file without enhancements is read as
// a fresh start.
TEST_F(GearScreenTest, RemovingEveryEnhancementBringsTheDefaultsBackNextStart)
{
    Open(TAB_ENHANCEMENTS, Enh("One", 1) + Enh("Two", 0));
    Click(X + 651, Y + 42 + 25);
    // The same position again: after the first removal the second entry has moved up into that
    // row.
    Click(X + 651, Y + 42 + 25);
    EXPECT_EQ(GearEnhCount(), 0);
    EXPECT_NE(FindText("No enhancements yet."), nullptr);
    Stop();
    Start();
    SelectTab(TAB_ENHANCEMENTS);
    Frame();
    ASSERT_EQ(GearEnhCount(), 12);
    EXPECT_EQ(CountText("ACTIVE"), 0);
    EXPECT_EQ(CountText("OFF"), 8) << "the rows that fit, all off";
}

// Unlike leaving the form, which drops nothing by itself, both "Clear" and opening the form anew
// reset the title, the values and the percent marks.
TEST_F(GearScreenTest, EnhancementFormBackClearAndAFreshStart)
{
    Open(TAB_ENHANCEMENTS, Enh("One", 0));
    ASSERT_TRUE(ClickText("+ New Enhancement"));
    Click(X + 300, Y + 74);
    Type("Half");
    Frame();
    Click(X + 647, Y + 136 + 14);
    Click(X + 438, Y + 136 + 14);                    // HEALTH +1 %
    EXPECT_TRUE(newEnhPcts[STAT_HEALTH]);
    ASSERT_TRUE(ClickText("Clear"));
    EXPECT_EQ(enh_view, 1) << "Clear keeps the form open";
    EXPECT_STREQ(tbEnhTitle.text, "");
    EXPECT_EQ(newEnhVals[STAT_HEALTH], 0);
    EXPECT_FALSE(newEnhPcts[STAT_HEALTH]);
    Click(X + 110, 544);
    EXPECT_STREQ(NotifMessage(), "Enter an enhancement title first.");
    EXPECT_EQ(GearEnhCount(), 1);

    Click(X + 300, Y + 74);
    Type("Kept");
    Frame();
    ASSERT_TRUE(ClickText("< Back"));
    EXPECT_EQ(enh_view, 0);
    EXPECT_EQ(GearEnhCount(), 1);
    ASSERT_TRUE(ClickText("+ New Enhancement"));
    EXPECT_STREQ(tbEnhTitle.text, "") << "the form always starts cleared";
    Press(KEY_ESCAPE);
    EXPECT_EQ(enh_view, 0) << "nothing focused: Escape leaves at once";
}

// As with a full item database, the refusal comes only when the form is submitted, and what was
// typed stays available.
TEST_F(GearScreenTest, FullEnhancementListRefusesAndKeepsTheForm)
{
    std::string file;
    for (int i = 0; i < GEAR_ENH_CAP; i++) file += Enh("E" + std::to_string(i), 0);
    Open(TAB_ENHANCEMENTS, file);
    ASSERT_TRUE(ClickText("+ New Enhancement"));
    Click(X + 300, Y + 74);
    Type("Extra");
    Frame();
    Click(X + 110, 544);
    EXPECT_STREQ(NotifMessage(), "Enhancement list is full.");
    EXPECT_EQ(enh_view, 1);
    EXPECT_STREQ(tbEnhTitle.text, "Extra");
    EXPECT_EQ(GearEnhCount(), GEAR_ENH_CAP);
    // The title box still has the focus after the refusal, so the first press only releases it and
    // the second leaves the form.
    Press(KEY_ESCAPE);
    Press(KEY_ESCAPE);
    EXPECT_EQ(enh_view, 0);
}

}  // namespace
