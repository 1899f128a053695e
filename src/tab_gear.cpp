// Gear state: item database, ownership, the 29 slots, enhancements, and the
// file that holds all four.
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <limits.h>
#include <string.h>
#include "common.h"
#include "tab_gear.h"
#include "undo.h"

// Keeps the gear records and the slot board in memory and mirrors them to one text file. A slot
// holds an index into the item array or -1, so whatever reorders items must rewrite the slots too.
// GearLoad has to run first: it fills the arrays, sets empty slots to -1 and decides whether the
// file may be written. Apart from UnequipSlot, the operations check their arguments, change the
// arrays and call GearSave, which skips unchanged state and refuses a locked file. Deletions also
// hand a copy of the record to the undo code, which restores it through callbacks.
static const char* const GEAR_FILE = "saves/gear_save.txt";
static const char* const GEAR_HEADER = "# Morvanth Gear & Enhancements";
constexpr int GEAR_LINE_MAX = 255;                   // longer lines are skipped whole

// The position in this list is the type number used by gearSlots, the category ranges and the
// type= lines of the save file, so reordering it changes what existing saves mean.
const char* const gearTypeNames[GEAR_TYPE_COUNT] = {
    "Helmet", "Chestplate", "Leggings", "Boots", "Necklace", "Bracelet", "Ring", "Belt",
    "Gloves/Gauntlets", "Pouch", "Cloak", "Sword", "Spear", "Staff", "Battleaxe", "Warhammer",
    "Bow", "Crossbow", "Fishing Rod", "Pickaxe", "Axe", "Scythe", "Shovel"};
const char* const gearCatNames[GEAR_CAT_COUNT] = {"Armor", "Accessories", "Weapons", "Tools"};
// Half-open ranges: Weapons are types 11 to 17 and slots 16 to 23. GearTypeCategory repeats the
// type bounds as literals, so both must change together.
const int catTypeFrom[GEAR_CAT_COUNT] = {0, 4, 11, 18};
const int catTypeTo[GEAR_CAT_COUNT] = {4, 11, 18, 23};
const int catSlotFrom[GEAR_CAT_COUNT] = {0, 4, 16, 24};
const int catSlotTo[GEAR_CAT_COUNT] = {4, 16, 24, 29};

// A row's position is the slot number written in EQUIP lines and assumed by SLOT_BELT and the
// melee and ranged bounds, so an inserted row shifts the meaning of the later ones. Slots may
// share a type: both rings take type 6, in slots 7 and 8.
const GearSlotDef gearSlots[GEAR_SLOT_COUNT] = {
    {0, "Helmet", false},       {1, "Chestplate", false},  {2, "Leggings", false},
    {3, "Boots", false},        {4, "Necklace", false},    {5, "Bracelet 1", false},
    {5, "Bracelet 2", false},   {6, "Ring 1", false},      {6, "Ring 2", false},
    {7, "Belt", false},         {8, "Gloves/Gauntlets", false},
    {9, "Pouch 1", true},       {9, "Pouch 2", true},      {9, "Pouch 3", true},
    {9, "Pouch 4", true},       {10, "Cloak", false},      {11, "Sword 1", false},
    {11, "Sword 2", false},     {12, "Spear", false},      {13, "Staff", false},
    {14, "Battleaxe", false},   {15, "Warhammer", false},  {16, "Bow", false},
    {17, "Crossbow", false},    {18, "Fishing Rod", false}, {19, "Pickaxe", false},
    {20, "Axe", false},         {21, "Scythe", false},     {22, "Shovel", false}};

static GearItem items[GEAR_ITEM_CAP];
static int itemCount = 0;
static Enhancement enhs[GEAR_ENH_CAP];
static int enhCount = 0;
// Item index per slot, -1 for empty. Index 0 is a real item, so the zeros a static array starts
// with do not mean empty; GearLoad writes the -1s.
static int equipped[GEAR_SLOT_COUNT];
// Set when the file exists but could not be read: it must not be replaced this run.
static bool gearFileLocked = false;
static SaveMemo gearMemo;                             // the last good save, to skip an unchanged one

// Tests upper bounds in rising order, so type 10 gives 1 and type 11 gives 2. There is no range
// check: a negative type lands in 0 and anything above 17 in 3.
int GearTypeCategory(int type)
{
    if (type <= 3) return 0;
    if (type <= 10) return 1;
    if (type <= 17) return 2;
    return 3;
}

