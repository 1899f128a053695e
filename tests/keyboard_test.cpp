// Every page with the keyboard alone: each task is done through the real shell
// with keys only (no mouse event at all) and ends in the file that keeps it.
#include <string.h>
#include <string>
#include "test_support.h"
#include "common.h"
#include "main.h"
#include "tab_quests.h"
#include "quest_list.h"
#include "quest_widgets.h"
#include "quest_rewards.h"
#include "quest_chains.h"
#include "quest_trees.h"

namespace {


class KeyboardTest : public ShellTest {
protected:
    void StartOn(int tab)
    {
        questSearch[0] = '\0';
        questSort = 0;
        quest_scroll = 0;
        questSearchFocus = 0;
        Start();
        HeadlessSetMouse(-100, -100);  // nothing under the pointer, and it never moves
        Frame();
        for (int i = 0; i < tab; i++) Press(KEY_DOWN);
        ASSERT_EQ(activeTab, tab);
        Frame();
    }
    // The focus ring of the last frame, if one was drawn: the last such outline,
    // as the ring comes after every control.
    bool Ring(Rectangle* out) const
    {
        const DrawRecord* r = HeadlessDrawRecords();
        for (int i = HeadlessDrawCount() - 1; i >= 0; i--) {
            if (r[i].kind == DRAW_RECT_LINES && r[i].thick == 2.0f && r[i].color.r == C_BLUE_L.r &&
                r[i].color.g == C_BLUE_L.g && r[i].color.b == C_BLUE_L.b) {
                *out = r[i].rect;
                return true;
            }
        }
        return false;
    }
    bool RingAround(Rectangle box) const
    {
        Rectangle ring;
        return Ring(&ring) && box.x >= ring.x && box.y >= ring.y && box.x + box.width <= ring.x + ring.width &&
               box.y + box.height <= ring.y + ring.height;
    }
    bool RingAroundText(const char* text) const
    {
        for (int nth = 0;; nth++) {
            const DrawRecord* t = FindText(text, nth);
            if (!t) return false;
            // A text record's rect holds x, y, width and the size as its height.
            if (RingAround(Rectangle{t->rect.x, t->rect.y, t->rect.width, t->rect.height})) return true;
        }
    }
    // Tab until the ring surrounds the caption; false when a whole round never gets there.
    bool TabTo(const char* caption, int limit = 120)
    {
        for (int i = 0; i < limit; i++) {
            if (RingAroundText(caption)) return true;
            Press(KEY_TAB);
        }
        return RingAroundText(caption);
    }
    // The caption on the row or card that shows rowText (near it, mostly below).
    bool RingInRow(const char* caption, const char* rowText) const
    {
        const DrawRecord* row = FindText(rowText);
        if (!row) return false;
        for (int nth = 0;; nth++) {
            const DrawRecord* t = FindText(caption, nth);
            if (!t) return false;
            if (t->rect.y < row->rect.y - 30 || t->rect.y > row->rect.y + 70) continue;
            if (RingAround(Rectangle{t->rect.x, t->rect.y, t->rect.width, t->rect.height})) return true;
        }
    }
    bool TabToInRow(const char* caption, const char* rowText, int limit = 160)
    {
        for (int i = 0; i < limit; i++) {
            if (RingInRow(caption, rowText)) return true;
            Press(KEY_TAB);
        }
        return RingInRow(caption, rowText);
    }
    bool TabToBox(Rectangle box, int limit = 120)
    {
        for (int i = 0; i < limit; i++) {
            if (RingAround(box)) return true;
            Press(KEY_TAB);
        }
        return RingAround(box);
    }
    void Enter() { Press(KEY_ENTER); }
    bool ShiftTabTo(const char* caption, int limit = 60)
    {
        for (int i = 0; i < limit && !RingAroundText(caption); i++) PressWith(KEY_LEFT_SHIFT, KEY_TAB);
        return RingAroundText(caption);
    }
    // Tab until the ring is a 20 x 20 box's, on the row of text and left or right of its start.
    bool TabToSmallBox(const char* text, bool right, int limit = 120)
    {
        for (int i = 0; i < limit; i++) {
            const DrawRecord* t = FindText(text);
            Rectangle ring;
            if (t && Ring(&ring) && ring.width == 26 && ring.height == 26 && ring.y > t->rect.y &&
                ring.y < t->rect.y + 60 && (right ? ring.x > t->rect.x + 80 : ring.x < t->rect.x))
                return true;
            Press(KEY_TAB);
        }
        return false;
    }
    void TypeText(const char* text)
    {
        Type(text);
        Frame(2);
    }
    std::string Toast() const { return NotifMessage(); }
};

TEST_F(KeyboardTest, GenerateAQuestAndCompleteIt)
{
    StartOn(TAB_QUESTS);
    int before = questCount;
    ASSERT_TRUE(TabTo("Generate Quest"));
    Enter();
    ASSERT_EQ(questCount, before + 1);
    const Quest& q = quests[questCount - 1];
    std::string name = q.name;
    Frame();
    // The row's check box: the stop just before the row's "View" button.
    ASSERT_TRUE(TabTo("View"));
    PressWith(KEY_LEFT_SHIFT, KEY_TAB);
    Enter();
    EXPECT_EQ(Toast(), "Objectives incomplete. SHIFT-click to force.");
    PressWith(KEY_LEFT_SHIFT, KEY_ENTER);  // Shift as with the mouse
    EXPECT_EQ(Toast(), "Forced complete (override).");
    Frame();
    std::string file = ReadFile("saves/quest_save.txt");
    size_t at = file.find("name=" + name + "\n");
    ASSERT_NE(at, std::string::npos) << Toast();
    EXPECT_NE(file.find("done=1", at), std::string::npos) << Toast();
}

TEST_F(KeyboardTest, CreateAnItemObtainItAndEquipIt)
{
    StartOn(TAB_GEAR);
    ASSERT_TRUE(TabTo("+ New Item"));
    Picture("focus_page_button");
    Enter();
    ASSERT_NE(FindText("Create Item"), nullptr);
    Press(KEY_TAB);  // the name field comes first below "< Back"
    Press(KEY_TAB);
    TypeText("Keyed Cap");
    ASSERT_NE(FindText("Keyed Cap"), nullptr);
    ASSERT_TRUE(TabTo("Create Item"));
    Enter();
    ASSERT_NE(ReadFile("saves/gear_save.txt").find("name=Keyed Cap\n"), std::string::npos) << Toast();
    // The database opens on the new item.
    ASSERT_TRUE(TabTo("Obtain"));
    Enter();
    ASSERT_NE(ReadFile("saves/gear_save.txt").find("name=Keyed Cap\ntype=0\nowned=1\n"), std::string::npos);
    ASSERT_TRUE(TabTo("< Back"));
    Enter();
    ASSERT_TRUE(TabTo("Select"));  // the first slot
    Enter();
    Frame(20);
    ASSERT_TRUE(TabTo("Keyed Cap"));
    Enter();
    Frame();
    EXPECT_NE(ReadFile("saves/gear_save.txt").find("EQUIP 0 "), std::string::npos);
}

TEST_F(KeyboardTest, AddAnEnhancementAndToggleIt)
{
    StartOn(TAB_ENHANCEMENTS);
    ASSERT_TRUE(TabTo("+ New Enhancement"));
    Enter();
    ASSERT_NE(FindText("New Enhancement"), nullptr);
    Press(KEY_TAB);
    Press(KEY_TAB);
    TypeText("Keyed Blessing");
    ASSERT_TRUE(TabTo("+"));  // the first modifier row
    Enter();
    Enter();
    ASSERT_TRUE(TabTo("Add Enhancement"));
    Enter();
    std::string file = ReadFile("saves/gear_save.txt");
    ASSERT_NE(file.find("title=Keyed Blessing\nactive=1\n"), std::string::npos) << Toast();
    EXPECT_EQ(Toast(), "Enhancement 'Keyed Blessing' added (active).");
    ASSERT_TRUE(TabToInRow("ACTIVE", "Keyed Blessing"));
    Enter();
    file = ReadFile("saves/gear_save.txt");
    size_t at = file.find("title=Keyed Blessing\nactive=0\n");
    ASSERT_NE(at, std::string::npos) << Toast();
    EXPECT_EQ(file.find("mod=", at), file.find("mod=0 2 0\n", at)) << "its first modifier, raised twice";
}

TEST_F(KeyboardTest, FoundAGuildAndJoinIt)
{
    StartOn(TAB_GUILD);
    ASSERT_TRUE(TabTo("Create Guild"));
    Enter();
    ASSERT_TRUE(TabTo("Found Guild"));
    // The name field comes first below "< Back".
    ASSERT_TRUE(TabTo("< Back"));
    Press(KEY_TAB);
    TypeText("Keyed Order");
    ASSERT_TRUE(TabTo("Found Guild"));
    Enter();
    std::string file = ReadFile("saves/guild_save.txt");
    ASSERT_NE(file.find("name=Keyed Order\n"), std::string::npos) << Toast();
    ASSERT_TRUE(TabTo("Join / Switch Guild"));  // founding goes back to the menu
    Enter();
    ASSERT_TRUE(TabToInRow("Join", "Keyed Order"));
    Enter();
    EXPECT_EQ(ReadFile("saves/guild_save.txt").find("JOINED -1\n"), std::string::npos) << Toast();
}

TEST_F(KeyboardTest, AddAnAbilityAndRaiseItsRank)
{
    StartOn(TAB_ABILITIES);
    ASSERT_TRUE(TabTo("+ Add Ability"));
    Enter();
    Frame(20);
    Press(KEY_TAB);  // the name field comes first in the dialog
    TypeText("Keyed Strike");
    ASSERT_TRUE(TabTo("Add Ability"));
    Enter();
    ASSERT_NE(ReadFile("saves/abilities.txt").find("Keyed Strike"), std::string::npos) << Toast();
    ASSERT_TRUE(TabTo("Keyed Strike", 400));  // its row, at the end of a long list
    Enter();  // selects its row
    Press(KEY_P);
    Press(KEY_RIGHT);
    Press(KEY_P);
    std::string file = ReadFile("saves/abilities.txt");
    size_t at = file.find("Keyed Strike");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(file.find("lvl=1", at), std::string::npos) << file.substr(at, 80);
}

TEST_F(KeyboardTest, AddAClass)
{
    StartOn(TAB_CLASSES);
    ASSERT_TRUE(TabTo("+ Add New Class"));
    Enter();
    Frame(20);
    Press(KEY_TAB);
    TypeText("Keyed Warden");
    ASSERT_TRUE(TabTo("Add Class + Create File"));
    Enter();
    EXPECT_NE(ReadFile("saves/rpg_save.dat").find("Keyed Warden"), std::string::npos) << Toast();
}

TEST_F(KeyboardTest, EditTheRegister)
{
    StartOn(TAB_REGISTER);
    ASSERT_TRUE(TabTo("Edit Register"));
    Enter();
    Frame(20);
    Press(KEY_TAB);  // the register's name
    for (int i = 0; i < 40; i++) Press(KEY_BACKSPACE);
    TypeText("Keyed Register");
    ASSERT_TRUE(TabTo("Save Register"));
    Enter();
    EXPECT_NE(ReadFile("saves/register.txt").find("Keyed Register"), std::string::npos) << Toast();
}

TEST_F(KeyboardTest, CreateAStoryQuestWithAnItemReward)
{
    StartOn(TAB_QUESTS);
    ASSERT_TRUE(TabTo("Story Quests"));
    Enter();
    ASSERT_EQ(quest_tab, 1);
    ASSERT_TRUE(TabTo("+ New Story-Quest"));
    Enter();
    Frame(20);
    TypeText("Keyed Errand");  // the name has the form's focus when it opens
    Press(KEY_TAB);
    Picture("focus_modal_field");  // the ring follows the form's own Tab
    // Tab walks the form's four fields; Shift+Tab reaches the rest.
    for (int i = 0; i < 40 && !RingAroundText("Pick..."); i++) PressWith(KEY_LEFT_SHIFT, KEY_TAB);
    ASSERT_TRUE(RingAroundText("Pick..."));
    Enter();
    Frame(20);
    ASSERT_TRUE(itemPickerOpen);
    PressWith(KEY_LEFT_CONTROL, KEY_F);  // the picker's search
    TypeText("Herb");
    Press(KEY_TAB);  // its grid, below the search
    Press(KEY_RIGHT);
    Picture("focus_grid_cell");
    Press(KEY_LEFT);
    Enter();
    ASSERT_FALSE(itemPickerOpen);
    for (int i = 0; i < 40 && !RingAroundText("Create Quest"); i++) PressWith(KEY_LEFT_SHIFT, KEY_TAB);
    ASSERT_TRUE(RingAroundText("Create Quest"));
    Enter();
    ASSERT_FALSE(quest_create) << Toast();
    std::string file = ReadFile("saves/quest_save.txt");
    size_t at = file.find("name=Keyed Errand\n");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(file.find("Herb", at), std::string::npos);
}

TEST_F(KeyboardTest, OpenAChainCompleteItsFirstStepAndAddAStepUnderIt)
{
    StartOn(TAB_QUESTS);
    ASSERT_TRUE(TabTo("Chain Quests"));
    Enter();
    ASSERT_GT(chainCount, 0);
    std::string chain = chains[0].name, first = chains[0].nodes[0].name;
    ASSERT_TRUE(TabTo(chain.c_str()));
    Enter();
    ASSERT_EQ(chainView, 0);
    char title[64];
    FitTextDots(title, sizeof title, first.c_str(), 31, 120, 13);  // as the step's box shows it
    ASSERT_TRUE(TabToSmallBox(title, true));  // its check box
    Enter();
    ASSERT_TRUE(chains[0].nodes[0].done) << Toast();
    ASSERT_TRUE(TabToSmallBox(title, false));  // its "+"
    Enter();
    Frame(20);
    ASSERT_TRUE(addNodeFormOpen);
    TypeText("Keyed Step");
    ASSERT_TRUE(ShiftTabTo("Create"));
    Enter();
    ASSERT_FALSE(addNodeFormOpen) << Toast();
    std::string file = ReadFile("saves/chain_quests.txt");
    size_t at = file.find("name=" + first + "\n");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(file.find("done=1\n", at), std::string::npos);
    at = file.find("name=Keyed Step\n");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(file.find("parents=0\n", at), std::string::npos);
}

TEST_F(KeyboardTest, BindATreesRoot)
{
    StartOn(TAB_QUESTS);
    ASSERT_TRUE(TabTo("Tree Quests"));
    Enter();
    ASSERT_GT(treeCount, 0);
    ASSERT_TRUE(TabTo(trees[0].name));
    Enter();
    ASSERT_EQ(treeView, 0);
    ASSERT_TRUE(TabTo("< Back"));
    Press(KEY_TAB);  // the nodes follow in their order: the root first
    Enter();
    EXPECT_EQ(Toast(), "Branch bound.");
    EXPECT_NE(ReadFile("saves/tree_quests.txt").find("done=1\n"), std::string::npos);
}

}  // namespace
