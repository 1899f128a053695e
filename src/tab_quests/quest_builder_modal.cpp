// The quest builder modal: a scrolling form on the left, the context panel on
// the right, the two bottom buttons, and the overlays drawn on top.
#include <stdio.h>
#include <string.h>
#include "raylib.h"
#include "common.h"
#include "world.h"
#include "quest_gen.h"
#include "quest_journal.h"
#include "quest_widgets.h"
#include "quest_tab.h"
#include "quest_builder.h"
#include "quest_builder_modal.h"
#include "quest_builder_pickers.h"

// Each frame, while quest_create is set, DrawQuestBuilderModal passes typing to the focused field,
// then draws the form and the context panel, whose widgets act on clicks as they are drawn. Quest
// values live in the builder's shared buffers; what is kept here is presentation state: open
// overlays, scroll offsets, picker texts and focus. An open overlay locks everything under it, and
// overlays are drawn last so they lie on top. A change in qb_resetCount makes the next frame clear
// this state through QBModalReset.
bool qb_targetPickerOpen = false;
bool qb_titlePickerOpen = false;
bool qb_factionPickerOpen = false;
bool qb_giverPickerOpen = false;
bool qb_locPickerOpen = false;
bool qb_regionCreateOpen = false;

// DrawForm recomputes qb_formMaxScroll from the staged count every frame, so a value stored
// elsewhere lasts only until the next draw.
float qb_formScroll = 0.0f;
float qb_formMaxScroll = 0.0f;
float qb_targetPickerScroll = 0.0f;
float qb_titlePickerScroll = 0.0f;
float qb_factionPickerScroll = 0.0f;
float qb_pickScroll = 0.0f;
float qb_newRegionScroll = 0.0f;

char qb_targetSearch[QB_PICK_TEXT_CAP];
char qb_newTargetName[QB_PICK_TEXT_CAP];
char qb_titleSearch[QB_PICK_TEXT_CAP];
char qb_factionSearch[QB_PICK_TEXT_CAP];
char qb_newFactionName[QB_PICK_TEXT_CAP];
char qb_pickSearch[QB_PICK_TEXT_CAP];
char qb_pickNew[QB_PICK_TEXT_CAP];
char qb_newRegionLoc[QB_PICK_TEXT_CAP];

// A new flag also has to be added to QBClearFocus and to the table in FeedFocusedField, or it
// would stay set or receive no typing.
bool qb_nameFocus, qb_descFocus, qb_cpFocus, qb_xpFocus, qb_amountFocus, qb_customTextFocus;
bool qb_targetSearchFocus, qb_newTargetFocus, qb_titleSearchFocus, qb_factionSearchFocus;
bool qb_newFactionFocus, qb_pickSearchFocus, qb_pickNewFocus;
bool qb_newRegionNameFocus, qb_newRegionLocFocus;

// Fields start at x 98, so the right edge is 528; the half-width pairs, 98 and 319 with width 209,
// end on the same edge.
constexpr int FIELD_W = 430;
constexpr int STAGED_TOP = 472;                       // first staged row, unscrolled
constexpr int STAGED_ROW = 28;
constexpr float FORM_WHEEL = 36.0f;
// The track runs from y 56 to 540, 4 pixels inside the form area at both ends.
constexpr float TRACK_H = 484.0f;
constexpr int CONTEXT_X = 556;
constexpr int CONTEXT_W = 234;

// The form area ends at y 544 and the bottom buttons start at 552, so scrolled content is clipped
// before it reaches them.
static const Rectangle formArea = {90, 52, 450, 492};
static const Rectangle panelRect = {80, 2, 740, 596};

