// The Guild tab through the real headless shell: mouse and keyboard, what is
// drawn, and what reaches saves/guild_save.txt.
#include <stdlib.h>
#include <string.h>
#include <string>
#include "common.h"
#include "main.h"
#include "tab_gear.h"
#include "tab_guild.h"
#include "tab_stats.h"
#include "test_support.h"

namespace {

// The path is relative to the working directory. Tests write this file before the shell starts and
// read it back afterwards to see what was saved.
const char* const GUILD_FILE = "saves/guild_save.txt";
constexpr float X = 200, Y = 122;                    // the tab's origin

// Alpha is compared too, so a faded version of the same colour does not match.
bool SameColor(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Builds one guild record in the register's format. leader is an index into the generated names
// "Member 0", "Member 1" and so on, with -1 standing for the player. reqs holds ready lines of the
// form "req=kind index minimum", where kind 0 is an attribute, 1 a skill and 2 a stat. Each of
// them must end in a newline, or the next line would run into it.
std::string Block(const char* name, int leader, int members, const std::string& reqs = "")
{
    std::string s = "GUILD\nname=" + std::string(name) + "\nleader=" + std::to_string(leader) + "\n" + reqs;
    for (int i = 0; i < members; i++) s += "member=Member " + std::to_string(i) + "\n";
    return s + "---\n";
}

// Shared steps for the Guild tab tests. Clicks go to fixed offsets from the tab's origin, and
// checks read the draw records, so a frame has to be drawn after a change before it can be seen.
class GuildTabTest : public ShellTest {
protected:
    // The register has to be on disk before Start(), which loads it. The closing Frame() draws the
    // tab, so captions can be looked up and clicked at once. With an empty argument no register is
    // written.
    void Open(const std::string& guildFile = "")
    {
        if (!guildFile.empty()) WriteFile(GUILD_FILE, "# Morvanth Guild Register\n" + guildFile);
        Start();
        activeTab = TAB_GUILD;
        Frame();
    }
    bool Shows(const char* text) const { return FindText(text) != nullptr; }
    // Outline of the join-list card whose top lies at cardY.
    const DrawRecord* CardOutline(float cardY) const
    {
        // A card is recognised by its exact outline: 672 wide, 104 high, its left edge on the
        // tab's origin. The first card's top is Y + 44 and the next lies 116 lower, so a scrolled
        // list would not match these positions.
        const DrawRecord* r = HeadlessDrawRecords();
        for (int i = 0; i < HeadlessDrawCount(); i++)
            if (r[i].kind == DRAW_ROUNDED_LINES && r[i].rect.x == X && r[i].rect.y == cardY &&
                r[i].rect.width == 672 && r[i].rect.height == 104)
                return &r[i];
        return nullptr;
    }
    // Rows are 36 apart. Row 4 gives y = 122 + 228 + 144 + 15 = 509 and x = 847. The "-" of the
    // same row is at X + 537.
    void ClickPlus(int row) { Click(X + 647, Y + 228 + 36 * row + 15); }
    // Shift must be down before the click and released after it, or later clicks in the same test
    // would take the larger step as well.
    void ClickWithShift(float x, float y)
    {
        Hold(KEY_LEFT_SHIFT, true);
        Click(x, y);
        Hold(KEY_LEFT_SHIFT, false);
    }
    void NameBox() { Click(X + 300, Y + 81); }
    // Clicks by position because a lookup by caption could hit the sidebar instead. The tabs are
    // 226 apart, so tab 1 is clicked at x = 200 + 226 + 109 = 535.
    void CategoryTab(int i) { Click(X + 226 * i + 109, Y + 181); }   // the sidebar shares their captions
    // Drawn text whose left edge lies in [xmin, xmax).
    const DrawRecord* TextIn(const char* text, float xmin, float xmax) const
    {
        // The x range tells apart equal texts in different columns, such as a player's value and a
        // minimum. xmin is included and xmax is not, so 200 to 201 accepts a text starting at
        // exactly 200.
        const DrawRecord* r = HeadlessDrawRecords();
        for (int i = 0; i < HeadlessDrawCount(); i++)
            if (r[i].kind == DRAW_TEXT && strcmp(r[i].text, text) == 0 && r[i].rect.x >= xmin && r[i].rect.x < xmax)
                return &r[i];
        return nullptr;
    }
    // The minimum shown on a form row.
    bool RowMinimum(const char* text) const { return TextIn(text, X + 557, X + 627) != nullptr; }
};

// Follows one guild from founding to disbanding. Each step starts from the state the last one
// left, so the steps cannot be reordered.
TEST_F(GuildTabTest, FoundJoinLeadLeaveAndDisband)
{
    Open();
    EXPECT_TRUE(Shows("You haven't joined a guild yet"));
    ASSERT_TRUE(ClickText("Create Guild"));
    ASSERT_EQ(guild_view, 3);
    NameBox();
    Type("Emberguard");
    Frame();
    Click(X + 16, Y + 145);            // "-" from Random: 0
    for (int i = 0; i < 3; i++) Click(X + 54, Y + 145);   // "+" three times
    EXPECT_TRUE(Shows("3 / 50"));
    // A row's number is also the attribute's index, so row 4 sets attribute 4.
    ClickPlus(4);                      // RESOLVE 1
    EXPECT_TRUE(Shows("Requirements set: 1"));
    Click(X + 537, Y + 228 + 36 * 4 + 15);   // and back to 0: no requirement
    // A minimum of 0 removes the requirement instead of keeping an entry that asks for nothing.
    // That is why the card later reads "open to all".
    EXPECT_TRUE(Shows("Requirements set: 0"));
    ASSERT_TRUE(ClickText("Found Guild"));
    EXPECT_STREQ(NotifMessage(), "Guild 'Emberguard' founded with 3 members.");
    EXPECT_EQ(guild_view, 0);

    ASSERT_TRUE(ClickText("Join / Switch Guild"));
    EXPECT_TRUE(Shows("3/50"));
    EXPECT_TRUE(Shows("No requirements - open to all."));
    ASSERT_TRUE(ClickText("Join"));
    EXPECT_STREQ(NotifMessage(), "You joined Emberguard!");
    EXPECT_TRUE(Shows("Joined"));
    EXPECT_TRUE(Shows("4/50"));        // the player counts on the joined card
    ASSERT_TRUE(ClickText("< Back"));
    ASSERT_TRUE(ClickText("Emberguard  -  Menu"));
    ASSERT_EQ(guild_view, 1);

    // The player's row first; member 0 leads after founding.
    ASSERT_TRUE(Shows("You  (K_Rune)"));
    // The heights are copied out as numbers because the frames drawn later in the test move the
    // captions they are compared with.
    const float you = FindText("You  (K_Rune)")->rect.y;
    const Guild* g = GuildAt(0);
    ASSERT_TRUE(Shows(g->members[0]));
    const float first = FindText(g->members[0])->rect.y;
    // Roster rows are 30 high, and the player's row comes before the generated members.
    EXPECT_EQ(first, you + 30);
    EXPECT_TRUE(Shows("4 / 50 MEMBERS"));
    // The player is #1, so member 0 is #2. A row's number sits 2 lower than its name, hence the +
    // 2 for a text on the same row.
    EXPECT_EQ(FindText("#2")->rect.y, first + 2);
    EXPECT_EQ(FindText("LEADER")->rect.y, first + 2);
    // Four rows are listed, and the leader's shows "LEADER" in place of the button.
    EXPECT_EQ(CountText("Make Leader"), 3);

    ASSERT_TRUE(ClickText("Make Leader"));   // the first one: the player's row
    // -1 marks the player as leader, since the player has no entry in the guild's own member list.
    EXPECT_EQ(GuildAt(0)->leader, -1);
    Frame();
    EXPECT_EQ(FindText("LEADER")->rect.y, you + 2);
    EXPECT_EQ(FindText("Make Leader")->rect.y, first + 1);   // now on member 0's row
    // Nothing here calls for a save, so this also shows that a change of leader reaches the file
    // by itself.
    EXPECT_NE(ReadFile(GUILD_FILE).find("leader=-1\n"), std::string::npos);

    ASSERT_TRUE(ClickText("Leave Guild"));
    EXPECT_STREQ(NotifMessage(), "You left Emberguard.");
    EXPECT_TRUE(Shows("You are not a member of any guild."));
    ASSERT_TRUE(ClickText("Browse Guilds"));
    ASSERT_EQ(guild_view, 2);

    // The close box has no caption to look up. The first card's top is Y + 44, and 17 below it is
    // y = 183.
    Click(X + 655, Y + 44 + 17);       // the card's close box
    EXPECT_TRUE(Shows("Delete?"));
    EXPECT_FALSE(Shows("Edit"));
    ASSERT_TRUE(ClickText("No"));
    EXPECT_FALSE(Shows("Delete?"));
    EXPECT_EQ(GuildCount(), 1);
    Click(X + 655, Y + 44 + 17);
    ASSERT_TRUE(ClickText("Yes"));
    EXPECT_STREQ(NotifMessage(), "'Emberguard' has been disbanded. Ctrl+Z to undo.");
    EXPECT_EQ(GuildCount(), 0);
    EXPECT_TRUE(Shows("No guilds have been founded yet."));
    // The whole file is compared, so an emptied register must keep its heading and the JOINED line
    // with -1.
    EXPECT_EQ(ReadFile(GUILD_FILE), "# Morvanth Guild Register\nJOINED -1\n\n");
}

TEST_F(GuildTabTest, LockedGuildOpensTheFrameAfterEquipping)
{
    // The item is owned but not yet worn, so it adds nothing at first. Its mod line is worth 10 on
    // stat 5, exactly the minimum the guild below asks for, which makes this a check that meeting
    // a minimum is enough. It must be written before Open() starts the shell.
    WriteFile("saves/gear_save.txt",
              "# Morvanth Gear & Enhancements\n\nITEM\nname=Keen Circlet\ntype=0\nowned=1\nmod=5 10 0\n---\n");
    Open("JOINED -1\n\n" + Block("Sharp Minds", 0, 5, "req=2 5 10\n"));
    ASSERT_TRUE(ClickText("Join / Switch Guild"));
    const float cardY = Y + 44;
    ASSERT_NE(CardOutline(cardY), nullptr);
    EXPECT_TRUE(SameColor(CardOutline(cardY)->color, C_BORDER));
    EXPECT_TRUE(Shows("Locked"));
    EXPECT_FALSE(Shows("Join"));

    GearEquip(0, 0);
    // The frame redraws the card, whose outline goes from plain to green once the requirement is
    // met.
    Frame();
    EXPECT_EQ(effectiveStats[5], 10);
    EXPECT_TRUE(SameColor(CardOutline(cardY)->color, C_GREEN));
    EXPECT_TRUE(Shows("Join"));
    EXPECT_FALSE(Shows("Locked"));
    ASSERT_TRUE(ClickText("Join"));
    EXPECT_EQ(GuildJoined(), 0);
    // Gold for the joined guild takes precedence over green for one that is open to the player.
    EXPECT_TRUE(SameColor(CardOutline(cardY)->color, C_GOLD));
}

// A stat index past the table asks for what nobody has: the guild stays locked,
// the row says "?" with the player at 0, and the line survives the next save.
TEST_F(GuildTabTest, OffTableRequirementShowsAndStaysLocked)
{
    Open("JOINED -1\n\n" + Block("Far Stars", 0, 2, "req=2 40 5\nreq=0 4 1\n"));
    // Set after loading, which zeroes the sheet. 50 easily meets the second requirement, so the
    // off-table line alone keeps the guild locked.
    attributes[4] = 50;
    ASSERT_TRUE(ClickText("Join / Switch Guild"));
    EXPECT_TRUE(Shows("Locked"));
    EXPECT_FALSE(Shows("Join"));
    ASSERT_TRUE(ClickText("Show Requirements"));
    Frame();
    Picture("guild_req_off_table");
    // The modal's name column starts at x = 200, and the player's own values fall between 608 and
    // 698.
    ASSERT_NE(TextIn("?", 200, 201), nullptr);
    const DrawRecord* have = TextIn("0", 608, 698);
    ASSERT_NE(have, nullptr);
    EXPECT_TRUE(SameColor(have->color, C_RED_L));
    EXPECT_TRUE(Shows("RESOLVE"));
    // Nothing in this test changes the guild, so the save is asked for directly to see the line
    // written back as it was read.
    ASSERT_TRUE(GuildSave());
    EXPECT_NE(ReadFile(GUILD_FILE).find("req=2 40 5\nreq=0 4 1\n"), std::string::npos);
}

TEST_F(GuildTabTest, FullAndJoinedCounts)
{
    // JOINED is a zero-based index, so 1 is Home. Its 49 members plus the player show as 50/50,
    // the same text as Crowded's 50 members without the player.
    Open("JOINED 1\n\n" + Block("Crowded", 0, 50) + Block("Home", 0, 49) + Block("Spare", 0, 2));
    ASSERT_TRUE(ClickText("Join / Switch Guild"));
    const DrawRecord* full = FindText("50/50");
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(SameColor(full->color, C_RED_L));
    EXPECT_TRUE(Shows("Full"));
    EXPECT_EQ(CountText("50/50"), 2);  // the joined guild with 49 counts the player too
    EXPECT_EQ(CountText("Full"), 1);   // but is never full
    EXPECT_TRUE(Shows("Joined"));
    EXPECT_TRUE(SameColor(FindText("2/50")->color, C_MUTED));
    // Crowded offers "Full" and Home "Joined", which leaves Spare as the one guild to switch to.
    EXPECT_EQ(CountText("Switch"), 1);
    ASSERT_TRUE(ClickText("Switch"));
    EXPECT_STREQ(NotifMessage(), "Transferred from Home to Spare.");
}

TEST_F(GuildTabTest, RequirementsModalAndEscape)
{
    // Attribute 4 is RESOLVE with a minimum of 3, and skill 21 is Questing with a minimum of 100.
    Open("JOINED -1\n\n" + Block("Steadfast", 0, 3, "req=0 4 3\nreq=1 21 100\n"));
    attributes[4] = 2;  // loading the sheet zeroed it
    ASSERT_TRUE(ClickText("Join / Switch Guild"));
    ASSERT_TRUE(ClickText("Show Requirements"));
    // guild_req_modal holds the index of the guild whose requirements are shown, or -1 while the
    // modal is closed.
    EXPECT_EQ(guild_req_modal, 0);
    Frame();
    EXPECT_TRUE(Shows("Requirements  -  Steadfast"));
    const DrawRecord* have = TextIn("2", 608, 698);
    ASSERT_NE(have, nullptr);
    EXPECT_TRUE(SameColor(have->color, C_RED_L));   // RESOLVE 2 below 3
    EXPECT_TRUE(Shows("RESOLVE"));
    EXPECT_TRUE(Shows("Questing"));

    // The page under it takes no clicks.
    ClickText("Edit");
    // Had the click reached the card's button, the view would now be 3, the form.
    EXPECT_EQ(guild_view, 2);
    EXPECT_EQ(guild_req_modal, 0);

    Press(KEY_ESCAPE);                 // closes only the modal
    EXPECT_EQ(guild_req_modal, -1);
    EXPECT_EQ(guild_view, 2);
    EXPECT_FALSE(Shows("Requirements  -  Steadfast"));
    ASSERT_TRUE(ClickText("Show Requirements"));
    Frame();
    ASSERT_TRUE(ClickText("Close"));
    EXPECT_EQ(guild_req_modal, -1);

    // In the form, Escape first releases the focused name box, then leaves.
    ASSERT_TRUE(ClickText("Edit"));
    ASSERT_EQ(guild_view, 3);
    EXPECT_TRUE(Shows("Edit Guild  -  Steadfast"));
    EXPECT_TRUE(Shows("3 / 50"));
    NameBox();
    // Typing adds to the name already in the box, so "Steadfast" becomes "Steadfast!".
    Type("!");
    Frame();
    EXPECT_TRUE(Shows("Steadfast!"));
    Press(KEY_ESCAPE);
    EXPECT_EQ(guild_view, 3);
    Type("?");
    Frame();
    EXPECT_TRUE(Shows("Steadfast!"));  // the box no longer takes typing
    Press(KEY_ESCAPE);
    // Escape goes to the menu, although the form was opened from the join list in view 2.
    EXPECT_EQ(guild_view, 0);
    // The form works on its own copy of the name, so leaving without saving keeps the guild's
    // name.
    EXPECT_STREQ(GuildAt(0)->name, "Steadfast");
}

TEST_F(GuildTabTest, EditFillsTheFormAndKeepsTheRoster)
{
    // One requirement of each kind, so saving must carry over minimums from category tabs that are
    // not on screen. The leader is not member 0, so a reset to the founding default would show.
    Open("JOINED -1\n\n" + Block("Old Order", 2, 6, "req=0 1 5\nreq=1 3 200\nreq=2 7 40\n"));
    std::string before = ReadFile(GUILD_FILE);
    ASSERT_TRUE(ClickText("Join / Switch Guild"));
    ASSERT_TRUE(ClickText("Edit"));
    EXPECT_TRUE(Shows("Requirements set: 3"));
    EXPECT_TRUE(Shows("6 / 50"));
    // When editing, the count's button reads "Keep" where a new guild has "Random": the present
    // members stay unless a count is chosen.
    EXPECT_TRUE(Shows("Keep"));
    EXPECT_TRUE(RowMinimum("5"));      // AGILITY's minimum on the Attributes tab
    CategoryTab(1);
    EXPECT_TRUE(RowMinimum("200"));
    EXPECT_TRUE(Shows("Set a minimum > 0 to require it. Hold SHIFT for +100."));
    ASSERT_TRUE(ClickText("Save Changes"));
    EXPECT_STREQ(NotifMessage(), "Guild 'Old Order' updated.");
    EXPECT_EQ(guild_view, 0);
    const Guild* g = GuildAt(0);
    EXPECT_EQ(g->memberCount, 6);
    EXPECT_EQ(g->leader, 2);
    // The last name is checked because a roster generated afresh would have other names.
    EXPECT_STREQ(g->members[5], "Member 5");
    EXPECT_EQ(g->reqCount, 3);

    // Opening the form from the menu drops an abandoned edit.
    ASSERT_TRUE(ClickText("Join / Switch Guild"));
    ASSERT_TRUE(ClickText("Edit"));
    ASSERT_TRUE(ClickText("< Back"));
    ASSERT_TRUE(ClickText("Create Guild"));
    EXPECT_TRUE(Shows("Requirements set: 0"));
    EXPECT_TRUE(Shows("Random"));
    EXPECT_TRUE(Shows("Found Guild"));
}

// Attributes step by 1, or by 10 with Shift, up to 100. Skills step by 10, or by 100 with Shift,
// up to 1000.
TEST_F(GuildTabTest, StepperLimitsPerKind)
{
    Open();
    ASSERT_TRUE(ClickText("Create Guild"));
    ClickPlus(0);
    EXPECT_TRUE(RowMinimum("1"));
    ClickWithShift(X + 647, Y + 228 + 15);
    EXPECT_TRUE(RowMinimum("11"));
    // From 11, twelve steps of 10 would give 131, so the limit is surely met.
    for (int i = 0; i < 12; i++) ClickWithShift(X + 647, Y + 228 + 15);
    EXPECT_TRUE(RowMinimum("100"));    // attributes stop at 100
    CategoryTab(1);
    EXPECT_TRUE(Shows("Set a minimum > 0 to require it. Hold SHIFT for +100."));
    ClickPlus(0);
    EXPECT_TRUE(RowMinimum("10"));
    ClickWithShift(X + 647, Y + 228 + 15);
    EXPECT_TRUE(RowMinimum("110"));
    // From 110, twelve steps of 100 would give 1310, well past the limit.
    for (int i = 0; i < 12; i++) ClickWithShift(X + 647, Y + 228 + 15);
    EXPECT_TRUE(RowMinimum("1000"));   // skills stop at 1000
    Click(X + 537, Y + 228 + 15);
    EXPECT_TRUE(RowMinimum("990"));
    // The count covers all categories: the attribute set on the first tab and the skill set on
    // this one.
    EXPECT_TRUE(Shows("Requirements set: 2"));

    // Member count: Shift steps by 10 and stops at 50; "Random" returns to -1.
    for (int i = 0; i < 6; i++) ClickWithShift(X + 54, Y + 145);
    EXPECT_TRUE(Shows("50 / 50"));
    ASSERT_TRUE(ClickText("Random"));
    EXPECT_TRUE(Shows("Random"));
    // This is the telling check, as the button itself also reads "Random" whatever the count is.
    EXPECT_FALSE(Shows("50 / 50"));

    // Without a name nothing is founded and the form stays as it is.
    ASSERT_TRUE(ClickText("Found Guild"));
    EXPECT_STREQ(NotifMessage(), "Enter a guild name first.");
    EXPECT_EQ(guild_view, 3);
    EXPECT_TRUE(Shows("Requirements set: 2"));
    ASSERT_TRUE(ClickText("Clear"));
    EXPECT_TRUE(Shows("Requirements set: 0"));
}

// Changes the roster of an existing guild, where each click takes effect and is saved without a
// separate button.
TEST_F(GuildTabTest, RosterStepsFromYourGuild)
{
    Open("JOINED 0\n\n" + Block("Home", 3, 5));
    ASSERT_TRUE(ClickText("Home  -  Menu"));
    EXPECT_TRUE(Shows("6 / 50"));
    const float v = Y + 132;           // no requirements: the count block sits higher
    ClickWithShift(X + 54, v + 31);
    EXPECT_EQ(GuildAt(0)->memberCount, 15);
    EXPECT_EQ(GuildAt(0)->leader, 3);
    // 15 goes to 25, 35 and 45, then stops at 49, which leaves the fiftieth place for the player.
    for (int i = 0; i < 5; i++) ClickWithShift(X + 54, v + 31);
    EXPECT_EQ(GuildAt(0)->memberCount, 49);   // stops at 49 generated
    Click(X + 16, v + 31);
    EXPECT_EQ(GuildAt(0)->memberCount, 48);
    // 48 goes to 38, 28, 18 and 8, then stops at 0 rather than going below it.
    for (int i = 0; i < 5; i++) ClickWithShift(X + 16, v + 31);
    EXPECT_EQ(GuildAt(0)->memberCount, 0);
    // The leader, member 3, is gone with the rest, so leadership falls to the player instead of
    // pointing at a missing entry.
    EXPECT_EQ(GuildAt(0)->leader, -1);
    EXPECT_EQ(FindText("LEADER")->rect.y, FindText("You  (K_Rune)")->rect.y + 2);
    EXPECT_NE(ReadFile(GUILD_FILE).find("leader=-1\n---\n"), std::string::npos);
}

TEST_F(GuildTabTest, DisbandingKeepsTheJoinedGuildOrLetsItGo)
{
    Open("JOINED 1\n\n" + Block("Alpha", 0, 2) + Block("Beta", 0, 2) + Block("Gamma", 0, 2));
    ASSERT_TRUE(ClickText("Join / Switch Guild"));
    const float closeBox = Y + 44 + 17;
    Click(X + 655, closeBox);
    ASSERT_TRUE(ClickText("Yes"));     // a guild before the joined one
    EXPECT_STREQ(NotifMessage(), "'Alpha' has been disbanded. Ctrl+Z to undo.");
    // Guilds after the removed one move down by one, so the joined index has to go from 1 to 0 to
    // keep meaning Beta.
    ASSERT_EQ(GuildJoined(), 0);
    EXPECT_STREQ(GuildAt(0)->name, "Beta");
    EXPECT_TRUE(SameColor(CardOutline(Y + 44)->color, C_GOLD));
    EXPECT_TRUE(Shows("Joined"));

    // Beta is now the first card, so the same position disbands a different guild.
    Click(X + 655, closeBox);
    ASSERT_TRUE(ClickText("Yes"));     // the joined one itself
    EXPECT_EQ(GuildJoined(), -1);
    EXPECT_FALSE(Shows("Joined"));
    EXPECT_EQ(CountText("Join"), 1);   // Gamma, and no "Switch" any more
    EXPECT_EQ(CountText("Switch"), 0);
    // rfind with position 0 can match at the very start alone, so this checks what the file begins
    // with.
    EXPECT_EQ(ReadFile(GUILD_FILE).rfind("# Morvanth Guild Register\nJOINED -1\n\nGUILD\nname=Gamma\n", 0), 0u);
    ASSERT_TRUE(ClickText("< Back"));
    EXPECT_TRUE(Shows("Your Guild"));
    EXPECT_TRUE(Shows("You haven't joined a guild yet"));
}

TEST_F(GuildTabTest, EscapeLeavesEachViewForTheMenu)
{
    Open("JOINED 0\n\n" + Block("Home", 0, 2));
    // The order matters: caption i must open view i + 1.
    const char* const cards[] = {"Home  -  Menu", "Join / Switch Guild", "Create Guild"};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(cards[i]);
        ASSERT_TRUE(ClickText(cards[i]));
        ASSERT_EQ(guild_view, i + 1);
        Press(KEY_ESCAPE);
        EXPECT_EQ(guild_view, 0);
        EXPECT_TRUE(Shows("GUILD"));
    }
}

// The roster, the card list and the modal each scroll by the wheel and stop
// where their last row is fully in view.
TEST_F(GuildTabTest, ListsScrollWithinTheirEnds)
{
    std::string reqs;
    // j runs on across the three kinds, so each minimum from 100 to 145 occurs once and its text
    // identifies a single row.
    int j = 0;
    for (int kind = 0; kind < 3; kind++) {
        int rows = kind == 0 ? ATTRIBUTE_COUNT : kind == 1 ? SKILL_COUNT : STAT_COUNT;
        for (int i = 0; i < rows; i++, j++)
            reqs += "req=" + std::to_string(kind) + " " + std::to_string(i) + " " + std::to_string(100 + j) + "\n";
    }
    std::string file = "JOINED 0\n\n" + Block("Home", 0, 50, reqs);
    for (int i = 1; i < 10; i++) file += Block(("Guild " + std::to_string(i)).c_str(), 0, 1);
    Open(file);
    // The 46 requirements fill the guild to its cap, and none were dropped on loading.
    ASSERT_EQ(GuildAt(0)->reqCount, GUILD_REQ_CAP);
    // The pointer is placed first because the list under it is the one that scrolls.
    auto wheel = [this](float x, float y, float move) {
        MouseTo(x, y);
        HeadlessSetWheel(move);
        Frame();
    };

    // Roster: from v + 70 = y + 210 down to 514, player row plus 50 members.
    ASSERT_TRUE(ClickText("Home  -  Menu"));
    // A move of 100 is far more than the list needs, so the end stop decides the position. The 51
    // rows take 1530, of which 182 are in view.
    wheel(400, 420, -100);
    ASSERT_TRUE(Shows("#51"));
    EXPECT_EQ(FindText("#51")->rect.y, 514 - 30 + 7);
    // Rows scrolled out of view are not drawn, so their texts cannot be found.
    EXPECT_FALSE(Shows("You  (K_Rune)"));
    wheel(400, 420, 100);
    ASSERT_TRUE(Shows("You  (K_Rune)"));
    EXPECT_EQ(FindText("You  (K_Rune)")->rect.y, Y + 210 + 5);

    // Requirements modal: 46 rows of 32 in a 298-high list.
    ASSERT_TRUE(ClickText("Show Requirements"));
    Frame();
    ASSERT_TRUE(Shows("100"));
    EXPECT_EQ(FindText("100")->rect.y, 164 + 7);
    wheel(450, 300, -100);
    EXPECT_FALSE(Shows("100"));
    ASSERT_TRUE(Shows("145"));
    // The last row's top is 164 + 298 - 32 = 430, and its text lies 7 lower, at 437.
    EXPECT_EQ(FindText("145")->rect.y, 164 + 298 - 32 + 7);
    wheel(800, 300, -100);             // outside the panel: the page under it keeps still
    ASSERT_TRUE(ClickText("Close"));
    ASSERT_TRUE(Shows("You  (K_Rune)"));
    // The roster is still at its top, so the wheel turned outside the panel did not pass through
    // the modal.
    EXPECT_EQ(FindText("You  (K_Rune)")->rect.y, Y + 210 + 5);

    // Card list: ten cards of 116 from y + 44 down to 566.
    ASSERT_TRUE(ClickText("< Back"));
    ASSERT_TRUE(ClickText("Join / Switch Guild"));
    wheel(400, 300, -100);
    ASSERT_TRUE(Shows("Guild 9"));
    // 116 is a card of 104 plus the gap of 12 below it, so the last card's top stops at 450 and
    // its name is drawn at 462.
    EXPECT_EQ(FindText("Guild 9")->rect.y, 566 - 116 + 12);
    EXPECT_FALSE(Shows("Home"));
    wheel(400, 300, 100);
    ASSERT_TRUE(Shows("Home"));
    EXPECT_EQ(FindText("Home")->rect.y, Y + 44 + 12);
}

// Walks every view and the modal; with MORVANTH_PICTURES set to a folder, each
// is also saved there as a PNG to be looked at.
TEST_F(GuildTabTest, EveryViewDraws)
{
    // The guilds are chosen to show each state of a card at once: Emberguard is joined, The Silver
    // Pact is full, Open Door has no requirements and Sharp Minds is locked.
    Open("JOINED 0\n\n" + Block("Emberguard", 1, 30, "req=0 4 1\nreq=1 21 300\nreq=2 5 12\n") +
         Block("The Silver Pact", -1, 50) + Block("Open Door", 0, 4) + Block("Sharp Minds", 0, 8, "req=2 5 10\n"));
    MouseTo(400, 250);
    Frame();
    EXPECT_TRUE(Shows("Emberguard  -  Menu"));
    Picture("guild_menu");
    ASSERT_TRUE(ClickText("Emberguard  -  Menu"));
    // The corner lies outside the tab, whose origin is at 200, 122, so none of its controls is
    // under the pointer.
    MouseTo(10, 10);
    Frame();
    EXPECT_TRUE(Shows("Show Requirements"));
    Picture("guild_yours");
    ASSERT_TRUE(ClickText("< Back"));
    ASSERT_TRUE(ClickText("Join / Switch Guild"));
    MouseTo(10, 10);
    Frame();
    EXPECT_TRUE(Shows("Full"));
    EXPECT_TRUE(Shows("Joined"));
    EXPECT_TRUE(Shows("Locked"));
    Picture("guild_join");
    // The close box of the second card, 116 below the first.
    Click(X + 655, Y + 44 + 116 + 17);
    EXPECT_TRUE(Shows("Delete?"));
    Picture("guild_delete");
    ASSERT_TRUE(ClickText("No"));
    ASSERT_TRUE(ClickText("Show Requirements"));
    Frame();
    EXPECT_TRUE(Shows("Requirements  -  Emberguard"));
    Picture("guild_modal");
    Press(KEY_ESCAPE);
    ASSERT_TRUE(ClickText("Edit"));
    NameBox();
    Frame();
    EXPECT_TRUE(Shows("Edit Guild  -  Emberguard"));
    Picture("guild_form");
    CategoryTab(2);
    HeadlessSetWheel(-3);
    MouseTo(400, 420);
    Frame();
    Picture("guild_form_stats");
    Press(KEY_ESCAPE);
    Press(KEY_ESCAPE);
    EXPECT_EQ(guild_view, 0);
}

// The views with nothing to list, and a fresh form; pictures as above.
TEST_F(GuildTabTest, EmptyViewsDraw)
{
    Open();
    // A failed ASSERT_NE returns from this lambda alone and the test goes on, so the text is added
    // to each message to tell which caption failed. size has to match the drawn size, as the
    // expected x comes from the measured width: a text 301 wide gives (672 - 301) / 2 = 185 in
    // whole numbers, so x = 385.
    auto centredAt = [this](const char* text, int size, float y) {
        const DrawRecord* r = FindText(text);
        ASSERT_NE(r, nullptr) << text;
        EXPECT_EQ(r->rect.y, y) << text;
        EXPECT_EQ(r->rect.x, X + (672 - MeasureText(text, size)) / 2) << text;
    };
    ASSERT_TRUE(ClickText("Your Guild"));
    ASSERT_EQ(guild_view, 1);
    MouseTo(10, 10);
    Frame();
    centredAt("You are not a member of any guild.", 18, Y + 150);
    centredAt("Join an existing guild or found your own.", 14, Y + 180);
    Picture("guild_yours_empty");
    ASSERT_TRUE(ClickText("Browse Guilds"));
    ASSERT_EQ(guild_view, 2);
    MouseTo(10, 10);
    Frame();
    centredAt("No guilds have been founded yet.", 18, Y + 170);
    Picture("guild_join_empty");
    ASSERT_TRUE(ClickText("Create a Guild"));
    ASSERT_EQ(guild_view, 3);
    MouseTo(10, 10);
    Frame();
    EXPECT_TRUE(Shows("Create Guild"));
    EXPECT_TRUE(Shows("e.g.  Emberguard,  The Silver Pact ..."));
    EXPECT_EQ(FindText("Random")->rect.y, Y + 137);  // the count, and the button beside it
    EXPECT_EQ(CountText("Random"), 2);
    Picture("guild_form_new");
}

}  // namespace
