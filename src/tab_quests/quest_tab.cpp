// The Quests tab: heading, sub-tabs, search and sort, the quest lists, the
// create buttons; and the story-quest form.
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include "raylib.h"
#include "common.h"
#include "quest_gen.h"
#include "quest_journal.h"
#include "quest_rewards.h"
#include "quest_widgets.h"
#include "quest_list.h"
#include "quest_builder.h"
#include "quest_chains_view.h"
#include "quest_trees_view.h"
#include "quest_tab.h"

// One flag serves both forms: DrawCreateButtons sets it for the builder on sub-tab 0,
// QuestOpenStoryForm for the story form. CloseForm clears it for either.
bool quest_create = false;
int quest_tab = 0;
int quest_view = -1;
int questSearchFocus = 0;

constexpr int SUBTAB_COUNT = 4;
constexpr int PANEL_W = QUEST_LIST_W;
constexpr int BODY_BOTTOM = 524;                     // canvas y where the list ends
constexpr int BUTTON_Y = 528;
// Room for the ten digits of STORY_AMOUNT_MAX and the terminator.
constexpr int STORY_NUMBER_CAP = 16;
constexpr int STORY_AMOUNT_MAX = INT_MAX;            // CP and XP: 0 .. 2147483647

static const char* const subTabLabels[SUBTAB_COUNT] = {"Quests", "Story Quests", "Chain Quests", "Tree Quests"};

// ---- Story-quest form state ----------------------------------------------------------
enum StoryFocus { FOCUS_NAME, FOCUS_DESC, FOCUS_CP, FOCUS_XP, FOCUS_COUNT };
static char q_name[QUEST_NAME_CAP];
static char q_desc[QUEST_DESC_CAP];
static char q_cp[STORY_NUMBER_CAP];
static char q_xp[STORY_NUMBER_CAP];
static int q_level = 0;
static int q_focus = FOCUS_NAME;
// The row drawing takes the whole slot array, but this form stores slot 0 alone, see
// CreateStoryQuest.
static char q_ritems[REWARD_SLOTS][REWARD_NAME_CAP];
static int q_itemAmt = 1;
static Modal q_modal;                                // its grow is the opening animation

static const Color STRIP_FILL = {25, 18, 50, 255};
static const ModalStyle storyStyle = {
    Q_OVERLAY,
    0.07f, 8,
    Color{15, 11, 32, 255}, Q_BORDER2, 1.5f,
    46.0f, STRIP_FILL,
    18, 13, 18, Q_GPALE,
    0, 0,
    Rectangle{480, 8, 30, 30}, &CLOSE_BOX_PICKER,
    6.0f,
    0.06f, 6,
};
// Centred on (450, 300): 190 + 260 and 40 + 260. DrawQuestCreateModal grows its halo about the
// same point, so move both together.
static const Rectangle storyPanel = {190, 40, 520, 520};

// ---- Tab -------------------------------------------------------------------------------------

static void CentredText(const char* text, Rectangle r, int y, int size, Color color)
{
    // Half of the free width goes to the left: a text 62 wide in a box 162 wide starts 50 pixels
    // in.
    DrawText(text, (int)(r.x + (r.width - (float)MeasureText(text, size)) / 2.0f), y, size, color);
}

// Any modal of this tab; the sub-tab bar then takes no clicks.
static bool QuestTabModalUp(void)
{
    return quest_create || quest_view >= 0 || chain_create || addNodeFormOpen || tree_create || treeAddOpen;
}

// Tabs are 162 wide at a pitch of 166, so the fourth ends at 498 + 162 = 660, level with the
// button row below.
static void DrawSubTabs(int x, int y)
{
    for (int k = 0; k < SUBTAB_COUNT; k++) {
        Rectangle r = {(float)(x + 166 * k), (float)(y + 40), 162, 26};
        bool live = UiHover(r) && !QuestTabModalUp();
        bool selected = k == quest_tab;
        DrawRectangleRounded(r, 0.25f, 6, selected ? C_PANEL3 : (live ? C_PANEL2 : C_PANEL));
        DrawRectangleRoundedLinesEx(r, 0.25f, 6, 1.0f, selected ? C_GOLD : C_BORDER);
        if (selected) DrawRectangle((int)r.x, (int)r.y, 162, 3, C_GOLD);
        CentredText(subTabLabels[k], r, y + 47, 12, selected ? C_GOLD_L : C_MUTED);
        if (live && UiClicked(r)) {
            quest_tab = k;
            // The scroll and the search focus are shared by the sub-tabs; without the reset a new
            // list would open at the old one's offset. The search text is kept.
            quest_scroll = 0;
            questSearchFocus = 0;
        }
    }
}

