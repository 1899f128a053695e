// The Guild tab: menu, "Your Guild", "Join / Switch Guild", the create/edit
// form, and the requirements modal. Every change goes through the register.
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include "raylib.h"
#include "common.h"
#include "tab_stats.h"
#include "tab_guild.h"
#include "undo.h"

// Draws the Guild tab and handles its input in one pass per frame, with guild_view choosing among
// the menu, the joined guild, the list and the form. Clicks that change the register are held in
// locals until the drawing that reads it is done, because a change can move guilds or rebuild a
// roster. The form works on static buffers and hands them to the register on submit. The
// requirements modal has its own draw entry and opens when guild_req_modal names a guild. Guild
// indices remembered here have to follow each disband and its undo.
int guild_view = 0;
int guild_req_modal = -1;

static const Color DARK_TEXT = {10, 10, 20, 255};
static const char* const PLAYER_ROW = "You  (K_Rune)";
constexpr int PAGE_W = 672;
constexpr int ROSTER_BOTTOM = 514;                   // also the form's editor rows
constexpr int JOIN_BOTTOM = 566;
constexpr int ROSTER_PITCH = 30;
constexpr int CARD_PITCH = 116;
constexpr int CARD_H = 104;
constexpr int REQ_ROW_PITCH = 36;
constexpr int MODAL_ROW_PITCH = 32;
// The guild page and the list compare it with a count that includes the player once joined; the
// form uses it for generated members alone.
constexpr int MEMBER_SHOWN_CAP = 50;                 // the capacity screens show

static ConfirmStep deleteConfirm = {-1};             // card asking "Delete?"
// Guild being edited, or -1 while the form founds a new one. It is an index, so a disband or its
// undo has to shift it.
static int editGuild = -1;
static TextBox tbGuildName;
// -1 leaves the number to the register: a random size when founding, the present roster when
// editing.
static int newMemberCount = -1;
// Takes the GuildReqKind values, since the tab number is compared with them to pick the table.
static int createCat = 0;
static int newReqAttr[ATTRIBUTE_COUNT], newReqSkill[SKILL_COUNT], newReqStat[STAT_COUNT];
static ScrollArea joinScroll, guildScroll, createScroll, reqModalScroll;
static Modal reqModal;
// Lets the modal notice that another guild was asked for while it was open.
static int reqModalFor = -1;                         // the guild reqModal was opened for


static const ModalStyle REQ_MODAL = {
    Q_OVERLAY, 0.06f, 8, Color{15, 11, 32, 255}, Q_BORDER2, 1.5f,
    46.0f, Color{25, 18, 50, 255},
    18, 13, 18, Q_GPALE,
    76, 18,                                          // the divider under the column heads
    Rectangle{0, 0, 0, 0}, nullptr, 0.0f, 0.0f, 0};

static Rectangle Rect(int x, int y, int w, int h) { return Rectangle{(float)x, (float)y, (float)w, (float)h}; }

static void ResetCreateBuffers(void)
{
    // Clearing the whole box also takes away its focus.
    memset(&tbGuildName, 0, sizeof tbGuildName);
    memset(newReqAttr, 0, sizeof newReqAttr);
    memset(newReqSkill, 0, sizeof newReqSkill);
    memset(newReqStat, 0, sizeof newReqStat);
    createCat = 0;
    createScroll.offset = 0.0f;
    newMemberCount = -1;
    // Ends editing as well, so after "Clear" the form founds a new guild.
    editGuild = -1;
}

void GuildScreenReset(void)
{
    guild_view = 0;
    guild_req_modal = -1;
    ModalClose(&reqModal);
    reqModalFor = -1;
    ConfirmClear(&deleteConfirm);
    ResetCreateBuffers();
    joinScroll.offset = guildScroll.offset = reqModalScroll.offset = 0.0f;
}

void GuildHandleEscape(void)
{
    // In the form, the first press only leaves the name box; the next one returns to the menu. The
    // typed content stays in the buffers.
    if (guild_view == 3 && tbGuildName.active) {
        tbGuildName.active = false;
        return;
    }
    tbGuildName.active = false;
    guild_view = 0;
}

static void CenteredText(const char* text, int x, int width, int y, int size, Color color)
{
    // A text 40 px wide in a box of 120 starts 40 px in.
    DrawText(text, x + (width - MeasureText(text, size)) / 2, y, size, color);
}

static void ViewTitle(int x, int y, const char* title)
{
    DrawText(title, x, y, 22, C_GOLD_L);
    HDivider(x, y + 28, PAGE_W);
}

