// The shell: canvas mapping, input modes, modal routing, tab bar and footer.
#include <errno.h>
#include <fcntl.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <map>
#include <set>
#include <string>
#include "test_support.h"
#include "common.h"
#include "main.h"
#include "tab_classes.h"
#include "tab_guild.h"
#include "tab_quests.h"

namespace {

// The expected numbers follow from a 900 x 600 canvas: the scale is the smaller of w/900 and
// h/600, and each offset is half of what the scaled canvas leaves free. For 1800 x 600 that is
// min(2, 1) = 1 and (1800 - 900) / 2 = 450. Below the 0.1 floor the canvas is larger than the
// window and the offsets go negative: 45 wide gives (45 - 90) / 2 = -22.5.
TEST(CanvasMappingTest, ScalesUniformlyAndCentres)
{
    struct Case { int w, h; float scale, offX, offY; } cases[] = {
        {1800, 600, 1.0f, 450.0f, 0.0f},
        {720, 480, 0.8f, 0.0f, 0.0f},
        {1440, 960, 1.6f, 0.0f, 0.0f},
        {900, 1200, 1.0f, 0.0f, 300.0f},
        {45, 30, 0.1f, -22.5f, -15.0f},  // never below 0.1
        {0, 0, 0.1f, -45.0f, -30.0f},
    };
    for (const Case& c : cases) {
        CanvasMapping m = ComputeCanvasMapping(c.w, c.h);
        EXPECT_FLOAT_EQ(m.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(m.offX, c.offX) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(m.offY, c.offY) << c.w << "x" << c.h;
    }
}

// Leaves the shell unstarted, so that a test can change the folders before start-up looks at them.
class ShellFolderTest : public ShellTest {};

// A missing folder is told once in the log; the program runs on and creates none.
TEST_F(ShellFolderTest, MissingFoldersAreLoggedOnceAndNotCreated)
{
    // SetUp has just made all four folders, so two of them are taken away again before Start.
    ASSERT_EQ(system("rm -rf saves data"), 0);
    // Cleared here so that the counts below cover this run alone, from start-up to shutdown.
    HeadlessClearLog();
    Start();
    Frame(3);
    Press(KEY_O);
    Stop();
    auto count = [](const char* text) {
        int n = 0;
        // The comparison adds 0 or 1, so a line holding the text twice still counts once.
        for (int i = 0; i < HeadlessLogCount(); i++) n += strstr(HeadlessLogLine(i), text) != nullptr;
        return n;
    };
    // Several frames, a key press and the shutdown have passed by now, so a message repeated by
    // any of them would push the count above 1.
    EXPECT_EQ(count("SHELL: folder saves/ not found"), 1);
    EXPECT_EQ(count("SHELL: folder data/ not found"), 1);
    EXPECT_EQ(count("SHELL: folder levels/"), 0);
    EXPECT_EQ(count("SHELL: folder quests/"), 0);
    EXPECT_FALSE(Exists("saves"));
    EXPECT_FALSE(Exists("data"));
}

// A first start on a full disk: every write fails, each is in the log with
// its path, and one toast counts the files.
TEST_F(ShellFolderTest, StartUpOnAFullDiskCountsTheFailedFilesInOneToast)
{
    for (const char* end : {".txt", ".dat"}) FileFaultSet(FAULT_OPEN, end, ENOSPC);
    HeadlessClearLog();
    Start();
    FileFaultClear();
    std::set<std::string> paths;  // a file may fail more than once
    const char* const lead = "FILES: Could not save ";
    for (int i = 0; i < HeadlessLogCount(); i++) {
        const char* at = strstr(HeadlessLogLine(i), lead);
        if (at) paths.insert(std::string(at + strlen(lead)).substr(0, std::string(at + strlen(lead)).find(' ')));
    }
    const int failed = (int)paths.size();
    EXPECT_GT(failed, 15);
    EXPECT_TRUE(LogHas("FILES: Could not save saves/gear_save.txt (No space left on device)"));
    EXPECT_TRUE(LogHas("FILES: Could not save data/first_names.txt (No space left on device)"));
    char want[96];
    snprintf(want, sizeof want, "ERROR: Could not save %d files (disk full?). See the log.", failed);
    EXPECT_STREQ(NotifMessage(), want);
    Stop();

    // One file that will not take its defaults is said as well.
    ASSERT_EQ(system("rm -rf saves/* levels/* quests/* data/*"), 0);
    FileFaultSet(FAULT_OPEN, "data/last_names.txt", ENOSPC);
    Start();
    FileFaultClear();
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save 1 file (disk full?). See the log.");
    Stop();

    // A start that writes what it must is quiet.
    ASSERT_EQ(system("rm -rf saves/* levels/* quests/* data/*"), 0);
    ResetNotif();
    Start();
    EXPECT_EQ(std::string(NotifMessage()).find("ERROR"), std::string::npos) << NotifMessage();
}

// At shutdown no toast is seen: a failed save is told on stderr with its path.
TEST_F(ShellFolderTest, FailedSavesAtShutdownAreToldOnStderr)
{
    Start();
    Frame();
    ASSERT_EQ(remove("saves/gear_save.txt"), 0);
    ASSERT_EQ(mkdir("saves/gear_save.txt", 0755), 0);  // in the way of the shutdown save
    fflush(stderr);
    int saved = dup(2);
    int fd = open("stderr.txt", O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    dup2(fd, 2);
    close(fd);
    Stop();
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    const std::string err = ReadFile("stderr.txt");
    EXPECT_NE(err.find("morvanth: could not save saves/gear_save.txt (Is a directory)"), std::string::npos) << err;
    EXPECT_EQ(err.find("player_stats"), std::string::npos) << "only what failed";
}

// The window carries the package's own icon: the 64 x 64 pixels built into
// the program are those of the hicolor PNG the package installs.
TEST_F(ShellFolderTest, WindowIconIsThePackagesIcon)
{
    std::vector<unsigned char> png;
    int pw = 0, ph = 0;
    ASSERT_TRUE(ReadPNG(MORVANTH_SOURCE_DIR "/desktop/icons/64x64.png", &png, &pw, &ph));
    ASSERT_EQ(pw, 64);
    ASSERT_EQ(ph, 64);
    Start();
    int w = 0, h = 0;
    unsigned long crc = 0;
    ASSERT_TRUE(HeadlessWindowIcon(&w, &h, &crc));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
    EXPECT_EQ(crc, crc32(crc32(0L, Z_NULL, 0), png.data(), (uInt)png.size()))
        << "desktop/icons/64x64.rgba is out of date: run desktop/render_icon.sh";
}

// Starts the shell and draws one frame before each test body, so the tests begin with a running
// shell and a filled set of draw records.
class ShellModeTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The temporary folder must be current before Start, because the shell uses paths relative
        // to it.
        ShellTest::SetUp();
        Start();
        Frame();
    }
};

TEST_F(ShellModeTest, WindowPointArrivesAtCanvasPoint)
{
    // The window point of the canvas centre, worked out by hand for each size.
    struct Case { int w, h; float x, y; } cases[] = {
        {1800, 600, 900, 300}, {720, 480, 360, 240}, {1440, 960, 720, 480}, {900, 1200, 450, 600}};
    for (const Case& c : cases) {
        SetWindowSize(c.w, c.h);
        // One frame at the new size comes first, then the mouse is placed and a second frame reads
        // it.
        Frame();
        HeadlessSetMouse(c.x, c.y);
        Frame();
        // Read through the mapping, the position is in canvas pixels. At 900 x 1200 the scale is 1
        // and the vertical offset 300, so window y 600 comes back as 300.
        Vector2 p = GetMousePosition();
        EXPECT_NEAR(p.x, 450.0f, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(p.y, 300.0f, 0.01f) << c.w << "x" << c.h;
    }
}

// One row of the mode table: the state set by hand, the keys pressed, and the state expected
// afterwards.
struct ModeCase {
    const char* name;
    int tab;
    bool playerEdit, nameEdit, tabEdit;   // before
    bool o, p;                            // pressed together in one frame
    bool wantPlayer, wantName, wantTab;   // after
};

// With nothing moving, the loop may rest until input on every page: no page
// asks for frames it does not need.
TEST_F(ShellModeTest, EveryIdlePageLetsTheLoopRest)
{
    for (int tab = 0; tab < TAB_COUNT; tab++) {
        SelectTab(tab);
        Frame(3);
        EXPECT_EQ(HeadlessRestUntil(), INFINITY) << tab_names[tab];
    }
    Press(KEY_O);
    Press(KEY_UP);
    ASSERT_TRUE(nameEdit);
    Frame();
    EXPECT_LE(HeadlessRestUntil(), GetTime() + 0.5) << "the name's caret blinks";
}

// The rows with both keys fix the order in which they are handled: O first, then P. On Skills, O
// enters player edit and P then trades it for tab edit. Handled the other way round, P would enter
// tab edit and O would end in player edit. Classes, Gear and Quests ignore P, so whatever mode was
// on stays on there.
TEST_F(ShellModeTest, ModeRules)
{
    const ModeCase cases[] = {
        {"O+P on Skills enters tab edit", TAB_SKILLS, false, false, false, true, true, false, false, true},
        {"O enters player edit", TAB_STATS, false, false, false, true, false, true, false, false},
        {"O leaves tab edit for player edit", TAB_STATS, false, false, true, true, false, true, false, false},
        {"O leaves player edit", TAB_STATS, true, false, false, true, false, false, false, false},
        {"O while typing the name leaves both", TAB_SKILLS, true, true, false, true, false, false, false, false},
        {"O+P in player edit on Abilities", TAB_ABILITIES, true, false, false, true, true, false, false, true},
        {"O+P in player edit on Classes", TAB_CLASSES, true, false, false, true, true, false, false, false},
        {"P enters tab edit", TAB_ATTRIBUTES, false, false, false, false, true, false, false, true},
        {"P leaves tab edit", TAB_STATS, false, false, true, false, true, false, false, false},
        {"P from name typing enters tab edit", TAB_STATS, true, true, false, false, true, false, false, true},
        {"P on Classes is ignored", TAB_CLASSES, false, false, false, false, true, false, false, false},
        {"P on Gear keeps tab edit", TAB_GEAR, false, false, true, false, true, false, false, true},
        {"P on Quests while typing", TAB_QUESTS, true, true, false, false, true, true, true, false},
    };
    for (const ModeCase& c : cases) {
        // The globals are written directly, so no row depends on the mode the previous one ended
        // in.
        activeTab = c.tab;
        playerEdit = c.playerEdit;
        nameEdit = c.nameEdit;
        tabEdit = c.tabEdit;
        // Both keys go down before the same Frame; two calls of Press would put them in separate
        // frames and test something else.
        if (c.o) HeadlessSetKey(KEY_O, true);
        if (c.p) HeadlessSetKey(KEY_P, true);
        Frame();
        // The keys come up in a frame of their own, or the next row's press would not be a new
        // edge.
        HeadlessSetKey(KEY_O, false);
        HeadlessSetKey(KEY_P, false);
        Frame();
        EXPECT_EQ(playerEdit, c.wantPlayer) << c.name;
        EXPECT_EQ(nameEdit, c.wantName) << c.name;
        EXPECT_EQ(tabEdit, c.wantTab) << c.name;
        EXPECT_EQ(activeTab, c.tab) << c.name;
    }
}

// Stats is the first tab and Register the last, so UP from Stats and DOWN from Register both cross
// the ends of the list.
TEST_F(ShellModeTest, ArrowsNavigateTabsAndWrap)
{
    Press(KEY_UP);
    EXPECT_EQ(activeTab, TAB_REGISTER);
    Press(KEY_DOWN);
    EXPECT_EQ(activeTab, TAB_STATS);
    Press(KEY_DOWN);
    EXPECT_EQ(activeTab, TAB_ATTRIBUTES);
    tabEdit = true;  // arrows belong to tab edit then
    Press(KEY_DOWN);
    EXPECT_EQ(activeTab, TAB_ATTRIBUTES);
}

// O is handled before the arrows. By the time DOWN is looked at, player edit is already off and
// the arrow moves from Stats to Attributes in the same frame.
TEST_F(ShellModeTest, LeavingPlayerEditWithOLetsTheArrowsOfThatFrameNavigate)
{
    playerEdit = true;
    HeadlessSetKey(KEY_O, true);
    HeadlessSetKey(KEY_DOWN, true);
    Frame();
    HeadlessReleaseAll();
    EXPECT_FALSE(playerEdit);
    EXPECT_EQ(activeTab, TAB_ATTRIBUTES);
}

// Leaving name typing puts the default name in place of an empty one and also saves it, with a
// line break at the end.
TEST_F(ShellModeTest, LeavingNameTypingWithOOrPNeverLeavesAnEmptyName)
{
    for (int key : {KEY_O, KEY_P}) {
        playerEdit = true;
        nameEdit = true;
        character_name[0] = '\0';  // everything erased while typing
        Press(key);
        EXPECT_FALSE(nameEdit);
        EXPECT_STREQ(character_name, "ORRIKA") << (key == KEY_O ? "O" : "P");
        EXPECT_EQ(ReadFile("saves/character_name.txt"), "ORRIKA\n");
        // P has turned tab edit on, so it is switched off to leave a neutral mode.
        tabEdit = false;
        // Without this, the file written in the O pass would satisfy the check in the P pass even
        // if P saved nothing.
        remove("saves/character_name.txt");
    }
}

// While showModal is set, the tab keys, O and clicks on the tab bar must all be without effect.
// The frame in which Escape closes the modal still counts as modal, and navigation returns with
// the next press.
TEST_F(ShellModeTest, ModalLocksKeysAndTabClicksAndEscapeClosesIt)
{
    activeTab = TAB_CLASSES;
    showModal = true;
    Press(KEY_UP);
    EXPECT_EQ(activeTab, TAB_CLASSES);
    Press(KEY_O);
    EXPECT_FALSE(playerEdit);
    Click(60, 128 + 5);  // the Stats row
    EXPECT_EQ(activeTab, TAB_CLASSES);
    // Escape closes it; an UP pressed in the same frame is ignored.
    HeadlessSetKey(KEY_ESCAPE, true);
    // Set before the same Frame as Escape, so the shell sees both edges at once.
    HeadlessSetKey(KEY_UP, true);
    Frame();
    HeadlessReleaseAll();
    Frame();
    EXPECT_FALSE(showModal);
    EXPECT_EQ(activeTab, TAB_CLASSES);
    EXPECT_FALSE(ShellShouldClose());
    Press(KEY_UP);
    EXPECT_EQ(activeTab, TAB_SKILLS);
}

// The requirements modal alone is no modal for routing: the tab keys stay live,
// yet Escape closes it before it would leave the guild view.
TEST_F(ShellModeTest, GuildRequirementsModalLeavesTheTabKeysLive)
{
    activeTab = TAB_GUILD;
    // View 0 means that no guild view is open, and -1 in guild_req_modal means that no
    // requirements are shown.
    guild_view = 0;
    guild_req_modal = 1;
    Press(KEY_ESCAPE);
    EXPECT_EQ(guild_req_modal, -1);
    // With both layers open, each Escape takes off one: first the requirements, then the view.
    guild_view = 2;
    guild_req_modal = 1;
    Press(KEY_ESCAPE);
    EXPECT_EQ(guild_req_modal, -1);
    EXPECT_EQ(guild_view, 2) << "the first Escape only closes the requirements";
    Press(KEY_DOWN);
    EXPECT_EQ(activeTab, TAB_GUILD) << "a guild view is a modal";
    Press(KEY_ESCAPE);
    EXPECT_EQ(guild_view, 0);
    guild_req_modal = 1;
    Press(KEY_DOWN);
    EXPECT_EQ(activeTab, TAB_ABILITIES);
    guild_req_modal = -1;
}

// Escape is raylib's default exit key, so the shell has to keep it from ending the program on
// every tab.
TEST_F(ShellModeTest, EscapeNeverClosesTheWindow)
{
    for (int tab = 0; tab < TAB_COUNT; tab++) {
        activeTab = tab;
        Press(KEY_ESCAPE);
        EXPECT_FALSE(ShellShouldClose()) << tab_names[tab];
    }
}

TEST_F(ShellModeTest, TabRowClicks)
{
    // Tab row i starts at canvas y 128 + 46 * i. Quests is row 4, so the click lands at 128 + 184
    // + 5 = 317, five pixels into the row.
    Click(60, 128 + 46 * 4 + 5);  // Quests
    EXPECT_EQ(activeTab, TAB_QUESTS);
    playerEdit = true;
    Click(60, 128 + 5);
    EXPECT_EQ(activeTab, TAB_QUESTS) << "player edit locks the tab bar";
    playerEdit = false;
    tabEdit = true;
    activeTab = TAB_STATS;
    Click(60, 128 + 46 * 3 + 5);  // Classes: tab edit stays on, P and arrows do nothing there
    EXPECT_EQ(activeTab, TAB_CLASSES);
    EXPECT_TRUE(tabEdit);
    Press(KEY_P);
    Press(KEY_DOWN);
    EXPECT_TRUE(tabEdit);
    EXPECT_EQ(activeTab, TAB_CLASSES);
    // Back on Stats, where P works, a single press switches tab edit off. That shows the mode had
    // survived the stay on Classes.
    Click(60, 128 + 46 * 0 + 5);
    Press(KEY_P);
    EXPECT_FALSE(tabEdit);
}

// The quest flags are dropped on arrival at a tab other than Quests, while arriving at Quests
// keeps them; -1 means that no quest is viewed.
TEST_F(ShellModeTest, LeavingForAnyTabButQuestsClosesTheQuestViews)
{
    activeTab = TAB_CLASSES;
    quest_create = true;
    quest_view = 3;
    Press(KEY_DOWN);  // to Quests: both stay
    EXPECT_EQ(activeTab, TAB_QUESTS);
    EXPECT_TRUE(quest_create);
    EXPECT_EQ(quest_view, 3);
    quest_create = false;
    quest_view = -1;
    activeTab = TAB_STATS;
    quest_create = true;
    quest_view = 2;
    Press(KEY_DOWN);
    EXPECT_FALSE(quest_create);
    EXPECT_EQ(quest_view, -1);
}

TEST_F(ShellModeTest, F11GoesFullscreenAndRestoresTheLastWindowSize)
{
    HeadlessSetMonitorSize(1920, 1080);
    // A size unlike the 900 x 600 canvas, so that a return to the canvas size could not pass for a
    // true restore.
    SetWindowSize(1000, 700);
    // Gives the shell a frame at this size before fullscreen replaces it.
    Frame();
    Press(KEY_F11);
    EXPECT_TRUE(IsWindowFullscreen());
    EXPECT_EQ(GetScreenWidth(), 1920);
    EXPECT_EQ(GetScreenHeight(), 1080);
    activeTab = TAB_CLASSES;
    showModal = true;  // F11 works with a modal open too
    Press(KEY_F11);
    EXPECT_FALSE(IsWindowFullscreen());
    EXPECT_EQ(GetScreenWidth(), 1000);
    EXPECT_EQ(GetScreenHeight(), 700);
}

// Toasts posted together are shown one after the other over the page, oldest
// first; an error is red and outlasts a confirmation.
TEST_F(ShellModeTest, ToastsWaitTheirTurnOverThePage)
{
    const char* posted[] = {"Obtained: Leather Helmet x2", "Quest completed!", "Level up! You reached Level 5."};
    for (const char* m : posted) ShowNotif(m);
    int shownAt[3] = {-1, -1, -1};
    for (int f = 0; f < 60 * 8; f++) {
        Frame();
        for (int k = 0; k < 3; k++) {
            if (shownAt[k] >= 0 || !FindText(posted[k])) continue;
            shownAt[k] = f;
            for (int j = 0; j < 3; j++) EXPECT_TRUE(j == k || !FindText(posted[j])) << "one toast at a time";
        }
        for (int k = 0; k < 3; k++) {
            if (shownAt[k] >= 0 && f == shownAt[k] + 30) Picture("toast_queue_" + std::to_string(k + 1));
        }
    }
    for (int k = 0; k < 3; k++) ASSERT_GE(shownAt[k], 0) << posted[k];
    EXPECT_LT(shownAt[0], shownAt[1]);
    EXPECT_LT(shownAt[1], shownAt[2]);
    EXPECT_GE(shownAt[1] - shownAt[0], (int)(60 * NOTIF_MIN_SECONDS)) << "each one up at least 1.2 s";
    EXPECT_GE(shownAt[2] - shownAt[1], (int)(60 * NOTIF_MIN_SECONDS));

    ShowNotif("ERROR: Could not save quests!");
    Frame(30);
    Picture("toast_error");
    Frame(60 * 4 - 30);  // past a confirmation's 2.5 s
    const DrawRecord* text = FindText("ERROR: Could not save quests!");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->color.r, C_TEXT.r);
    EXPECT_EQ(text->color.g, C_TEXT.g);
    const DrawRecord* box = nullptr;
    for (int i = 0; i < HeadlessDrawCount(); i++) {
        const DrawRecord& r = HeadlessDrawRecords()[i];
        if (r.kind == DRAW_ROUNDED && r.rect.x + r.rect.width == 886 && r.rect.y == text->rect.y - 9) box = &r;
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->color.r, C_RED.r);
    EXPECT_EQ(box->color.g, C_RED.g);
    EXPECT_EQ(box->color.b, C_RED.b);
    Frame(90);
    EXPECT_EQ(FindText("ERROR: Could not save quests!"), nullptr) << "gone after its 5 s";
}

TEST_F(ShellModeTest, SidebarAndFooterFollowTheMode)
{
    struct Case { bool player, name, tab; const char* hint; } cases[] = {
        {false, false, false, "[ P ] TAB EDIT   |   [ O ] PLAYER EDIT   |   [ F11 ] FULLSCREEN"},
        {false, false, true, "[ P ] EXIT TAB EDIT   |   [ O ] PLAYER EDIT   |   [ F11 ] FULLSCREEN"},
        {true, false, false, "[ UP ] NAME (from Level)   |   [ UP/DOWN ] FIELD   |   [ LEFT/RIGHT ] ADJUST   |   [ O ] EXIT"},
        {true, true, false, "TYPE TO EDIT NAME   |   [ DOWN/RIGHT ] BACK TO LEVEL   |   [ O ] EXIT PLAYER EDIT"},
    };
    for (const Case& c : cases) {
        playerEdit = c.player;
        nameEdit = c.name;
        tabEdit = c.tab;
        Frame();
        // FindText compares the whole string, so the complete hint must have been drawn as one
        // text in the last frame.
        const DrawRecord* hint = FindText(c.hint);
        ASSERT_NE(hint, nullptr) << c.hint;
        EXPECT_EQ(hint->rect.x, 14);
        EXPECT_EQ(hint->rect.y, 578);
        EXPECT_EQ(hint->fontSize, 13);
        // Only a text that is exactly "EDIT" is counted; the hints contain the word too but do not
        // match.
        EXPECT_EQ(CountText("EDIT") == 1, c.tab) << "the EDIT badge shows in tab edit only";
    }
    for (int i = 0; i < TAB_COUNT; i++) {
        const DrawRecord* r = FindText(tab_names[i]);
        ASSERT_NE(r, nullptr) << tab_names[i];
        EXPECT_EQ(r->rect.x, 18);
        // These are the same row positions that the click tests aim at, so a change of the layout
        // has to be made in both.
        EXPECT_EQ(r->rect.y, 128 + 46 * i);
        EXPECT_EQ(r->fontSize, 18);
    }
}

}  // namespace

