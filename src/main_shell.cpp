// Start-up, the frame loop, the canvas, input modes, tab bar, footer and the
// modal protocol with the tabs.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include "raylib.h"
#include "common.h"
#include "main.h"
#include "tab_stats.h"
#include "tab_attributes.h"
#include "tab_skills.h"
#include "tab_comingsoon.h"
#include "tab_classes.h"
#include "tab_abilities.h"
#include "tab_gear.h"
#include "tab_guild.h"
#include "tab_register.h"
#include "tab_quests.h"
#include "undo.h"
#include "sheet_export.h"
#include "backups.h"

// Owns the program-wide sheet, tab and view state and runs the program over it one frame at a
// time. ShellInit resets that state, opens the window and then loads the saved files;
// ShellShutdown saves and closes. In between, ShellFrame maps the mouse, derives the stat layers,
// settles whether a modal is open, handles keys, draws into a fixed-size canvas and scales the
// canvas into the window. activeTab steers the modal tests, the Escape handling, the page and the
// modal drawing, so a tab that gains a dialog needs a case in each of those switches.
int playerLevel, playerXP, playerCP;
long long levelTable[LEVEL_TABLE_SIZE];
int stats[STAT_COUNT];
int attributes[ATTRIBUTE_COUNT];
int skills[SKILL_COUNT];
int enhancedStats[STAT_COUNT], gearStats[STAT_COUNT], effectiveStats[STAT_COUNT];
int activeTab;
bool playerEdit, nameEdit, tabEdit;
int editField;
int statSel, attributeSel, skillSel, abilitySel;
int windowedWidth, windowedHeight;
char character_name[NAME_CAP] = "ORRIKA";

// Made in ShellInit once the window exists and released in ShellShutdown before the window closes.
static RenderTexture2D canvas;
// While set, it draws in place of the active tab's page; the header, sidebar, footer and modals
// still draw.
void (*shellPageHook)(int x, int y, float dt) = nullptr;

static const Color CANVAS_CLEAR = {10, 10, 20, 255};
// Fills the bars beside or above the canvas when the window has another shape than the canvas.
static const Color WINDOW_CLEAR = {4, 4, 10, 255};

// The package's icon at 64 x 64 (main_icon.S), for the title bar and task bar.
extern "C" const unsigned char morvanth_icon_rgba[];
extern "C" const unsigned long long morvanth_icon_size;
constexpr int WINDOW_ICON_SIDE = 64;

static void ResetShellState(void)
{
    playerLevel = 4;
    playerXP = 1673;
    playerCP = 1650;
    memset(levelTable, 0, sizeof levelTable);
    memset(stats, 0, sizeof stats);
    memset(attributes, 0, sizeof attributes);
    memset(skills, 0, sizeof skills);
    memset(enhancedStats, 0, sizeof enhancedStats);
    memset(gearStats, 0, sizeof gearStats);
    memset(effectiveStats, 0, sizeof effectiveStats);
    activeTab = TAB_STATS;
    playerEdit = nameEdit = tabEdit = false;
    editField = 0;
    statSel = attributeSel = skillSel = abilitySel = 0;
    windowedWidth = 1440;
    windowedHeight = 960;
    safe_strncpy(character_name, "ORRIKA", sizeof character_name);
    // Program-wide view variables of the tabs start closed.
    showModal = false;
    quest_create = false;
    quest_tab = 0;
    quest_view = -1;
    GuildScreenReset();
    gear_view = 0;
    enh_view = 0;
    ResetNotif();
    UndoClear();
    FocusReset();
    QuestResetRewardDelta();  // the first frame runs before the journal is read
}