static bool BackButton(int x, int y) { return SmallBtn(Rect(x + 580, y - 2, 88, 26), "< Back", C_PANEL3, C_TEXT); }

static void OpenReqModal(int guild)
{
    guild_req_modal = guild;
    // The offset is shared by all guilds, so a list scrolled down for one would otherwise open in
    // the middle for the next.
    reqModalScroll.offset = 0.0f;
}

static const Guild* JoinedGuild(void) { return GuildAt(GuildJoined()); }

// ---- Menu (view 0) ----

static void DrawMenu(int x, int y)
{
    DrawText("GUILD", x, y, 22, C_GOLD_L);
    HDivider(x, y + 28, PAGE_W);
    const Guild* joined = JoinedGuild();
    // The suffix takes 9 characters: 47 + 9 + the terminator = 57 of 64 bytes.
    char yours[GUILD_NAME_CAP + 16];
    if (joined) snprintf(yours, sizeof yours, "%s  -  Menu", joined->name);
    else safe_strncpy(yours, "Your Guild", sizeof yours);
    const char* titles[3] = {yours, "Join / Switch Guild", "Create Guild"};
    const char* subtitles[3] = {
        joined ? "View your roster & guild statistics" : "You haven't joined a guild yet",
        "Check prerequisites, then enlist or transfer", "Define requirements and found a new order"};
    int opened = -1;
    for (int i = 0; i < 3; i++) {
        // Cards start at y + 46, y + 176 and y + 306; being 116 high, they leave 14 px between
        // them.
        int cardY = y + 46 + 130 * i;
        Rectangle card = Rect(x, cardY, PAGE_W, 116);
        bool hot = UiHover(card);
        DrawRectangleRounded(card, 0.05f, 8, hot ? C_PANEL3 : C_PANEL2);
        DrawRectangleRoundedLinesEx(card, 0.05f, 8, 1.5f, hot ? C_GOLD : C_BORDER);
        DrawRectangle(x, cardY + 10, 4, 96, C_GOLD);
        DrawText(titles[i], x + 26, cardY + 30, 24, hot ? C_GOLD_L : C_TEXT);
        DrawText(subtitles[i], x + 26, cardY + 68, 14, C_MUTED);
        DrawText(">", x + 638, cardY + 42, 30, hot ? C_GOLD_L : C_MUTED);
        // Card order and view numbers go together: card 0 opens view 1. The switch waits until all
        // three cards are drawn.
        if (UiClicked(card)) opened = i + 1;
    }
    if (opened < 0) return;
    createScroll.offset = joinScroll.offset = guildScroll.offset = 0.0f;
    ConfirmClear(&deleteConfirm);
    // A half-filled new guild has editGuild -1 and is kept, so the form can be left and taken up
    // again.
    if (opened == 3 && editGuild >= 0) ResetCreateBuffers();  // an abandoned edit is dropped
    guild_view = opened;
}

// ---- Your Guild (view 1) ----

// A roster button that only works while allowed; otherwise drawn dim.
static bool RosterStepBtn(Rectangle r, const char* label, bool works)
{
    bool hit = SmallBtn(r, label, works ? C_PANEL3 : C_PANEL2, works ? C_TEXT : C_MUTED);
    return hit && works;
}

const char* GuildLeaderName(const Guild* g)
{
    // -1 and an index outside the roster both give the player's row.
    if (g->leader >= 0 && g->leader < g->memberCount) return g->members[g->leader];
    return PLAYER_ROW;
}

void GuildMemberCountText(const Guild* g, char* out, size_t cap)
{
    // The player is added to the generated members: 49 of them read "50 / 50".
    snprintf(out, cap, "%d / %d", g->memberCount + 1, MEMBER_SHOWN_CAP);
}

// The leader's badge, or the button that makes this row the leader (true on click).
static bool DrawLeaderCell(int x, float rowY, const Guild* g, int member)
{
    // The player's row passes -1 as its member, the same value that marks the player as leader.
    if (g->leader == member) {
        Badge(x + 482, (int)rowY + 3, "LEADER", C_GOLD_D, C_GOLD_L);
        return false;
    }
    return SmallBtn(Rectangle{(float)(x + 482), rowY + 3.0f, 110.0f, 20.0f}, "Make Leader", C_PANEL3, C_MUTED);
}