static void Notif(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
static void Notif(const char* fmt, ...)
{
    char msg[NOTIF_CAP * 2];
    va_list ap;
    va_start(ap, fmt);
    // Cuts the text to the buffer, so a long name costs only the tail of the message.
    vsnprintf(msg, sizeof msg, fmt, ap);
    va_end(ap);
    ShowNotif(msg);
}

// Moves an editor value to the nearer end of the range: 120000 becomes 99999. LoadLine uses
// ClampInt32 instead, so a larger value in the file survives loading.
static int ClampMod(long long v)
{
    if (v < GEAR_MOD_MIN) return GEAR_MOD_MIN;
    if (v > GEAR_MOD_MAX) return GEAR_MOD_MAX;
    return (int)v;
}

// The file may hold any 32-bit value (the stat layers saturate); only the
// editor keeps to its range.
static int ClampInt32(long long v) { return (int)ClampI64(v, INT_MIN, INT_MAX); }

// Names typed elsewhere end up on one line of the file: no control characters.
static void CopyName(char* dst, const char* src)
{
    safe_strncpy(dst, src, GEAR_NAME_CAP);
    // A line break left in a name would split its record when saved, and the tail would be read as
    // a line of its own. The unsigned cast keeps bytes of 128 and up, as in UTF-8 text, from
    // counting as negative and being blanked.
    for (char* p = dst; *p; p++)
        if ((unsigned char)*p < 32) *p = ' ';
}

// Also turns away -1, so the value of an empty slot can go straight into GearItemAt and comes back
// as null.
static bool ValidItem(int i) { return i >= 0 && i < itemCount; }
static bool ValidSlot(int s) { return s >= 0 && s < GEAR_SLOT_COUNT; }

// ---- Read access ----

int GearItemCount(void) { return itemCount; }
const GearItem* GearItemAt(int index) { return ValidItem(index) ? &items[index] : nullptr; }
int GearEquippedAt(int slot) { return ValidSlot(slot) ? equipped[slot] : -1; }
int GearEnhCount(void) { return enhCount; }
const Enhancement* GearEnhAt(int index)
{
    return (index >= 0 && index < enhCount) ? &enhs[index] : nullptr;
}

int GearSlotOf(int item)
{
    // Compares raw indices, so an item of -1 would match the first empty slot; pass a real item
    // index.
    for (int s = 0; s < GEAR_SLOT_COUNT; s++)
        if (equipped[s] == item) return s;
    return -1;
}

int GearDatabaseCount(void) { return itemCount; }
const char* GearDatabaseName(int index) { return ValidItem(index) ? items[index].name : ""; }

// ---- Saving ----

static void WriteMods(FileWriter* w, const int* values, const bool* percent)
{
    // Zeros are left out because the loader clears a record before filling it. The percent flag of
    // a zero value is therefore not kept across a reload.
    for (int s = 0; s < STAT_COUNT; s++)
        if (values[s] != 0) FileWriterPrintf(w, "mod=%d %d %d\n", s, values[s], percent[s] ? 1 : 0);
}

// Every byte the saver reads, whole records included: a stray byte can only
// cost a needless save, never a skipped one.
static uint64_t GearStateHash(void)
{
    uint64_t h = SaveHash(SAVE_HASH_SEED, items, sizeof items);
    // The count matters on its own: deleting the last item while it is not worn moves no bytes in
    // the array, and only itemCount tells the two states apart.
    h = SaveHash(h, &itemCount, sizeof itemCount);
    h = SaveHash(h, enhs, sizeof enhs);
    h = SaveHash(h, &enhCount, sizeof enhCount);
    return SaveHash(h, equipped, sizeof equipped);
}

// Writes the whole state, or returns true at once when the memo shows it unchanged since the last
// good save. On false the arrays still hold the change, so a later call can write it unless the
// file is locked.
bool GearSave(void)
{
    if (gearFileLocked) {
        SaveMemoClear(&gearMemo);
        ShowNotif("ERROR: Could not save gear!");
        return false;
    }
    uint64_t hash = GearStateHash();
    if (SaveMemoSkips(&gearMemo, GEAR_FILE, hash)) return true;
    // Forgotten before the file is touched, so a failed open or commit leaves no memo behind and
    // the next call tries again.
    SaveMemoClear(&gearMemo);
    FileWriter w;
    if (!FileWriterOpen(&w, GEAR_FILE)) {
        ShowNotif("ERROR: Could not save gear!");
        return false;
    }
    FileWriterPrintf(&w, "%s\n\n", GEAR_HEADER);
    for (int i = 0; i < itemCount; i++) {
        const GearItem& it = items[i];
        FileWriterPrintf(&w, "ITEM\nname=%s\ntype=%d\nowned=%d\n", it.name, it.type, it.owned ? 1 : 0);
        WriteMods(&w, it.modVal, it.modPct);
        FileWriterPrintf(&w, "---\n");
    }
    for (int i = 0; i < enhCount; i++) {
        const Enhancement& e = enhs[i];
        FileWriterPrintf(&w, "ENH\ntitle=%s\nactive=%d\n", e.title, e.active ? 1 : 0);
        WriteMods(&w, e.modVal, e.modPct);
        FileWriterPrintf(&w, "---\n");
    }
    // EQUIP lines come last because LoadLine refuses an item index it has not read yet and
    // compares the item's type with the slot's.
    for (int s = 0; s < GEAR_SLOT_COUNT; s++)
        if (equipped[s] >= 0) FileWriterPrintf(&w, "EQUIP %d %d\n", s, equipped[s]);
    if (!FileWriterCommit(&w)) {
        ShowNotif("ERROR: Could not save gear!");
        return false;
    }
    SaveMemoSet(&gearMemo, GEAR_FILE, hash);
    return true;
}

// ---- Loading ----

// One integer after optional white space; false when no digits follow. Numbers
// beyond 64 bits saturate, and every caller range-checks what it gets.
static bool ParseInt(const char** p, long long* out)
{
    // Works on a copy of the pointer and moves the caller's only on success, so calls can be
    // chained: on "4 10 1" three calls give 4, 10 and 1.
    const char* s = *p;
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) s++;  // the white space a C number may lead with
    const char* end = ParseIntClamped(s, LLONG_MIN, LLONG_MAX, out);
    if (!end) return false;
    *p = end;
    return true;
}