// Takes the smaller of the two ratios so the whole canvas fits, then splits the leftover space
// evenly. A window twice as wide as the canvas and just as high gives scale 1, offX of half a
// canvas width and offY 0.
CanvasMapping ComputeCanvasMapping(int screenW, int screenH)
{
    CanvasMapping m;
    // The floor of 0.1 keeps the scale above zero, because MapMouse divides by it. Below that size
    // the offsets turn negative and the canvas edges are cut off.
    m.scale = fmaxf(0.1f, fminf((float)screenW / CANVAS_W, (float)screenH / CANVAS_H));
    m.offX = ((float)screenW - CANVAS_W * m.scale) / 2.0f;
    m.offY = ((float)screenH - CANVAS_H * m.scale) / 2.0f;
    return m;
}

// These are the tabs that MoveSelection and ApplyChange have cases for; a tab added here needs a
// case in both.
bool IsEditableTab(int tab)
{
    return tab == TAB_STATS || tab == TAB_ATTRIBUTES || tab == TAB_SKILLS || tab == TAB_ABILITIES;
}

void SelectTab(int tab)
{
    if (tab == activeTab) return;
    activeTab = tab;
    FocusReset();
    if (tab != TAB_QUESTS) {
        quest_create = false;
        quest_view = -1;
        questSearchFocus = 0;
    }
}

// The program creates no folders; a missing one is told once so that a user
// wondering why nothing is kept finds the reason in the log.
static void ReportMissingFolders(void)
{
    static const char* const folders[] = {"saves", "levels", "quests", "data"};
    for (const char* folder : folders) {
        struct stat st;
        // A plain file that bears the folder's name is reported as well.
        if (stat(folder, &st) != 0 || !S_ISDIR(st.st_mode))
            TraceLog(LOG_WARNING, "SHELL: folder %s/ not found: its files are neither read nor saved.",
                     folder);
    }
}

void ShellOpenWindow(void)
{
    SetConfigFlags(FLAG_MSAA_4X_HINT | FLAG_WINDOW_RESIZABLE);
    // Installs the close-signal handlers: nothing before it touches a file.
    InitWindow(1440, 960, "Morvanth — Character Menu");
    if (morvanth_icon_size == (unsigned long long)WINDOW_ICON_SIDE * WINDOW_ICON_SIDE * 4)
        SetWindowIcon(Image{(void*)morvanth_icon_rgba, WINDOW_ICON_SIDE, WINDOW_ICON_SIDE, 1,
                            PIXELFORMAT_UNCOMPRESSED_R8G8B8A8});
    SetWindowMinSize(720, 480);
    SetExitKey(0);  // Escape belongs to the modals
    SetTargetFPS(60);
    EnableEventWaiting();  // rest between frames until input or a timed change
    srand((unsigned int)time(NULL));

    canvas = LoadRenderTexture(CANVAS_W, CANVAS_H);
    SetTextureFilter(canvas.texture, TEXTURE_FILTER_BILINEAR);
}

// A start reads first what the first page shows (the sheet and what its
// layers and the header are made of) and the rest once that page is on screen.
static bool restPending;
static int levelsGainedAtLoad;

static void ShellLoadFirstPage(void)
{
    ResetShellState();
    ReportMissingFolders();
    FileWriteFailedReset();
    RemoveStaleTempFiles();  // left by a killed run, before any loader looks
    LoadLevelTable();
    LoadSheetFiles();
    levelsGainedAtLoad = LoadPlayerStats();
    LoadClassState();        // class bonuses are in the stat layers
    ClassScreenReset();
    GearLoad();
    RegisterLoad();          // the header shows the register's name
    LoadCharacterName();
    ShellComputeLayers();
    restPending = true;
}

static void ShellLoadRest(void)
{
    if (!restPending) return;
    restPending = false;
    QuestLoad();
    QuestGenInit();
    ChainLoad();
    EnsureNamePool();
    GuildLoad();
    AbilityLoad();
    TreeLoad();
    if (levelsGainedAtLoad > 0) ShowLevelUpNotification(levelsGainedAtLoad, playerLevel);
    // A first start on a full disk fails many writes at once: each is in the
    // log with its path, and one toast counts them.
    int failed = FileWriteFailedFiles();
    if (failed > 0)
        ShowNotif(TextFormat("ERROR: Could not save %d file%s (disk full?). See the log.", failed, failed > 1 ? "s" : ""));
    ShellComputeLayers();
    TraceLog(LOG_INFO, "SHELL: start-up done");
}