// Returns the row chosen as the new leader (-1 the player), or -2.
static int DrawRoster(int x, int top, const Guild* g)
{
    // -1 already means the player, so "nothing chosen" needs a value of its own.
    int chosen = -2;
    Rectangle view = Rect(x, top, PAGE_W, ROSTER_BOTTOM - top);
    // One row more than there are members, for the player on top: 12 members make 13 rows, 390 px.
    ScrollBegin(&guildScroll, view, (float)(ROSTER_PITCH * (g->memberCount + 1)), (float)ROSTER_PITCH);
    float rowY = (float)top - guildScroll.offset;
    if (ScrollRowVisible(rowY, 26.0f)) {
        Rectangle box = {(float)x, rowY, (float)PAGE_W, 26.0f};
        DrawRectangleRounded(box, 0.15f, 6, Color{30, 36, 26, 255});
        DrawRectangleRoundedLinesEx(box, 0.15f, 6, 1.0f, C_GOLD_D);
        DrawText(PLAYER_ROW, x + 12, (int)rowY + 5, 15, C_GOLD_L);
        if (DrawLeaderCell(x, rowY, g, -1)) chosen = -1;
    }
    for (int m = 0; m < g->memberCount; m++) {
        rowY = (float)(top + ROSTER_PITCH * (m + 1)) - guildScroll.offset;
        // A row outside the view is skipped together with its button, so it cannot be clicked
        // there.
        if (!ScrollRowVisible(rowY, 26.0f)) continue;
        Rectangle box = {(float)x, rowY, (float)PAGE_W, 26.0f};
        DrawRectangleRounded(box, 0.12f, 6, m % 2 == 0 ? C_PANEL2 : C_PANEL);
        DrawText(g->members[m], x + 12, (int)rowY + 5, 15, C_TEXT);
        char number[16];
        // The player counts as the first, so member 0 is "#2".
        snprintf(number, sizeof number, "#%d", m + 2);
        DrawText(number, x + 658 - MeasureText(number, 13), (int)rowY + 7, 13, C_MUTED);
        if (DrawLeaderCell(x, rowY, g, m)) chosen = m;
    }
    ScrollEnd();
    return chosen;
}

static void DrawYourGuild(int x, int y)
{
    const Guild* g = JoinedGuild();
    ViewTitle(x, y, g ? g->name : "Your Guild");
    if (BackButton(x, y)) {
        guild_view = 0;
        return;
    }
    if (!g) {
        Panel(Rect(x, y + 60, PAGE_W, 300), C_PANEL2, C_BORDER);
        CenteredText("You are not a member of any guild.", x, PAGE_W, y + 150, 18, C_TEXT);
        CenteredText("Join an existing guild or found your own.", x, PAGE_W, y + 180, 14, C_MUTED);
        if (Btn(Rect(x + 226, y + 220, 220, 42), "Browse Guilds", C_GOLD, DARK_TEXT)) {
            guild_view = 2;
            joinScroll.offset = 0.0f;
            ConfirmClear(&deleteConfirm);
        }
        return;
    }
    char count[24], text[48];
    GuildMemberCountText(g, count, sizeof count);
    DrawText(g->name, x, y + 44, 28, C_GOLD_L);
    snprintf(text, sizeof text, "%s MEMBERS", count);
    Badge(x + MeasureText(g->name, 28) + 18, y + 52, text, C_PANEL3, C_GREEN_L);
    DrawText("REQUIREMENTS", x, y + 88, 12, C_MUTED);
    int v;
    // The two variants differ in height, so everything below is placed from v: 140 px down with
    // the button, 132 with the plain line.
    if (g->reqCount > 0) {
        if (SmallBtn(Rect(x, y + 106, 176, 24), "Show Requirements", C_PANEL3, C_MUTED)) OpenReqModal(GuildJoined());
        v = y + 140;
    } else {
        DrawText("Open charter - no requirements to join.", x, y + 106, 14, C_GREEN_L);
        v = y + 132;
    }

    DrawText("MEMBER COUNT", x, v, 12, C_MUTED);
    DrawText(count, x + 80, v + 23, 16, C_TEXT);
    int step = StepSize(false);
    bool minus = RosterStepBtn(Rect(x, v + 18, 32, 26), "-", g->memberCount > 0);
    // Same limit as GuildStepMembers, which refuses to grow a roster of 49 or more; change both
    // together.
    bool plus = RosterStepBtn(Rect(x + 38, v + 18, 32, 26), "+", g->memberCount <= 48);

    DrawText("ROSTER", x, v + 52, 12, C_MUTED);
    int leader = DrawRoster(x, v + 70, g);  // changes wait until the whole page is drawn

    if (Btn(Rect(x, 524, 200, 38), "Leave Guild", C_RED, C_TEXT)) {
        GuildLeave();
        guildScroll.offset = 0.0f;
        // g points at a guild the player has now left, so steps and leader clicks from this frame
        // are dropped.
        return;
    }
    // One change per frame. A step rebuilds the roster, after which the clicked row would stand
    // for another member.
    if (minus) GuildStepMembers(-step);
    else if (plus) GuildStepMembers(step);
    else if (leader >= -1) GuildMakeLeader(GuildJoined(), leader);
}