// The window's start draws the first page before it reads what that page does
// not show. A folder whose gear and enhancements move the stat layers, with a
// guild and a player file: what the first page depends on is there. Before
// each window's start the program holds another folder's state, as a test
// process keeps it: what is not read in time shows.
class ShellStartTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        WriteFile("saves/gear_save.txt", "# Morvanth Gear & Enhancements\n\n"
                                         "ENH\ntitle=Keen\nactive=1\nmod=2 50 1\n---\n"
                                         "ITEM\nname=Edge\ntype=11\nowned=1\nmod=2 10 1\nmod=0 7 0\n---\nEQUIP 16 0\n");
        WriteFile("saves/guild_save.txt", "JOINED 0\nGUILD\nname=Ravens\nleader=-1\n---\nGUILD\nname=Owls\nleader=-1\n---\n");
        WriteFile("saves/player_stats.txt", "7 1234 200");
        Start();                                                // the files as the program writes them
        Stop();
        for (const char* f : kFiles) before[f] = ReadFile(f);
    }
    // Another folder's state read in and the folder's files put back.
    void HoldOtherState()
    {
        WriteFile("saves/gear_save.txt", "# Morvanth Gear & Enhancements\n\n");
        WriteFile("saves/guild_save.txt", "JOINED -1\n");
        WriteFile("saves/player_stats.txt", "2 10 20");
        Start();
        Stop();
        for (const char* f : kFiles) WriteFile(f, before[f]);
    }
    void WindowStart()
    {
        HeadlessEnable(1.0f / 60.0f);
        ShellStart();
        started = true;
    }
    std::vector<unsigned char> Canvas() const
    {
        std::vector<unsigned char> rgba((size_t)CANVAS_W * CANVAS_H * 4);
        int w = 0, h = 0;
        EXPECT_TRUE(HeadlessReadPixels(ShellCanvas(), rgba.data(), (int)rgba.size(), &w, &h));
        return rgba;
    }
    static constexpr const char* kFiles[] = {"saves/gear_save.txt", "saves/guild_save.txt", "saves/player_stats.txt",
                                             "saves/rpg_save.dat", "saves/register.txt", "saves/abilities.txt"};
    std::map<std::string, std::string> before;
};

TEST_F(ShellStartTest, TheFirstPageLooksAsWhenEverythingWasRead)
{
    Start();
    Frame();
    const std::vector<unsigned char> whole = Canvas();
    Stop();

    HoldOtherState();
    WindowStart();
    Frame();
    EXPECT_TRUE(Canvas() == whole) << "the first page differs from the one drawn with every file read";
    EXPECT_EQ(GuildCount(), 2) << "the rest is read by the end of the first frame";
}

// Closed before its first frame (SIGTERM during start-up), the window's start
// saves only what it read: every file stays as it was.
TEST_F(ShellStartTest, ClosedBeforeTheFirstFrameItKeepsEveryFile)
{
    HoldOtherState();
    WindowStart();
    Stop();
    for (const char* f : kFiles) EXPECT_EQ(ReadFile(f), before[f]) << f;
}
