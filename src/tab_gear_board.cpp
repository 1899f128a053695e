// Gear tab views 0-2 (slot board, You Own, Create Item) and the equip picker.
#include <stdio.h>
#include <string.h>
#include "tab_gear_ui.h"

// Draws the slot board, the owned items, the form for a new item and the equip picker, and acts on
// clicks while drawing. Items and slots are read afresh through the Gear functions and changed
// only by calls such as GearEquip or GearDrop, so no copy is kept between frames. gear_view
// chooses the page: 0, 1 and 2 are drawn here, 3 is the database. OpenPicker must set pickSlot
// before DrawEquipPicker runs, and ClosePicker sets it back to -1.
int gearCat = 0;
ScrollArea loadScroll = {0.0f}, invScroll = {0.0f}, pickScroll = {0.0f};
float createScrollG = 0.0f;
int pickSlot = -1;
TextBox tbItemName = {};
int newItemCat = 0, newItemType = 0;
int newVals[STAT_COUNT];
bool newPcts[STAT_COUNT];

static Modal pickModal = {};

// Pitches are distances from row to row, not box heights: the boxes are 30, 48 and 44 high, which
// leaves a gap of 6 in each list.
constexpr int SLOT_ROW_PITCH = 36;
constexpr int SLOT_HEADER_H = 24;                    // "MELEE" and "RANGED" in Weapons
constexpr int OWN_ROW_PITCH = 54;
constexpr int PICK_ROW_PITCH = 50;
// Position of "Bow" in gearTypeNames; the Create Item page starts a new line of chips there.
constexpr int TYPE_BOW = 16;

// Empties the name and the modifiers and takes over the category the board shows. With gearCat at
// 2 the type becomes 11, the first weapon.
void ResetItemBuffers(void)
{
    tbItemName.text[0] = '\0';
    tbItemName.active = false;
    newItemCat = ClampInt(gearCat, 0, GEAR_CAT_COUNT - 1);
    newItemType = catTypeFrom[newItemCat];
    memset(newVals, 0, sizeof newVals);
    memset(newPcts, 0, sizeof newPcts);
    createScrollG = 0.0f;
}

void OpenPicker(int slot)
{
    pickSlot = slot;
    // The list differs from slot to slot, so an old scroll position would mean nothing here.
    pickScroll.offset = 0.0f;
    ModalOpen(&pickModal);
}

void ClosePicker(void)
{
    pickSlot = -1;
    ModalClose(&pickModal);
}

static void GoToDatabase(void)
{
    gear_view = 3;
    dbScroll.offset = 0.0f;
}

// Indexes gearSlots without a check, so the slot must be valid.
static bool SlotLocked(int slot) { return gearSlots[slot].needsBelt && GearEquippedAt(SLOT_BELT) < 0; }

static int OwnedCount(void)
{
    int n = 0;
    for (int i = 0; i < GearItemCount(); i++)
        if (GearItemAt(i)->owned) n++;
    return n;
}

// ---- Slot board ----

static void DrawWeaponHeader(int x, int rowY, const char* word)
{
    DrawText(word, x + 2, rowY + 7, 12, C_MUTED);
    int from = x + 2 + MeasureText(word, 12) + 10;
    HDivider(from, rowY + 13, x + GEAR_PAGE_W - from);
}