// ---- Join / Switch Guild (view 2) ----

static void LoadFormFrom(int index)
{
    const Guild* g = GuildAt(index);
    if (!g) return;
    // The reset comes first because it also sets editGuild and the member count to -1; both are
    // filled in afterwards.
    ResetCreateBuffers();
    safe_strncpy(tbGuildName.text, g->name, sizeof tbGuildName.text);
    for (int r = 0; r < g->reqCount; r++) {
        const GuildReq* q = &g->reqs[r];
        // The file may hold any index, and one off its table would write outside the buffer. Such
        // a requirement does not reach the form, so saving the form drops it.
        if (q->kind == REQ_ATTRIBUTE && q->index >= 0 && q->index < ATTRIBUTE_COUNT) newReqAttr[q->index] = q->minimum;
        else if (q->kind == REQ_SKILL && q->index >= 0 && q->index < SKILL_COUNT) newReqSkill[q->index] = q->minimum;
        else if (q->kind == REQ_STAT && q->index >= 0 && q->index < STAT_COUNT) newReqStat[q->index] = q->minimum;
    }
    editGuild = index;
    // Starting from the present size means that saving with the count untouched keeps the roster.
    newMemberCount = g->memberCount;
    guild_view = 3;
}

static void DrawStatus(int x, int cardY, int i, int shown, bool eligible, int* join)
{
    Rectangle r = Rect(x + 536, cardY + 56, 120, 36);
    // The order of the cases matters: the player's own guild shows "Joined" even when full or no
    // longer within reach. For other guilds shown leaves out the player, so "Full" starts at 50
    // members, where GuildJoin refuses as well.
    if (i == GuildJoined()) {
        DrawRectangleRounded(r, 0.2f, 8, Color{20, 45, 24, 255});
        DrawRectangleRoundedLinesEx(r, 0.2f, 8, 1.5f, C_GREEN);
        CenteredText("Joined", x + 536, 120, cardY + 66, 15, C_GREEN_L);
    } else if (shown > MEMBER_SHOWN_CAP - 1) {
        DrawRectangleRounded(r, 0.2f, 8, C_PANEL3);
        CenteredText("Full", x + 536, 120, cardY + 66, 15, C_MUTED);
    } else if (eligible) {
        // Only notes the choice; the join itself waits until the list is finished.
        if (Btn(r, GuildJoined() < 0 ? "Join" : "Switch", C_GOLD, DARK_TEXT)) *join = i;
    } else {
        DrawRectangleRounded(r, 0.2f, 8, Color{40, 16, 16, 255});
        DrawRectangleRoundedLinesEx(r, 0.2f, 8, 1.0f, C_RED);
        CenteredText("Locked", x + 536, 120, cardY + 66, 15, C_RED_L);
    }
}

// ---- Undo of a disband: the guild, and the membership as it was ----

struct GuildKept { int index, joined; Guild guild; };

static unsigned long long GuildShape(const void*)
{
    // Made from the guild names and the joined index alone. A new leader, roster or set of
    // requirements leaves it unchanged.
    return UndoHashInt(UndoHashNames(GuildAt(0), sizeof(Guild), GuildCount(), offsetof(Guild, name)), GuildJoined());
}

static bool PutGuildBack(const void* record)
{
    const GuildKept* k = (const GuildKept*)record;
    if (!GuildInsert(k->index, &k->guild, k->joined)) return false;
    // With guild 3 in the form, putting one back at index 1 moves it to 4. An editGuild of -1
    // stays, as no index lies below 0.
    if (editGuild >= k->index) editGuild++;  // the form keeps editing the same guild
    // An armed "Delete?" goes by index and could now stand on a different guild.
    ConfirmClear(&deleteConfirm);
    return true;
}

// GuildInsert does not write the file, so saving is supplied as a separate step.
static const UndoOps GUILD_UNDO = {GuildShape, PutGuildBack, GuildSave};

static void DisbandUndoable(int index)
{
    const Guild* g = GuildAt(index);
    if (!g) return;
    GuildKept* k = (GuildKept*)UndoBegin(sizeof(GuildKept));
    if (k) {
        // Everything is copied before the disband, which overwrites the guild's slot and may
        // change the membership.
        k->index = index;
        k->joined = GuildJoined();
        memcpy(&k->guild, g, sizeof(Guild));
    }
    // Without a record the guild is still disbanded, but the toast offers no undo.
    GuildDisband(index, k != nullptr);
    // The name comes from the kept copy, because g now points at whatever moved into the slot.
    if (k) UndoCommit(&GUILD_UNDO, k->guild.name);
}

