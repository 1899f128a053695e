// The quest builder's overlays: four pickers (one of them in two modes) and
// the region dialog, all drawn over the builder modal on the kit's modal frame
// and name grid.
#include <stdio.h>
#include <string.h>
#include "raylib.h"
#include "common.h"
#include "world.h"
#include "quest_gen.h"
#include "quest_widgets.h"
#include "quest_builder.h"
#include "quest_builder_modal.h"
#include "quest_builder_pickers.h"

// Runs the builder's overlays in immediate mode: the draw functions rebuild their picture and
// lists each frame and then carry out at most one action. A draw function opens the modal frame,
// draws fields and buttons while noting clicks, gathers the entries that match the search, shows
// them in the grid, and closes the frame before it acts. Open flags, typed texts, filters and
// scroll offsets live in the shared qb_ globals. The match list, candidate list and target list
// are scratch data for the picker being drawn, so an index picked from them holds for that frame
// alone.
constexpr int GRID_ROW = 28;
constexpr int GRID_LIST_X = 126;
// A region row is 26 pixels high, which leaves an 8 pixel gap to the next one.
constexpr int REGION_ROW = 34;
constexpr float REGION_BOX_H = 252.0f;

static const Color FIELD_FILL = {7, 5, 14, 255};
static const Color GOLD_BASE = {60, 45, 10, 255};

static const ModalStyle overlayStyle = {
    Color{0, 0, 0, 150}, 0.05f, 8, Color{14, 11, 30, 255}, C_GOLD, 1.5f,   // veil, panel, border
    42.0f, Color{22, 17, 48, 255}, 16, 11, 17, Q_GPALE, 0, 0,              // strip, title, no divider
    Rectangle{0, 0, 30, 30}, &CLOSE_BOX_PICKER, 0.0f, 0.0f, 0,  // close box (x from the panel's width); a square band
};

static const NameGridStyle gridStyle = {
    GRID_LIST_X, 216, 3, GRID_ROW, 208.0f, 22.0f,
    0.0f, 0.0f,                                      // visibility band per overlay
    0.15f, 6,
    C_PANEL2, C_PANEL2, C_PANEL3, C_BORDER, GOLD_BASE, C_GOLD, C_TEXT, C_GOLD_L,
    8, 6, 13, 39, 196,
};

// Matching entries of the open grid (only one grid is open at a time).
static int matchIndex[GEN_LIST_MAX];
static int matchCount;
// Refilled on each frame a giver or location picker is drawn, before the callbacks below read it.
static QBCandidateList pickCandidates;               // givers or locations of the open picker
// Set in DrawTargetPicker before the grid runs, because TargetName follows it without a null
// check.
static const GenList* targetList;                    // the current type's list this frame

// ---- Shared pieces --------------------------------------------------------------------

QBOverlaysAtStart QBOverlaysNow(void)
{
    // Copied by value, so a flag that changes later in the frame leaves the snapshot as it was. An
    // overlay opened by a click is then drawn with acts false, and the same click cannot also
    // press something inside it.
    return QBOverlaysAtStart{qb_targetPickerOpen, qb_titlePickerOpen, qb_factionPickerOpen,
                             qb_giverPickerOpen, qb_locPickerOpen, qb_regionCreateOpen};
}

static void Field(Rectangle r, const char* text, const char* placeholder, bool* focus, int textDy, bool search)
{
    if (FocusFieldClicked(r, focus, search)) {
        // Clearing comes first because it drops the focus of this field too; the line after it
        // gives the focus back to this one alone.
        QBClearFocus();
        *focus = true;
    }
    DrawRectangleRec(r, FIELD_FILL);
    DrawRectangleLinesEx(r, 1.5f, *focus ? C_GOLD : C_BORDER);
    int x = (int)r.x + 8, y = (int)r.y + textDy;
    // An empty field shows its placeholder even while it has the focus; just the outline then
    // tells the two states apart.
    if (!text[0]) {
        DrawText(placeholder, x, y, 14, C_MUTED);
        return;
    }
    char shown[QUEST_CUSTOM_CAP];
    // The 16 pixels are the 8 pixel margin on both sides, so a field 648 wide fits its text into
    // 632.
    FitText(shown, sizeof shown, text, -1, (int)r.width - 16, 14);   // its start stays visible
    DrawText(shown, x, y, 14, C_TEXT);
}

void QBTextField(Rectangle r, const char* text, const char* placeholder, bool* focus, int textDy)
{
    Field(r, text, placeholder, focus, textDy, false);
}