// position is the row's place within its category and only drives the stripes, while slot is the
// number in gearSlots. A locked row gets no buttons, whether it is empty or filled.
static void DrawSlotRow(int x, int rowY, int slot, int position)
{
    bool locked = SlotLocked(slot);
    // An empty slot gives -1, for which GearItemAt returns null, so the pointer doubles as the
    // test for empty.
    const GearItem* it = GearItemAt(GearEquippedAt(slot));
    Rectangle box = {(float)x, (float)rowY, (float)GEAR_PAGE_W, 30.0f};
    Color fill = locked ? C_PANEL : (position % 2 == 0 ? C_PANEL2 : C_PANEL);
    Color edge = it ? C_GOLD : C_BORDER;
    Color bar = it ? C_GOLD : (locked ? C_RED : C_BORDER);
    DrawRectangleRounded(box, 0.1f, 6, fill);
    DrawRectangleRoundedLinesEx(box, 0.1f, 6, 1.0f, edge);
    DrawRectangle(x, rowY, 3, 30, bar);
    DrawText(gearSlots[slot].label, x + 14, rowY + 8, 14, locked ? C_MUTED : C_TEXT);

    Rectangle select = {(float)(x + 556), (float)(rowY + 4), 74.0f, 22.0f};
    if (!it) {
        if (locked) {
            DrawText("requires Belt", x + 190, rowY + 9, 13, C_RED_L);
            return;
        }
        DrawText("- empty -", x + 190, rowY + 9, 13, C_MUTED);
        if (SmallBtn(select, "Select", C_PANEL3, C_MUTED)) OpenPicker(slot);
        return;
    }
    char name[GEAR_NAME_CAP];
    FitTextDots(name, sizeof name, it->name, -1, 356, 14);
    DrawText(name, x + 190, rowY + 8, 14, C_GOLD_L);
    if (locked) return;
    if (SmallBtn(select, "Swap", C_PANEL3, C_MUTED)) OpenPicker(slot);
    if (CloseBox(Rectangle{(float)(x + 640), (float)(rowY + 4), 22.0f, 22.0f}, &CLOSE_BOX_ROW))
        GearUnequip(slot);
}

void DrawGearBoard(int x, int y)
{
    DrawText("GEAR", x, y, 22, C_GOLD_L);
    if (SmallBtn(Rectangle{(float)(x + 344), (float)(y - 2), 108.0f, 26.0f}, TextFormat("You Own (%d)", OwnedCount()),
                 C_PANEL3, C_MUTED)) {
        gear_view = 1;
        invScroll.offset = 0.0f;
    }
    if (SmallBtn(Rectangle{(float)(x + 460), (float)(y - 2), 92.0f, 26.0f}, "Database", C_PANEL3, C_MUTED))
        GoToDatabase();
    if (SmallBtn(Rectangle{(float)(x + 560), (float)(y - 2), 112.0f, 26.0f}, "+ New Item", C_GOLD, GEAR_DARK_TEXT)) {
        ResetItemBuffers();
        gear_view = 2;
    }
    HDivider(x, y + 28, GEAR_PAGE_W);
    // One of the buttons above may have changed the page, and the rest of the board is then not
    // drawn.
    if (gear_view != 0) return;

    gearCat = ClampInt(gearCat, 0, GEAR_CAT_COUNT - 1);
    for (int i = 0; i < GEAR_CAT_COUNT; i++) {
        Rectangle tab = {(float)(x + 170 * i), (float)(y + 40), 162.0f, 30.0f};
        if (GearTabChip(tab, gearCatNames[i], i == gearCat, 14, y + 48)) {
            gearCat = i;
            loadScroll.offset = 0.0f;
        }
    }

    const int top = y + 82;
    const bool weapons = gearCat == 2;
    const int from = catSlotFrom[gearCat], to = catSlotTo[gearCat];
    // Must match what the loop below advances: Weapons take 8 rows of 36 plus two headers of 24,
    // 336 in all, and Armor takes 4 rows, 144.
    float content = (float)(SLOT_ROW_PITCH * (to - from) + (weapons ? 2 * SLOT_HEADER_H : 0));
    Rectangle view = {(float)x, (float)top, (float)GEAR_PAGE_W, (float)(GEAR_LIST_BOTTOM - top)};
    // Starts 2 pixels above the view and ends at the same bottom, which leaves room for the top
    // edge of the first row.
    Rectangle clip = {(float)x, (float)(y + 80), (float)GEAR_PAGE_W, (float)(GEAR_LIST_BOTTOM + 2 - top)};
    ScrollBeginClip(&loadScroll, view, clip, content, (float)SLOT_ROW_PITCH);
    int rowY = top - (int)loadScroll.offset;
    for (int slot = from; slot < to; slot++) {
        if (weapons && (slot == SLOT_MELEE_FROM || slot == SLOT_RANGED_FROM)) {
            if (rowY + SLOT_HEADER_H > top && rowY < GEAR_LIST_BOTTOM)
                DrawWeaponHeader(x, rowY, slot == SLOT_MELEE_FROM ? "MELEE" : "RANGED");
            // Advances even when the header is out of sight, or the rows below it would jump while
            // scrolling.
            rowY += SLOT_HEADER_H;
        }
        if (rowY + 30 > top && rowY < GEAR_LIST_BOTTOM) DrawSlotRow(x, rowY, slot, slot - from);
        rowY += SLOT_ROW_PITCH;
    }
    ScrollEnd();
}