static bool StartsWith(const char* line, const char* prefix)
{
    return strncmp(line, prefix, strlen(prefix)) == 0;
}

// A starter enhancement with up to three modifiers; a stat of -1 marks an unused place.
struct DefaultEnh {
    const char* title;
    struct { int stat, value; bool pct; } mods[3];
};

static const DefaultEnh DEFAULT_ENHS[] = {
    {"Blessing of the Forge", {{11, 5, false}, {12, 10, false}, {-1, 0, false}}},
    {"Aegis of the Marches", {{0, 15, false}, {1, 8, false}, {-1, 0, false}}},
    {"Radiant Ward", {{0, 25, false}, {1, 5, false}, {-1, 0, false}}},
    {"Berserker's Blood", {{1, -4, false}, {2, 8, false}, {4, 10, true}}},
    {"Scholar's Focus", {{7, 20, false}, {8, 5, false}, {-1, 0, false}}},
    {"Hunter's Wind", {{6, 6, false}, {9, 3, false}, {-1, 0, false}}},
    {"Crownvale Fortune", {{10, 10, false}, {-1, 0, false}, {-1, 0, false}}},
    {"Emberfall Harvest", {{14, 12, false}, {-1, 0, false}, {-1, 0, false}}},
    {"Stormcoast Tide", {{15, 12, false}, {-1, 0, false}, {-1, 0, false}}},
    {"Gloomvein Sight", {{16, 12, false}, {-1, 0, false}, {-1, 0, false}}},
    {"Ashenwood Canopy", {{17, 12, false}, {-1, 0, false}, {-1, 0, false}}},
    {"Curse of Sloth", {{6, -8, false}, {-1, 0, false}, {-1, 0, false}}},
};

// Appends to the list, so both callers run it with enhCount at 0. The records are cleared and
// active is not set, so the defaults start switched off.
static void SeedDefaultEnhancements(void)
{
    for (const DefaultEnh& d : DEFAULT_ENHS) {
        if (enhCount >= GEAR_ENH_CAP) break;
        Enhancement& e = enhs[enhCount++];
        memset(&e, 0, sizeof e);
        safe_strncpy(e.title, d.title, sizeof e.title);
        for (const auto& m : d.mods) {
            if (m.stat < 0) continue;
            e.modVal[m.stat] = m.value;
            e.modPct[m.stat] = m.pct;
        }
    }
}

