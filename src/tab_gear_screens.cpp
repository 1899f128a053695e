// Gear and Enhancements tabs: view state, the entry points the shell calls, and
// the looks the screens share.
#include <string.h>
#include "tab_gear_ui.h"

// Picks what the Gear and Enhancements tabs draw and what Escape undoes, from state shared with
// the other screens. gear_view selects the screen (1 owned, 2 create, 3 database, anything else
// the board), while pickSlot and dbFilterOpen say which modal lies over it. The chip and form-head
// helpers test for a click in the same call that draws them, so callers act on the returned value.
int gear_view = 0;
int enh_view = 0;


// veil, corners, fill, border, strip, title, no divider; the filter dialog has its close box.
const ModalStyle GEAR_PICKER_MODAL = {
    Q_OVERLAY, 0.06f, 8, Color{15, 11, 32, 255}, Q_BORDER2, 1.5f, 46.0f, Color{25, 18, 50, 255},
    18, 13, 18, Q_GPALE, 0, 0, Rectangle{0, 0, 0, 0}, nullptr, 0.0f, 0.06f, 6};
const ModalStyle GEAR_FILTER_MODAL = {
    Q_OVERLAY, 0.06f, 8, Color{15, 11, 32, 255}, Q_BORDER2, 1.5f, 40.0f, Color{25, 18, 50, 255},
    16, 11, 18, Q_GPALE, 0, 0, Rectangle{346, 9, 24, 22}, &CLOSE_BOX_ROW, 0.0f, 0.06f, 6};

bool GearTabChip(Rectangle r, const char* label, bool selected, int labelSize, int labelY)
{
    bool hovered = UiHover(r);
    Color fill = selected ? C_PANEL3 : (hovered ? C_PANEL2 : C_PANEL);
    DrawRectangleRounded(r, 0.25f, 8, fill);
    DrawRectangleRoundedLinesEx(r, 0.25f, 8, 1.0f, selected ? C_GOLD : C_BORDER);
    // The label is centred in the chip: one 40 px wide in a chip 100 px wide at x = 20 starts at
    // 50.
    int w = MeasureText(label, labelSize);
    DrawText(label, (int)(r.x + (r.width - (float)w) / 2.0f), labelY, labelSize, selected ? C_GOLD_L : C_MUTED);
    return UiClicked(r);
}

void GearCentredText(int x, const char* text, int y, int size, Color color)
{
    DrawText(text, x + (GEAR_PAGE_W - MeasureText(text, size)) / 2, y, size, color);
}

void GearDrawSummary(const int* values, const bool* percent, int x, int y, int size, int maxWidth)
{
    char summary[MODS_SUMMARY_CAP], shown[MODS_SUMMARY_CAP];
    ModsSummary(values, percent, summary);
    FitText(shown, sizeof shown, summary, -1, maxWidth, size);
    // Whole entries only: a value cut from "+100" would read "+10".
    size_t n = strlen(shown);
    // Taking shown as a prefix of summary, summary[n] is the first character left out. Neither the
    // end nor a space there means an entry was split, so the text is cut back to the last
    // three-space separator.
    if (summary[n] != '\0' && summary[n] != ' ') {
        char* sep = nullptr;
        for (char* p = strstr(shown, "   "); p; p = strstr(p + 1, "   ")) sep = p;
        if (sep) *sep = '\0';
    }
    TextTrimEnd(shown);
    DrawText(shown, x, y, size, C_MUTED);
}

bool GearModalOpen(void) { return pickSlot >= 0 || dbFilterOpen; }

void DrawGearModals(void)
{
    if (dbFilterOpen) DrawDbFilterModal();
    else if (pickSlot >= 0 && pickSlot < GEAR_SLOT_COUNT) DrawEquipPicker();
}

// One level per press, the innermost first.
void GearHandleEscape(void)
{
    // Tested in the same order as DrawGearModals, so Escape closes the dialog that is drawn.
    if (dbFilterOpen) CloseDbFilter();
    else if (pickSlot >= 0) ClosePicker();
    else if (dbSearchFocus) dbSearchFocus = false;
    else if (gear_view == 2 && tbItemName.active) tbItemName.active = false;
    else gear_view = 0;
}

void EnhHandleEscape(void)
{
    // A first press only leaves the title box; the next one goes back to view 0.
    if (enh_view == 1 && tbEnhTitle.active) tbEnhTitle.active = false;
    else enh_view = 0;
}

void DrawTabGear(int x, int y)
{
    switch (gear_view) {
    case 1: DrawGearOwned(x, y); break;
    case 2: DrawGearCreate(x, y); break;
    case 3: DrawGearDatabase(x, y); break;
    default: DrawGearBoard(x, y); break;
    }
}

bool GearFormHead(int x, int y, const char* title)
{
    DrawText(title, x, y, 22, C_GOLD_L);
    // Nothing here touches gear_view or enh_view: a caller that gets true has to change the view
    // itself.
    if (SmallBtn(Rectangle{(float)(x + 580), (float)(y - 2), 88.0f, 26.0f}, "< Back", C_PANEL3, C_MUTED)) return true;
    HDivider(x, y + 28, GEAR_PAGE_W);
    return false;
}

void GearNameBox(int x, int captionY, const char* caption, TextBox* box, const char* placeholder)
{
    DrawText(caption, x, captionY, 12, C_MUTED);
    Rectangle r = {(float)x, (float)(captionY + 16), (float)GEAR_PAGE_W, 36.0f};
    TBoxTickFiltered(box, r, TEXT_BYTES, GEAR_NAME_CAP);
    TBoxDraw(box, r, placeholder);
}