void QBSearchField(Rectangle r, const char* text, const char* placeholder, bool* focus, int textDy)
{
    Field(r, text, placeholder, focus, textDy, true);
}

// Frame, veil, header band, title and close cross; the overlay's own lock keeps
// it from acting in the frame it opened. Needs ModalEnd.
static bool OverlayBegin(Rectangle panel, const char* title, bool acts, unsigned char veil)
{
    // Works on a copy, since the veil and the close box differ between overlays. The box is 30
    // wide and ends 8 pixels before the panel's right edge: a 680 wide panel puts it at 642, a 620
    // wide one at 582.
    ModalStyle style = overlayStyle;
    style.veil.a = veil;
    style.closeBox.x = panel.width - 38;
    style.closeBox.y = 6;
    Modal frame = {true, !acts, 1.0f};
    bool closeClicked = false;
    ModalBegin(&frame, &style, panel, title, 0.0f, &closeClicked);
    // The click is handed back rather than acted on, as the caller still has to draw its content
    // and call ModalEnd.
    return closeClicked;
}

static bool AddButton(Rectangle r)
{
    QButton(r, "Add", Q_OK_BASE, C_GREEN_L, UiHover(r));
    return UiClicked(r);
}

static void ListLine(int y) { DrawLine(GRID_LIST_X, y, 774, y, C_BORDER); }

typedef const char* (*EntryName)(int index);
typedef bool (*EntrySelected)(int index);

// Carries the picker's two callbacks through the grid's untyped context pointer.
struct GridCtx {
    EntryName name;
    EntrySelected selected;
};

// The grid counts cells among the matches, while the callbacks expect an index into the full list.
// With matches 2, 5 and 9, cell 1 asks for the name of entry 5.
static const char* GridName(int k, const void* ctx) { return ((const GridCtx*)ctx)->name(matchIndex[k]); }
static bool GridSelected(int k, const void* ctx) { return ((const GridCtx*)ctx)->selected(matchIndex[k]); }

// Entries whose name (or second text) contains the search, ignoring case; all of
// them for an empty search.
static void CollectMatches(int total, EntryName name, EntryName also, const char* search)
{
    // The list is rebuilt from nothing on each call, so a changed search or a grown list shows at
    // once. Matches past GEN_LIST_MAX are left out.
    matchCount = 0;
    for (int i = 0; i < total && matchCount < GEN_LIST_MAX; i++) {
        // An empty search accepts the entry before any name is fetched. The second text is
        // optional, so its callback is tested for null first.
        bool hit = !search[0] || ContainsCI(name(i), search) || (also && ContainsCI(also(i), search));
        if (hit) matchIndex[matchCount++] = i;
    }
}

struct GridPlace {
    Rectangle clip;
    // Ends level with the clip but starts at the first row. In the target picker the clip runs
    // from 223 to 518 and the rows begin at 226, which gives 292.
    float areaHeight;                                // the wheel's area and the scroll limit's
    int firstRowY;
    float visTop, visBottom;                         // a cell is drawn while its top lies here
};

// The matching entries as a scrolled grid; the clicked entry's index, or -1.
static int PickerGrid(float* scroll, const GridPlace& place, int total, EntryName name, EntrySelected selected,
                      const char* emptyText)
{
    // Copied because the visibility band depends on where the picker has its grid; the rest of the
    // style is shared.
    NameGridStyle style = gridStyle;
    style.visTop = place.visTop;
    style.visBottom = place.visBottom;
    Rectangle area = {place.clip.x, place.clip.y, place.clip.width, place.areaHeight};
    GridCtx ctx = {name, selected};
    // The scroll state is built anew from the stored offset and written back after the grid has
    // run, so the picker's global is what keeps it between frames.
    ScrollArea s = {*scroll};
    int k = NameGrid(&s, area, place.clip, place.firstRowY, &style, matchCount, GridName, GridSelected, &ctx);
    *scroll = s.offset;
    // The total tells an empty list from a search that found nothing; the match count is zero in
    // both cases.
    if (matchCount == 0)
        DrawText(total == 0 ? emptyText : "No matches.", GRID_LIST_X, place.firstRowY + 10, 14, C_MUTED);
    // Turns the clicked cell back into an index of the full list. A result outside the matches
    // becomes -1, so callers need to test just for a negative value.
    return k >= 0 && k < matchCount ? matchIndex[k] : -1;
}

// The entry as the list file or the registry gives it back: trimmed, 47 characters.
static void CleanEntry(char out[QB_PICK_TEXT_CAP], const char* text)
{
    // Cut before trimming: a cut that falls right after a space would otherwise leave that space
    // at the end of the name.
    safe_strncpy(out, text, QB_PICK_TEXT_CAP);
    TextTrim(out);
}