void ShellLoadFiles(void)
{
    ShellLoadFirstPage();
    ShellLoadRest();
}

void ShellComputeLayers(void)
{
    ComputeStatLayers(stats, attributes, enhancedStats, gearStats);
    memcpy(effectiveStats, gearStats, sizeof effectiveStats);
    UpdateTotalXP(playerLevel, playerXP, levelTable);
}

void ShellStart(void)
{
    ShellOpenWindow();
    BackupAtStart();  // before anything is written; an export never backs up
    ShellLoadFirstPage();
}

void ShellInit(void)
{
    ShellStart();
    ShellLoadRest();
}

bool ShellShouldClose(void) { return WindowShouldClose(); }

// ---- Per-frame steps ----

static void HandleFullscreen(void)
{
    if (!IsKeyPressed(KEY_F11)) return;
    if (IsWindowFullscreen()) {
        ToggleFullscreen();
        // Without this the window would keep the monitor's size after leaving fullscreen.
        SetWindowSize(windowedWidth, windowedHeight);
    } else {
        // Stored before the resize below, or the monitor's size would be kept as the windowed
        // size.
        windowedWidth = GetScreenWidth();
        windowedHeight = GetScreenHeight();
        int monitor = GetCurrentMonitor();
        // An unknown monitor reports 0 by 0, which SetWindowSize ignores.
        SetWindowSize(GetMonitorWidth(monitor), GetMonitorHeight(monitor));
        ToggleFullscreen();
    }
}

// Sets the inverse of the scaling used to draw the canvas, so mouse positions come out in canvas
// units. With scale 2 and offX 100, a pointer at window x 300 becomes (300 - 100) * 0.5 = 100, and
// canvas x 100 is drawn at 100 * 2 + 100 = 300.
static CanvasMapping MapMouse(void)
{
    CanvasMapping m = ComputeCanvasMapping(GetScreenWidth(), GetScreenHeight());
    SetMouseOffset((int)(-m.offX), (int)(-m.offY));
    SetMouseScale(1.0f / m.scale, 1.0f / m.scale);
    return m;
}

// Tells whether the tab is busy, which stops mode keys and sidebar clicks. For the guild, Gear and
// Enhancements tabs an open view counts too, so this is wider than ActivePageLocked.
static bool ActiveTabModalOpen(void)
{
    switch (activeTab) {
    case TAB_CLASSES: return showModal;
    case TAB_QUESTS: return quest_create || quest_view >= 0 || ChainModalOpen() || TreeModalOpen();
    case TAB_GUILD: return guild_view != 0;
    case TAB_ABILITIES: return AbilityModalOpen();
    case TAB_GEAR: return gear_view != 0 || GearModalOpen();
    case TAB_ENHANCEMENTS: return enh_view != 0;
    case TAB_REGISTER: return RegisterModalOpen();
    default: return false;
    }
}

// A page's text box with focus takes the letters and arrows typed into it.
static bool ActivePageTyping(void)
{
    return activeTab == TAB_QUESTS && questSearchFocus;
}

// The guild, Gear and Enhancements views are pages of their own: they keep the
// tab busy (no mode keys, no tab clicks) but take input; only their dialogs lock
// the page.
static bool ActivePageLocked(bool modalOpen)
{
    switch (activeTab) {
    case TAB_GUILD: return guild_req_modal >= 0;
    case TAB_GEAR: return GearModalOpen();
    case TAB_ENHANCEMENTS: return false;
    default: return modalOpen;
    }
}