static void DrawJoinList(int x, int y, const int* attributes, const int* skills, const int* effectiveStats)
{
    ViewTitle(x, y, "Join / Switch Guild");
    if (BackButton(x, y)) {
        guild_view = 0;
        // Otherwise the question would still be armed when the list is opened again.
        ConfirmClear(&deleteConfirm);
        return;
    }
    int count = GuildCount();
    if (count == 0) {
        Panel(Rect(x, y + 60, PAGE_W, 300), C_PANEL2, C_BORDER);
        CenteredText("No guilds have been founded yet.", x, PAGE_W, y + 170, 18, C_TEXT);
        if (Btn(Rect(x + 226, y + 210, 220, 42), "Create a Guild", C_GOLD, DARK_TEXT)) {
            ResetCreateBuffers();
            guild_view = 3;
        }
        return;
    }

    int top = y + 44;
    // The clip reaches 3 px past the cards on both sides (678 against 672) and 2 px below the
    // list, leaving room for their outlines.
    ScrollBeginClip(&joinScroll, Rect(x, top, PAGE_W, JOIN_BOTTOM - top), Rect(x - 3, top, 678, 568 - top),
                    (float)(CARD_PITCH * count), 46.0f);
    // Indices of the clicked cards, -1 for none. They are acted on after the loop, which reads the
    // register all the while.
    int join = -1, edit = -1, disband = -1;
    for (int i = 0; i < count; i++) {
        const Guild* g = GuildAt(i);
        int cardY = (int)((float)(top + CARD_PITCH * i) - joinScroll.offset);
        if (!ScrollRowVisible((float)cardY, (float)CARD_H)) continue;
        bool joined = i == GuildJoined();
        // Only the joined guild counts the player: 49 members read 50/50 there and 49/50
        // elsewhere.
        int shown = g->memberCount + (joined ? 1 : 0);
        bool eligible = GuildEligible(g, attributes, skills, effectiveStats);

        Rectangle card = Rect(x, cardY, PAGE_W, CARD_H);
        DrawRectangleRounded(card, 0.05f, 8, C_PANEL2);
        DrawRectangleRoundedLinesEx(card, 0.05f, 8, 1.5f, joined ? C_GOLD : (eligible ? C_GREEN : C_BORDER));
        DrawText(g->name, x + 16, cardY + 12, 20, joined ? C_GOLD_L : C_TEXT);
        char badge[24];
        snprintf(badge, sizeof badge, "%d/%d", shown, MEMBER_SHOWN_CAP);
        Badge(x + 16 + MeasureText(g->name, 20) + 12, cardY + 15, badge, C_PANEL3,
              shown >= MEMBER_SHOWN_CAP ? C_RED_L : C_MUTED);
        if (g->reqCount > 0) {
            if (SmallBtn(Rect(x + 16, cardY + 44, 176, 24), "Show Requirements", C_PANEL3, C_MUTED)) OpenReqModal(i);
        } else {
            DrawText("No requirements - open to all.", x + 16, cardY + 48, 13, C_GREEN_L);
        }

        // While the question is armed, "Yes" and "No" stand in the corner of "Edit" and the close
        // box, which are not drawn for this card.
        if (ConfirmArmed(&deleteConfirm, i)) {
            DrawText("Delete?", x + 600 - MeasureText("Delete?", 12), cardY + 9, 12, C_RED_L);
            ConfirmAnswer a = ConfirmButtons(&deleteConfirm, Rect(x + 608, cardY + 6, 28, 22), "Yes", C_RED,
                                             Rect(x + 640, cardY + 6, 28, 22), "No", C_PANEL3, C_TEXT, true);
            if (a == CONFIRM_YES) {
                disband = i;
                break;  // the list changes under us: stop drawing it this frame
            }
        } else {
            if (SmallBtn(Rect(x + 584, cardY + 6, 52, 22), "Edit", C_PANEL3, C_MUTED)) edit = i;
            // The first click only asks. Nothing is removed before "Yes" is pressed.
            if (CloseBox(Rect(x + 644, cardY + 6, 22, 22), &CLOSE_BOX_ROW)) ConfirmArm(&deleteConfirm, i);
        }
        DrawStatus(x, cardY, i, shown, eligible, &join);
    }
    // Outside the loop, so the scroll area is closed after the early break too.
    ScrollEnd();

    // At most one action is carried out, the disband first: it moves later guilds down, so edit
    // and join indices noted this frame might no longer fit.
    if (disband >= 0) {
        DisbandUndoable(disband);
        // The form's guild moved down with the others, or is gone.
        if (editGuild == disband) editGuild = -1;
        else if (editGuild > disband) editGuild--;
    } else if (edit >= 0) {
        LoadFormFrom(edit);
    } else if (join >= 0) {
        // The register repeats the checks for room and requirements, so the button's state is not
        // the last word.
        GuildJoin(join, attributes, skills, effectiveStats);
    }
}