// A name that reads back as it was written: no leading "#", no control
// characters, and (for locations and regions) no comma.
static bool Storable(const char* name, bool noComma)
{
    // An empty name is refused here as well, though the callers test for it earlier to show a more
    // exact message.
    if (!name[0] || name[0] == '#') return false;
    for (const char* p = name; *p; p++) {
        // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 letters, would be
        // negative there and be refused as control characters.
        if ((unsigned char)*p < 0x20) return false;
        if (noComma && *p == ',') return false;
    }
    return true;
}

static void Toast(const char* text) { ShowNotif(text); }

// ---- Openers ------------------------------------------------------------------------------

static void OpenOnly(bool* flag)
{
    // The flag is raised last, since closing the overlays lowers it along with the others.
    QBCloseOverlays();
    QBClearFocus();
    *flag = true;
}

void QBToggleTargetPicker(void)
{
    // Read before the overlays are closed; afterwards the flag would be down and the toggle could
    // not close an open picker.
    bool open = !qb_targetPickerOpen;
    QBCloseOverlays();
    QBClearFocus();
    qb_targetSearch[0] = '\0';
    qb_targetPickerScroll = 0.0f;
    qb_targetPickerOpen = open;
}

void QBOpenTitlePicker(void) { OpenOnly(&qb_titlePickerOpen); }
void QBOpenFactionPicker(void) { OpenOnly(&qb_factionPickerOpen); }
void QBOpenGiverPicker(void) { OpenOnly(&qb_giverPickerOpen); }
void QBOpenLocPicker(void) { OpenOnly(&qb_locPickerOpen); }

void QBOpenRegionDialog(void)
{
    // Has to run before the fields are set up, because it clears every focus and the last line
    // here gives it to the name field.
    OpenOnly(&qb_regionCreateOpen);
    qb_newRegionName[0] = '\0';
    qb_newRegionLoc[0] = '\0';
    memset(qb_newRegionLocations, 0, sizeof qb_newRegionLocations);
    qb_newRegionLocationCount = 0;
    qb_newRegionScroll = 0.0f;
    qb_newRegionNameFocus = true;
}

// The region dialog always hands back to a fresh location picker.
static void ReturnToLocPicker(void)
{
    OpenOnly(&qb_locPickerOpen);
    // An old search could hide the locations of a region that was just created, so the picker
    // starts without one.
    qb_pickSearch[0] = '\0';
    qb_pickNew[0] = '\0';
    qb_pickScroll = 0.0f;
}

// ---- Target picker ------------------------------------------------------------------------

static const char* TargetName(int i) { return targetList->entries[i]; }
// Compares positions in the full list, so the mark stays on the same entry while a search narrows
// the grid.
static bool TargetSelected(int i) { return i == qb_targetIdx; }

void QBAddTarget(void)
{
    // The typed text stays as it is when an addition is refused, so it can be corrected; it is
    // emptied after a success.
    char name[QB_PICK_TEXT_CAP];
    CleanEntry(name, qb_newTargetName);
    if (!name[0]) {
        Toast("Enter a name first.");
        return;
    }
    const QuestTypeDef* t = QBCurrentType();
    bool isPlace = t && t->pool == GEN_LOCATIONS;
    // The tests run from left to right, so PoolAppend is reached just with a known quest type and
    // a storable name. The comma is forbidden for the locations list and allowed in other pools.
    if (!t || !Storable(name, isPlace) || !PoolAppend(t->pool, name)) {
        Toast("Could not add that entry.");
        return;
    }
    // Looked up in the list as re-read (for "Defend" the rebuilt combined list),
    // so the index and the target name the entry just added.
    const GenList* list = PoolList(t->pool);
    for (int i = 0; list && i < list->count; i++) {
        // Ignores case, so typing "goblin" selects an entry the list spells "Goblin". The first
        // hit wins.
        if (EqualsCI(list->entries[i], name)) {
            QBSelectTarget(i);
            break;
        }
    }
    qb_newTargetName[0] = '\0';
    qb_newTargetFocus = false;
    Toast("Added to the list.");
}