// Runs at most one close action per press, so stacked dialogs close one at a time. The order of
// the tests decides which goes first.
static void HandleEscape(void)
{
    if (!IsKeyPressed(KEY_ESCAPE)) return;
    switch (activeTab) {
    case TAB_CLASSES:
        if (showModal) CancelClassModal();
        break;
    case TAB_QUESTS:
        if (quest_create) QuestCreateHandleEscape();
        else if (quest_view >= 0) quest_view = -1;
        else if (ChainModalOpen()) ChainHandleEscape();
        else if (TreeModalOpen()) TreeHandleEscape();
        break;
    case TAB_GUILD:
        // The request dialog lies over the guild view, so it closes first and the view stays.
        if (guild_req_modal >= 0) guild_req_modal = -1;
        else if (guild_view != 0) GuildHandleEscape();
        break;
    case TAB_ABILITIES:
        if (AbilityModalOpen()) AbilityHandleEscape();
        break;
    case TAB_GEAR:
        if (GearModalOpen() || gear_view != 0) GearHandleEscape();
        break;
    case TAB_ENHANCEMENTS:
        if (enh_view != 0) EnhHandleEscape();
        break;
    case TAB_REGISTER:
        if (RegisterModalOpen()) RegisterHandleEscape();
        break;
    default: break;
    }
}

static void LeavePlayerEdit(void)
{
    LeaveNameTyping();
    playerEdit = false;
}

// Leaves player edit first, so the two edit modes are not on together.
static void EnterTabEdit(void)
{
    LeavePlayerEdit();
    tabEdit = true;
}

static void TabNavigation(void)
{
    if (FocusTakesArrows()) return;  // the focused list or grid moves with them
    if (IsKeyPressed(KEY_UP)) SelectTab((activeTab + TAB_COUNT - 1) % TAB_COUNT);
    if (IsKeyPressed(KEY_DOWN)) SelectTab((activeTab + 1) % TAB_COUNT);
}

// The four input modes; only called in frames without a modal.
static void HandleModes(float dt)
{
    bool o = IsKeyPressed(KEY_O);
    bool p = IsKeyPressed(KEY_P);
    bool editable = IsEditableTab(activeTab);
    // O leaves player edit even while the name is being typed. When O and P go down in the same
    // frame on an editable tab, tab edit wins, whichever mode was on.
    if (o && playerEdit) {
        if (p && editable) {
            EnterTabEdit();
        } else {
            LeavePlayerEdit();
        }
    } else if (o) {
        if (p && editable) {
            EnterTabEdit();
        } else {
            tabEdit = false;
            playerEdit = true;
        }
    } else if (p && editable) {
        if (tabEdit) tabEdit = false;
        else EnterTabEdit();
    }

    // Runs after the switch above, so a mode entered in this frame already handles this frame's
    // other keys.
    if (playerEdit) PlayerEditFrame(dt);
    else if (tabEdit) TabEditFrame(dt);
    else TabNavigation();
}

// Ctrl+Z puts the last deletion back. Not while a dialog is open (the page
// under it takes no input) or a field takes the keys: its text is its own.
static void HandleUndo(bool pageLocked)
{
    if (!IsKeyPressed(KEY_Z) || !(IsKeyDown(KEY_LEFT_CONTROL) || IsKeyDown(KEY_RIGHT_CONTROL))) return;
    if (pageLocked || ActivePageLocked(ActiveTabModalOpen()) || ActivePageTyping() || UiTextFieldFocused()) return;
    UndoLast();
}