static const ModalStyle builderStyle = {
    Q_OVERLAY, 0.06f, 8, Color{15, 11, 32, 255}, Q_BORDER2, 1.5f,   // veil, panel, border
    46.0f, Color{25, 18, 50, 255}, 18, 13, 17, Q_GPALE, 0, 0,       // strip, title, no divider
    Rectangle{700, 8, 30, 30}, &CLOSE_BOX_PICKER, 0.0f, 0.0f, 0,    // close box; no growing, a square band
};
static Modal qbFrame;
static unsigned seenResets;                          // qb_resetCount when the modal last started

// ---- State -------------------------------------------------------------------------------

void QBClearFocus(void)
{
    // Clears form and picker fields alike, because FeedFocusedField visits every flag whether or
    // not its field is on screen.
    qb_nameFocus = qb_descFocus = qb_cpFocus = qb_xpFocus = qb_amountFocus = qb_customTextFocus = false;
    qb_targetSearchFocus = qb_newTargetFocus = qb_titleSearchFocus = qb_factionSearchFocus = false;
    qb_newFactionFocus = qb_pickSearchFocus = qb_pickNewFocus = false;
    qb_newRegionNameFocus = qb_newRegionLocFocus = false;
}

// Drops focus as well: a picker's text field would otherwise go on taking keys after its picker
// has gone.
void QBCloseOverlays(void)
{
    qb_targetPickerOpen = qb_titlePickerOpen = qb_factionPickerOpen = false;
    qb_giverPickerOpen = qb_locPickerOpen = qb_regionCreateOpen = false;
    QBClearFocus();
}

// The modal locks the form on this result, so an overlay flag missing here would leave the form
// clickable underneath.
bool QBAnyOverlayOpen(void)
{
    return qb_targetPickerOpen || qb_titlePickerOpen || qb_factionPickerOpen || qb_giverPickerOpen ||
           qb_locPickerOpen || qb_regionCreateOpen;
}

// Touches only the modal's own state; the quest values were already set by ResetQuestBuilder.
void QBModalReset(void)
{
    QBCloseOverlays();
    qb_targetSearch[0] = qb_newTargetName[0] = qb_titleSearch[0] = '\0';
    qb_factionSearch[0] = qb_newFactionName[0] = qb_pickSearch[0] = qb_pickNew[0] = qb_newRegionLoc[0] = '\0';
    qb_formScroll = qb_formMaxScroll = 0.0f;
    qb_targetPickerScroll = qb_titlePickerScroll = qb_factionPickerScroll = 0.0f;
    qb_pickScroll = qb_newRegionScroll = 0.0f;
    ModalOpen(&qbFrame);
    // Remembering the count is what stops the reset from running again next frame.
    seenResets = qb_resetCount;
}

// Leaves overlay flags and texts as they are, since the next opening clears them. Inside a drawn
// frame, call ModalEnd first, as the callers below do.
void QBCloseBuilder(void)
{
    quest_create = false;
    ModalClose(&qbFrame);
}

// Each focused field takes this frame's typing.
static void FeedFocusedField(float dt)
{
    // Pairs a flag with the buffer it edits and that buffer's capacity; digits is set for the
    // numeric fields, CP, XP and amount.
    struct Feed { bool* focus; char* buf; int cap; bool digits; };
    const Feed feeds[] = {
        {&qb_nameFocus, qb_name, (int)sizeof qb_name, false},
        {&qb_descFocus, qb_desc, (int)sizeof qb_desc, false},
        {&qb_cpFocus, qb_cp, (int)sizeof qb_cp, true},
        {&qb_xpFocus, qb_xp, (int)sizeof qb_xp, true},
        {&qb_amountFocus, qb_amount, (int)sizeof qb_amount, true},
        {&qb_customTextFocus, qb_customText, (int)sizeof qb_customText, false},
        {&qb_targetSearchFocus, qb_targetSearch, QB_PICK_TEXT_CAP, false},
        {&qb_newTargetFocus, qb_newTargetName, QB_PICK_TEXT_CAP, false},
        {&qb_titleSearchFocus, qb_titleSearch, QB_PICK_TEXT_CAP, false},
        {&qb_factionSearchFocus, qb_factionSearch, QB_PICK_TEXT_CAP, false},
        {&qb_newFactionFocus, qb_newFactionName, QB_PICK_TEXT_CAP, false},
        {&qb_pickSearchFocus, qb_pickSearch, QB_PICK_TEXT_CAP, false},
        {&qb_pickNewFocus, qb_pickNew, QB_PICK_TEXT_CAP, false},
        {&qb_newRegionNameFocus, qb_newRegionName, QB_PICK_TEXT_CAP, false},
        {&qb_newRegionLocFocus, qb_newRegionLoc, QB_PICK_TEXT_CAP, false},
    };
    // The loop does not stop at the first match, so it relies on at most one flag being set.
    for (const Feed& f : feeds)
        if (*f.focus) TypeInto(f.buf, f.cap, f.digits, dt);
}