static void DrawTargetPicker(bool acts)
{
    const Rectangle panel = {110, 70, 680, 460};
    bool close = OverlayBegin(panel, "Choose Target", acts, 150);
    QBSearchField(Rectangle{126, 124, 648, 30}, qb_targetSearch, "Search...", &qb_targetSearchFocus, 7);
    QBTextField(Rectangle{126, 166, 564, 30}, qb_newTargetName, "New entry...", &qb_newTargetFocus, 7);
    bool add = AddButton(Rectangle{698, 166, 76, 30});
    ListLine(206);

    const QuestTypeDef* t = QBCurrentType();
    const GenList* list = t ? PoolList(t->pool) : nullptr;
    // Stands in when there is no current type or no list, so the callbacks and the count below
    // have something valid to read.
    static const GenList noEntries = {};
    targetList = list ? list : &noEntries;
    CollectMatches(targetList->count, TargetName, nullptr, qb_targetSearch);
    // A cell is drawn while its top lies between 198 and 518. The upper bound is one row of 28
    // above the first row at 226, so a row scrolled to 210 is still drawn and the clip cuts off
    // what is above 223.
    GridPlace place = {Rectangle{110, 223, 680, 295}, 292, 226, 198, 518};
    int picked = PickerGrid(&qb_targetPickerScroll, place, targetList->count, TargetName, TargetSelected,
                            "No entries yet - add one above.");
    ModalEnd();

    // Acting waits until the frame is closed because adding re-reads the list that targetList
    // points into. Adding leaves the picker open, while picking an entry closes it.
    if (close) {
        QBCloseOverlays();
    } else if (add) {
        QBAddTarget();
    } else if (picked >= 0) {
        QBSelectTarget(picked);
        QBCloseOverlays();
    }
}

// ---- Title picker ----------------------------------------------------------------------------

static const char* TitleName(int i) { return WorldTitlePoolEntry(qb_titleFilter, i); }
// Compares the text and not an index, so the current title is marked in whichever pool contains
// it.
static bool TitleSelected(int i) { return EqualsCI(WorldTitlePoolEntry(qb_titleFilter, i), qb_titleName); }

static void DrawTitlePicker(bool acts)
{
    const Rectangle panel = {110, 75, 680, 450};
    bool close = OverlayBegin(panel, "Choose Quest Giver Title", acts, 150);
    int pools = WorldTitlePoolCount();
    // The filter outlives the frame, so it is brought into range before it is used to ask for a
    // pool's name or entries.
    if (qb_titleFilter < 0 || qb_titleFilter >= pools) qb_titleFilter = 0;

    DrawText("TITLE POOL", 126, 136, 11, Q_TDIM);
    bool prev = SmallBtn(Rectangle{206, 129, 26, 28}, "<", C_PANEL3, C_TEXT);
    bool next = SmallBtn(Rectangle{450, 129, 26, 28}, ">", C_PANEL3, C_TEXT);
    const char* poolName = WorldTitlePoolName(qb_titleFilter);
    int w = MeasureText(poolName, 13);
    // Centres the name in the 208 pixels between the arrows: one 100 pixels wide starts at 236 +
    // 54 = 290.
    DrawText(poolName, 236 + (208 - w) / 2, 137, 13, qb_titleFilter == TITLES_ALL ? C_MUTED : C_GOLD_L);
    Rectangle none = {678, 129, 96, 28};
    QButton(none, "No title", C_PANEL3, C_MUTED, UiHover(none));
    bool noTitle = UiClicked(none);
    QBSearchField(Rectangle{126, 169, 648, 30}, qb_titleSearch, "Search titles...", &qb_titleSearchFocus, 7);
    ListLine(211);

    int total = WorldTitlePoolEntryCount(qb_titleFilter);
    CollectMatches(total, TitleName, nullptr, qb_titleSearch);
    GridPlace place = {Rectangle{110, 224, 680, 289}, 286, 227, 199, 513};
    int picked = PickerGrid(&qb_titlePickerScroll, place, total, TitleName, TitleSelected, "This title pool is empty.");
    ModalEnd();

    if (close) {
        QBCloseOverlays();
    } else if (prev || next) {
        // Stepping back adds pools - 1 instead of subtracting 1, which keeps the value from going
        // negative. With 5 pools, pool 0 goes to (0 + 4) % 5 = 4. It happens after the grid,
        // because the title callbacks read the same filter as the count.
        qb_titleFilter = (qb_titleFilter + (next ? 1 : pools - 1)) % pools;
        // The offset belonged to the previous pool, which may have had more rows.
        qb_titlePickerScroll = 0.0f;
    } else if (noTitle) {
        qb_titleName[0] = '\0';
        qb_titleIdx = -1;
        QBCloseOverlays();
    } else if (picked >= 0) {
        // Copied to a local buffer, so the title no longer depends on the pool's pointer while the
        // selection is cleared and set again.
        char title[QUEST_FIELD_CAP];
        safe_strncpy(title, TitleName(picked), sizeof title);
        qb_titleName[0] = '\0';
        qb_titleIdx = -1;
        // An empty entry leaves the selection cleared, the same outcome as "No title".
        if (title[0]) QBSetTitle(title);
        QBCloseOverlays();
    }
}