// ---- You Own ----

void DrawGearOwned(int x, int y)
{
    DrawText("You Own", x, y, 22, C_GOLD_L);
    if (SmallBtn(Rectangle{(float)(x + 484), (float)(y - 2), 88.0f, 26.0f}, "< Back", C_PANEL3, C_MUTED)) {
        gear_view = 0;
        return;
    }
    if (SmallBtn(Rectangle{(float)(x + 580), (float)(y - 2), 92.0f, 26.0f}, "Database", C_PANEL3, C_MUTED)) {
        GoToDatabase();
        return;
    }
    HDivider(x, y + 28, GEAR_PAGE_W);

    // Also gives the content height below, so it must count the same items the loop shows.
    int owned = OwnedCount();
    if (owned == 0) {
        Panel(Rectangle{(float)x, (float)(y + 60), (float)GEAR_PAGE_W, 300.0f}, C_PANEL2, C_BORDER);
        const char* a = "You don't own any items.";
        const char* b = "Obtain items from the Database, then equip them into your gear slots.";
        GearCentredText(x, a, y + 160, 18, C_TEXT);
        GearCentredText(x, b, y + 190, 14, C_MUTED);
        return;
    }

    const int top = y + 42;
    Rectangle view = {(float)x, (float)top, (float)GEAR_PAGE_W, (float)(GEAR_LIST_BOTTOM - top)};
    Rectangle clip = {(float)x, (float)(y + 40), (float)GEAR_PAGE_W, (float)(GEAR_LIST_BOTTOM + 2 - top)};
    ScrollBeginClip(&invScroll, view, clip, (float)(OWN_ROW_PITCH * owned), (float)OWN_ROW_PITCH);
    int row = 0;
    for (int i = 0; i < GearItemCount(); i++) {
        const GearItem* it = GearItemAt(i);
        if (!it->owned) continue;
        // row counts owned items, not database indices, and rises before the visibility test, so a
        // hidden row keeps its place. If items 3, 10 and 12 are owned, they land 0, 54 and 108
        // below the start of the content.
        int rowY = top - (int)invScroll.offset + OWN_ROW_PITCH * row++;
        if (rowY + 48 <= top || rowY >= GEAR_LIST_BOTTOM) continue;
        int slot = GearSlotOf(i);
        Rectangle box = {(float)x, (float)rowY, (float)GEAR_PAGE_W, 48.0f};
        DrawRectangleRounded(box, 0.08f, 6, i % 2 == 0 ? C_PANEL2 : C_PANEL);
        DrawRectangleRoundedLinesEx(box, 0.08f, 6, 1.0f, slot >= 0 ? C_GOLD : C_BORDER);
        const char* typeName = gearTypeNames[it->type];
        char equippedIn[GEAR_NAME_CAP];
        snprintf(equippedIn, sizeof equippedIn, "EQUIPPED: %s", slot >= 0 ? gearSlots[slot].label : "");
        int typeW = MeasureText(typeName, 12);
        // Name, then the badges, all ending before "Drop".
        int badges = 12 + typeW + 16 + (slot >= 0 ? 26 - 16 + MeasureText(equippedIn, 12) + 16 : 0);
        char name[GEAR_NAME_CAP];
        // The name gets what the badges leave of the 576 pixels between x + 14 and 8 before the
        // Drop button. A type text 40 wide leaves 576 - 68 = 508; an equipped text 100 wide brings
        // that down to 382.
        FitTextDots(name, sizeof name, it->name, -1, 598 - 8 - 14 - badges, 16);
        DrawText(name, x + 14, rowY + 7, 16, slot >= 0 ? C_GOLD_L : C_TEXT);
        int bx = x + 14 + MeasureText(name, 16) + 12;
        Badge(bx, rowY + 5, typeName, C_PANEL3, C_BLUE_L);
        if (slot >= 0) Badge(bx + typeW + 26, rowY + 5, equippedIn, C_GOLD_D, C_GOLD_L);
        GearDrawSummary(it->modVal, it->modPct, x + 14, rowY + 29, 13, 576);
        if (SmallBtn(Rectangle{(float)(x + 598), (float)(rowY + 13), 60.0f, 24.0f}, "Drop", C_PANEL3, C_MUTED)) {
            GearDrop(i);
            break;  // the list changed under us
        }
    }
    // Reached after the break as well, which is why the loop is not left with a return.
    ScrollEnd();
}