// ---- Create / edit form (view 3) ----

static int RequirementsSet(void)
{
    int n = 0;
    // Each comparison adds 0 or 1, so this counts the minimums above 0 rather than summing them.
    for (int v : newReqAttr) n += v > 0;
    for (int v : newReqSkill) n += v > 0;
    for (int v : newReqStat) n += v > 0;
    return n;
}

static void DrawMemberCountField(int x, int y)
{
    DrawText("MEMBER COUNT", x, y + 114, 12, C_MUTED);
    int step = StepSize(false);
    // From "Random" or "Keep" stepping starts at 0: with a step of 1, "+" gives 1 and "-" gives 0.
    int base = newMemberCount < 0 ? 0 : newMemberCount;
    if (SmallBtn(Rect(x, y + 132, 32, 26), "-", C_PANEL3, C_TEXT)) newMemberCount = base - step > 0 ? base - step : 0;
    if (SmallBtn(Rect(x + 38, y + 132, 32, 26), "+", C_PANEL3, C_TEXT))
        newMemberCount = base + step < MEMBER_SHOWN_CAP ? base + step : MEMBER_SHOWN_CAP;
    if (newMemberCount < 0) {
        DrawText("Random", x + 80, y + 137, 16, C_MUTED);
    } else {
        char text[24];
        snprintf(text, sizeof text, "%d / %d", newMemberCount, MEMBER_SHOWN_CAP);
        DrawText(text, x + 80, y + 137, 16, C_GOLD_L);
    }
    // Read after the two step buttons, so the highlight already follows a click made in this
    // frame.
    bool keep = newMemberCount < 0;
    if (SmallBtn(Rect(x + 562, y + 132, 110, 26), editGuild >= 0 ? "Keep" : "Random", keep ? C_GOLD_D : C_PANEL3,
                 keep ? C_GOLD_L : C_MUTED))
        newMemberCount = -1;
}

static void DrawCategoryTabs(int x, int y)
{
    static const char* const labels[3] = {"Attributes", "Skills", "Stats"};
    for (int i = 0; i < 3; i++) {
        Rectangle r = Rect(x + 226 * i, y + 166, 218, 30);
        bool sel = createCat == i;
        bool hot = UiHover(r);
        DrawRectangleRounded(r, 0.25f, 8, sel ? C_PANEL3 : (hot ? C_PANEL2 : C_PANEL));
        DrawRectangleRoundedLinesEx(r, 0.25f, 8, 1.0f, sel ? C_GOLD : C_BORDER);
        CenteredText(labels[i], x + 226 * i, 218, y + 174, 14, sel ? C_GOLD_L : C_MUTED);
        if (UiClicked(r)) {
            createCat = i;
            // The tables differ in length, so an offset from one need not fit another.
            createScroll.offset = 0.0f;
        }
    }
}