// ---- Context panel -----------------------------------------------------------------------

static bool Arrow(float x, float y, const char* label)
{
    return SmallBtn(Rectangle{x, y, 24, 24}, label, C_PANEL3, C_TEXT);
}

// Ends at x 790, the right edge of the context column.
static bool PickButton(float y)
{
    return SmallBtn(Rectangle{726, y, 64, 24}, "Pick...", C_PANEL3, C_MUTED);
}

// The buffer has 16 bytes beyond a full name, which leaves room for the "Region: " prefix added by
// the context panel.
static void DrawCut(const char* text, int x, int y, int size, int maxWidth, Color color)
{
    char shown[QUEST_NAME_CAP + 16];
    FitText(shown, sizeof shown, text, -1, maxWidth, size);
    DrawText(shown, x, y, size, color);
}

// Rows down to the location name have fixed positions. From there each y follows from the wrapped
// height of the text above, so long names push the rest down.
static void DrawContextPanel(void)
{
    Rectangle box = {544, 60, 258, 400};
    DrawRectangleRounded(box, 0.06f, 8, Color{11, 8, 24, 255});
    DrawRectangleRoundedLinesEx(box, 0.06f, 8, 1.0f, Q_GDIM);
    DrawText("CONTEXT", CONTEXT_X, 72, 12, Q_GPALE);
    DrawLine(CONTEXT_X, 90, 790, 90, C_BORDER);

    DrawText("QUEST GIVER", CONTEXT_X, 100, 11, Q_TDIM);
    if (Arrow(556, 115, "<")) QBStepTitle(-1);
    if (Arrow(584, 115, ">")) QBStepTitle(+1);
    if (qb_titleName[0]) DrawCut(qb_titleName, 616, 121, 12, 102, C_TEXT);
    else DrawText("(no title)", 616, 121, 12, C_MUTED);
    if (PickButton(115)) QBOpenTitlePicker();

    if (Arrow(556, 143, "<")) QBCycleGiver(-1);
    if (Arrow(584, 143, ">")) QBCycleGiver(+1);
    // The name gets 102 pixels from x 616, ending at 718, 8 short of the Pick button.
    DrawCut(qb_giverName, 616, 149, 13, 102, C_GOLD_L);
    if (PickButton(143)) QBOpenGiverPicker();

    DrawText("LOCATION", CONTEXT_X, 175, 11, Q_TDIM);
    if (Arrow(556, 190, "<")) QBCycleLocation(-1);
    if (Arrow(584, 190, ">")) QBCycleLocation(+1);
    if (PickButton(190)) QBOpenLocPicker();
    // With a wrapped height of 16, the region line lands at y 237, the faction heading at 257 and
    // its arrows at 272.
    int h = QTextWrap(qb_locName[0] ? qb_locName : "None", CONTEXT_X, 218, 13, CONTEXT_W, C_BLUE_L);
    int regionY = 221 + h;
    char region[QUEST_NAME_CAP + 16];
    // Both bounds are checked, so -1 or an index past the current regions reads as "Global" and
    // never reaches WorldRegionName.
    bool inRegion = qb_locRegion >= 0 && qb_locRegion < WorldRegionCount();
    snprintf(region, sizeof region, "Region: %s", inRegion ? WorldRegionName(qb_locRegion) : "Global");
    DrawCut(region, CONTEXT_X, regionY, 11, CONTEXT_W, inRegion ? Q_GPALE : C_MUTED);

    int factionY = regionY + 20;
    DrawText("FACTION", CONTEXT_X, factionY, 11, Q_TDIM);
    float arrowsY = (float)(factionY + 15);
    if (Arrow(556, arrowsY, "<")) QBStepFaction(-1);
    if (Arrow(584, arrowsY, ">")) QBStepFaction(+1);
    if (PickButton(arrowsY)) QBOpenFactionPicker();
    // The same range check guards WorldFactionName; -1 shows "None".
    bool hasFaction = qb_factionIdx >= 0 && qb_factionIdx < WorldFactionCount();
    int textY = (int)arrowsY + 28;
    int fh = QTextWrap(hasFaction ? WorldFactionName(qb_factionIdx) : "None", CONTEXT_X, textY, 12, CONTEXT_W,
                       hasFaction ? Q_GPALE : C_MUTED);

    float rollY = (float)(textY + fh + 3);
    if (SmallBtn(Rectangle{556, rollY, 234, 26}, "Randomize Giver & Location", C_PANEL3, C_MUTED)) {
        QBRollGiver();
        QBRollLocation();
    }
    int lineY = (int)rollY + 36;
    DrawLine(CONTEXT_X, lineY, 790, lineY, C_BORDER);
    QTextWrap("A blank description is composed from giver, location and objectives.", CONTEXT_X, lineY + 8, 11,
              CONTEXT_W, Q_TDIM);
}