// ---- Create Item ----

static void TypeChipDraw(Rectangle r, const char* label, bool selected, bool* clicked)
{
    bool hovered = UiHover(r);
    Color fill = selected ? C_GOLD_D : (hovered ? C_PANEL2 : C_PANEL);
    DrawRectangleRounded(r, 0.3f, 8, fill);
    DrawRectangleRoundedLinesEx(r, 0.3f, 8, 1.0f, selected ? C_GOLD : C_BORDER);
    // A label 152 wide leaves 5 pixels on each side of a 162 wide chip; anything wider is drawn at
    // size 10.
    int size = MeasureText(label, 12) > 152 ? 10 : 12;
    int w = MeasureText(label, size);
    DrawText(label, (int)(r.x + (r.width - (float)w) / 2.0f), (int)r.y + (size == 12 ? 6 : 7), size,
             selected ? C_GOLD_L : C_MUTED);
    *clicked = UiClicked(r);
}

// The name, type and modifiers live in file-level variables, so they last from frame to frame
// until ResetItemBuffers clears them.
void DrawGearCreate(int x, int y)
{
    if (GearFormHead(x, y, "Create Item")) {
        gear_view = 0;
        return;
    }
    GearNameBox(x, y + 40, "ITEM NAME", &tbItemName, "e.g.  Emberforged Helm,  Ring of Vigor ...");

    DrawText("SLOT TYPE", x, y + 102, 12, C_MUTED);
    newItemCat = ClampInt(newItemCat, 0, GEAR_CAT_COUNT - 1);
    for (int i = 0; i < GEAR_CAT_COUNT; i++) {
        Rectangle chip = {(float)(x + 170 * i), (float)(y + 118), 162.0f, 26.0f};
        // A click on the current category is ignored, so the type already chosen in it is kept.
        if (GearTabChip(chip, gearCatNames[i], i == newItemCat, 13, y + 125) && i != newItemCat) {
            newItemCat = i;
            newItemType = catTypeFrom[i];
        }
    }
    // Keeps the type inside its category whoever set the two; for Accessories that means 4 to 10.
    if (newItemType < catTypeFrom[newItemCat] || newItemType >= catTypeTo[newItemCat])
        newItemType = catTypeFrom[newItemCat];

    int col = 0, row = 0;
    for (int t = catTypeFrom[newItemCat]; t < catTypeTo[newItemCat]; t++) {
        // Four chips to a line, and the bow starts a new one. For Weapons, types 11 to 14 fill the
        // first line, 15 stands alone on the second, and 16 and 17 share the third. The col > 0
        // test avoids an empty line when the bow would start one anyway.
        if (col == 4 || (t == TYPE_BOW && col > 0)) {
            col = 0;
            row++;
        }
        Rectangle chip = {(float)(x + 170 * col), (float)(y + 150 + 30 * row), 162.0f, 24.0f};
        bool clicked = false;
        TypeChipDraw(chip, gearTypeNames[t], t == newItemType, &clicked);
        if (clicked) newItemType = t;
        col++;
    }
    // First free height under the chips: y + 180 for Armor, y + 210 for Accessories and Tools, y +
    // 240 for Weapons.
    const int u = y + 150 + 30 * (row + 1);

    DrawText("STAT MODIFIERS", x, u + 6, 12, C_MUTED);
    DrawText("+/- to modify (SHIFT x10, CTRL x100). ABS adds directly, % applies to the base stat. Negative = debuff.",
             x, u + 22, 12, C_MUTED);
    // The height shrinks as u grows, so the editor ends at 516, 10 above the buttons at 526.
    ModEditorRows(x, u + 40, 476 - u, newVals, newPcts, &createScrollG);

    if (Btn(Rectangle{(float)x, 526.0f, 220.0f, 36.0f}, "Create Item", C_GOLD, GEAR_DARK_TEXT)) {
        // On false, as with an empty name or a full database, the form keeps what was entered.
        if (GearCreate(tbItemName.text, newItemType, newVals, newPcts)) {
            ResetItemBuffers();
            GoToDatabase();
        }
    }
    if (Btn(Rectangle{(float)(x + 236), 526.0f, 140.0f, 36.0f}, "Clear", C_PANEL3, C_TEXT)) ResetItemBuffers();
}

