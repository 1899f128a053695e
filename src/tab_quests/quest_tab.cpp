// The Quests tab: heading, sub-tabs, search and sort, the quest lists, the
// create buttons; and the story-quest form.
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

// Draws the Quests tab and runs the story-quest form. The selected sub-tab decides the body:
// chains and trees are handed to their own modules, while the two journal lists get a search row
// and bottom buttons that disappear while a form or the quest view is up. Opening the story form
// resets one shared step form and its modal; the form is then drawn until it is cancelled or its
// contents are appended to the journal and saved. The open flag also serves the quest builder, so
// it alone does not tell which form is showing.
bool quest_create = false;
int quest_tab = 0;
// Any value of 0 or more counts as an open view and holds back this tab's own controls.
int quest_view = -1;
int questSearchFocus = 0;

constexpr int SUBTAB_COUNT = 4;
constexpr int PANEL_W = QUEST_LIST_W;
constexpr int BODY_BOTTOM = 524;                     // canvas y where the list ends
constexpr int BUTTON_Y = 528;

static const char* const subTabLabels[SUBTAB_COUNT] = {"Quests", "Story Quests", "Chain Quests", "Tree Quests"};

// ---- Story-quest form state ----------------------------------------------------------
static StepForm story;
static Modal q_modal;                                // its grow is the opening animation

constexpr int STORY_X = 208, STORY_Y = 118, STORY_W = 484;  // the name field; the form below it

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
static const Rectangle storyPanel = {190, 40, 520, 520};

// ---- Tab -------------------------------------------------------------------------------------

static void CentredText(const char* text, Rectangle r, int y, int size, Color color)
{
    // Half the spare width goes to each side: a 62-pixel text in a 162-pixel box starts 50 pixels
    // in. A text wider than the box overhangs both edges equally.
    DrawText(text, (int)(r.x + (r.width - (float)MeasureText(text, size)) / 2.0f), y, size, color);
}

// Any modal of this tab; the sub-tab bar then takes no clicks.
static bool QuestTabModalUp(void)
{
    return quest_create || quest_view >= 0 || chain_create || addNodeFormOpen || tree_create || treeAddOpen;
}

static void DrawSubTabs(int x, int y)
{
    for (int k = 0; k < SUBTAB_COUNT; k++) {
        // A pitch of 166 leaves 4 pixels between buttons, and the fourth ends at 498 + 162 = 660,
        // flush with PANEL_W.
        Rectangle r = {(float)(x + 166 * k), (float)(y + 40), 162, 26};
        bool live = UiHover(r) && !QuestTabModalUp();
        bool selected = k == quest_tab;
        DrawRectangleRounded(r, 0.25f, 6, selected ? C_PANEL3 : (live ? C_PANEL2 : C_PANEL));
        DrawRectangleRoundedLinesEx(r, 0.25f, 6, 1.0f, selected ? C_GOLD : C_BORDER);
        if (selected) DrawRectangle((int)r.x, (int)r.y, 162, 3, C_GOLD);
        CentredText(subTabLabels[k], r, y + 47, 12, selected ? C_GOLD_L : C_MUTED);
        // The bar runs before the body, so a click already shows the new body this frame; the
        // clicked button's highlight follows in the next.
        if (UiClicked(r) && !QuestTabModalUp()) {
            quest_tab = k;
            // The offset is shared between lists, so one left over from a long list must not carry
            // into another.
            quest_scroll = 0;
            questSearchFocus = 0;
        }
    }
}

