// Gear tab view 3: the item database with search, filter and sort, and the
// filter and sort dialog.
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include "tab_gear_ui.h"

// Rebuilds the item list from scratch on each draw: the search text, category and type pick the
// matching database indices, a sort orders them, and the rows that fall inside the view are drawn.
// The dialog writes the same filter and sort globals, so it needs no further call to make a change
// reach the list. Code that changes what is listed also sets dbScroll back to the top.
// OpenDbFilter and CloseDbFilter keep dbFilterOpen and the modal state in step, and the search box
// and rows test that flag before they take input.
char dbSearch[DB_SEARCH_CAP] = "";
bool dbSearchFocus = false;
RepeatTimer dbSearchBs = {0.0f};
// A filter of -1 means no restriction. Sort mode 0 orders by category and 1 by defense.
int dbCatFilter = -1, dbTypeFilter = -1, dbSortMode = 0, dbSortModeRef = 0;
bool dbFilterOpen = false, dbFilterWaitRelease = false;
ScrollArea dbScroll = {0.0f}, dbFilterScroll = {0.0f};

static Modal filterModal = {};

// A row is 48 high, which leaves a gap of 6 to the next one.
constexpr int DB_ROW_PITCH = 54;
constexpr int STAT_DMG = 2;
constexpr float SEARCH_BS_DELAY = 0.45f;             // then one more character every 0.07 s
constexpr float SEARCH_BS_STEP = 0.07f;
// Text at x + 8 ends by x + 520 and the 2 pixel caret by x + 523, short of the clear mark at x +
// 532.
constexpr int SEARCH_TEXT_W = 512;                   // from x + 8 to before the caret and the clear mark
constexpr int CHIP_W = 173, CHIP_H = 24, CHIP_PITCH = 28;
// The left chip ends at 274 + 173 = 447, 6 before the right one, which ends at 626 like the
// full-width "All" chip (274 + 352).
constexpr int CHIP_X0 = 274, CHIP_X1 = 453;
// The view ends at 128 + 344 = 472, 8 above the Reset and Done buttons.
constexpr int FILTER_VIEW_TOP = 128, FILTER_VIEW_H = 344;

void OpenDbFilter(void)
{
    dbFilterOpen = true;
    dbFilterWaitRelease = true;
    dbSearchFocus = false;
    dbFilterScroll.offset = 0.0f;
    ModalOpen(&filterModal);
}

void CloseDbFilter(void)
{
    dbFilterOpen = false;
    ModalClose(&filterModal);
}

// A type outside the chosen category would match no item, so it falls back to -1. The range test
// comes first, so GearTypeCategory is not called with a type past the end.
void SanitizeDbTypeFilter(void)
{
    if (dbTypeFilter < 0) return;
    if (dbTypeFilter >= GEAR_TYPE_COUNT || (dbCatFilter >= 0 && dbCatFilter != GearTypeCategory(dbTypeFilter)))
        dbTypeFilter = -1;
}

// Adds up magnitudes, so a penalty counts as much as a bonus, and percent flags are ignored: +10
// and -5% give 15. Widening before llabs keeps the most negative int from overflowing.
static long long ModSize(const GearItem* it)
{
    long long sum = 0;
    for (int s = 0; s < STAT_COUNT; s++) sum += llabs((long long)it->modVal[s]);
    return sum;
}

// Compares instead of subtracting, because a difference might not fit the int result.
static int Order(long long a, long long b) { return a < b ? -1 : (a > b ? 1 : 0); }

int CmpDbItemIdx(int a, int b)
{
    const GearItem* x = GearItemAt(a);
    const GearItem* y = GearItemAt(b);
    if (!x || !y) return Order(a, b);
    int c = 0;
    if (dbSortModeRef == 1) {
        // Swapped arguments put larger values first: with x at 50 and y at 20, Order(20, 50) is -1
        // and x leads.
        c = Order(y->modVal[STAT_DEFENSE], x->modVal[STAT_DEFENSE]);
        if (c == 0) c = Order(y->modVal[STAT_DMG], x->modVal[STAT_DMG]);
        if (c == 0) c = Order(ModSize(y), ModSize(x));
    } else {
        c = Order(GearTypeCategory(x->type), GearTypeCategory(y->type));
        if (c == 0) c = Order(x->type, y->type);
    }
    // The name breaks ties in both modes. strcmp is case-sensitive, so "Zeal" comes before "axe".
    if (c == 0) c = strcmp(x->name, y->name);
    return c;
}