// ---- Faction picker ----------------------------------------------------------------------------

static const char* FactionName(int i) { return WorldFactionName(i); }
static bool FactionSelected(int i) { return i == qb_factionIdx; }

void QBAddFaction(void)
{
    char name[QB_PICK_TEXT_CAP];
    CleanEntry(name, qb_newFactionName);
    if (!name[0]) {
        Toast("Enter a faction name first.");
        return;
    }
    // Taken before the addition: the returned index alone does not tell a new faction from one
    // that already existed, but a grown count does.
    int before = WorldFactionCount();
    int index = Storable(name, false) ? WorldAddFaction(name) : -1;
    if (index < 0) {
        Toast("Could not add that faction.");
        return;
    }
    qb_factionIdx = index;
    qb_newFactionName[0] = '\0';
    // With the old search still in place the faction just selected might not appear in the grid.
    qb_factionSearch[0] = '\0';
    QBClearFocus();
    qb_factionPickerScroll = 0.0f;
    Toast(WorldFactionCount() > before ? "Faction added and selected." : "Existing faction selected.");
}

static void DrawFactionPicker(bool acts)
{
    const Rectangle panel = {110, 75, 680, 450};
    bool close = OverlayBegin(panel, "Choose Faction", acts, 150);
    Rectangle none = {126, 129, 112, 28};
    // Any negative index means no faction, and the button is then drawn in gold like a selected
    // entry.
    bool noneSet = qb_factionIdx < 0;
    QButton(none, "None", noneSet ? GOLD_BASE : C_PANEL3, noneSet ? C_GOLD_L : C_MUTED, UiHover(none));
    bool setNone = UiClicked(none);
    QBSearchField(Rectangle{126, 169, 648, 30}, qb_factionSearch, "Search factions...", &qb_factionSearchFocus, 7);
    QBTextField(Rectangle{126, 211, 564, 30}, qb_newFactionName, "New faction...", &qb_newFactionFocus, 7);
    bool add = AddButton(Rectangle{698, 211, 76, 30});
    ListLine(251);

    int total = WorldFactionCount();
    CollectMatches(total, FactionName, nullptr, qb_factionSearch);
    GridPlace place = {Rectangle{110, 264, 680, 249}, 246, 267, 239, 513};
    int picked = PickerGrid(&qb_factionPickerScroll, place, total, FactionName, FactionSelected,
                            "No factions available.");
    ModalEnd();

    // The branches exclude each other, so one frame makes one change. "None" and a picked entry
    // close the picker; adding keeps it open with the faction marked.
    if (close) {
        QBCloseOverlays();
    } else if (setNone) {
        qb_factionIdx = -1;
        QBCloseOverlays();
    } else if (add) {
        QBAddFaction();
    } else if (picked >= 0) {
        qb_factionIdx = picked;
        QBCloseOverlays();
    }
}

// ---- Giver and location picker ----------------------------------------------------------------

static const char* CandidateName(int i) { return pickCandidates.items[i].name; }
// Serves as the second search text of the location picker: typing a region's name lists its
// locations, and "glob" finds those without a region.
static const char* CandidateRegion(int i)
{
    int r = pickCandidates.items[i].region;
    return r >= 0 ? WorldRegionName(r) : "Global";
}
static bool GiverSelected(int i) { return EqualsCI(pickCandidates.items[i].name, qb_giverName); }
static bool LocationSelected(int i)
{
    // Both parts have to match, since two regions may have a location of the same name.
    return pickCandidates.items[i].region == qb_locRegion && EqualsCI(pickCandidates.items[i].name, qb_locName);
}

// The spelling the list holds for name (its file is de-duplicated ignoring case).
void QBAddGiver(void)
{
    char name[QB_PICK_TEXT_CAP];
    CleanEntry(name, qb_pickNew);
    if (!name[0]) {
        Toast("Enter a name first.");
        return;
    }
    // Filled in by PoolAppend when it has a spelling to report. Taking that one keeps the quest's
    // giver equal to the list entry; the typed name is the fallback.
    const char* stored = nullptr;
    if (!Storable(name, false) || !PoolAppend(GEN_NPC_NAMES, name, &stored)) {
        Toast("Could not add that NPC.");
        return;
    }
    safe_strncpy(qb_giverName, stored ? stored : name, sizeof qb_giverName);
    qb_pickNew[0] = '\0';
    Toast("NPC added.");
}