// ---- Form ------------------------------------------------------------------------------------

static void Label(const char* text, int x, int y) { DrawText(text, x, y, 12, Q_TDIM); }

// All focus is cleared before this flag is set, which keeps a single field focused. The box is
// drawn afterwards, so it shows the new focus in the same frame.
static void InputField(Rectangle r, const char* label, const char* text, bool* focus)
{
    if (FocusFieldClicked(r, focus)) {
        QBClearFocus();
        *focus = true;
    }
    QInputBox(r, label, text, *focus);
}

static void DrawDifficulties(int y)
{
    for (int i = 0; i < QUEST_DIFF_COUNT; i++) {
        // Tiles are 79 wide with 8 between them: tile 4 starts at 98 + 348 = 446 and ends at 525,
        // inside the field edge of 528.
        Rectangle r = {(float)(98 + 87 * i), (float)y, 79, 28};
        bool selected = i == qb_diff;
        // Locking compares against the level of the quest being built, not the player's.
        bool locked = questRewardRules[i].unlockLevel > qb_level;
        bool hovered = UiHover(r);
        Color fill = hovered ? C_PANEL3 : C_PANEL2, border = C_BORDER, text = C_MUTED;
        // Selection is tested before the lock, so the chosen tile keeps its difficulty colour even
        // when its unlock level is above qb_level.
        if (selected) {
            Color c = DifficultyColor(i);
            fill = Color{c.r, c.g, c.b, 60};
            border = text = c;
        } else if (locked) {
            fill = C_PANEL2;
            border = text = Q_TDARK;
        }
        DrawRectangleRounded(r, 0.25f, 8, fill);
        DrawRectangleRoundedLinesEx(r, 0.25f, 8, 1.0f, border);
        const char* name = DifficultyName(i);
        DrawText(name, (int)r.x + (79 - MeasureText(name, 12)) / 2, y + 8, 12, text);
        // Locked tiles still pass on their clicks, because QBChooseDifficulty is what refuses and
        // tells the user the required level.
        if (UiClicked(r)) QBChooseDifficulty(i);
    }
}