static void DrawSearchRow(int x, int y, float dt)
{
    // On sub-tab 0 the box stops at 300 to leave room for the sort row, which starts at x + 310.
    Rectangle box = {(float)x, (float)(y + 74), quest_tab == 0 ? 300.0f : (float)PANEL_W, 26};
    // A press anywhere decides the focus: inside the box takes it, outside gives it up. Frames
    // without a press leave it alone.
    if (UiMousePressed()) questSearchFocus = UiHover(box) ? 1 : 0;
    DrawRectangleRounded(box, 0.2f, 6, Color{12, 12, 24, 255});
    DrawRectangleRoundedLinesEx(box, 0.2f, 6, 1.0f, questSearchFocus ? C_GOLD : C_BORDER);
    if (questSearchFocus) TypeInto(questSearch, QUEST_SEARCH_CAP, false, dt);
    if (questSearch[0]) {
        char shown[QUEST_SEARCH_CAP];  // kept inside the box, clear of the sort buttons
        FitText(shown, sizeof shown, questSearch, QUEST_SEARCH_CAP - 1, (int)box.width - 16, 13);
        DrawText(shown, x + 8, y + 80, 13, C_TEXT);
    } else {
        DrawText("Search...", x + 8, y + 80, 13, C_MUTED);
    }

    if (quest_tab != 0) return;
    DrawText("Sort", x + 310, y + 80, 12, C_MUTED);
    int bx = x + 342;
    for (int i = 0; i < QUEST_SORT_COUNT; i++) {
        // Buttons follow their labels: a text 40 wide gives a button of 54, and the next one
        // starts 58 further on.
        float w = (float)(MeasureText(sortLbl[i], 12) + 14);
        bool current = i == questSort;
        if (SmallBtn(Rectangle{(float)bx, (float)(y + 74), w, 26}, sortLbl[i], current ? C_GOLD_D : C_PANEL3,
                     current ? C_GOLD_L : C_MUTED)) {
            questSort = i;
            quest_scroll = 0;
        }
        bx += (int)w + 4;
    }
}

// A bottom button; true on its click.
static bool BottomButton(Rectangle r, const char* label, Color fill, Color liveBorder, Color liveLabel)
{
    // Tested per button, so once "+ New Quest" has set quest_create, "Generate Quest" is already
    // dead in the same frame.
    bool live = UiHover(r) && !quest_create && quest_view < 0;
    DrawRectangleRounded(r, 0.2f, 6, fill);
    DrawRectangleRoundedLinesEx(r, 0.2f, 6, 1.0f, live ? liveBorder : Q_BORDER2);
    CentredText(label, r, 539, 15, live ? liveLabel : Q_TDIM);
    return live && UiClicked(r);
}

// Overwrites both number fields with the amounts for q_level, whatever was typed there; q_level
// must be set first.
static void SuggestStoryRewards(void)
{
    int cp = 0, xp = 0;
    CalculateGeneratedRewards(DifficultyForLevel(q_level), q_level, &cp, &xp);
    snprintf(q_cp, sizeof q_cp, "%d", cp);
    snprintf(q_xp, sizeof q_xp, "%d", xp);
}

void QuestOpenStoryForm(int playerLevel)
{
    quest_create = true;
    ModalOpen(&q_modal);
    q_focus = FOCUS_NAME;
    // An open picker would lock the fresh form, because DrawStoryContents pushes a lock while
    // itemPickerOpen is set.
    ItemPickerClose();
    itemPickSearch[0] = '\0';
    q_itemAmt = 1;
    q_name[0] = q_desc[0] = '\0';
    memset(q_ritems, 0, sizeof q_ritems);
    q_level = ClampInt(playerLevel, 0, QB_LEVEL_MAX);
    SuggestStoryRewards();
}

