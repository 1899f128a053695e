// Enhancements tab: the list with its toggles and the "New Enhancement" form.
#include <string.h>
#include "tab_gear_ui.h"

// Draws one of two pages, chosen by enh_view: the scrolling list, or the form when it is 1. The
// form edits the title and stat buffers below, and GearEnhAdd receives them when the user
// confirms. A successful add empties the form and returns to the top of the list. Rows refer to
// enhancements by index, so drawing stops as soon as one is removed.
ScrollArea enhScroll = {0.0f};
TextBox tbEnhTitle = {};
// Parallel to newEnhPcts: the flag at the same index says whether the value is a percentage or
// absolute.
int newEnhVals[STAT_COUNT];
bool newEnhPcts[STAT_COUNT];
float enhCreateScroll = 0.0f;

constexpr int ENH_ROW_PITCH = 56;

// Runs before the form opens, after a successful add and on "Clear". Leaving by the form's head
// does not call it, but the next "+ New Enhancement" does, so a draft is not carried over.
void ClearEnhForm(void)
{
    tbEnhTitle.text[0] = '\0';
    tbEnhTitle.active = false;
    memset(newEnhVals, 0, sizeof newEnhVals);
    memset(newEnhPcts, 0, sizeof newEnhPcts);
    enhCreateScroll = 0.0f;
}


// One row; true when it was removed (the list is stale then).
static bool DrawEnhRow(int x, int rowY, int index)
{
    const Enhancement* e = GearEnhAt(index);
    Rectangle box = {(float)x, (float)rowY, (float)GEAR_PAGE_W, 50.0f};
    Color fill = e->active ? Color{28, 30, 20, 255} : (index % 2 == 0 ? C_PANEL2 : C_PANEL);
    Color edge = e->active ? C_GOLD : C_BORDER;
    DrawRectangleRounded(box, 0.08f, 6, fill);
    DrawRectangleRoundedLinesEx(box, 0.08f, 6, 1.0f, edge);
    DrawRectangle(x, rowY, 3, 50, edge);
    char title[GEAR_NAME_CAP];
    FitText(title, sizeof title, e->title, -1, 520, 16);
    DrawText(title, x + 14, rowY + 8, 16, e->active ? C_GOLD_L : C_TEXT);
    GearDrawSummary(e->modVal, e->modPct, x + 14, rowY + 30, 13, 526);

    Rectangle toggle = {(float)(x + 548), (float)(rowY + 13), 80.0f, 24.0f};
    // The colours above were chosen before this click, so the row's new state shows from the next
    // frame.
    if (e->active ? SmallBtn(toggle, "ACTIVE", C_GOLD_D, C_GOLD_L) : SmallBtn(toggle, "OFF", C_PANEL3, C_MUTED))
        GearEnhToggle(index);
    if (CloseBox(Rectangle{(float)(x + 640), (float)(rowY + 14), 22.0f, 22.0f}, &CLOSE_BOX_ROW)) {
        GearEnhRemove(index);
        return true;
    }
    return false;
}

static void DrawEnhList(int x, int y)
{
    DrawText("ENHANCEMENTS", x, y, 22, C_GOLD_L);
    if (SmallBtn(Rectangle{(float)(x + 512), (float)(y - 2), 160.0f, 26.0f}, "+ New Enhancement", C_GOLD,
                 GEAR_DARK_TEXT)) {
        ClearEnhForm();
        enh_view = 1;
        return;
    }
    HDivider(x, y + 28, GEAR_PAGE_W);

    const int count = GearEnhCount();
    if (count == 0) {
        Panel(Rectangle{(float)x, (float)(y + 60), (float)GEAR_PAGE_W, 300.0f}, C_PANEL2, C_BORDER);
        GearCentredText(x, "No enhancements yet.", y + 160, 18, C_TEXT);
        GearCentredText(x, "Enhancements are titles with stat modifiers - toggle them on and off freely.", y + 190, 14,
                    C_MUTED);
        return;
    }
    const int top = y + 42;
    Rectangle view = {(float)x, (float)top, (float)GEAR_PAGE_W, (float)(GEAR_LIST_BOTTOM - top)};
    Rectangle clip = {(float)x, (float)(y + 40), (float)GEAR_PAGE_W, (float)(GEAR_LIST_BOTTOM + 2 - top)};
    ScrollBeginClip(&enhScroll, view, clip, (float)(ENH_ROW_PITCH * count), (float)ENH_ROW_PITCH);
    for (int i = 0; i < count; i++) {
        int rowY = top - (int)enhScroll.offset + ENH_ROW_PITCH * i;
        // At offset 100, row 0 ends at top - 50 and is skipped, while row 1 spans top - 44 to top
        // + 6 and is drawn.
        if (rowY + 50 <= top || rowY >= GEAR_LIST_BOTTOM) continue;
        // count was read before the loop and is too high after a removal; break still lets
        // ScrollEnd run.
        if (DrawEnhRow(x, rowY, i)) break;
    }
    ScrollEnd();
}

static void DrawEnhForm(int x, int y)
{
    if (GearFormHead(x, y, "New Enhancement")) {
        enh_view = 0;
        return;
    }
    GearNameBox(x, y + 40, "TITLE", &tbEnhTitle, "e.g.  Blessing of the Forge,  Curse of Sloth ...");

    DrawText("STAT MODIFIERS", x, y + 102, 12, C_MUTED);
    DrawText("+/- to modify (SHIFT x10, CTRL x100). ABS adds directly, % applies to the base stat. Negative = debuff.",
             x, y + 118, 12, C_MUTED);
    // y + 136 and 380 - y add up to 516 for any y, 10 above the buttons fixed at 526.
    ModEditorRows(x, y + 136, 380 - y, newEnhVals, newEnhPcts, &enhCreateScroll);

    if (Btn(Rectangle{(float)x, 526.0f, 240.0f, 36.0f}, "Add Enhancement", C_GOLD, GEAR_DARK_TEXT)) {
        // When the add is refused, the form stays open with its input intact.
        if (GearEnhAdd(tbEnhTitle.text, newEnhVals, newEnhPcts)) {
            ClearEnhForm();
            enh_view = 0;
            enhScroll.offset = 0.0f;
            return;
        }
    }
    if (Btn(Rectangle{(float)(x + 256), 526.0f, 140.0f, 36.0f}, "Clear", C_PANEL3, C_TEXT)) ClearEnhForm();
}

void DrawTabEnhance(int x, int y)
{
    if (enh_view == 1) DrawEnhForm(x, y);
    else DrawEnhList(x, y);
}