// The layout follows the type's form and pool: custom text takes the whole width, a boss has a
// target but no amount, and an hours type without a pool has only hours. The others show target
// and amount side by side.
static void DrawObjectiveRow(int dy)
{
    const QuestTypeDef* t = QBCurrentType();
    Label("OBJECTIVE", 98, 296 - dy);
    const char* label = t ? t->label : "";
    // Centred on 313, the middle between 98 and 528.
    DrawText(label, 313 - MeasureText(label, 16) / 2, 319 - dy, 16, C_GOLD_L);
    if (SmallBtn(Rectangle{98, (float)(312 - dy), 28, 30}, "<", C_PANEL3, C_TEXT)) QBStepType(-1);
    if (SmallBtn(Rectangle{500, (float)(312 - dy), 28, 30}, ">", C_PANEL3, C_TEXT)) QBStepType(+1);
    // With no types loaded the row stops here, after an empty label and the two arrows.
    if (!t) return;

    float fieldY = (float)(374 - dy);
    if (t->form == FORM_CUSTOM) {
        Label("Custom Objective Text", 98, 358 - dy);
        QBTextField(Rectangle{98, fieldY, (float)FIELD_W, 30}, qb_customText,
                    "Write exactly what this objective should say...", &qb_customTextFocus, 8);
        return;
    }
    bool boss = t->pool == GEN_BOSSES;
    bool noTarget = t->form == FORM_HOURS && t->pool == GEN_POOL_NONE;
    Label("Target", 98, 358 - dy);
    if (noTarget) {
        DrawText("(none)", 98, 381 - dy, 14, C_MUTED);
        // There is no list to pick from, so the picker is kept closed.
        qb_targetPickerOpen = false;
    } else {
        // A boss has no amount field, so its button moves to the right edge and the name may use
        // 438 - 98 - 8 = 332 pixels instead of 111.
        Rectangle choose = boss ? Rectangle{438, fieldY, 90, 28} : Rectangle{217, fieldY, 90, 28};
        DrawCut(qb_target[0] ? qb_target : "-", 98, 381 - dy, 14, (int)(choose.x - 98 - 8), C_TEXT);
        QButton(choose, "Choose...", C_PANEL3, C_MUTED, UiHover(choose));
        if (UiClicked(choose)) QBToggleTargetPicker();
    }
    if (boss) return;
    Label(t->form == FORM_HOURS ? "Hours" : "Amount", 319, 358 - dy);
    QBTextField(Rectangle{319, fieldY, 209, 28}, qb_amount, "", &qb_amountFocus, 7);
}

static void DrawStaged(int dy)
{
    char count[32];
    snprintf(count, sizeof count, "Objectives: %d / %d", qb_stagedCount, QUEST_OBJECTIVES);
    DrawText(count, 98, 454 - dy, 12, qb_stagedCount > 0 ? C_GREEN_L : C_MUTED);
    // The clicked row is only noted here and removed after the loop, since removing it inside
    // would shift the entries and the count still being walked.
    int remove = -1;
    for (int i = 0; i < qb_stagedCount; i++) {
        float y = (float)(STAGED_TOP + STAGED_ROW * i - dy);
        DrawRectangleRounded(Rectangle{98, y, (float)FIELD_W, 26}, 0.12f, 6, i % 2 == 0 ? C_PANEL2 : C_PANEL);
        char text[OBJECTIVE_TEXT_CAP];
        ObjectiveText(&qb_staged[i], text);
        // The width of 356 stops the text 6 pixels before the Remove button.
        DrawCut(text, 106, (int)y + 5, 13, 468 - 106 - 6, C_TEXT);
        Rectangle rm = {468, y + 2, 54, 22};
        QButton(rm, "Remove", Q_NO_BASE, C_RED, UiHover(rm));
        if (UiClicked(rm)) remove = i;
    }
    if (remove >= 0) QBRemoveObjective(remove);
}