// Chain and tree sub-tabs return from DrawTabQuests before this point, so the else branch serves
// the story sub-tab.
static void DrawCreateButtons(int x, int playerLevel)
{
    const Color fill = {25, 18, 50, 255};
    if (quest_tab == 0) {
        if (BottomButton(Rectangle{(float)x, BUTTON_Y, 326, 38}, "+ New Quest", fill, C_GOLD, C_GOLD_L)) {
            quest_create = true;
            ResetQuestBuilder(playerLevel);
        }
        if (BottomButton(Rectangle{(float)(x + 334), BUTTON_Y, 326, 38}, "Generate Quest", Color{20, 40, 55, 255},
                         C_BLUE_L, C_BLUE_L))
            QuestGenerateOne(playerLevel);
    } else if (BottomButton(Rectangle{(float)x, BUTTON_Y, (float)PANEL_W, 38}, "+ New Story-Quest", fill, C_GOLD, C_GOLD_L)) {
        QuestOpenStoryForm(playerLevel);
    }
}

void DrawTabQuests(int x, int y, float dt, int playerLevel)
{
    DrawText("QUESTS", x, y, 22, C_GOLD_L);
    HDivider(x, y + 34, PANEL_W);
    // Drawn before the body is chosen, so a click on a sub-tab already shows its body in this
    // frame.
    DrawSubTabs(x, y);

    if (quest_tab == 2) {
        DrawChainQuestsBody(x, y, dt);
        return;
    }
    if (quest_tab == 3) {
        DrawTreeQuestsBody(x, y, dt);
        return;
    }
    // With a form or a quest view open, the search row and the buttons are left out and the list
    // starts 32 pixels higher. For y = 20 it is 430 high instead of 398.
    if (quest_create || quest_view >= 0) {
        DrawQuestList(x, y + 74, BODY_BOTTOM - (y + 74), quest_tab);
        return;
    }
    DrawSearchRow(x, y, dt);
    DrawQuestList(x, y + 106, BODY_BOTTOM - (y + 106), quest_tab);
    DrawCreateButtons(x, playerLevel);
}

// ---- Story-quest form --------------------------------------------------------------------------

static void CloseForm(void)
{
    // The typed contents stay in their buffers; QuestOpenStoryForm empties them at the next
    // opening.
    quest_create = false;
    ItemPickerClose();
    ModalClose(&q_modal);
}

void QuestCreateHandleEscape(void)
{
    if (itemPickerOpen) ItemPickerClose();
    else CloseForm();
}

// Both refusals come before anything is appended, so a failed attempt leaves the journal
// unchanged.
static void CreateStoryQuest(int isStory)
{
    if (!q_name[0]) {
        ShowNotif("Please enter a quest name!");
        return;
    }
    // The form stays open with its contents, so the user can free a slot and retry.
    if (questCount >= QUEST_MAX) {
        ShowNotif("Quest log is full.");
        return;
    }
    // Relies on the questCount test above for room, since the returned record is written to
    // directly.
    Quest* q = QuestAppend();
    safe_strncpy(q->name, q_name, sizeof q->name);
    safe_strncpy(q->desc, q_desc, sizeof q->desc);
    q->cp = ParseIntOr(q_cp, 0, STORY_AMOUNT_MAX, 0);
    q->xp = ParseIntOr(q_xp, 0, STORY_AMOUNT_MAX, 0);
    q->type = isStory ? 1 : 0;
    q->lvl = q_level;
    // Follows the level alone, even when the user has replaced the suggested CP and XP.
    q->diff = DifficultyForLevel(q_level);
    // Without an item name no reward is written. The amount is stored as at least 1: 0 becomes 1,
    // 5 stays 5.
    if (q_ritems[0][0]) {
        safe_strncpy(q->rewards.rewardName[0], q_ritems[0], REWARD_NAME_CAP);
        q->rewards.rewardAmt[0] = q_itemAmt > 1 ? q_itemAmt : 1;
        q->rewards.rewardCount = 1;
    }
    CloseForm();
    ShowNotif("Quest created!");                     // before the save: its error toast must win
    QuestSave();
}

// The box is drawn before its click is looked at, so its highlight follows a frame later, while
// the typing switch in DrawStoryContents already uses the new focus.
static void StoryField(Rectangle r, const char* label, const char* text, int focus)
{
    QInputBox(r, label, text, q_focus == focus);
    if (UiClicked(r)) q_focus = focus;
}