// Tells which record the next lines belong to. BLOCK_ITEM and BLOCK_ENH mean the last element of
// their array, so each is set only right after the count was raised.
enum GearBlock { BLOCK_NONE, BLOCK_ITEM, BLOCK_ENH };

static bool itemsLeftOut, enhsLeftOut;               // blocks beyond a capacity in this load

// Takes one line without its line end. Markers open or close a block, mod= fills whichever record
// is open, and EQUIP is accepted inside or outside a block. The other fields count only in their
// own kind of block, and unknown lines are ignored.
static void LoadLine(const char* line, GearBlock* block)
{
    GearItem* it = (*block == BLOCK_ITEM) ? &items[itemCount - 1] : nullptr;
    Enhancement* en = (*block == BLOCK_ENH) ? &enhs[enhCount - 1] : nullptr;
    long long a = 0, b = 0, c = 0;
    const char* p = nullptr;

    if (strcmp(line, "ITEM") == 0) {
        *block = BLOCK_NONE;
        if (itemCount >= GEAR_ITEM_CAP) {
            // The block is already closed here, so the fields of a record that does not fit find
            // no target instead of overwriting the last stored one.
            itemsLeftOut = true;
            return;
        }
        memset(&items[itemCount++], 0, sizeof(GearItem));
        *block = BLOCK_ITEM;
    } else if (strcmp(line, "ENH") == 0) {
        *block = BLOCK_NONE;
        if (enhCount >= GEAR_ENH_CAP) {
            enhsLeftOut = true;
            return;
        }
        memset(&enhs[enhCount++], 0, sizeof(Enhancement));
        *block = BLOCK_ENH;
    } else if (strcmp(line, "---") == 0) {
        *block = BLOCK_NONE;
    } else if (StartsWith(line, "mod=")) {
        p = line + 4;
        // All three numbers must parse before anything is stored: mod=4 10 1 sets modVal[4] to 10
        // and modPct[4] to true, while mod=4 10 changes nothing.
        if (!ParseInt(&p, &a) || !ParseInt(&p, &b) || !ParseInt(&p, &c)) return;
        if (a < 0 || a >= STAT_COUNT) return;
        int* vals = it ? it->modVal : en ? en->modVal : nullptr;
        bool* pcts = it ? it->modPct : en ? en->modPct : nullptr;
        if (!vals) return;
        vals[a] = ClampInt32(b);
        pcts[a] = c != 0;
    } else if (StartsWith(line, "EQUIP ")) {
        p = line + 6;
        if (!ParseInt(&p, &a) || !ParseInt(&p, &b)) return;
        // b is compared with the items read so far, so an EQUIP line above its ITEM block is
        // dropped.
        if (a < 0 || a >= GEAR_SLOT_COUNT || b < 0 || b >= itemCount) return;
        if (items[b].type != gearSlots[a].type) return;
        items[b].owned = true;
        equipped[a] = (int)b;
    } else if (it) {
        if (StartsWith(line, "name=")) {
            safe_strncpy(it->name, line + 5, sizeof it->name);
        } else if (StartsWith(line, "type=")) {
            p = line + 5;
            // An unreadable or out-of-range type becomes 0, because the value is later used as an
            // index into gearTypeNames.
            it->type = (ParseInt(&p, &a) && a >= 0 && a < GEAR_TYPE_COUNT) ? (int)a : 0;
        } else if (StartsWith(line, "owned=")) {
            p = line + 6;
            it->owned = ParseInt(&p, &a) && a != 0;
        }
    } else if (en) {
        if (StartsWith(line, "title=")) {
            safe_strncpy(en->title, line + 6, sizeof en->title);
        } else if (StartsWith(line, "active=")) {
            p = line + 7;
            en->active = ParseInt(&p, &a) && a != 0;
        }
    }
}