void QBAddLocation(void)
{
    char name[QB_PICK_TEXT_CAP];
    CleanEntry(name, qb_pickNew);
    if (!name[0]) {
        Toast("Enter a name first.");
        return;
    }
    // "All Regions" (-1) and "Global only" (-2) both lead to -1, so under either filter a new
    // location becomes a global one.
    int region = qb_locFilter >= 0 ? qb_locFilter : -1;
    const char* stored = nullptr;
    // A location with a region goes to the world registry, a global one to the list file. Neither
    // is touched when the name is not storable.
    bool ok = Storable(name, true) && (region >= 0 ? WorldAddLocation(region, name, &stored)
                                                   : PoolAppend(GEN_LOCATIONS, name, &stored));
    if (!ok) {
        Toast("Could not add that location.");
        return;
    }
    // Name and region are set together, because LocationSelected compares both and a stale region
    // would leave the new entry unmarked.
    safe_strncpy(qb_locName, stored ? stored : name, sizeof qb_locName);
    qb_locRegion = region;
    qb_pickNew[0] = '\0';
    Toast(region >= 0 ? "Location added to the region." : "Location added.");
}

static void StepLocFilter(int direction)
{
    // Shifts the filter by 2 so that it can wrap as a plain position. With 3 regions there are 5
    // positions: the last region (filter 2, position 4) steps forward to position 0, which is
    // "Global only", and stepping back from there gives position 4 again.
    int total = WorldRegionCount() + 2;              // "Global only", "All Regions", the regions
    int position = ClampInt(qb_locFilter, -2, WorldRegionCount() - 1) + 2;
    position = (position + (direction > 0 ? 1 : total - 1)) % total;
    qb_locFilter = position - 2;
    qb_pickScroll = 0.0f;
}

static void DrawGiverLocPicker(bool acts, bool giver)
{
    // Both modes share this panel. Locations have an extra filter row, which moves the search
    // field from 119 to 157 and everything under it down by the same 38 pixels.
    const Rectangle panel = {110, 65, 680, 470};
    bool close = OverlayBegin(panel, giver ? "Choose Quest Giver (NPC)" : "Choose Location", acts, 150);
    bool prev = false, next = false, newRegion = false;
    float top = 119;                                 // the search field's top
    if (!giver) {
        // A filter naming a region that does not exist falls back to "All Regions" before
        // WorldRegionName is asked for it.
        if (qb_locFilter < -2 || qb_locFilter >= WorldRegionCount()) qb_locFilter = -1;
        DrawText("FILTER", 126, 126, 11, Q_TDIM);
        prev = SmallBtn(Rectangle{186, 119, 26, 28}, "<", C_PANEL3, C_TEXT);
        next = SmallBtn(Rectangle{392, 119, 26, 28}, ">", C_PANEL3, C_TEXT);
        const char* filterName = qb_locFilter == -2 ? "Global only"
                                 : qb_locFilter == -1 ? "All Regions" : WorldRegionName(qb_locFilter);
        char shown[QUEST_NAME_CAP];
        // The space between the arrows is 176 pixels wide, so a long region name is shortened to
        // 170 before it is centred.
        FitText(shown, sizeof shown, filterName, -1, 170, 13);
        int w = MeasureText(shown, 13);
        DrawText(shown, 216 + (176 - w) / 2, 127, 13, qb_locFilter < 0 ? C_MUTED : C_GOLD_L);
        Rectangle nr = {654, 119, 120, 28};
        QButton(nr, "+ New Region", Q_OK_BASE, C_GREEN_L, UiHover(nr));
        newRegion = UiClicked(nr);
        top = 157;
    }
    QBSearchField(Rectangle{126, top, 648, 30}, qb_pickSearch, "Search...", &qb_pickSearchFocus, 7);
    const char* newHint = giver ? "New NPC name..."
                          : qb_locFilter < 0 ? "New global location..." : "New location for this region...";
    QBTextField(Rectangle{126, top + 40, 564, 30}, qb_pickNew, newHint, &qb_pickNewFocus, 7);
    bool add = AddButton(Rectangle{698, top + 40, 76, 30});
    ListLine((int)top + 80);

    // Has to come before the matching and the grid, whose callbacks read names and regions from
    // this list.
    if (giver) QBCollectGiverCandidates(&pickCandidates);
    else QBCollectLocationCandidates(qb_locFilter, &pickCandidates);
    CollectMatches(pickCandidates.count, CandidateName, giver ? nullptr : CandidateRegion, qb_pickSearch);
    int firstRow = giver ? 213 : 251;
    // The heights follow from the bottom edge at 523: 523 - 213 = 310 for givers and 523 - 251 =
    // 272 for locations.
    GridPlace place = giver ? GridPlace{Rectangle{110, 210, 680, 313}, 310, firstRow, (float)(firstRow - GRID_ROW), 523}
                            : GridPlace{Rectangle{110, 248, 680, 275}, 272, firstRow, (float)(firstRow - GRID_ROW), 523};
    int picked = PickerGrid(&qb_pickScroll, place, pickCandidates.count, CandidateName,
                            giver ? GiverSelected : LocationSelected, "No entries yet - add one above.");
    ModalEnd();

    if (close) {
        QBCloseOverlays();
    } else if (prev || next) {
        StepLocFilter(next ? 1 : -1);
    } else if (newRegion) {
        QBOpenRegionDialog();
    } else if (add) {
        if (giver) QBAddGiver();
        else QBAddLocation();
    } else if (picked >= 0) {
        // Refers straight into the candidate list, so its fields are copied out before anything
        // could refill that list.
        const QBCandidate& c = pickCandidates.items[picked];
        if (giver) {
            safe_strncpy(qb_giverName, c.name, sizeof qb_giverName);
        } else {
            safe_strncpy(qb_locName, c.name, sizeof qb_locName);
            qb_locRegion = c.region;
        }
        QBCloseOverlays();
    }
}