static void DrawStoryContents(int isStory, float dt)
{
    bool pickerOpen = itemPickerOpen;
    // Pushed in every frame, with false when no picker is open, so the single UiPopLock at the end
    // always has its partner. Don't return in between.
    UiPushLock(pickerOpen);  // the picker over the form takes every click and key

    // Wraps after the last field: (3 + 1) % 4 is FOCUS_NAME again.
    if (UiKeyPressed(KEY_TAB)) q_focus = (q_focus + 1) % FOCUS_COUNT;
    StoryField(Rectangle{208, 118, 484, 34}, "Quest Name", q_name, FOCUS_NAME);
    StoryField(Rectangle{208, 184, 484, 58}, "Description", q_desc, FOCUS_DESC);
    StoryField(Rectangle{208, 326, 236, 34}, "CP Reward", q_cp, FOCUS_CP);
    StoryField(Rectangle{456, 326, 236, 34}, "XP Reward", q_xp, FOCUS_XP);
    switch (q_focus) {
    case FOCUS_NAME: TypeInto(q_name, sizeof q_name, false, dt); break;
    case FOCUS_DESC: TypeInto(q_desc, sizeof q_desc, false, dt); break;
    case FOCUS_CP: TypeInto(q_cp, sizeof q_cp, true, dt); break;
    default: TypeInto(q_xp, sizeof q_xp, true, dt); break;
    }

    DrawText("LEVEL", 208, 252, 12, Q_TDIM);
    int step = StepSize(false);
    bool lower = SmallBtn(Rectangle{208, 268, 32, 28}, "-", C_PANEL3, C_TEXT);
    bool raise = SmallBtn(Rectangle{246, 268, 32, 28}, "+", C_PANEL3, C_TEXT);
    if (lower || raise) {  // even at a bound the suggestion replaces typed rewards
        // The clamp absorbs a step past either bound: level 3 lowered by 10 gives 0.
        q_level = ClampInt(q_level + (raise ? step : -step), 0, QB_LEVEL_MAX);
        SuggestStoryRewards();
    }
    char lv[16];
    snprintf(lv, sizeof lv, "Lv %d", q_level);
    DrawText(lv, 288, 274, 16, C_GOLD_L);

    DrawOneItemReward(208, 366, 484, q_ritems, &q_itemAmt, !pickerOpen);

    Rectangle create = {208, 506, 236, 40};
    Rectangle cancel = {456, 506, 236, 40};
    QButton(create, "Create Quest", Color{20, 45, 20, 255}, C_GREEN, UiHover(create));
    QButton(cancel, "Cancel", Color{40, 10, 10, 255}, C_RED, UiHover(cancel));
    // Enter submits from the name and number fields, but not while the description has the focus.
    // Cancel is tested first and wins over Enter in the same frame.
    bool enter = UiKeyPressed(KEY_ENTER) && q_focus != FOCUS_DESC;
    if (UiClicked(cancel)) CloseForm();
    else if (UiClicked(create) || enter) CreateStoryQuest(isStory);
    UiPopLock();
}

void DrawQuestCreateModal(int isStory, float dt)
{
    if (!quest_create) return;
    // Catches a quest_create that was set without ModalOpen, as the builder's button does.
    if (!q_modal.open) ModalOpen(&q_modal);
    bool closeClicked = false;
    bool shown = ModalBegin(&q_modal, &storyStyle, storyPanel, isStory ? "New Story-Quest" : "New Quest", dt,
                            &closeClicked);
    // The panel as it grows in, centred on the canvas; the halo lies 2 pixels outside it.
    float side = storyPanel.width * ModalEase(q_modal.grow);
    Rectangle p = {450.0f - side / 2.0f, 300.0f - side / 2.0f, side, side};
    if (side >= 10.0f)
        DrawRectangleRoundedLinesEx(Rectangle{p.x - 2, p.y - 2, side + 4, side + 4}, 0.07f, 8, 1.0f,
                                    Fade(C_GOLD, 50.0f / 255.0f));
    // ModalEnd belongs to a ModalBegin that returned true; this way out skips it.
    if (!shown) return;
    if (closeClicked) CloseForm();
    else DrawStoryContents(isStory, dt);
    ModalEnd();
    // Tested again because the contents may just have closed the form. Drawn after ModalEnd so
    // that the picker lies over the panel.
    if (quest_create) DrawItemPickerOverlay(dt);
}