static void DrawRequirementRows(int x, int y, const int* attributes, const int* skills, const int* effectiveStats)
{
    const char* const* names;
    int* mins;
    const int* player;
    int rows, limit, step;
    bool shift = UiShiftDown();
    // The branches only choose a table, its limit and its step; one loop then draws all three.
    // mins points into the form's buffers, so a step changes the form directly.
    if (createCat == REQ_ATTRIBUTE) {
        names = attributes_names, mins = newReqAttr, player = attributes, rows = ATTRIBUTE_COUNT, limit = 100;
        step = shift ? 10 : 1;
    } else if (createCat == REQ_SKILL) {
        names = skill_names, mins = newReqSkill, player = skills, rows = SKILL_COUNT, limit = 1000;
        step = shift ? 100 : 10;
    } else {
        names = stats_names, mins = newReqStat, player = effectiveStats, rows = STAT_COUNT, limit = 1000;
        step = shift ? 10 : 1;
    }

    int top = y + 228;
    ScrollBegin(&createScroll, Rect(x, top, PAGE_W, ROSTER_BOTTOM - top), (float)(REQ_ROW_PITCH * rows),
                (float)REQ_ROW_PITCH);
    for (int i = 0; i < rows; i++) {
        float rowY = (float)(top + REQ_ROW_PITCH * i) - createScroll.offset;
        if (!ScrollRowVisible(rowY, 30.0f)) continue;
        // Taken before the stepper runs, so the row's outline follows a click one frame later,
        // while the number further down is read afterwards and follows at once.
        bool set = mins[i] > 0;
        Rectangle box = {(float)x, rowY, (float)PAGE_W, 30.0f};
        DrawRectangleRounded(box, 0.1f, 6, set ? Color{30, 30, 20, 255} : (i % 2 == 0 ? C_PANEL2 : C_PANEL));
        DrawRectangleRoundedLinesEx(box, 0.1f, 6, 1.0f, set ? C_GOLD : C_BORDER);
        DrawText(names[i], x + 12, (int)rowY + 7, 15, set ? C_GOLD_L : C_TEXT);
        char text[32];
        snprintf(text, sizeof text, "you: %d", player[i]);
        DrawText(text, x + 220, (int)rowY + 9, 12, C_MUTED);
        // The range starts at 0, which switches the requirement off. A skill at 950 stepped up by
        // 100 reaches its limit of 1000.
        Stepper(Rectangle{(float)(x + 522), rowY + 3.0f, 30.0f, 24.0f},
                Rectangle{(float)(x + 632), rowY + 3.0f, 30.0f, 24.0f}, &mins[i], 0, limit, step, C_PANEL3, C_TEXT);
        snprintf(text, sizeof text, "%d", mins[i]);
        CenteredText(text, x + 557, 70, (int)rowY + 8, 16, mins[i] > 0 ? C_GOLD_L : C_MUTED);
    }
    ScrollEnd();
}

static void SubmitForm(void)
{
    // The form carries pointers to the live buffers. The register copies the name and minimums
    // during the call, so they may be cleared only after it returns.
    GuildForm form = {tbGuildName.text, newReqAttr, newReqSkill, newReqStat, newMemberCount, editGuild};
    if (!GuildFoundOrSave(&form)) return;  // a refusal leaves the form as it is
    ResetCreateBuffers();
    guild_view = 0;
}

static void DrawForm(int x, int y, const int* attributes, const int* skills, const int* effectiveStats)
{
    // Null when editGuild is -1, which gives the "Create Guild" title.
    const Guild* edited = GuildAt(editGuild);
    // The prefix takes 15 characters, so the longest name needs 47 + 15 + 1 = 63 of the 72 bytes.
    char title[GUILD_NAME_CAP + 24];
    if (edited) snprintf(title, sizeof title, "Edit Guild  -  %s", edited->name);
    else safe_strncpy(title, "Create Guild", sizeof title);
    ViewTitle(x, y, title);
    if (BackButton(x, y)) {
        // Only the focus is dropped. The menu decides later whether the content survives: an edit
        // is reset, a new guild is kept.
        tbGuildName.active = false;
        guild_view = 0;
        return;
    }

    DrawText("GUILD NAME", x, y + 44, 12, C_MUTED);
    Rectangle nameBox = Rect(x, y + 62, PAGE_W, 38);
    TBoxTick(&tbGuildName, nameBox);
    TBoxDraw(&tbGuildName, nameBox, "e.g.  Emberguard,  The Silver Pact ...");

    DrawMemberCountField(x, y);
    DrawCategoryTabs(x, y);

    char text[64];
    // Counted before the rows are drawn, so a requirement set by this frame's click shows up in
    // the total on the next.
    int set = RequirementsSet();
    snprintf(text, sizeof text, "Requirements set: %d", set);
    DrawText(text, x, y + 206, 13, set > 0 ? C_GREEN_L : C_MUTED);
    // The numbers repeat the SHIFT steps of DrawRequirementRows and have to change with them.
    snprintf(text, sizeof text, "Set a minimum > 0 to require it. Hold SHIFT for +%d.", createCat == REQ_SKILL ? 100 : 10);
    DrawText(text, x + PAGE_W - MeasureText(text, 12), y + 207, 12, C_MUTED);

    DrawRequirementRows(x, y, attributes, skills, effectiveStats);

    bool submit = Btn(Rect(x, 524, 240, 38), editGuild >= 0 ? "Save Changes" : "Found Guild", C_GOLD, DARK_TEXT);
    bool clear = Btn(Rect(x + 256, 524, 160, 38), "Clear", C_PANEL3, C_TEXT);
    // Done last, as both actions clear the buffers that the rows above were drawn from.
    if (submit) SubmitForm();
    else if (clear) ResetCreateBuffers();
}

// ---- The tab ----