// ---- Region dialog -------------------------------------------------------------------------------

void QBAddNewRegionLocation(void)
{
    // Collects the location in memory alone; the world is not changed until QBCreateRegion runs.
    char name[QB_PICK_TEXT_CAP];
    CleanEntry(name, qb_newRegionLoc);
    if (!name[0]) {
        Toast("Enter a location first.");
        return;
    }
    if (qb_newRegionLocationCount >= QB_REGION_LOCATIONS) {
        Toast("This region has reached its location limit.");
        return;
    }
    // Compared ignoring case, so "Old Mill" and "old mill" count as one location.
    for (int i = 0; i < qb_newRegionLocationCount; i++) {
        if (EqualsCI(qb_newRegionLocations[i], name)) {
            Toast("That location is already in the new region.");
            return;
        }
    }
    // Refused here, not half-way through creating the region.
    if (!Storable(name, true)) {
        Toast("Could not add that location.");
        return;
    }
    safe_strncpy(qb_newRegionLocations[qb_newRegionLocationCount++], name, QUEST_FIELD_CAP);
    qb_newRegionLoc[0] = '\0';
    // Clearing and then focusing the same field lets several locations be typed one after another.
    QBClearFocus();
    qb_newRegionLocFocus = true;
}

void QBRemoveNewRegionLocation(int index)
{
    if (index < 0 || index >= qb_newRegionLocationCount) return;
    // Closes the gap by moving later names down one slot. Removing index 1 of 4 copies 2 to 1 and
    // 3 to 2, then the count drops to 3 and slot 3 is emptied.
    for (int i = index; i + 1 < qb_newRegionLocationCount; i++)
        memcpy(qb_newRegionLocations[i], qb_newRegionLocations[i + 1], QUEST_FIELD_CAP);
    qb_newRegionLocationCount--;
    qb_newRegionLocations[qb_newRegionLocationCount][0] = '\0';
}

bool QBCreateRegion(void)
{
    // The checks that need no change to the world come first, so a missing name, an empty location
    // list or a name already taken leaves everything as it was, with the dialog still open.
    char name[QB_PICK_TEXT_CAP];
    CleanEntry(name, qb_newRegionName);
    if (!name[0]) {
        Toast("Enter a region name.");
        return false;
    }
    if (qb_newRegionLocationCount <= 0) {
        Toast("Add at least one location.");
        return false;
    }
    if (WorldFindRegion(name) >= 0) {
        Toast("A region with that name already exists.");
        return false;
    }
    int region = Storable(name, true) ? WorldAddRegion(name) : -1;
    if (region < 0) {
        Toast("Could not create the region.");
        return false;
    }
    for (int i = 0; i < qb_newRegionLocationCount; i++) {
        if (!WorldAddLocation(region, qb_newRegionLocations[i])) {
            Toast("Could not create the region.");   // the region and what was added stay
            return false;
        }
    }
    // Noted before the dialog is left, so the message does not depend on what leaving it resets.
    int count = qb_newRegionLocationCount;
    // The first collected location becomes the quest's location. The filter moves to the new
    // region as well, so the picker opens on its entries.
    safe_strncpy(qb_locName, qb_newRegionLocations[0], sizeof qb_locName);
    qb_locRegion = region;
    qb_locFilter = region;
    ReturnToLocPicker();
    char msg[NOTIF_CAP];
    snprintf(msg, sizeof msg, "Region created with %d locations.", count);
    Toast(msg);
    return true;
}