// Without withSteppers the arrows are neither drawn nor clickable; the form passes false when it
// has no hover.
static void DrawRewardSlots(int y, bool withSteppers)
{
    DrawText("ITEM REWARDS  —  optional, gear or items", 98, y, 12, Q_TDIM);
    for (int i = 0; i < REWARD_SLOTS; i++) {
        // x is where the text starts, with the box 22 to its left. Slot 1 has x 263 and a box from
        // 241 to 378; its text may reach 356, just short of the right arrow at 358.
        int x = 120 + 143 * i;
        Rectangle box = {(float)(x - 22), (float)(y + 16), 137, 26};
        DrawRectangleRounded(box, 0.12f, 6, C_PANEL2);
        DrawRectangleRoundedLinesEx(box, 0.12f, 6, 1.0f, C_BORDER);
        if (qb_ritems[i][0]) {
            char shown[REWARD_NAME_CAP];
            FitText(shown, sizeof shown, qb_ritems[i], -1, 93, 12);
            DrawText(shown, x, y + 22, 12, C_TEXT);
        } else {
            DrawText("(none)", x, y + 22, 12, C_MUTED);
        }
        if (!withSteppers) continue;
        if (SmallBtn(Rectangle{(float)(x - 22), (float)(y + 16), 20, 26}, "<", C_PANEL3, C_MUTED)) QBStepReward(i, -1);
        if (SmallBtn(Rectangle{(float)(x + 95), (float)(y + 16), 20, 26}, ">", C_PANEL3, C_MUTED)) QBStepReward(i, +1);
    }
}

static void DrawScrollBar(void)
{
    // Also keeps the division by qb_formMaxScroll below from seeing zero.
    if (qb_formMaxScroll <= 0.0f) return;
    // The thumb's share of the track equals the track's share of the whole length. With three
    // staged objectives the range is 184, so the thumb is 484 * 484 / 668, about 351; half
    // scrolled, it sits about 67 below the top.
    float t = TRACK_H * TRACK_H / (qb_formMaxScroll + TRACK_H);
    if (t < 34.0f) t = 34.0f;
    DrawRectangleRounded(Rectangle{535, 56, 4, TRACK_H}, 0.5f, 4, C_PANEL2);
    float y = 56.0f + qb_formScroll / qb_formMaxScroll * (TRACK_H - t);
    DrawRectangleRounded(Rectangle{535, y, 4, t}, 0.5f, 4, Q_BORDER2);
}