// Fills out with database indices, not pointers, and returns how many. The cap applies before
// sorting, so a short buffer keeps the earliest matches in the database, not the best ranked.
int CollectDbMatches(int* out, int cap)
{
    SanitizeDbTypeFilter();
    int n = 0;
    for (int i = 0; i < GearItemCount() && n < cap; i++) {
        const GearItem* it = GearItemAt(i);
        if (dbCatFilter >= 0 && GearTypeCategory(it->type) != dbCatFilter) continue;
        if (dbTypeFilter >= 0 && it->type != dbTypeFilter) continue;
        if (!TextContainsCI(it->name, dbSearch)) continue;
        out[n++] = i;
    }
    // CmpDbItemIdx reads this copy, so it must be set before the sort starts.
    dbSortModeRef = dbSortMode;
    // Equal keys keep database order, so rows never swap places between frames.
    if (n >= 2) std::sort(out, out + n, [](int a, int b) {
        int c = CmpDbItemIdx(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    return n;
}

bool DbChip(Rectangle r, const char* label, bool selected)
{
    bool hovered = UiHover(r);
    Color fill = selected ? C_PANEL3 : (hovered ? C_PANEL2 : C_PANEL);
    DrawRectangleRounded(r, 0.22f, 6, fill);
    DrawRectangleRoundedLinesEx(r, 0.22f, 6, 1.0f, selected ? C_GOLD : C_BORDER);
    int w = MeasureText(label, 12);
    DrawText(label, (int)(r.x + (r.width - (float)w) / 2.0f), (int)(r.y + (r.height - 12.0f) / 2.0f), 12,
             selected ? C_GOLD_L : C_MUTED);
    // A click on an already selected chip also returns true, so the sort and category callers test
    // the current choice first and leave the scroll position alone.
    return UiClicked(r);
}

// ---- The view ----

static void SearchBox(int x, int y)
{
    Rectangle box = {(float)x, (float)(y + 36), 554.0f, 30.0f};
    if (!dbFilterOpen) {
        FocusSearchField(box, &dbSearchFocus);
        // A press anywhere else takes the focus away.
        if (UiMousePressed()) dbSearchFocus = UiHover(box);
    }
    if (dbSearchFocus && !dbFilterOpen) {
        if (dbSearch[0] == '\0') dbSearchBs.held = 0.0f;  // the hold counts only while there is text to delete
        if (TextEditRepeat(dbSearch, sizeof dbSearch, TEXT_PRINTABLE, &dbSearchBs, GetFrameTime(), SEARCH_BS_DELAY,
                           SEARCH_BS_STEP))
            dbScroll.offset = 0.0f;
    }

    DrawRectangleRounded(box, 0.12f, 8, Color{12, 12, 24, 255});
    DrawRectangleRoundedLinesEx(box, 0.12f, 8, 1.5f, dbSearchFocus ? Color{62, 112, 192, 255} : C_BORDER);
    // A long search shows its end, so the text and caret stay left of the clear mark.
    const char* shown = dbSearch;
    while (*shown && MeasureText(shown, 14) > SEARCH_TEXT_W) shown++;
    if (dbSearch[0] == '\0') DrawText("Search items...", x + 8, y + 44, 14, C_MUTED);
    else DrawText(shown, x + 8, y + 44, 14, C_TEXT);
    if (dbSearchFocus && CaretVisible())
        DrawRectangle(x + 9 + MeasureText(shown, 14), y + 44, 2, 14, C_TEXT);

    // The mark lies inside the box, so pressing it also focuses the field; the click handler drops
    // that focus again.
    if (dbSearch[0] != '\0') {
        Rectangle mark = {(float)(x + 532), (float)(y + 40), 16.0f, 22.0f};
        bool hovered = UiHover(mark);
        DrawText("x", x + 536, y + 41, 14, hovered ? C_RED_L : C_MUTED);
        if (UiClicked(mark)) {
            dbSearch[0] = '\0';
            dbSearchFocus = false;
            dbScroll.offset = 0.0f;
        }
    }
}

static void FilterButton(int x, int y)
{
    Rectangle r = {(float)(x + 562), (float)(y + 36), 110.0f, 30.0f};
    // Search text and the defense sort count too, so the button can be lit with no category or
    // type chosen.
    bool filtered = dbCatFilter >= 0 || dbTypeFilter >= 0 || dbSortMode == 1 || dbSearch[0] != '\0';
    bool hovered = UiHover(r);
    bool lit = filtered || dbFilterOpen;
    DrawRectangleRounded(r, 0.18f, 8, lit ? C_PANEL3 : (hovered ? C_PANEL2 : C_PANEL));
    DrawRectangleRoundedLinesEx(r, 0.18f, 8, lit ? 1.5f : 1.0f, lit ? C_GOLD : C_BORDER);
    const char* label = filtered ? "Filter *" : "Filter";
    int w = MeasureText(label, 14);
    DrawText(label, (int)(r.x + (r.width - (float)w) / 2.0f), (int)r.y + 8, 14, lit ? C_GOLD_L : C_MUTED);
    // Opening again would scroll the dialog back to the top, hence the second test.
    if (UiClicked(r) && !dbFilterOpen) OpenDbFilter();
}


// One list row; true when the item was deleted (the list is stale then).
static bool DrawDbRow(int x, int rowY, int item, int position)
{
    const GearItem* it = GearItemAt(item);
    Rectangle box = {(float)x, (float)rowY, (float)GEAR_PAGE_W, 48.0f};
    // Stripes follow the position in the list, so they still alternate when filters leave gaps
    // between the indices.
    DrawRectangleRounded(box, 0.08f, 6, position % 2 == 0 ? C_PANEL2 : C_PANEL);
    DrawRectangleRoundedLinesEx(box, 0.08f, 6, 1.0f, it->owned ? C_GOLD : C_BORDER);

    const char* typeName = gearTypeNames[it->type];
    const char* catName = gearCatNames[GearTypeCategory(it->type)];
    int typeW = MeasureText(typeName, 12), catW = MeasureText(catName, 12);
    // The badges are measured first and the name gets what is left. With a 40 wide type and a 60
    // wide category on an unowned item this is 154, so the name may take 540 - 14 - 154 = 372.
    int badges = 12 + typeW + 26 + catW + 16 + (it->owned ? 26 + MeasureText("OWNED", 12) + 16 : 0);
    char name[GEAR_NAME_CAP];
    FitTextDots(name, sizeof name, it->name, -1, 540 - 14 - badges, 16);
    DrawText(name, x + 14, rowY + 7, 16, it->owned ? C_GOLD_L : C_TEXT);
    int bx = x + 14 + MeasureText(name, 16) + 12;
    Badge(bx, rowY + 5, typeName, C_PANEL3, C_BLUE_L);
    bx += typeW + 26;
    Badge(bx, rowY + 5, catName, C_PANEL3, C_MUTED);
    if (it->owned) Badge(bx + catW + 26, rowY + 5, "OWNED", C_GOLD_D, C_GOLD_L);
    GearDrawSummary(it->modVal, it->modPct, x + 14, rowY + 29, 13, 538);

    Rectangle action = {(float)(x + 560), (float)(rowY + 13), 70.0f, 24.0f};
    const char* label = it->owned ? "Drop" : "Obtain";
    if (dbFilterOpen) {
        DrawRectangleRounded(action, 0.2f, 8, C_PANEL3);
        DrawText(label, x + 572, rowY + 18, 13, C_MUTED);
    } else if (it->owned ? SmallBtn(action, label, C_PANEL3, C_MUTED) : SmallBtn(action, label, C_GOLD, GEAR_DARK_TEXT)) {
        if (it->owned) GearDrop(item);
        else GearObtain(item);
    }
    // While the dialog is open the page takes no input, so the box shows no hover.
    if (CloseBox(Rectangle{(float)(x + 640), (float)(rowY + 14), 22.0f, 22.0f}, &CLOSE_BOX_ROW) && !dbFilterOpen) {
        GearDelete(item);
        return true;
    }
    return false;
}

void DrawGearDatabase(int x, int y)
{
    DrawText("Item Database", x, y, 22, C_GOLD_L);
    if (SmallBtn(Rectangle{(float)(x + 464), (float)(y - 2), 88.0f, 26.0f}, "< Back", C_PANEL3, C_MUTED)) {
        // Both leaving buttons close the dialog and drop the focus first, so neither state stays
        // set while another view is showing.
        CloseDbFilter();
        dbSearchFocus = false;
        gear_view = 0;
        return;
    }
    if (SmallBtn(Rectangle{(float)(x + 560), (float)(y - 2), 112.0f, 26.0f}, "+ New Item", C_GOLD, GEAR_DARK_TEXT)) {
        CloseDbFilter();
        dbSearchFocus = false;
        ResetItemBuffers();
        gear_view = 2;
        return;
    }
    HDivider(x, y + 28, GEAR_PAGE_W);
    // Runs before the matches are collected, so a typed character filters the list in the same
    // frame.
    SearchBox(x, y);
    FilterButton(x, y);

    // The range tests guard the name tables, since SanitizeDbTypeFilter is called further down, in
    // CollectDbMatches.
    DrawText(TextFormat("%s  |  %s  |  %s", dbCatFilter >= 0 && dbCatFilter < GEAR_CAT_COUNT ? gearCatNames[dbCatFilter] : "All",
                        dbTypeFilter >= 0 && dbTypeFilter < GEAR_TYPE_COUNT ? gearTypeNames[dbTypeFilter] : "Any type",
                        dbSortMode == 1 ? "DEF>DMG>Val" : "Category"),
             x, y + 74, 11, C_MUTED);
    HDivider(x, y + 90, GEAR_PAGE_W);

    if (GearItemCount() == 0) {
        Panel(Rectangle{(float)x, (float)(y + 98), (float)GEAR_PAGE_W, 260.0f}, C_PANEL2, C_BORDER);
        GearCentredText(x, "The database is empty.", y + 188, 18, C_TEXT);
        GearCentredText(x, "Create items here, then obtain them into 'You Own'.", y + 218, 14, C_MUTED);
        return;
    }

    int match[GEAR_ITEM_CAP];
    int n = CollectDbMatches(match, GEAR_ITEM_CAP);
    const char* count = TextFormat("%d item%s", n, n == 1 ? "" : "s");
    DrawText(count, x + GEAR_PAGE_W - 4 - MeasureText(count, 12), y + 84, 12, C_MUTED);
    if (n == 0) {
        Panel(Rectangle{(float)x, (float)(y + 98), (float)GEAR_PAGE_W, 200.0f}, C_PANEL2, C_BORDER);
        GearCentredText(x, dbSearch[0] ? "No items match your search/filters." : "No items match these filters.", y + 186, 16,
                    C_MUTED);
        return;
    }

    const int top = y + 98;
    Rectangle view = {(float)x, (float)top, (float)GEAR_PAGE_W, (float)(GEAR_LIST_BOTTOM - top)};
    // The clip starts 2 above the view but ends at the same bottom, which leaves room for the
    // first row's outline.
    Rectangle clip = {(float)x, (float)(y + 96), (float)GEAR_PAGE_W, (float)(GEAR_LIST_BOTTOM + 2 - top)};
    ScrollBeginClip(&dbScroll, view, clip, (float)(DB_ROW_PITCH * n), (float)DB_ROW_PITCH);
    for (int j = 0; j < n; j++) {
        int rowY = top - (int)dbScroll.offset + DB_ROW_PITCH * j;
        // Rows wholly outside the view are neither drawn nor given input. At offset 108, row 1
        // ends at top - 6 and is skipped, while row 2 starts exactly at top.
        if (rowY + 48 <= top || rowY >= GEAR_LIST_BOTTOM) continue;
        // After a deletion the remaining indices in match can point to other items or past the
        // end. Using break instead of return still reaches ScrollEnd.
        if (DrawDbRow(x, rowY, match[j], j)) break;
    }
    ScrollEnd();
}

// ---- Filter and sort dialog ----

void DbChooseCategory(int cat)
{
    dbCatFilter = cat;
    // Must follow the assignment, as it checks the type against the new category. Choosing "All"
    // keeps the type.
    SanitizeDbTypeFilter();
    dbScroll.offset = 0.0f;
    // The type grid changes length with the category.
    dbFilterScroll.offset = 0.0f;
}

// Choosing a type also chooses its category.
void DbChooseType(int type)
{
    dbTypeFilter = type;
    // "All Types" (-1) leaves the category as it is.
    if (type >= 0) dbCatFilter = GearTypeCategory(type);
    dbScroll.offset = 0.0f;
}

// Even k goes left and odd k right, two to a row, moved up by the scroll offset s. For k = 5, y0 =
// 304 and s = 0 the chip is at 453, 304 + 28 * 2 = 360.
static Rectangle ChipAt(int k, int y0, float s)
{
    return Rectangle{(float)(k % 2 == 0 ? CHIP_X0 : CHIP_X1), (float)(y0 + CHIP_PITCH * (k / 2)) - s, (float)CHIP_W,
                     (float)CHIP_H};
}

void DrawDbFilterModal(void)
{
    if (!filterModal.open) ModalOpen(&filterModal);
    const Rectangle panel = {260, 80, 380, 440};
    bool closeClicked = false;
    if (!ModalBegin(&filterModal, &GEAR_FILTER_MODAL, panel, "Filter & Sort", GetFrameTime(), &closeClicked)) return;
    // Close requests are gathered here and carried out after ModalEnd, so the dialog is drawn to
    // its end first.
    bool close = closeClicked;

    // The click that opened the dialog must not count as a click outside it.
    if (dbFilterWaitRelease) {
        if (!UiLocked() && !UiMouseDown()) dbFilterWaitRelease = false;
    } else if (UiMousePressed() && !UiHover(panel)) {
        close = true;
    }

    // The type range excludes typeTo. It is read before the chips, so a category clicked in this
    // frame changes the grid in the next one.
    const int typeFrom = dbCatFilter >= 0 ? catTypeFrom[dbCatFilter] : 0;
    const int typeTo = dbCatFilter >= 0 ? catTypeTo[dbCatFilter] : GEAR_TYPE_COUNT;
    const int chips = 1 + typeTo - typeFrom;         // "All Types" first
    // The range reaches the last chip row with a small margin below it.
    const int gridBottom = 304 + CHIP_PITCH * ((chips - 1) / 2) + CHIP_H + 8;
    Rectangle view = {260, (float)FILTER_VIEW_TOP, 380, (float)FILTER_VIEW_H};
    Rectangle clip = {261, (float)FILTER_VIEW_TOP, 378, (float)FILTER_VIEW_H};
    ScrollBeginClip(&dbFilterScroll, view, clip, (float)(gridBottom - FILTER_VIEW_TOP), 28.0f);
    const float s = dbFilterScroll.offset;

    DrawText("SORT", 274, (int)(128 - s), 11, C_MUTED);
    if (DbChip(Rectangle{274, 144 - s, (float)CHIP_W, (float)CHIP_H}, "Category", dbSortMode == 0) && dbSortMode != 0) {
        dbSortMode = 0;
        dbScroll.offset = 0.0f;
    }
    if (DbChip(Rectangle{453, 144 - s, (float)CHIP_W, (float)CHIP_H}, "DEF > DMG > Value", dbSortMode == 1) &&
        dbSortMode != 1) {
        dbSortMode = 1;
        dbScroll.offset = 0.0f;
    }

    DrawText("CATEGORY", 274, (int)(180 - s), 11, C_MUTED);
    if (DbChip(Rectangle{274, 196 - s, 352, (float)CHIP_H}, "All", dbCatFilter < 0) && dbCatFilter >= 0)
        DbChooseCategory(-1);
    for (int c = 0; c < GEAR_CAT_COUNT; c++)
        if (DbChip(ChipAt(c, 224, s), gearCatNames[c], dbCatFilter == c) && dbCatFilter != c) DbChooseCategory(c);

    DrawText("TYPE", 274, (int)(288 - s), 11, C_MUTED);
    int chosenType = -2;                             // chosen this frame; -1 = "All Types"
    if (DbChip(ChipAt(0, 304, s), "All Types", dbTypeFilter < 0)) chosenType = -1;
    for (int t = typeFrom; t < typeTo; t++)
        if (DbChip(ChipAt(1 + t - typeFrom, 304, s), gearTypeNames[t], dbTypeFilter == t)) chosenType = t;
    ScrollEnd();
    // Applied after the loop so the filters hold still while the type chips are drawn. The start
    // value -2 tells "no click" from "All Types".
    if (chosenType >= -1) DbChooseType(chosenType);

    // Clears filters and sort but keeps the search text.
    if (SmallBtn(Rectangle{274, 480, 120, 28}, "Reset", C_PANEL3, C_MUTED)) {
        dbCatFilter = dbTypeFilter = -1;
        dbSortMode = 0;
        dbScroll.offset = 0.0f;
        dbFilterScroll.offset = 0.0f;
    }
    if (SmallBtn(Rectangle{506, 480, 120, 28}, "Done", C_GOLD, GEAR_DARK_TEXT)) close = true;
    ModalEnd();
    if (close) CloseDbFilter();
}