// ---- Equip picker ----

int PickerCandidates(int slot, int* out, int cap)
{
    // Collects owned items of the slot's type. One worn in another slot is left out, while the one
    // in this slot stays in. With a single ring owned and worn in slot 7, slot 8 gets no
    // candidates.
    if (slot < 0 || slot >= GEAR_SLOT_COUNT) return 0;
    int n = 0;
    for (int i = 0; i < GearItemCount() && n < cap; i++) {
        const GearItem* it = GearItemAt(i);
        if (!it->owned || it->type != gearSlots[slot].type) continue;
        bool elsewhere = false;
        for (int s = 0; s < GEAR_SLOT_COUNT; s++)
            if (s != slot && GearEquippedAt(s) == i) elsewhere = true;
        if (!elsewhere) out[n++] = i;
    }
    return n;
}

// pickSlot must be a valid slot, as it indexes gearSlots at once.
void DrawEquipPicker(void)
{
    if (!pickModal.open) ModalOpen(&pickModal);
    const int slot = pickSlot;
    const GearSlotDef& def = gearSlots[slot];
    if (!ModalBegin(&pickModal, &GEAR_PICKER_MODAL, Rectangle{170, 70, 560, 460}, TextFormat("Equip  -  %s", def.label),
                    GetFrameTime()))
        return;

    // As large as the whole database, so the cap cuts nothing off.
    int cand[GEAR_ITEM_CAP];
    int n = PickerCandidates(slot, cand, GEAR_ITEM_CAP);
    const int current = GearEquippedAt(slot);
    bool done = false;
    if (n == 0) {
        DrawText(TextFormat("You don't own an unequipped '%s'.", gearTypeNames[def.type]), 194, 158, 14, C_MUTED);
        DrawText("Obtain one from the Database on the Gear tab first.", 194, 182, 13, C_MUTED);
    } else {
        Rectangle view = {170, 128, 560, 344};
        ScrollBegin(&pickScroll, view, (float)(PICK_ROW_PITCH * n), (float)PICK_ROW_PITCH);
        for (int j = 0; j < n && !done; j++) {
            int rowY = 134 - (int)pickScroll.offset + PICK_ROW_PITCH * j;
            // The box runs from rowY - 6 to rowY + 38 and the view from 128 to 472. A row at 83
            // would end at 121 and one at 479 would start at 473, both out of sight.
            if (rowY < 84 || rowY > 478) continue;
            const GearItem* it = GearItemAt(cand[j]);
            bool isCurrent = cand[j] == current;
            Rectangle box = {188, (float)(rowY - 6), 524, 44};
            bool hovered = UiHover(box);
            Color fill = hovered ? C_PANEL3 : (j % 2 == 0 ? C_PANEL2 : C_PANEL);
            Color edge = isCurrent ? C_GOLD : (hovered ? Q_BORDER2 : C_BORDER);
            DrawRectangleRounded(box, 0.08f, 6, fill);
            DrawRectangleRoundedLinesEx(box, 0.08f, 6, 1.0f, edge);
            char name[GEAR_NAME_CAP];
            FitText(name, sizeof name, it->name, -1, 400, 15);
            DrawText(name, 202, rowY, 15, isCurrent ? C_GOLD_L : C_TEXT);
            if (isCurrent) Badge(202 + MeasureText(name, 15) + 12, rowY - 2, "EQUIPPED", C_GOLD_D, C_GOLD_L);
            GearDrawSummary(it->modVal, it->modPct, 202, rowY + 20, 12, 500);
            if (UiClicked(box) && !isCurrent) {
                GearEquip(cand[j], slot);
                // Stops the loop, since cand was built before the slots changed.
                done = true;
            }
        }
        ScrollEnd();
    }
    bool unequip = current >= 0 && Btn(Rectangle{194, 484, 160, 36}, "Unequip", C_RED, C_TEXT);
    bool close = Btn(Rectangle{546, 484, 160, 36}, "Close", C_PANEL3, C_TEXT);
    // A row picked in the same frame wins, as Unequip would empty the slot just filled.
    if (!done && unequip) GearUnequip(slot);
    done = done || unequip || close;
    ModalEnd();
    // Closes only after ModalEnd, so the frame begun with ModalBegin is finished first.
    if (done) ClosePicker();
}