// Draws the rows and takes clicks on them. Row 1 has its text at y 174 and its hit box from 164 to
// 202, and row 2 starts at 210, so the 8 pixels between rows belong to neither.
static void DrawSidebar(bool modalOpen)
{
    DrawRectangle(0, 110, 192, 490, C_PANEL);
    DrawLine(192, 110, 192, 600, C_BORDER);
    Vector2 mouse = GetMousePosition();
    // Applied after the loop, so the whole sidebar is drawn with one active tab.
    int clicked = -1;
    for (int i = 0; i < TAB_COUNT; i++) {
        int y = 128 + 46 * i;
        Rectangle row = {0.0f, (float)(y - 10), 192.0f, 38.0f};
        if (i == activeTab) {
            DrawRectangleRec(row, C_PANEL3);
            DrawRectangle(0, y - 10, 4, 38, C_GOLD);
            if (tabEdit || playerEdit) DrawRectangle(188, y - 10, 4, 38, C_GOLD);
            DrawText(tab_names[i], 18, y, 18, C_GOLD_L);
            if (tabEdit) Badge(MeasureText(tab_names[i], 18) + 26, y - 1, "EDIT", C_GOLD_D, C_GOLD_L);
            continue;
        }
        bool hovered = CheckCollisionPointRec(mouse, row);
        DrawRectangleRec(row, hovered ? C_PANEL2 : C_PANEL);
        DrawText(tab_names[i], 18, y, 18, C_TEXT);
        // A refused click still shows the hover colour; tab edit does not block clicks, player
        // edit does.
        if (hovered && IsMouseButtonPressed(MOUSE_BUTTON_LEFT) && !modalOpen && !playerEdit)
            clicked = i;
    }
    if (clicked >= 0) SelectTab(clicked);
}

static void DrawMainPanel(void)
{
    DrawRectangle(193, 109, 707, 463, C_PANEL);
    DrawLine(193, 109, 193, 572, C_BORDER);
    DrawLine(193, 572, 900, 572, C_BORDER);
}

static void DrawActivePage(float dt)
{
    const int x = 200, y = 122;
    if (shellPageHook) {
        shellPageHook(x, y, dt);
        return;
    }
    switch (activeTab) {
    case TAB_STATS: DrawTabStats(x, y, stats, enhancedStats, gearStats, statSel, tabEdit); break;
    case TAB_ATTRIBUTES: DrawTabAttributes(x, y, attributes, attributeSel, tabEdit); break;
    case TAB_SKILLS: DrawTabSkills(x, y, skills, skillSel, tabEdit); break;
    case TAB_CLASSES: DrawTabClasses(x, y); break;
    case TAB_QUESTS: DrawTabQuests(x, y, dt, playerLevel); break;
    case TAB_GUILD: DrawTabGuild(x, y, attributes, skills, effectiveStats); break;
    case TAB_ABILITIES: DrawTabAbilities(x, y, &abilitySel, tabEdit); break;
    case TAB_GEAR: DrawTabGear(x, y); break;
    case TAB_ENHANCEMENTS: DrawTabEnhance(x, y); break;
    case TAB_REGISTER: DrawTabRegister(x, y, skills); break;
    default: DrawComingSoon(x, y, activeTab); break;
    }
}

static const char* FooterHint(void)
{
    if (playerEdit && nameEdit)
        return "TYPE TO EDIT NAME   |   [ DOWN/RIGHT ] BACK TO LEVEL   |   [ O ] EXIT PLAYER EDIT";
    if (playerEdit)
        return "[ UP ] NAME (from Level)   |   [ UP/DOWN ] FIELD   |   [ LEFT/RIGHT ] ADJUST   |   [ O ] EXIT";
    if (tabEdit) return "[ P ] EXIT TAB EDIT   |   [ O ] PLAYER EDIT   |   [ F11 ] FULLSCREEN";
    if (FocusStopCount() > 0) return "[ P ] TAB EDIT   |   [ O ] PLAYER EDIT   |   [ TAB ] FOCUS   |   [ F11 ] FULLSCREEN";
    return "[ P ] TAB EDIT   |   [ O ] PLAYER EDIT   |   [ F11 ] FULLSCREEN";
}

static void DrawFooter(void)
{
    DrawRectangle(0, 572, 900, 28, C_HEADER);
    DrawLine(0, 572, 900, 572, C_BORDER);
    DrawText(FooterHint(), 14, 578, 13, C_MUTED);
}