static void DrawForm(void)
{
    bool takesInput = UiHover(formArea);             // mouse inside, nothing above the form
    int staged = qb_stagedCount;
    int listEnd = STAGED_TOP + STAGED_ROW * staged;
    // Gives 100 with nothing staged and 212 with four. The reward boxes end at listEnd + 110, so
    // at full scroll their bottom is at y 482, clear of the area's end at 544.
    qb_formMaxScroll = (float)(listEnd - 372);
    ScrollArea s = {qb_formScroll};
    // The content height is the area plus the range, so the furthest offset equals
    // qb_formMaxScroll. The ScrollArea is rebuilt each frame, and the offset must be copied back
    // to persist.
    ScrollBeginClip(&s, formArea, formArea, formArea.height + qb_formMaxScroll, FORM_WHEEL);
    qb_formScroll = s.offset;
    // Rounded once, so everything in the form moves by the same whole number of pixels.
    int dy = (int)qb_formScroll;

    InputField(Rectangle{98, (float)(78 - dy), (float)FIELD_W, 32}, "Quest Name (optional - auto-generated if left blank)",
               qb_name, &qb_nameFocus);

    Label("LEVEL", 98, 124 - dy);
    int step = StepSize(false);
    if (SmallBtn(Rectangle{98, (float)(140 - dy), 32, 28}, "−", C_PANEL3, C_TEXT)) QBLevelDown(step);
    if (SmallBtn(Rectangle{136, (float)(140 - dy), 32, 28}, "+", C_PANEL3, C_TEXT)) QBLevelUp(step);
    char lv[16];
    snprintf(lv, sizeof lv, "Lv %d", qb_level);
    DrawText(lv, 178, 146 - dy, 16, C_GOLD_L);

    Label("DIFFICULTY", 98, 180 - dy);
    DrawDifficulties(196 - dy);

    InputField(Rectangle{98, (float)(256 - dy), 209, 30}, "CP Reward", qb_cp, &qb_cpFocus);
    InputField(Rectangle{319, (float)(256 - dy), 209, 30}, "XP Reward", qb_xp, &qb_xpFocus);

    DrawObjectiveRow(dy);

    Rectangle add = {98, (float)(416 - dy), (float)FIELD_W, 30};
    QButton(add, "+ Add Objective", Q_OK_BASE, C_GREEN_L, UiHover(add));
    // The result can be ignored: a refusal has already shown its toast.
    if (UiClicked(add)) QBAddObjective();

    DrawStaged(dy);
    listEnd = STAGED_TOP + STAGED_ROW * staged;      // the rows as drawn this frame
    InputField(Rectangle{98, (float)(listEnd + 24 - dy), (float)FIELD_W, 36}, "Description (optional)", qb_desc,
               &qb_descFocus);
    DrawRewardSlots(listEnd + 68 - dy, takesInput);
    // The clip ends before the scroll bar is drawn, so the bar lies over the content.
    ScrollEnd();
    DrawScrollBar();
}

// ---- Modal -----------------------------------------------------------------------------------

void DrawQuestBuilderModal(float dt)
{
    if (!quest_create) return;
    // Every opening resets the builder; the modal's own state follows.
    if (!qbFrame.open || seenResets != qb_resetCount) QBModalReset();
    bool closeClicked = false;
    // A false result returns without ModalEnd; every exit after this point calls it.
    if (!ModalBegin(&qbFrame, &builderStyle, panelRect, "New Quest - Build From Parameters", dt, &closeClicked))
        return;
    if (closeClicked) {                              // works whatever overlay is open
        ModalEnd();
        QBCloseBuilder();
        return;
    }
    // Runs before drawing, so typed characters appear in the same frame. It is outside the lock
    // because the focused field may belong to an overlay.
    FeedFocusedField(dt);

    // Taken before the form and panel run, since their buttons can open an overlay this frame; the
    // overlay drawing receives the state from before those clicks.
    QBOverlaysAtStart atStart = QBOverlaysNow();
    bool overlay = QBAnyOverlayOpen();
    // Pushed even when no overlay is open, so the pop below always has its match.
    UiPushLock(overlay);                             // only the overlay acts
    DrawForm();
    DrawContextPanel();
    Rectangle create = {98, 552, 346, 38};
    Rectangle cancel = {456, 552, 346, 38};
    QButton(create, "Create Quest", Q_OK_BASE, C_GREEN, UiHover(create));
    QButton(cancel, "Cancel", Q_NO_BASE, C_RED, UiHover(cancel));
    // Clicks are read while the lock holds but acted on after the pop, so the early returns below
    // cannot leave a lock behind.
    bool doCancel = UiClicked(cancel), doCreate = UiClicked(create);
    UiPopLock();

    if (doCancel) {
        ModalEnd();
        QBCloseBuilder();
        return;
    }
    // QBCreateQuest runs only on a click. If it refuses, the modal stays open and the frame goes
    // on as usual.
    if (doCreate && QBCreateQuest()) {
        ModalEnd();
        QBCloseBuilder();
        return;
    }
    // Drawn after the lock is released, so an open overlay can take the input denied to the form.
    DrawQuestBuilderOverlays(&atStart);
    ModalEnd();
}