static void DrawRegionDialog(bool acts)
{
    const Rectangle panel = {140, 40, 620, 520};
    bool close = OverlayBegin(panel, "Create Region", acts, 175);
    DrawText("REGION NAME", 156, 96, 11, Q_TDIM);
    QBTextField(Rectangle{156, 112, 588, 30}, qb_newRegionName, "Name of the new region...", &qb_newRegionNameFocus, 7);
    char caption[48];
    snprintf(caption, sizeof caption, "LOCATIONS  %d / %d", qb_newRegionLocationCount, QB_REGION_LOCATIONS);
    DrawText(caption, 156, 156, 11, Q_TDIM);
    QBTextField(Rectangle{156, 172, 504, 30}, qb_newRegionLoc, "Enter a location, then add it...",
                &qb_newRegionLocFocus, 7);
    bool add = AddButton(Rectangle{668, 172, 76, 30});

    Rectangle box = {156, 216, 588, REGION_BOX_H};
    DrawRectangleRec(box, Color{10, 8, 22, 255});
    DrawRectangleLinesEx(box, 1.0f, C_BORDER);
    if (qb_newRegionLocationCount == 0) DrawText("Add several locations for this region.", 168, 230, 13, C_MUTED);
    ScrollArea s = {qb_newRegionScroll};
    // The content height counts full rows: 10 locations need 340 pixels in a box of 252, so the
    // list scrolls from the eighth location on.
    ScrollBegin(&s, box, (float)(qb_newRegionLocationCount * REGION_ROW), (float)REGION_ROW);
    qb_newRegionScroll = s.offset;
    // Noted during the loop and applied after it, since removing a name at once would shift the
    // rows still to be drawn.
    int remove = -1;
    for (int i = 0; i < qb_newRegionLocationCount; i++) {
        // The first row sits 4 pixels below the top of the box. With a scroll of 34, row 3 is
        // drawn at 220 + 102 - 34 = 288.
        float y = 220.0f + (float)(REGION_ROW * i) - qb_newRegionScroll;
        // A skipped row skips its button too, so a "Remove" scrolled out of the box cannot be
        // clicked.
        if (!ScrollRowVisible(y, 26)) continue;
        DrawRectangleRounded(Rectangle{162, y, 576, 26}, 0.1f, 5, i % 2 == 0 ? C_PANEL2 : C_PANEL);
        DrawText(qb_newRegionLocations[i], 171, (int)y + 6, 13, C_TEXT);
        Rectangle rm = {670, y + 2, 62, 22};
        QButton(rm, "Remove", Q_NO_BASE, C_RED, UiHover(rm));
        if (UiClicked(rm)) remove = i;
    }
    ScrollEnd();

    Rectangle create = {156, 512, 288, 34};
    Rectangle cancel = {456, 512, 288, 34};
    QButton(create, "Create Region", Q_OK_BASE, C_GREEN_L, UiHover(create));
    QButton(cancel, "Cancel", Q_NO_BASE, C_RED, UiHover(cancel));
    bool doCreate = UiClicked(create), doCancel = UiClicked(cancel);
    ModalEnd();

    // Leaving does not empty the collected names; QBOpenRegionDialog does that the next time the
    // dialog opens.
    if (close || doCancel) ReturnToLocPicker();
    else if (add) QBAddNewRegionLocation();
    else if (remove >= 0) QBRemoveNewRegionLocation(remove);
    else if (doCreate) QBCreateRegion();
}

// ---- All overlays ------------------------------------------------------------------------------

void DrawQuestBuilderOverlays(const QBOverlaysAtStart* atStart)
{
    // The flags are read live while the right to act comes from the snapshot. "+ New Region" in
    // the location picker raises the region flag, so the dialog is drawn further down in the same
    // frame but locked. Going back the other way, the location picker's line has already passed,
    // so it appears in the next frame.
    if (qb_targetPickerOpen) DrawTargetPicker(atStart->target);
    if (qb_titlePickerOpen) DrawTitlePicker(atStart->title);
    if (qb_factionPickerOpen) DrawFactionPicker(atStart->faction);
    if (qb_giverPickerOpen) DrawGiverLocPicker(atStart->giver, true);
    if (qb_locPickerOpen) DrawGiverLocPicker(atStart->loc, false);
    if (qb_regionCreateOpen) DrawRegionDialog(atStart->region);
}