void DrawTabGuild(int x, int y, const int* attributes, const int* skills, const int* effectiveStats)
{
    // guild_req_modal is visible outside this screen and may be set to -1 there; this brings the
    // modal's own state in line.
    if (guild_req_modal < 0 && reqModal.open) ModalClose(&reqModal);
    switch (guild_view) {
    case 1: DrawYourGuild(x, y); break;
    case 2: DrawJoinList(x, y, attributes, skills, effectiveStats); break;
    case 3: DrawForm(x, y, attributes, skills, effectiveStats); break;
    default:
        // An unknown view number is put back to 0 rather than just shown as the menu.
        guild_view = 0;
        DrawMenu(x, y);
        break;
    }
}

// ---- Requirements modal ----

static const char* RequirementName(const GuildReq* r)
{
    // Chooses the table just as GuildPlayerValue does, unknown kinds going to the stats, so the
    // name and the player's value in a row belong together.
    switch (r->kind) {
    case REQ_ATTRIBUTE: return r->index >= 0 && r->index < ATTRIBUTE_COUNT ? attributes_names[r->index] : "?";
    case REQ_SKILL: return r->index >= 0 && r->index < SKILL_COUNT ? skill_names[r->index] : "?";
    default: return r->index >= 0 && r->index < STAT_COUNT ? stats_names[r->index] : "?";
    }
}

void DrawGuildReqModal(const int* attributes, const int* skills, const int* effectiveStats)
{
    // Null both for -1 and for an index past the last guild.
    const Guild* g = GuildAt(guild_req_modal);
    if (!g) {
        guild_req_modal = -1;  // its guild is gone: nothing to show, nothing to lock
        ModalClose(&reqModal);
        return;
    }
    // Opens on the first frame after a request, and again when the request changes to another
    // guild.
    if (!reqModal.open || reqModalFor != guild_req_modal) {
        ModalOpen(&reqModal);  // the click that opened it is not the modal's
        reqModalFor = guild_req_modal;
    }
    char title[GUILD_NAME_CAP + 24];
    snprintf(title, sizeof title, "Requirements  -  %s", g->name);
    // Everything below, ModalEnd included, runs only when ModalBegin returned true.
    if (!ModalBegin(&reqModal, &REQ_MODAL, Rectangle{170, 80, 560, 440}, title, GetFrameTime())) return;
    DrawText("REQUIREMENT", 188, 138, 12, C_MUTED);
    DrawText("REQUIRED", 488, 138, 12, C_MUTED);
    DrawText("YOU", 608, 138, 12, C_MUTED);

    if (g->reqCount == 0) {
        DrawText("Open charter - no requirements to join.", 188, 172, 14, C_GREEN_L);
    } else {
        Rectangle view = {170, 164, 560, 298};
        // With 12 requirements the list is 384 px high in a view of 298, so it scrolls.
        ScrollBegin(&reqModalScroll, view, (float)(MODAL_ROW_PITCH * g->reqCount), (float)MODAL_ROW_PITCH);
        for (int j = 0; j < g->reqCount; j++) {
            float rowY = 164.0f - reqModalScroll.offset + (float)(MODAL_ROW_PITCH * j);
            // Rows are kept from one pitch above the view (164 - 32 = 132) to its lower edge (164
            // + 298 = 462), so one half scrolled out at the top is still drawn.
            if (rowY < 132.0f || rowY > 462.0f) continue;
            const GuildReq* r = &g->reqs[j];
            int have = GuildPlayerValue(r, attributes, skills, effectiveStats);
            // The same test as in GuildEligible, equality included; a guild with every row green
            // can be joined as far as requirements go.
            bool met = have >= r->minimum;
            DrawRectangleRounded(Rectangle{188, rowY, 524, 26}, 0.08f, 6, j % 2 == 0 ? C_PANEL2 : C_PANEL);
            DrawRectangleRec(Rectangle{188, rowY, 3, 26}, met ? C_GREEN : C_RED);
            DrawText(RequirementName(r), 200, (int)rowY + 7, 14, C_TEXT);
            char text[16];
            snprintf(text, sizeof text, "%d", r->minimum);
            CenteredText(text, 488, 90, (int)rowY + 7, 14, C_MUTED);
            snprintf(text, sizeof text, "%d", have);
            CenteredText(text, 608, 90, (int)rowY + 7, 14, met ? C_GREEN_L : C_RED_L);
        }
        ScrollEnd();
    }
    bool close = Btn(Rect(360, 474, 180, 36), "Close", C_PANEL3, C_TEXT);
    ModalEnd();
    if (close) {
        // Both are reset, since a request left standing would open the modal again on the next
        // frame.
        guild_req_modal = -1;
        ModalClose(&reqModal);
    }
}