static void DrawSearchRow(int x, int y, float dt)
{
    // On the Quests sub-tab the box stops at 300 to leave room for the sort controls, which start
    // at x + 310.
    Rectangle box = {(float)x, (float)(y + 74), quest_tab == 0 ? 300.0f : (float)PANEL_W, 26};
    bool typing = questSearchFocus != 0;
    FocusSearchField(box, &typing);
    questSearchFocus = typing ? 1 : 0;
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

    // Story quests are not sorted by questSort, so they get no sort buttons.
    if (quest_tab != 0) return;
    DrawText("Sort", x + 310, y + 80, 12, C_MUTED);
    int bx = x + 342;
    for (int i = 0; i < QUEST_SORT_COUNT; i++) {
        // Buttons fit their labels: a 40-pixel label makes a 54-pixel button, and the next starts
        // 58 pixels further on.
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
    // Testing these two flags is enough, since the chain and tree sub-tabs return before any
    // bottom button is drawn.
    bool live = UiHover(r) && !quest_create && quest_view < 0;
    DrawRectangleRounded(r, 0.2f, 6, fill);
    DrawRectangleRoundedLinesEx(r, 0.2f, 6, 1.0f, live ? liveBorder : Q_BORDER2);
    // The label's height is fixed for a button at BUTTON_Y; moving the rectangle vertically would
    // leave the label behind.
    CentredText(label, r, 539, 15, live ? liveLabel : Q_TDIM);
    return UiClicked(r) && !quest_create && quest_view < 0;
}

void QuestOpenStoryForm(int playerLevel)
{
    quest_create = true;
    ModalOpen(&q_modal);
    // A picker left open would still point at the slot it was opened for, so it is closed before
    // the form starts afresh.
    ItemPickerClose();
    itemPickSearch[0] = '\0';
    StepFormReset(&story, playerLevel);
}

static void DrawCreateButtons(int x, int playerLevel)
{
    const Color fill = {25, 18, 50, 255};
    if (quest_tab == 0) {
        if (BottomButton(Rectangle{(float)x, BUTTON_Y, 326, 38}, "+ New Quest", fill, C_GOLD, C_GOLD_L)) {
            // This opens the builder, leaving the story form and q_modal untouched. The flag also
            // makes the "Generate Quest" button below ignore clicks for the rest of this frame.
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
    DrawSubTabs(x, y);

    if (quest_tab == 2) {
        DrawChainQuestsBody(x, y, dt);
        return;
    }
    if (quest_tab == 3) {
        DrawTreeQuestsBody(x, y, dt);
        return;
    }
    // Without the search row the list starts 32 pixels higher and grows by as much, keeping its
    // bottom at BODY_BOTTOM.
    if (quest_create || quest_view >= 0) {
        DrawQuestList(x, y + 74, BODY_BOTTOM - (y + 74), quest_tab);
        return;
    }
    // Search comes before the list, so typed text filters it at once; the buttons come last, so a
    // view opened from the list already blocks them.
    DrawSearchRow(x, y, dt);
    DrawQuestList(x, y + 106, BODY_BOTTOM - (y + 106), quest_tab);
    DrawCreateButtons(x, playerLevel);
}

// ---- Story-quest form --------------------------------------------------------------------------

static void CloseForm(void)
{
    // The typed contents stay in the story form; they are wiped when it is next opened.
    quest_create = false;
    ItemPickerClose();
    ModalClose(&q_modal);
}

void QuestCreateHandleEscape(void)
{
    // Escape peels off one layer at a time: the picker first, then the form on a second press.
    if (itemPickerOpen) ItemPickerClose();
    else CloseForm();
}

static void CreateStoryQuest(int isStory)
{
    if (StepFormUnnamed(&story, &STEP_LOOK_STORY)) return;
    // The form stays open with its contents, so the user can free a slot and retry.
    if (questCount >= QUEST_MAX) {
        ShowNotif("Quest log is full.");
        return;
    }
    // The result is used without a null test, so the check for a full log has to stay ahead of
    // this call.
    Quest* q = QuestAppend();
    safe_strncpy(q->name, story.name, sizeof q->name);
    safe_strncpy(q->desc, story.desc, sizeof q->desc);
    q->cp = StepFormCP(&story);
    q->xp = StepFormXP(&story);
    q->type = isStory ? 1 : 0;
    q->lvl = story.level;
    // Derived rather than entered: level 12 gives 2, "Hard".
    q->diff = DifficultyForLevel(story.level);
    StepFormRewards(&story, &q->rewards);
    CloseForm();
    ShowNotif("Quest created!");                     // before the save: its error toast must win
    QuestSave();
}

void DrawQuestCreateModal(int isStory, float dt)
{
    if (!quest_create) return;
    bool closeClicked = false;
    bool shown = StepModalBegin(&q_modal, &storyStyle, storyPanel, isStory ? "New Story-Quest" : "New Quest", dt,
                                &closeClicked);
    // The panel as it grows in, centred on the canvas; the halo lies 2 pixels outside it.
    float side = storyPanel.width * ModalEase(q_modal.grow);
    Rectangle p = {450.0f - side / 2.0f, 300.0f - side / 2.0f, side, side};
    if (side >= 10.0f)
        DrawRectangleRoundedLinesEx(Rectangle{p.x - 2, p.y - 2, side + 4, side + 4}, 0.07f, 8, 1.0f,
                                    Fade(C_GOLD, 50.0f / 255.0f));
    // The halo above is drawn while the panel grows, but the form takes input only once the modal
    // reports itself shown.
    if (!shown) return;
    // A click on the close box counts as cancel, and the form is not drawn or updated in that
    // frame.
    StepFormAction act = closeClicked ? STEP_FORM_CANCEL
                                      : DrawStepForm(&story, &STEP_LOOK_STORY, STORY_X, STORY_Y, STORY_W, nullptr, dt);
    if (act == STEP_FORM_CANCEL) CloseForm();
    else if (act == STEP_FORM_CREATE) CreateStoryQuest(isStory);
    // Reached even when the form has just closed q_modal, so a successful begin is still matched
    // by its end.
    StepModalEnd(dt);
}