// Called after the page lock is popped, so the dialogs take input while the page beneath them is
// locked. The guild, Gear and Enhancements views are missing here because they are drawn as pages.
static void DrawActiveModals(float dt)
{
    switch (activeTab) {
    case TAB_CLASSES:
        if (showModal) DrawClassModal();
        break;
    case TAB_QUESTS:
        if (quest_create) {
            if (quest_tab != 0) DrawQuestCreateModal(1, dt);
            else DrawQuestBuilderModal(dt);
        }
        if (quest_view >= 0) DrawQuestViewModal();
        if (ChainModalOpen()) DrawChainModals(dt);
        if (TreeModalOpen()) DrawTreeModals(dt);
        break;
    case TAB_GUILD:
        if (guild_req_modal >= 0) DrawGuildReqModal(attributes, skills, effectiveStats);
        break;
    case TAB_ABILITIES:
        if (AbilityModalOpen()) DrawAbilityModal();
        break;
    case TAB_GEAR:
        if (GearModalOpen()) DrawGearModals();
        break;
    case TAB_REGISTER:
        if (RegisterModalOpen()) DrawRegisterModal();
        break;
    default: break;
    }
}

void ShellFrame(void)
{
    float dt = GetFrameTime();
    UiResetLock();
    FocusBeginFrame();
    HandleFullscreen();
    CanvasMapping m = MapMouse();

    ShellComputeLayers();

    // Decided before Escape: a frame in which Escape closes a modal handles no other keys.
    bool modalOpen = ActiveTabModalOpen();
    bool pageLocked = ActivePageLocked(modalOpen);
    static bool lastModal = false;
    if ((modalOpen || pageLocked) != lastModal) FocusReset();  // a modal opened or closed
    lastModal = modalOpen || pageLocked;
    FocusSetKeysLive(!playerEdit && !tabEdit);
    HandleEscape();
    if (!modalOpen && !ActivePageTyping()) HandleModes(dt);

    BeginTextureMode(canvas);
    ClearBackground(CANVAS_CLEAR);
    DrawHeader();
    DrawSidebar(modalOpen);
    DrawMainPanel();
    UiPushLock(pageLocked);  // the page under a modal draws as it is and takes no input
    DrawActivePage(dt);
    UiPopLock();
    DrawFooter();
    DrawActiveModals(dt);
    HandleUndo(pageLocked);
    RewardIntake();
    FocusEndFrame(dt);
    DrawNotifToast(dt);
    EndTextureMode();
    if (IsKeyPressed(KEY_F12)) SaveScreenshot(canvas);  // the screen as it stands, toasted next frame

    BeginDrawing();
    ClearBackground(WINDOW_CLEAR);
    DrawTexturePro(canvas.texture, Rectangle{0, 0, (float)CANVAS_W, -(float)CANVAS_H},
                   Rectangle{m.offX, m.offY, CANVAS_W * m.scale, CANVAS_H * m.scale},
                   Vector2{0, 0}, 0.0f, WHITE);
    EndDrawing();
    ShellLoadRest();          // once, when the first page is on screen
    BackupAfterFirstFrame();  // once; later frames find nothing due
}

RenderTexture2D ShellCanvas(void) { return canvas; }

int ShellShutdown(void)
{
    ShellLoadRest();            // closed before the first frame: nothing unread is saved
    FileWriteReportTo(stderr);  // no toast is seen any more
    SaveData(attributes, skills, stats);
    SavePlayerStats(playerLevel, playerXP, playerCP);
    SaveCharacterName();
    SaveClassState();
    GuildSave();
    GearSave();
    RegisterSave();
    FileWriteReportTo(nullptr);
    ShellCloseWindow();
    return 0;
}

void ShellCloseWindow(void)
{
    UnloadRenderTexture(canvas);
    CloseWindow();
}