// A type= or owned= line after an EQUIP line can still break a slot; settle it here.
static void SettleSlots(void)
{
    for (int s = 0; s < GEAR_SLOT_COUNT; s++) {
        int i = equipped[s];
        if (i < 0) continue;
        if (!ValidItem(i) || items[i].type != gearSlots[s].type) {
            equipped[s] = -1;
            continue;
        }
        items[i].owned = true;
    }
    // Comes after the loop because the loop itself may have emptied the belt slot, and pouches
    // cannot stay without a belt.
    if (equipped[SLOT_BELT] < 0)
        for (int s = 0; s < GEAR_SLOT_COUNT; s++)
            if (gearSlots[s].needsBelt) equipped[s] = -1;
}

// Starts from empty arrays, reads line by line and settles the slots once everything is in. A lock
// set here holds until the next GearLoad, as nothing else clears it.
void GearLoad(void)
{
    SaveMemoClear(&gearMemo);
    itemCount = 0;
    enhCount = 0;
    gearFileLocked = false;
    for (int s = 0; s < GEAR_SLOT_COUNT; s++) equipped[s] = -1;

    bool locked = false;
    FILE* f = OpenForLoad(GEAR_FILE, "GEAR", &locked);
    if (!f) {
        // A new user starts with the defaults; a file that is there but unreadable stays as it is.
        gearFileLocked = locked;
        if (!locked) {
            SeedDefaultEnhancements();
            GearSave();
        }
        return;
    }

    char line[GEAR_LINE_MAX + 2];  // room for a CR before the LF
    GearBlock block = BLOCK_NONE;
    itemsLeftOut = enhsLeftOut = false;
    bool tooLong = false;
    while (ReadLineCapped(f, line, sizeof line, &tooLong)) {
        if (tooLong) continue;
        DropCRs(line);  // a CR inside a line would end a text cut to its field and be lost on the next load
        size_t len = strlen(line);
        while (len > 0 && line[len - 1] == '\n') line[--len] = '\0';
        // Skips comment lines such as the header GearSave writes. An item name that starts with #
        // is unaffected, since its line starts with name=.
        if (len == 0 || len > (size_t)GEAR_LINE_MAX || line[0] == '#') continue;
        LoadLine(line, &block);
    }
    bool readError = ferror(f) != 0;
    fclose(f);
    if (readError) {
        // Half a file must not be written back over the whole one.
        gearFileLocked = true;
        TraceLog(LOG_WARNING, "GEAR: Could not read %s.", GEAR_FILE);
    } else if (itemsLeftOut || enhsLeftOut) {
        bool kept = itemsLeftOut ? KeepFullCopy(GEAR_FILE, GEAR_ITEM_CAP, "items")
                                 : KeepFullCopy(GEAR_FILE, GEAR_ENH_CAP, "enhancements");
        // Without the copy, the next save would lose the records beyond the capacity, so the file
        // is locked instead.
        if (!kept) gearFileLocked = true;
    }
    SettleSlots();

    // An empty list counts as never filled: once the last enhancement has been removed and saved,
    // the next load brings the defaults back.
    if (enhCount == 0 && !gearFileLocked) {
        SeedDefaultEnhancements();
        GearSave();
    }
}

// ---- Operations ----

void UnequipSlot(int slot)
{
    // Changes memory only, so the caller has to save. Emptying the belt slot also empties slots 11
    // to 14, with one toast however many pouches were worn.
    if (!ValidSlot(slot)) return;
    equipped[slot] = -1;
    if (slot != SLOT_BELT) return;
    bool any = false;
    for (int s = 0; s < GEAR_SLOT_COUNT; s++) {
        if (gearSlots[s].needsBelt && equipped[s] >= 0) {
            equipped[s] = -1;
            any = true;
        }
    }
    if (any) ShowNotif("Belt removed - pouches unequipped.");
}

void GearUnequip(int slot)
{
    if (!ValidSlot(slot)) return;
    UnequipSlot(slot);
    GearSave();
}

static bool IsMelee(int s) { return s >= SLOT_MELEE_FROM && s < SLOT_MELEE_TO; }
static bool IsRanged(int s) { return s >= SLOT_RANGED_FROM && s < SLOT_RANGED_TO; }

