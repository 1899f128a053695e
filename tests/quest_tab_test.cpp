// The Quests tab and the story-quest form through the real shell, headless.
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string.h>
#include <string>
#include "test_support.h"
#include "common.h"
#include "main.h"
#include "tab_quests.h"
#include "quest_rewards.h"
#include "quest_list.h"
#include "quest_gen.h"
#include "world.h"

namespace {

std::string LevelsText()
{
    std::string s;
    for (int i = 0; i <= 100; i++) s += std::to_string(1000 * (i + 1)) + "\n";
    return s;
}

int CountOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

class QuestTabTest : public ShellTest {
protected:
    void StartOnQuests()
    {
        WriteFile("levels/levels.txt", LevelsText());
        // The list's search and sort live for the whole run; each test starts fresh.
        questSearch[0] = '\0';
        questSort = 0;
        quest_scroll = 0;
        questSearchFocus = 0;
        chain_create = addNodeFormOpen = tree_create = treeAddOpen = false;
        Start();
        Frame();
        Click(60, 128 + 46 * TAB_QUESTS + 9);  // the sidebar row
        ASSERT_EQ(activeTab, TAB_QUESTS);
        Frame();
    }
    // Typed a few characters a frame, as a user would.
    void TypeSlowly(const char* text)
    {
        char chunk[9];
        for (size_t at = 0; at < strlen(text); at += 8) {
            safe_strncpy(chunk, text + at, sizeof chunk);
            Type(chunk);
            Frame();
        }
        Frame();  // fields draw before they take this frame's typing
    }
    void OpenStoryForm()
    {
        ASSERT_TRUE(ClickText("Story Quests"));
        ASSERT_EQ(quest_tab, 1);
        ASSERT_TRUE(ClickText("+ New Story-Quest"));
        ASSERT_TRUE(quest_create);
        Frame(20);  // grown in
        ASSERT_NE(FindText("New Story-Quest"), nullptr);
    }
    int StoryCount() const
    {
        int n = 0;
        for (int i = 0; i < questCount; i++) n += quests[i].type == 1;
        return n;
    }
    std::string Toast() const { return NotifMessage(); }
    void TearDown() override
    {
        chain_create = addNodeFormOpen = tree_create = treeAddOpen = false;
        shellPageHook = nullptr;
        ShellTest::TearDown();
    }
    // The fill of sub-tab k drawn in the last frame.
    Color SubTabFill(int k) const
    {
        Rectangle want = {(float)(200 + 166 * k), 162, 162, 26};
        const DrawRecord* r = HeadlessDrawRecords();
        for (int i = 0; i < HeadlessDrawCount(); i++) {
            if (r[i].kind == DRAW_ROUNDED && r[i].rect.x == want.x && r[i].rect.y == want.y &&
                r[i].rect.width == want.width && r[i].rect.height == want.height)
                return r[i].color;
        }
        ADD_FAILURE() << "no sub-tab " << k;
        return BLANK;
    }
};

bool SameColor(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

TEST_F(QuestTabTest, HeadingSubTabsAndTheEmptyList)
{
    StartOnQuests();
    EXPECT_NE(FindText("QUESTS"), nullptr);
    for (const char* t : {"Quests", "Story Quests", "Chain Quests", "Tree Quests", "Search...", "Sort", "Name",
                          "Level", "Difficulty", "Region", "+ New Quest", "Generate Quest"})
        EXPECT_NE(FindText(t), nullptr) << t;
    const DrawRecord* heading = FindText("QUESTS");
    EXPECT_EQ(heading->rect.x, 200);
    EXPECT_EQ(heading->rect.y, 122);

    ASSERT_TRUE(ClickText("Difficulty"));
    EXPECT_EQ(questSort, 2);
    ASSERT_TRUE(ClickText("Chain Quests"));
    EXPECT_EQ(quest_tab, 2);
    EXPECT_EQ(FindText("Search..."), nullptr);
    EXPECT_EQ(FindText("+ New Quest"), nullptr);
    ASSERT_TRUE(ClickText("Story Quests"));
    EXPECT_NE(FindText("+ New Story-Quest"), nullptr);
    EXPECT_EQ(FindText("Sort"), nullptr);
    EXPECT_EQ(questSort, 2);  // the sort key survives sub-tab switches
}

TEST_F(QuestTabTest, GenerateQuestThreeTimesGivesThreeRowsOnDisk)
{
    StartOnQuests();
    const int base = questCount;  // the built-in story quests
    ASSERT_EQ(CountText("View"), 0);
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(ClickText("Generate Quest"));
        EXPECT_EQ(questCount, base + i + 1);
        EXPECT_EQ(Toast().rfind("Generated: ", 0), 0u) << Toast();
    }
    Frame();
    EXPECT_EQ(CountText("View"), 3);
    for (int i = base; i < questCount; i++) {
        EXPECT_TRUE(quests[i].gen);
        EXPECT_EQ(quests[i].type, 0);
        EXPECT_NE(FindText(quests[i].name), nullptr) << quests[i].name;
    }
    std::string file = ReadFile("saves/quest_save.txt");
    EXPECT_EQ(CountOf(file, "QUEST\n"), base + 3);
    EXPECT_EQ(CountOf(file, "gen=1\n"), 3);
    const Quest& last = quests[questCount - 1];
    char want[NOTIF_CAP];
    snprintf(want, sizeof want, "Generated: %s (Lv %d, %s)", last.name, last.lvl, DifficultyName(last.diff));
    EXPECT_EQ(Toast(), want);
    EXPECT_NE(file.find("name=" + std::string(last.name) + "\n"), std::string::npos);

    // Generated quests are not on the story list.
    ASSERT_TRUE(ClickText("Story Quests"));
    for (int i = base; i < questCount; i++) {
        bool alsoStory = false;  // a generated title may match a story name
        for (int k = 0; k < base; k++) alsoStory |= strcmp(quests[k].name, quests[i].name) == 0;
        if (!alsoStory) {
            EXPECT_EQ(FindText(quests[i].name), nullptr) << quests[i].name;
        }
    }
    EXPECT_NE(FindText(quests[0].name), nullptr);
}

TEST_F(QuestTabTest, StoryFormCreatesAStoryQuest)
{
    StartOnQuests();
    int before = StoryCount();
    OpenStoryForm();
    EXPECT_EQ(FindText("Search..."), nullptr);  // no search row under a form
    EXPECT_EQ(FindText("+ New Story-Quest"), nullptr);
    TypeSlowly("Night Watch");
    ASSERT_NE(FindText("Night Watch"), nullptr);
    ASSERT_TRUE(ClickText("Create Quest"));
    EXPECT_FALSE(quest_create);
    EXPECT_EQ(Toast(), "Quest created!");
    ASSERT_EQ(StoryCount(), before + 1);
    const Quest& q = quests[questCount - 1];
    EXPECT_STREQ(q.name, "Night Watch");
    EXPECT_EQ(q.type, 1);
    EXPECT_EQ(q.lvl, playerLevel);
    EXPECT_EQ(q.diff, DifficultyForLevel(playerLevel));
    EXPECT_EQ(q.objs, 0);
    EXPECT_EQ(q.rewards.rewardCount, 0);
    EXPECT_GT(q.xp, 0);  // the suggestion for the player's level
    // Listed under "Story Quests", after the built-in ones: search finds it.
    Click(300, 209);
    TypeSlowly("night w");
    EXPECT_EQ(CountText("View"), 1);
    EXPECT_NE(FindText("Night Watch"), nullptr);
    EXPECT_NE(ReadFile("saves/quest_save.txt").find("name=Night Watch\n"), std::string::npos);
}

TEST_F(QuestTabTest, EscapeClosesThePickerThenTheForm)
{
    StartOnQuests();
    OpenStoryForm();
    ASSERT_TRUE(ClickText("Pick..."));
    Frame(3);
    ASSERT_TRUE(itemPickerOpen);
    ASSERT_NE(FindText("Choose Item"), nullptr);
    Type("x");  // typing goes to the picker, not to the form's name
    Frame();
    Press(KEY_ESCAPE);
    EXPECT_FALSE(itemPickerOpen);
    EXPECT_TRUE(quest_create);
    EXPECT_EQ(FindText("Choose Item"), nullptr);
    EXPECT_EQ(FindText("x"), nullptr);
    Press(KEY_ESCAPE);
    EXPECT_FALSE(quest_create);
    EXPECT_EQ(activeTab, TAB_QUESTS);
    Frame();
    EXPECT_NE(FindText("+ New Story-Quest"), nullptr);
}

TEST_F(QuestTabTest, NoModeKeysOrTabClicksWhileAFormIsOpen)
{
    StartOnQuests();
    OpenStoryForm();
    Press(KEY_DOWN);
    Press(KEY_O);
    EXPECT_EQ(activeTab, TAB_QUESTS);
    EXPECT_FALSE(playerEdit);
    Click(60, 128 + 46 * TAB_GUILD + 9);
    EXPECT_EQ(activeTab, TAB_QUESTS);
    EXPECT_TRUE(quest_create);
    // The close box closes the form.
    Click(685, 63);
    EXPECT_FALSE(quest_create);
}

TEST_F(QuestTabTest, StoryFormRefusalsKeepItsContents)
{
    StartOnQuests();
    OpenStoryForm();
    ASSERT_TRUE(ClickText("Create Quest"));
    EXPECT_EQ(Toast(), "Please enter a quest name!");
    EXPECT_TRUE(quest_create);

    TypeSlowly("Full Log");
    int held = questCount;
    while (questCount < QUEST_MAX) {
        Quest* q = &quests[questCount++];
        memset(q, 0, sizeof *q);
        strcpy(q->name, "Filler");
    }
    ResetNotif();
    ASSERT_TRUE(ClickText("Create Quest"));
    EXPECT_EQ(Toast(), "Quest log is full.");
    EXPECT_TRUE(quest_create);
    EXPECT_EQ(questCount, QUEST_MAX);
    EXPECT_NE(FindText("Full Log"), nullptr);
    questCount = held;
    Press(KEY_ENTER);  // the name has focus: Enter creates
    EXPECT_FALSE(quest_create);
    EXPECT_STREQ(quests[questCount - 1].name, "Full Log");
}

TEST_F(QuestTabTest, StoryFormFieldsCutAndClamp)
{
    StartOnQuests();
    OpenStoryForm();
    std::string longName(80, 'n');
    TypeSlowly(longName.c_str());
    // CP: letters are refused and more digits than an int holds are clamped.
    Click(300, 343);
    Press(KEY_BACKSPACE);
    for (int i = 0; i < 8; i++) Press(KEY_BACKSPACE);
    TypeSlowly("9a9b9999999999999999");
    Click(560, 343);
    for (int i = 0; i < 10; i++) Press(KEY_BACKSPACE);
    TypeSlowly("x12");
    // Enter in the description does not create.
    Click(450, 210);
    TypeSlowly("Watch the walls");
    Press(KEY_ENTER);
    ASSERT_TRUE(quest_create);
    ASSERT_TRUE(ClickText("Create Quest"));
    ASSERT_FALSE(quest_create);
    const Quest& q = quests[questCount - 1];
    EXPECT_EQ(std::string(q.name), std::string(63, 'n'));
    EXPECT_EQ(q.cp, 2147483647);
    EXPECT_EQ(q.xp, 12);
    EXPECT_STREQ(q.desc, "Watch the walls");
}

TEST_F(QuestTabTest, LevelStepperReplacesTypedRewards)
{
    StartOnQuests();
    OpenStoryForm();
    Click(300, 343);
    for (int i = 0; i < 10; i++) Press(KEY_BACKSPACE);
    TypeSlowly("999999");  // more than any suggestion at this level
    HeadlessSetKey(KEY_LEFT_SHIFT, true);
    Click(262, 282);  // "+" with Shift: ten levels
    HeadlessSetKey(KEY_LEFT_SHIFT, false);
    Frame();
    char lv[16];
    snprintf(lv, sizeof lv, "Lv %d", playerLevel + 10);
    EXPECT_NE(FindText(lv), nullptr);
    EXPECT_EQ(FindText("999999"), nullptr);  // the typed CP was replaced by the suggestion
    Click(208 + 20, 118 + 17);
    TypeSlowly("Raised");
    ASSERT_TRUE(ClickText("Create Quest"));
    EXPECT_EQ(quests[questCount - 1].lvl, playerLevel + 10);
    EXPECT_EQ(quests[questCount - 1].diff, DifficultyForLevel(playerLevel + 10));
}

TEST_F(QuestTabTest, StoryFormItemRewardFromThePicker)
{
    StartOnQuests();
    OpenStoryForm();
    TypeSlowly("Gift");
    ASSERT_TRUE(ClickText("Pick..."));
    Frame(20);
    ASSERT_TRUE(itemPickerOpen);
    ASSERT_TRUE(ClickText("Herb"));
    EXPECT_FALSE(itemPickerOpen);
    Frame();
    Click(356 + 14, 424 + 12);  // "+" of the reward row's amount
    ASSERT_TRUE(ClickText("Create Quest"));
    const Quest& q = quests[questCount - 1];
    EXPECT_EQ(q.rewards.rewardCount, 1);
    EXPECT_STREQ(q.rewards.rewardName[0], "Herb");
    EXPECT_EQ(q.rewards.rewardAmt[0], 2);
}

// Every field of the form filled, Tab walking the focus ring, an item picked:
// all of it reaches the quest.
TEST_F(QuestTabTest, StoryFormEveryFieldReachesTheQuest)
{
    StartOnQuests();
    OpenStoryForm();
    TypeSlowly("Lantern Road");
    Press(KEY_TAB);
    TypeSlowly("Carry the light");
    Press(KEY_TAB);
    for (int i = 0; i < 10; i++) Press(KEY_BACKSPACE);
    TypeSlowly("40");
    Press(KEY_TAB);
    for (int i = 0; i < 10; i++) Press(KEY_BACKSPACE);
    TypeSlowly("75");
    ASSERT_TRUE(PickItem("Herb"));
    MouseTo(320, 526);  // over "Create Quest"
    Frame();
    EXPECT_NE(FindText("Carry the light"), nullptr);
    Picture("story_form_filled");
    Press(KEY_ENTER);  // the XP field has focus: Enter creates
    ASSERT_FALSE(quest_create);
    const Quest& q = quests[questCount - 1];
    EXPECT_STREQ(q.name, "Lantern Road");
    EXPECT_STREQ(q.desc, "Carry the light");
    EXPECT_EQ(q.cp, 40);
    EXPECT_EQ(q.xp, 75);
    EXPECT_EQ(q.rewards.rewardCount, 1);
    EXPECT_STREQ(q.rewards.rewardName[0], "Herb");
    EXPECT_EQ(q.rewards.rewardAmt[0], 1);
}

TEST_F(QuestTabTest, NewQuestOpensTheBuilderFrame)
{
    StartOnQuests();
    playerLevel = 3;
    ASSERT_TRUE(ClickText("Generate Quest"));
    Frame();
    const std::string name = quests[questCount - 1].name;
    ASSERT_NE(FindText(name.c_str()), nullptr);
    EXPECT_EQ(FindText(name.c_str())->rect.y, 122 + 106 + 8);  // below the search row
    ASSERT_TRUE(ClickText("+ New Quest"));
    EXPECT_TRUE(quest_create);
    EXPECT_EQ(qb_level, 3);
    EXPECT_EQ(qb_diff, 0);  // "Easy" below level 5
    EXPECT_EQ(qb_stagedCount, 0);
    Frame();
    EXPECT_NE(FindText("New Quest - Build From Parameters"), nullptr);
    EXPECT_EQ(FindText("Generate Quest"), nullptr);
    EXPECT_EQ(FindText("Search..."), nullptr);
    ASSERT_NE(FindText(name.c_str()), nullptr);
    EXPECT_EQ(FindText(name.c_str())->rect.y, 122 + 74 + 8);  // the list moves up under the form
    Press(KEY_ESCAPE);
    EXPECT_FALSE(quest_create);
    // Cancel and the close cross discard it without a word.
    const int count = questCount;
    ResetNotif();
    ASSERT_TRUE(ClickText("+ New Quest"));
    Frame();
    ASSERT_TRUE(ClickText("Cancel"));
    EXPECT_FALSE(quest_create);
    ASSERT_TRUE(ClickText("+ New Quest"));
    Frame();
    Click(795, 25);
    EXPECT_FALSE(quest_create);
    EXPECT_EQ(questCount, count);
    EXPECT_STREQ(NotifMessage(), "");
}

TEST_F(QuestTabTest, FullJournalGenerateToasts)
{
    StartOnQuests();
    while (questCount < QUEST_MAX) {
        Quest* q = &quests[questCount++];
        memset(q, 0, sizeof *q);
        strcpy(q->name, "Filler");
    }
    ASSERT_TRUE(ClickText("Generate Quest"));
    EXPECT_EQ(Toast(), "Quest log is full.");
    EXPECT_EQ(questCount, QUEST_MAX);
}

// Walks every state worth a picture; with MORVANTH_PICTURES set to a folder the
// canvas of each is saved there as a PNG to look at.
TEST_F(QuestTabTest, EveryStateOfTheTabDraws)
{
    StartOnQuests();
    auto Shot = [&](const char* name) { Picture(name); };
    for (int i = 0; i < 5; i++) ASSERT_TRUE(ClickText("Generate Quest"));
    MouseTo(560, 547);  // hover "Generate Quest"
    Frame(2);
    Shot("quests_tab");
    ASSERT_TRUE(ClickText("Story Quests"));
    Frame();
    EXPECT_NE(FindText("+ New Story-Quest"), nullptr);
    Shot("story_tab");
    ASSERT_TRUE(ClickText("Chain Quests"));
    Frame();
    Shot("chain_tab");
    ASSERT_TRUE(ClickText("Tree Quests"));
    Frame();
    Shot("tree_tab");
    ASSERT_TRUE(ClickText("Story Quests"));
    ASSERT_TRUE(ClickText("+ New Story-Quest"));
    Frame(3);
    Shot("story_form_growing");
    Frame(20);
    TypeSlowly("The Lantern Road");
    Frame();
    EXPECT_NE(FindText("The Lantern Road"), nullptr);
    Shot("story_form");
    ASSERT_TRUE(ClickText("Pick..."));
    Frame(20);
    EXPECT_NE(FindText("Choose Item"), nullptr);
    Shot("story_form_picker");
    Press(KEY_ESCAPE);
    Press(KEY_ESCAPE);
    Click(200 + 81, 122 + 53);  // the "Quests" sub-tab
    ASSERT_EQ(quest_tab, 0);
    ASSERT_TRUE(ClickText("+ New Quest"));
    Frame(20);
    Shot("builder_frame");
}

TEST_F(QuestTabTest, SearchBoxTakesFocusAndKeys)
{
    StartOnQuests();
    ASSERT_TRUE(ClickText("Generate Quest"));
    ASSERT_TRUE(ClickText("Generate Quest"));
    Click(300, 209);  // the search box
    EXPECT_EQ(questSearchFocus, 1);
    TypeSlowly("zzq");
    EXPECT_STREQ(questSearch, "zzq");
    EXPECT_NE(FindText("zzq"), nullptr);
    EXPECT_EQ(CountText("View"), 0);  // nothing matches
    Click(520, 140);  // outside: focus goes
    EXPECT_EQ(questSearchFocus, 0);
    TypeSlowly("a");
    EXPECT_STREQ(questSearch, "zzq");
    Click(300, 209);
    for (int i = 0; i < 3; i++) Press(KEY_BACKSPACE);
    Frame();
    EXPECT_STREQ(questSearch, "");
    EXPECT_EQ(CountText("View"), 2);
    EXPECT_NE(FindText("Search..."), nullptr);
    // A long search is kept to its 48-byte field and drawn inside the box.
    TypeSlowly(std::string(60, 'W').c_str());
    EXPECT_EQ(strlen(questSearch), 47u);
    const DrawRecord* shown = nullptr;
    for (int i = 0; i < HeadlessDrawCount(); i++)
        if (HeadlessDrawRecords()[i].kind == DRAW_TEXT && HeadlessDrawRecords()[i].text[0] == 'W')
            shown = &HeadlessDrawRecords()[i];
    ASSERT_NE(shown, nullptr);
    EXPECT_LE(shown->rect.x + shown->rect.width, 200 + 300 - 8);
    for (int i = 0; i < 47; i++) Press(KEY_BACKSPACE);
    quest_scroll = 40;
    ASSERT_TRUE(ClickText("Story Quests"));
    EXPECT_EQ(questSearchFocus, 0);
    EXPECT_EQ(quest_scroll, 0);
    // The story list's search box spans the whole width.
    Click(800, 209);
    EXPECT_EQ(questSearchFocus, 1);
}

// Any quest modal, the journal's view and the chain and tree forms included,
// makes the sub-tab bar dead: no hover look, no click. Escape reaches its handler.
TEST_F(QuestTabTest, SubTabsAreDeadUnderEveryQuestModal)
{
    struct Case { const char* name; bool* flag; } cases[] = {
        {"chain_create", &chain_create}, {"addNodeFormOpen", &addNodeFormOpen},
        {"tree_create", &tree_create}, {"treeAddOpen", &treeAddOpen}, {"quest_view", nullptr}};
    StartOnQuests();
    ASSERT_TRUE(ClickText("Generate Quest"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quest_tab = 0;
        Frame();
        if (c.flag) *c.flag = true;
        else ASSERT_TRUE(ClickText("View"));
        ASSERT_TRUE(*(c.flag ? c.flag : &quest_create) || quest_view >= 0);
        MouseTo(200 + 166 + 81, 175);  // over "Story Quests"
        Frame();
        EXPECT_TRUE(SameColor(SubTabFill(1), C_PANEL));
        Click(200 + 166 + 81, 175);
        EXPECT_EQ(quest_tab, 0);
        Press(KEY_ESCAPE);
        EXPECT_FALSE(chain_create || addNodeFormOpen || tree_create || treeAddOpen);
        EXPECT_EQ(quest_view, -1);
        MouseTo(200 + 166 + 81, 175);
        Frame();
        EXPECT_TRUE(SameColor(SubTabFill(1), C_PANEL2));
        Click(200 + 166 + 81, 175);
        EXPECT_EQ(quest_tab, 1);
    }
}

// The story form by keyboard alone: Tab walks the four fields in a ring, typing
// goes to the focused one, Enter creates.
TEST_F(QuestTabTest, StoryFormByKeyboard)
{
    StartOnQuests();
    OpenStoryForm();
    TypeSlowly("Keys Only");
    Press(KEY_TAB);
    TypeSlowly("By the keyboard");
    Press(KEY_TAB);  // CP
    for (int i = 0; i < 10; i++) Press(KEY_BACKSPACE);
    TypeSlowly("77");
    Press(KEY_TAB);  // XP
    for (int i = 0; i < 10; i++) Press(KEY_BACKSPACE);
    TypeSlowly("5");
    Press(KEY_TAB);  // back to the name
    TypeSlowly("!");
    Press(KEY_ENTER);
    ASSERT_FALSE(quest_create);
    const Quest& q = quests[questCount - 1];
    EXPECT_STREQ(q.name, "Keys Only!");
    EXPECT_STREQ(q.desc, "By the keyboard");
    EXPECT_EQ(q.cp, 77);
    EXPECT_EQ(q.xp, 5);
    EXPECT_EQ(q.type, 1);
    EXPECT_EQ(Toast(), "Quest created!");
}

// The level stepper stops at 0 and 100; a click at a bound still replaces typed rewards.
TEST_F(QuestTabTest, LevelStepperBounds)
{
    StartOnQuests();
    OpenStoryForm();
    HeadlessSetKey(KEY_LEFT_SHIFT, true);
    for (int i = 0; i < 12; i++) Click(224, 282);  // "-" with Shift
    HeadlessSetKey(KEY_LEFT_SHIFT, false);
    Frame();
    ASSERT_NE(FindText("Lv 0"), nullptr);
    Click(300, 343);
    for (int i = 0; i < 10; i++) Press(KEY_BACKSPACE);
    TypeSlowly("4242");
    Click(224, 282);
    Frame();
    EXPECT_NE(FindText("Lv 0"), nullptr);
    EXPECT_EQ(FindText("4242"), nullptr);
    HeadlessSetKey(KEY_LEFT_SHIFT, true);
    for (int i = 0; i < 12; i++) Click(262, 282);
    HeadlessSetKey(KEY_LEFT_SHIFT, false);
    Frame();
    EXPECT_NE(FindText("Lv 100"), nullptr);
}

// Generator files without entries, and lists emptied in memory: one-click
// generation still works and falls back to its fixed words.
TEST_F(QuestTabTest, GenerateWithEmptyGeneratorLists)
{
    for (const char* f : {"quests/titles.txt", "quests/mobs.txt", "quests/items.txt", "quests/locations.txt",
                          "quests/boss.txt", "quests/npc_names.txt", "quests/mining_items.txt",
                          "quests/fishing_items.txt", "quests/farming_items.txt"})
        WriteFile(f, "");
    WriteFile("quests/regions.txt", "# no regions\n");
    StartOnQuests();
    ASSERT_EQ(WorldRegionCount(), 0);
    // The files fell back to built-in words; empty the lists themselves as well.
    for (const GenList* l : {&genTitles, &genLocations, &genNpcNames, &genMobs, &genItems, &genBosses, &genFarming,
                             &genFishing, &genMining})
        EnsureGenList("quests/no_such_list.txt", "None", const_cast<GenList*>(l), nullptr, 0);
    const int base = questCount;
    for (int i = 0; i < 3; i++) ASSERT_TRUE(ClickText("Generate Quest"));
    ASSERT_EQ(questCount, base + 3);
    const Quest& q = quests[questCount - 1];
    EXPECT_STREQ(q.name, "Quest");
    EXPECT_STREQ(q.loc, "Something");
    EXPECT_STREQ(q.region, "");
    char want[NOTIF_CAP];
    snprintf(want, sizeof want, "Generated: Quest (Lv %d, %s)", q.lvl, DifficultyName(q.diff));
    EXPECT_EQ(Toast(), want);
    Frame();
    EXPECT_EQ(CountText("Quest"), 3);  // three rows named by the fall-back word
}

// Letters typed into the search box are the search's: "o" does not switch to
// player edit, and the arrows do not leave the tab while the box has focus.
TEST_F(QuestTabTest, SearchTypingIsNotTakenForModeKeys)
{
    StartOnQuests();
    Click(300, 209);
    ASSERT_EQ(questSearchFocus, 1);
    TypeSlowly("wolf pop");
    Press(KEY_O);
    Press(KEY_P);
    Press(KEY_DOWN);
    EXPECT_STREQ(questSearch, "wolf pop");
    EXPECT_FALSE(playerEdit);
    EXPECT_FALSE(tabEdit);
    EXPECT_EQ(activeTab, TAB_QUESTS);
    Click(520, 140);  // focus goes: the keys are the shell's again
    EXPECT_EQ(questSearchFocus, 0);
    Press(KEY_O);
    EXPECT_TRUE(playerEdit);
    Press(KEY_O);
    Press(KEY_DOWN);
    EXPECT_EQ(activeTab, TAB_QUESTS + 1);

    // Leaving the tab with the box focused drops the focus: coming back by
    // keyboard, the arrows are the shell's.
    Press(KEY_UP);
    Click(300, 209);
    ASSERT_EQ(questSearchFocus, 1);
    Click(60, 128 + 46 * TAB_GUILD + 9);
    ASSERT_EQ(activeTab, TAB_GUILD);
    EXPECT_EQ(questSearchFocus, 0);
    Press(KEY_UP);
    ASSERT_EQ(activeTab, TAB_QUESTS);
    Press(KEY_UP);
    EXPECT_EQ(activeTab, TAB_QUESTS - 1);
}

// A journal that cannot be written: the error toast is what the user sees, not
// the success one, and the quests stay in memory for the next save.
TEST_F(QuestTabTest, FailedSaveIsToldNotHidden)
{
    StartOnQuests();
    const std::string before = ReadFile("saves/quest_save.txt");
    FileFaultSet(FAULT_OPEN, "saves/quest_save.txt", EACCES);
    const int base = questCount;
    ASSERT_TRUE(ClickText("Generate Quest"));
    EXPECT_EQ(Toast(), "ERROR: Could not save quests!");
    OpenStoryForm();
    TypeSlowly("Unsaved");
    ASSERT_TRUE(ClickText("Create Quest"));
    EXPECT_EQ(Toast(), "ERROR: Could not save quests!");
    EXPECT_EQ(questCount, base + 2);
    EXPECT_EQ(ReadFile("saves/quest_save.txt"), before);

    FileFaultClear();
    ASSERT_TRUE(ClickText("+ New Story-Quest"));
    Frame(20);
    TypeSlowly("Saved");
    ASSERT_TRUE(ClickText("Create Quest"));
    EXPECT_EQ(Toast(), "Quest created!");
    std::string file = ReadFile("saves/quest_save.txt");
    EXPECT_NE(file.find("name=Unsaved\n"), std::string::npos);
    EXPECT_NE(file.find("name=Saved\n"), std::string::npos);
    EXPECT_NE(file.find("name=" + std::string(quests[base].name) + "\n"), std::string::npos);
}

// The same form as a plain one: its own title, and the quest it makes is an
// ordinary one. The shell never opens it so; a page hook draws it here.
TEST_F(QuestTabTest, PlainFormMakesAnOrdinaryQuest)
{
    WriteFile("levels/levels.txt", LevelsText());
    Start();
    shellPageHook = [](int, int, float dt) { DrawQuestCreateModal(0, dt); };
    QuestOpenStoryForm(12);
    Frame(20);
    EXPECT_NE(FindText("New Quest"), nullptr);
    EXPECT_EQ(FindText("New Story-Quest"), nullptr);
    EXPECT_NE(FindText("Lv 12"), nullptr);
    TypeSlowly("Mill Run");
    const int base = questCount;
    ASSERT_TRUE(ClickText("Create Quest"));
    ASSERT_EQ(questCount, base + 1);
    const Quest& q = quests[base];
    EXPECT_STREQ(q.name, "Mill Run");
    EXPECT_EQ(q.type, 0);
    EXPECT_FALSE(q.gen);
    EXPECT_EQ(q.lvl, 12);
    EXPECT_EQ(q.diff, 2);
    EXPECT_FALSE(quest_create);
}
