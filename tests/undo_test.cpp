// Ctrl+Z through the real headless shell: every kind of deletion comes back
// byte for byte on disk, in reverse order, and never while a field or dialog
// has the keys or once the register changed under the record.
#include <string.h>
#include <string>
#include "common.h"
#include "main.h"
#include "tab_abilities.h"
#include "tab_gear.h"
#include "tab_guild.h"
#include "tab_quests.h"
#include "quest_chains.h"
#include "quest_chains_view.h"
#include "quest_journal.h"
#include "undo.h"
#include "test_support.h"

namespace {

constexpr float X = 200, Y = 122;                    // the tab origin

// The returned block is one saved record, closed by its "---" line. The tests append such blocks
// to a file head, so the order of the calls decides each record's position, which the EQUIP and
// JOINED lines refer to by number.
std::string Quest(const char* name) { return "QUEST\nname=" + std::string(name) + "\ncp=5\nxp=7\n---\n"; }

std::string Item(const char* name, int type) { return "ITEM\nname=" + std::string(name) + "\ntype=" + std::to_string(type) + "\nowned=1\nmod=0 5 0\n---\n"; }
std::string Enh(const char* title, int active) { return "ENH\ntitle=" + std::string(title) + "\nactive=" + std::to_string(active) + "\nmod=1 3 1\n---\n"; }
std::string Ability(const char* name) { return "ABILITY\nname=" + std::string(name) + "\ndesc=D\nlvl=1\nmax=5\nult=0\n---\n"; }
std::string Guild(const char* name) { return "GUILD\nname=" + std::string(name) + "\nleader=0\nreq=0 1 3\nmember=M One\nmember=M Two\n---\n"; }

const char* const QUEST_HEAD = "# Morvanth Quest Journal\n\n";
const char* const CHAIN_HEAD = "# Morvanth Chain Quests\n";
const char* const GEAR_HEAD = "# Morvanth Gear & Enhancements\n\n";
const char* const ABILITY_HEAD = "# Morvanth Abilities\n";
const char* const GUILD_HEAD = "# Morvanth Guild Register\n";

// The kind picks the tab in Open and the click path in Delete. Two chain kinds differ just in the
// chain or dialog button clicked, and the two guild kinds share one path: what differs there is
// the JOINED line of the seed.
enum Kind { QUEST, CHAIN_NODE, CHAIN_BRANCH, CHAIN_LAST_STEP, ITEM, ENHANCEMENT, ABILITY, CLASS, GUILD, GUILD_JOINED };

// Open uses path and content, Delete uses kind and restored. A case that skips Open can therefore
// leave content empty, and path too if the test doesn't read it. The char pointers are borrowed,
// so a name must outlive its use in Delete.
struct Case {
    const char* what;
    Kind kind;
    const char* path;
    std::string content;
    const char* restored;                            // the name in "Restored '%s'."
    const char* toast = nullptr;                     // the deletion's own, when not "... Ctrl+Z to undo."
};

class UndoTest : public ShellTest {
protected:
    void TearDown() override
    {
        ChainViewReset();
        ShellTest::TearDown();
    }
    void CtrlZ() { PressWith(KEY_LEFT_CONTROL, KEY_Z); }
    // Start-up may tidy or seed the file: what counts is the file once running.
    void Open(const Case& c)
    {
        // The seed has to be on disk before Start, because start-up is when the registers are
        // read.
        WriteFile(c.path, c.content);
        Start();
        switch (c.kind) {
        case QUEST: SelectTab(TAB_QUESTS); break;
        case CHAIN_NODE: case CHAIN_BRANCH: case CHAIN_LAST_STEP:
            SelectTab(TAB_QUESTS);
            // The sub-tab is set directly instead of by a click; the frame at the end of Open then
            // draws it.
            quest_tab = 2;
            break;
        case ITEM: SelectTab(TAB_GEAR); break;
        case ENHANCEMENT: SelectTab(TAB_ENHANCEMENTS); break;
        case ABILITY: SelectTab(TAB_ABILITIES); break;
        case CLASS: SelectTab(TAB_CLASSES); break;
        case GUILD: case GUILD_JOINED: SelectTab(TAB_GUILD); break;
        }
        // The mouse is parked in a corner, then one frame draws the chosen tab. Without that frame
        // FindText and ClickText in Delete would have no texts of this tab to look up.
        MouseTo(5, 590);
        Frame();
    }
    // The step's name is the anchor: 10 left and 8 up from its text is the corner of the step's
    // box, and 138, 12 from there is the delete spot. A text at (300, 200) gives a click at (428,
    // 204). Changing the layout of a step means changing these numbers.
    void ClickStepDelete(const char* step)
    {
        const DrawRecord* r = FindText(step);
        ASSERT_NE(r, nullptr) << step;
        Click(r->rect.x - 10 + 138, r->rect.y - 8 + 12);
    }
    void Delete(const Case& c)
    {
        // Fatal assertions need a function that returns void and leave just that function, so a
        // failed lookup in here ends Delete and not the test that called it.
        switch (c.kind) {
        case QUEST: ASSERT_TRUE(ClickText("Delete")); break;
        case CHAIN_NODE: case CHAIN_BRANCH: case CHAIN_LAST_STEP:
            ASSERT_TRUE(ClickText(c.kind == CHAIN_LAST_STEP ? "Solo" : "Road"));
            ClickStepDelete(c.restored);
            // The click on a step opens a choice: "Node" takes the step alone, "Branch" is used
            // for a step with what hangs on it and for the last step of a chain.
            ASSERT_TRUE(ClickText(c.kind == CHAIN_NODE ? "Node" : "Branch"));
            break;
        case ITEM: {
            ASSERT_TRUE(ClickText("Database"));
            const DrawRecord* r = FindText(c.restored);
            ASSERT_NE(r, nullptr);
            // The column is fixed from the tab origin, while the height follows the row's drawn
            // name, so the item may stand in any visible row.
            Click(X + 651, r->rect.y - 7 + 25);
            break;
        }
        // The position is fixed, so this deletes the first enhancement whatever c.restored says.
        // The case has to name the first one.
        case ENHANCEMENT: Click(X + 651, Y + 42 + 25); break;   // the first row's close box
        case ABILITY: {
            const DrawRecord* r = FindText(c.restored);
            ASSERT_NE(r, nullptr);
            Click(r->rect.x - 10 + 284 + 9, r->rect.y - 6 + 15);
            break;
        }
        case CLASS:
            ASSERT_TRUE(ClickText(c.restored));
            // The pointer goes over the panel before the wheel turns, and a frame follows so that
            // the scrolled panel is drawn. ClickText needs "Delete Class" among the drawn texts.
            MouseTo(650, 300);
            HeadlessSetWheel(-5.0f);
            Frame();
            ASSERT_TRUE(ClickText("Delete Class"));
            ASSERT_TRUE(ClickText("Confirm Delete"));
            break;
        case GUILD: case GUILD_JOINED:
            ASSERT_TRUE(ClickText("Join / Switch Guild"));
            // As with enhancements, the first card is hit by position: the guild to delete must be
            // the first in the file.
            Click(X + 655, Y + 44 + 17);             // the first card's close box
            ASSERT_TRUE(ClickText("Yes"));
            break;
        }
        Frame();
    }
};

TEST_F(UndoTest, EveryKindOfDeletionComesBackByteForByte)
{
    // The seeds hold neighbours whose stored numbers shift. In the belt case the items are Cap 0,
    // Girdle 1, Sack 2, Mail 3. With Girdle gone Mail becomes item 2, so "EQUIP 1 3" can't stay as
    // it is, and the undo must bring back the 3 along with the belt and pouch lines. In the guild
    // cases JOINED 1 names Beta, which moves to 0 once Alpha is deleted, while JOINED 0 names the
    // deleted guild itself.
    const Case cases[] = {
        {"a journal quest", QUEST, QUEST_FILE, QUEST_HEAD + Quest("Alpha Hunt") + Quest("Brine Road"), "Alpha Hunt"},
        {"a chain step alone: its dependant keeps its parent again", CHAIN_NODE, CHAIN_PATH,
         CHAIN_HEAD + ChainBlock("Road", "A B:0 C:1 D:0,1") + ChainBlock("Other", "Z"), "B"},
        {"a chain branch", CHAIN_BRANCH, CHAIN_PATH, CHAIN_HEAD + ChainBlock("Road", "A B:0 C:1 D:0") + ChainBlock("Other", "Z"),
         "B"},
        {"the last step, which took its chain", CHAIN_LAST_STEP, CHAIN_PATH,
         CHAIN_HEAD + ChainBlock("First", "F") + ChainBlock("Solo", "S") + ChainBlock("Last", "L"), "S"},
        {"an item in the belt slot, pouches re-equipped and later slots renumbered", ITEM, "saves/gear_save.txt",
         GEAR_HEAD + Item("Cap", 0) + Item("Girdle", 7) + Item("Sack", 9) + Item("Mail", 1) + Enh("Plain", 0) +
             "EQUIP 0 0\nEQUIP 1 3\nEQUIP 9 1\nEQUIP 11 2\n",
         "Girdle", "Belt removed - pouches unequipped."},
        {"an enhancement", ENHANCEMENT, "saves/gear_save.txt", GEAR_HEAD + Enh("Twin A", 1) + Enh("Twin B", 0),
         "Twin A"},
        {"an ability", ABILITY, "saves/abilities.txt",
         ABILITY_HEAD + Ability("Ab0") + Ability("Ab1") + Ability("Ab2"), "Ab1"},
        {"a class", CLASS, "saves/rpg_save.dat", "CLASS_COUNT 2\nCLASS Alpha|4|120\nCLASS Beta|4|0\n", "Alpha"},
        {"a guild before the joined one", GUILD, "saves/guild_save.txt",
         std::string(GUILD_HEAD) + "JOINED 1\n\n" + Guild("Alpha") + Guild("Beta"), "Alpha"},
        {"the joined guild", GUILD_JOINED, "saves/guild_save.txt",
         std::string(GUILD_HEAD) + "JOINED 0\n\n" + Guild("Alpha") + Guild("Beta"), "Alpha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c);
        const std::string before = ReadFile(c.path);
        Delete(c);
        ASSERT_EQ(UndoHeld(), 1);
        if (c.toast) EXPECT_STREQ(NotifMessage(), c.toast);
        else EXPECT_NE(strstr(NotifMessage(), " Ctrl+Z to undo."), nullptr) << NotifMessage();
        // Without this check a deletion that never reached the disk would pass the comparison
        // after Ctrl+Z.
        EXPECT_NE(ReadFile(c.path), before) << "the deletion reached the file";
        CtrlZ();
        EXPECT_EQ(ReadFile(c.path), before);
        EXPECT_EQ(std::string(NotifMessage()), "Restored '" + std::string(c.restored) + "'.");
        EXPECT_EQ(UndoHeld(), 0);
        Stop();
        EXPECT_EQ(ReadFile(c.path), before) << "and the shutdown saves keep it";
        // TearDown runs once, after the whole loop, so the undo records and the chain view are
        // cleared here between cases.
        UndoClear();
        ChainViewReset();
    }
}

TEST_F(UndoTest, TwoDeletionsOnTwoTabsComeBackNewestFirst)
{
    // The second register is seeded before Open, whose Start loads both files.
    WriteFile("saves/gear_save.txt", GEAR_HEAD + Item("Cap", 0) + Item("Mail", 1) + Enh("Plain", 0) + "EQUIP 1 1\n");
    Case ability = {"", ABILITY, "saves/abilities.txt", ABILITY_HEAD + Ability("Ab0") + Ability("Ab1"), "Ab0"};
    Open(ability);
    const std::string abilities0 = ReadFile(ability.path), gear0 = ReadFile("saves/gear_save.txt");
    Delete(ability);
    // This snapshot lies between the two deletions. It shows later that the first Ctrl+Z touched
    // the gear file alone.
    const std::string abilities1 = ReadFile(ability.path);
    SelectTab(TAB_GEAR);
    Frame();
    Delete(Case{"", ITEM, "", "", "Mail"});
    ASSERT_EQ(UndoHeld(), 2);
    ASSERT_NE(ReadFile("saves/gear_save.txt"), gear0);

    CtrlZ();
    EXPECT_STREQ(NotifMessage(), "Restored 'Mail'.");
    EXPECT_EQ(ReadFile("saves/gear_save.txt"), gear0);
    EXPECT_EQ(ReadFile(ability.path), abilities1) << "the older deletion waits";
    CtrlZ();                                          // still on the Gear tab
    EXPECT_STREQ(NotifMessage(), "Restored 'Ab0'.");
    EXPECT_EQ(ReadFile(ability.path), abilities0);
    CtrlZ();
    EXPECT_STREQ(NotifMessage(), "Nothing to undo.");
    EXPECT_EQ(ReadFile(ability.path), abilities0);
}

TEST_F(UndoTest, InertWhileAFieldHasTheKeysOrADialogIsOpen)
{
    WriteFile("saves/gear_save.txt", GEAR_HEAD + Item("Cap", 0) + Item("Mail", 1) + Enh("Plain", 0));
    Case item = {"", ITEM, "saves/gear_save.txt", "", "Mail"};
    Start();
    SelectTab(TAB_GEAR);
    Frame();
    const std::string before = ReadFile(item.path);
    Delete(item);
    const std::string deleted = ReadFile(item.path);

    Click(X + 200, Y + 36 + 15);                     // the database's search field takes the keys
    CtrlZ();
    EXPECT_EQ(ReadFile(item.path), deleted) << "the search field is focused";
    // The ignored key must not use up the record either: the last Ctrl+Z of this test still needs
    // it.
    EXPECT_EQ(UndoHeld(), 1);

    ASSERT_TRUE(ClickText("Filter"));                // its dialog
    Frame();
    // The assertions on the dialog, nameEdit and playerEdit pin the state each Ctrl+Z meets.
    // Otherwise an ignored key could be ignored for another reason.
    ASSERT_TRUE(GearModalOpen());
    CtrlZ();
    EXPECT_EQ(ReadFile(item.path), deleted) << "a dialog is open";
    Press(KEY_ESCAPE);
    ASSERT_FALSE(GearModalOpen());

    SelectTab(TAB_STATS);
    Press(KEY_O);                                    // player edit, then typing the name
    Press(KEY_UP);
    ASSERT_TRUE(nameEdit);
    CtrlZ();
    EXPECT_EQ(ReadFile(item.path), deleted) << "the name is being typed";
    Press(KEY_O);
    ASSERT_FALSE(playerEdit);

    // Nothing has the keys any more, and the same record now restores the item, though the Stats
    // tab is showing.
    CtrlZ();
    EXPECT_EQ(ReadFile(item.path), before);
}

TEST_F(UndoTest, RefusedOnceTheRegisterChangedOrWasReloaded)
{
    Case chain = {"", CHAIN_NODE, CHAIN_PATH, CHAIN_HEAD + ChainBlock("Road", "A B:0 C:1"), "B"};
    Open(chain);
    Delete(chain);
    // Completing the first step changes the chain after B's record was made. The restore is
    // refused as a whole, and the record is dropped.
    ASSERT_TRUE(ChainToggleStep(0, 0) == STEP_COMPLETED);   // the chain moved on since
    const std::string changed = ReadFile(CHAIN_PATH);
    CtrlZ();
    EXPECT_STREQ(NotifMessage(), "Cannot restore 'B': its list has changed since.");
    EXPECT_EQ(ReadFile(CHAIN_PATH), changed) << "nothing put back by half";
    EXPECT_EQ(UndoHeld(), 0) << "the next Ctrl+Z reaches the deletion before";
    Stop();

    Case ability = {"", ABILITY, "saves/abilities.txt", ABILITY_HEAD + Ability("Ab0") + Ability("Ab1"), "Ab0"};
    Open(ability);
    Delete(ability);
    // The file is replaced from outside and loaded again, so the record refers to a list that is
    // no longer in memory. The count of 1 below shows that Zed stands alone, with no Ab0 put in
    // beside it.
    WriteFile(ability.path, ABILITY_HEAD + Ability("Zed"));
    AbilityLoad();                                    // a register read anew
    const std::string reloaded = ReadFile(ability.path);
    CtrlZ();
    EXPECT_STREQ(NotifMessage(), "Cannot restore 'Ab0': its list has changed since.");
    EXPECT_EQ(ReadFile(ability.path), reloaded);
    EXPECT_EQ(AbilityCount(), 1);
}

TEST_F(UndoTest, TheRingKeepsTheSixteenNewest)
{
    std::string file = ABILITY_HEAD;
    // Eighteen abilities and seventeen deletions suit a depth of 16: Ab0's record is pushed out,
    // Ab1 to Ab16 stay undoable and Ab17 is never deleted. Another UNDO_DEPTH needs other numbers
    // here and another name in the toast below.
    for (int i = 0; i < 18; i++) file += Ability(("Ab" + std::to_string(i)).c_str());
    Case c = {"", ABILITY, "saves/abilities.txt", file, "Ab0"};
    Open(c);
    const std::string full = ReadFile(c.path);
    std::string afterFirst;
    for (int i = 0; i < 17; i++) {
        std::string name = "Ab" + std::to_string(i);
        // The pointer is good for this iteration, as name ends with it; Delete reads it within
        // that time.
        c.restored = name.c_str();
        Delete(c);
        if (i == 0) afterFirst = ReadFile(c.path);
    }
    EXPECT_EQ(UndoHeld(), UNDO_DEPTH);
    for (int i = 0; i < UNDO_DEPTH; i++) CtrlZ();
    EXPECT_STREQ(NotifMessage(), "Restored 'Ab1'.");
    EXPECT_EQ(ReadFile(c.path), afterFirst) << "the oldest fell off the ring";
    CtrlZ();
    EXPECT_STREQ(NotifMessage(), "Nothing to undo.");
    EXPECT_NE(ReadFile(c.path), full);
}

TEST_F(UndoTest, ALongToastGoesWithoutTheHintButStillUndoes)
{
    // The longest name that fits the field with its terminator. The toast then has no room for the
    // hint, which is left off whole while the message stays complete.
    std::string name(GEAR_NAME_CAP - 1, 'W');
    WriteFile("saves/gear_save.txt", GEAR_HEAD + Item(name.c_str(), 0) + Enh("Plain", 0));
    Start();
    SelectTab(TAB_GEAR);
    Frame();
    const std::string before = ReadFile("saves/gear_save.txt");
    ASSERT_TRUE(ClickText("Database"));
    const DrawRecord* drop = FindText("Drop");        // the row's name is cut to fit
    ASSERT_NE(drop, nullptr);
    Click(X + 651, drop->rect.y + 7);
    Frame();
    ASSERT_EQ(GearItemCount(), 0);
    EXPECT_EQ(std::string(NotifMessage()), "Item '" + name + "' deleted from the database.");
    CtrlZ();
    EXPECT_EQ(ReadFile("saves/gear_save.txt"), before);
}

}  // namespace