// Returns silently unless the item is owned, fits the slot's type and, for a pouch, a belt is
// worn. Melee weapons then push each other out except for two swords, and ranged ones push each
// other out; one of each group may stay together. A spear put into slot 18 empties both sword
// slots, while a sword put into slot 17 leaves a sword in 16 alone.
void GearEquip(int item, int slot)
{
    if (!ValidItem(item) || !ValidSlot(slot)) return;
    GearItem& it = items[item];
    if (it.type != gearSlots[slot].type || !it.owned) return;
    if (gearSlots[slot].needsBelt && equipped[SLOT_BELT] < 0) return;
    // One slot per item: a bracelet moved from slot 5 to 6 leaves slot 5.
    for (int s = 0; s < GEAR_SLOT_COUNT; s++)
        if (s != slot && equipped[s] == item) equipped[s] = -1;
    equipped[slot] = item;

    const char* emptiedKind = nullptr;
    for (int k = 0; k < GEAR_SLOT_COUNT; k++) {
        if (k == slot || equipped[k] < 0) continue;
        if (IsMelee(slot) && IsMelee(k) &&
            !(gearSlots[slot].type == TYPE_SWORD && gearSlots[k].type == TYPE_SWORD)) {
            equipped[k] = -1;
            emptiedKind = "melee";
        } else if (IsRanged(slot) && IsRanged(k)) {
            equipped[k] = -1;
            emptiedKind = "ranged";
        }
    }
    if (emptiedKind) Notif("Other %s weapon unequipped.", emptiedKind);
    // Posted before the save so a save error stays on screen.
    Notif("'%s' equipped in %s.", it.name, gearSlots[slot].label);
    GearSave();
}

void GearObtain(int item)
{
    if (!ValidItem(item)) return;
    items[item].owned = true;
    Notif("'%s' added to 'You Own'.", items[item].name);
    GearSave();
}

void GearDrop(int item)
{
    if (!ValidItem(item)) return;
    Notif("'%s' returned to the database.", items[item].name);
    // Every slot: a hand-edited file can hold one item in two slots.
    for (int s = 0; s < GEAR_SLOT_COUNT; s++)
        if (equipped[s] == item) UnequipSlot(s);
    // Cleared together with the slots before the save, so the file never records this item as worn
    // but not owned.
    items[item].owned = false;
    GearSave();
}

// ---- Undo of a deletion: the record and the slot board as they were ----

struct ItemKept { int index; GearItem item; int equipped[GEAR_SLOT_COUNT]; };
struct EnhKept { int index; Enhancement enh; };

// Items are known to the slot board by index: the order, and every slot.
static unsigned long long ItemShape(const void*)
{
    // Covers order, names, types and slots but not owned or the modifiers, so a change to those
    // alone gives the same hash.
    unsigned long long h = UndoHashInt(UNDO_HASH_SEED, itemCount);
    for (int i = 0; i < itemCount; i++) h = UndoHashInt(UndoHashText(h, items[i].name), items[i].type);
    return UndoHashBytes(h, equipped, sizeof equipped);
}

static bool PutItemBack(const void* record)
{
    const ItemKept* k = (const ItemKept*)record;
    // The insert comes first, so a refusal leaves the slots as they are. With the item back at its
    // old index the old slot numbers fit again, and the board can be copied back whole.
    if (!UndoInsertAt(items, sizeof(GearItem), &itemCount, GEAR_ITEM_CAP, k->index, &k->item)) return false;
    memcpy(equipped, k->equipped, sizeof equipped);
    return true;
}

static unsigned long long EnhShape(const void*)
{
    return UndoHashNames(enhs, sizeof(Enhancement), enhCount, offsetof(Enhancement, title));
}

static bool PutEnhBack(const void* record)
{
    const EnhKept* k = (const EnhKept*)record;
    return UndoInsertAt(enhs, sizeof(Enhancement), &enhCount, GEAR_ENH_CAP, k->index, &k->enh);
}

static bool SaveGear(void) { return GearSave(); }

static const UndoOps ITEM_UNDO = {ItemShape, PutItemBack, SaveGear};
static const UndoOps ENH_UNDO = {EnhShape, PutEnhBack, SaveGear};

void GearDelete(int item)
{
    if (!ValidItem(item)) return;
    // The copies are taken before anything changes. When k is null the deletion still goes ahead,
    // only without undo.
    ItemKept* k = (ItemKept*)UndoBegin(sizeof(ItemKept));
    if (k) {
        k->index = item;
        memcpy(&k->item, &items[item], sizeof(GearItem));
        memcpy(k->equipped, equipped, sizeof equipped);
    }
    char msg[NOTIF_CAP];
    snprintf(msg, sizeof msg, "Item '%s' deleted from the database.", items[item].name);
    UndoNotif(msg, k != nullptr);  // first: the belt's own toast follows
    // Indices above the deleted one drop by one to match the memmove below: deleting item 5 turns
    // a slot's 7 into 6. The item's own slot goes through UnequipSlot, so a deleted belt takes its
    // pouches along.
    for (int s = 0; s < GEAR_SLOT_COUNT; s++) {
        if (equipped[s] == item) UnequipSlot(s);
        else if (equipped[s] > item) equipped[s]--;
    }
    memmove(&items[item], &items[item + 1], sizeof(GearItem) * (size_t)(itemCount - item - 1));
    itemCount--;
    if (k) UndoCommit(&ITEM_UNDO, k->item.name);
    GearSave();
}

// The new item is not owned yet, since the cleared record leaves owned false. A null values or
// percent counts as all zero or all false. True means the item is in memory; a failed save shows
// only as GearSave's toast.
bool GearCreate(const char* name, int type, const int* values, const bool* percent)
{
    if (!name || name[0] == '\0') {
        ShowNotif("Enter an item name first.");
        return false;
    }
    if (itemCount >= GEAR_ITEM_CAP) {
        ShowNotif("Inventory is full.");
        return false;
    }
    GearItem& it = items[itemCount++];
    memset(&it, 0, sizeof it);
    CopyName(it.name, name);
    it.type = (type >= 0 && type < GEAR_TYPE_COUNT) ? type : 0;
    for (int s = 0; s < STAT_COUNT; s++) {
        it.modVal[s] = values ? ClampMod(values[s]) : 0;
        it.modPct[s] = percent ? percent[s] : false;
    }
    Notif("'%s' (%s) added to the database.", it.name, gearTypeNames[it.type]);
    GearSave();
    return true;
}

// Takes the first match in database order. An item that is already owned returns OK without a
// save.
int GearGrantByName(const char* name)
{
    if (!name || name[0] == '\0') return GEAR_GRANT_NONE;
    for (int i = 0; i < itemCount; i++) {
        if (!TextEqualsCI(items[i].name, name)) continue;
        if (!items[i].owned) {
            items[i].owned = true;
            if (!GearSave()) return GEAR_GRANT_UNSAVED;
        }
        return GEAR_GRANT_OK;
    }
    return GEAR_GRANT_NONE;
}

// ---- Enhancement list ----

void GearEnhToggle(int index)
{
    if (index < 0 || index >= enhCount) return;
    enhs[index].active = !enhs[index].active;
    GearSave();
}

void GearEnhRemove(int index)
{
    if (index < 0 || index >= enhCount) return;
    EnhKept* k = (EnhKept*)UndoBegin(sizeof(EnhKept));
    if (k) {
        k->index = index;
        memcpy(&k->enh, &enhs[index], sizeof(Enhancement));
    }
    char msg[NOTIF_CAP];
    // The title goes into the message before memmove writes over its record.
    snprintf(msg, sizeof msg, "Enhancement '%s' removed.", enhs[index].title);
    memmove(&enhs[index], &enhs[index + 1], sizeof(Enhancement) * (size_t)(enhCount - index - 1));
    enhCount--;
    // The commit comes before the toast here, so the toast is told whether it succeeded.
    UndoNotif(msg, k && UndoCommit(&ENH_UNDO, k->enh.title));
    GearSave();
}

bool GearEnhAdd(const char* title, const int* values, const bool* percent)
{
    if (!title || title[0] == '\0') {
        ShowNotif("Enter an enhancement title first.");
        return false;
    }
    if (enhCount >= GEAR_ENH_CAP) {
        ShowNotif("Enhancement list is full.");
        return false;
    }
    Enhancement& e = enhs[enhCount++];
    memset(&e, 0, sizeof e);
    CopyName(e.title, title);
    // Unlike the seeded defaults, an enhancement added here starts switched on.
    e.active = true;
    for (int s = 0; s < STAT_COUNT; s++) {
        e.modVal[s] = values ? ClampMod(values[s]) : 0;
        e.modPct[s] = percent ? percent[s] : false;
    }
    Notif("Enhancement '%s' added (active).", e.title);
    GearSave();
    return true;
}
