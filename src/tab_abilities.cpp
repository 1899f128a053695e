// Abilities: the list with its file, rank changes from tab edit, the two-column
// page and the add modal.
#include <errno.h>
#include <limits.h>
#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "raylib.h"
#include "common.h"
#include "tab_abilities.h"
#include "undo.h"

// Keeps the abilities in one fixed array that loading, saving, the page, the add modal and undo
// all work on. Loading first fills it with the built-ins, then lets the file replace the list or
// only adjust ranks; saving writes the whole list again. Array order is the file's order, and the
// page shows it as two columns filtered by the ult flag, so an index counts in the whole list, not
// in a column. Adding and removing change memory only and their callers save, while a rank change
// saves itself. After a failed read a lock makes saves fail.
static const char* const ABILITY_PATH = "saves/abilities.txt";
static const char* const ABILITY_HEADER = "# Morvanth Abilities";
constexpr int ABILITY_LINE_CAP = 256;                // 255 characters per line
constexpr int ABILITY_ROW_H = 32;                    // row pitch in a column
constexpr int ABILITY_COL_W = 310;
constexpr int NEW_ABILITY_MAX_DEFAULT = 10;
constexpr int NEW_ABILITY_MAX_TOP = 50;              // slider range 1..50

struct BuiltinAbility {
    const char* name;
    int lvl, max;
    bool ult;
    const char* desc;
};

// The starting list, also the base for old rank lines, which find an ability by its exact name; a
// renamed row no longer takes the rank stored under the old name. The row count must match
// ABILITY_BUILTIN_COUNT: too many do not compile, and missing ones would leave entries with a null
// name.
static const BuiltinAbility BUILTIN_ABILITIES[ABILITY_BUILTIN_COUNT] = {
    {"Air Dash", 10, 10, false, "A burst of wind under the heels carries you a stride through empty air."},
    {"Dragon Jump", 10, 10, false, "A leap taught by the old wyrm-riders, high enough to strike from above."},
    {"Glide", 3, 10, false, "Spread your cloak and ride the falling air down from any height."},
    {"Parry", 10, 10, false, "Turn an incoming blow aside with the flat of your blade."},
    {"Analyze", 8, 10, false, "Read the weave of a thing and learn its make and its weaknesses."},
    {"Telekinesis", 15, 50, false, "Move objects by will alone; the heavier the load, the deeper the rank needed."},
    {"Roundslash", 5, 5, false, "A full turn of the blade that cuts every foe standing close."},
    {"Dual Wield", 10, 10, false, "Fight with a weapon in each hand without losing your guard."},
    {"Lacerate", 10, 10, false, "Open long wounds that keep bleeding after the blade has passed."},
    {"Multihit", 20, 20, false, "Strike the same mark many times in the space of one breath."},
    {"Flurry Rush", 10, 10, false, "Slip past an attack and answer with a rush of quick cuts."},
    {"X-Strike", 5, 5, false, "Two crossing cuts that meet at the heart of the target."},
    {"Strengthflush", 5, 5, false, "Flood the muscles with borrowed strength for a short, hard fight."},
    {"Refresh", 7, 10, false, "Shake off weariness and steady your breath in the middle of battle."},
    {"Riposte", 5, 5, false, "Answer a parried blow with a thrust before the foe recovers."},
    {"Power Chop", 5, 5, false, "A heavy downward cut that splits shields and timber alike."},
    {"Spin Dash", 5, 5, false, "Roll forward in a spinning rush that bowls smaller foes aside."},
    {"Frost Block", 5, 5, false, "Raise a slab of ice that takes the blow meant for you."},
    {"Fire Cube", 10, 20, false, "Conjure a cube of living flame and hurl it at your enemies."},
    {"Terror", 1, 15, false, "Fill the hearts of weak-willed foes with dread until they flee."},
    {"Magic Screen", 7, 10, false, "A shimmering screen that drinks in hostile spells."},
    {"Impale", 4, 10, false, "Drive your weapon clean through the foe and pin it in place."},
    {"Heroic Strike", 5, 5, false, "A blow struck with all your courage behind it, never quite the same twice."},
    {"Heal Wounds", 10, 10, false, "Close cuts and mend bruises with a quiet word and a warm hand."},
    {"Bash", 5, 5, false, "Slam into a foe with shoulder or shield and knock it off balance."},
    {"Dispel", 10, 10, false, "Unravel enchantments laid on a person, an object or a door."},
    {"Anvil Strike", 10, 10, false, "A hammer blow that lands like the smith's anvil falling from the rafters."},
    {"Blade Frenzy", 10, 10, false, "Lose yourself to the rhythm of the blade, faster with every cut."},
    {"Dash", 0, 10, false, "A short sprint that closes distance or escapes a closing ring."},
    {"Ambush", 0, 10, false, "Strike first and hardest from hiding, before the foe knows you are there."},
    {"Analyze Monster", 0, 5, false, "Study a beast to learn its strength, its temper and where it is soft."},
    {"Analyze Trap", 0, 10, false, "Spot the trigger, the spring and the poison of a hidden trap."},
    {"Artisan", 0, 5, false, "A steady hand at the bench: better work from the same materials."},
    {"Air Bolt", 0, 10, false, "Loose a bolt of compressed air that knocks the wind out of a foe."},
    {"Comet", 0, 10, false, "Call down a burning stone from the night sky onto your enemies."},
    {"Creep", 0, 10, false, "Move without a sound, even over dry leaves and old floorboards."},
    {"Cure", 0, 10, false, "Draw out poison and sickness from the body of an ally."},
    {"Familiar", 0, 10, false, "Bind a small spirit-beast that scouts, fetches and keeps watch."},
    {"Fire Affinity", 0, 10, false, "Flame answers you more readily; your fire spells burn hotter."},
    {"Flame Blade", 0, 10, false, "Wreathe your weapon in fire for the length of a fight."},
    {"Frost Aura", 0, 10, false, "A ring of biting cold that slows everyone who comes near you."},
    {"Frost Shot", 0, 10, false, "An arrow or bolt tipped with frost that numbs where it strikes."},
    {"Frost Web", 0, 10, false, "Spin threads of ice that bind the legs of charging foes."},
    {"Hide", 0, 10, false, "Melt into shadow and stillness until the searchers pass by."},
    {"Identify", 0, 10, false, "Learn the true name and hidden virtues of an item in your hand."},
    {"Ice Bolt", 0, 10, false, "A shard of ice flung hard enough to pierce light armour."},
    {"Leap", 0, 10, false, "Spring over walls, gaps and the heads of startled foes."},
    {"Light Block", 0, 10, false, "A quick guard of bright force that turns aside a single strike."},
    {"Locate", 0, 10, false, "Sense the direction of a person or object you have seen before."},
    {"Lockpick", 0, 10, false, "Open locks with wire and patience instead of keys."},
    {"Magma Field", 0, 10, false, "Melt the ground into a glowing field that scorches all who cross it."},
    {"Mindread", 0, 10, false, "Catch the surface thoughts of someone close enough to touch."},
    {"Pack Beast", 0, 10, false, "Carry far more than your frame should allow without slowing down."},
    {"Pilfer", 0, 10, false, "Lift a purse or trinket from a belt without its owner noticing."},
    {"Reflect", 0, 10, false, "Turn a spell back on the one who cast it."},
    {"Rend", 0, 5, false, "Tear through armour and hide with a savage, ripping blow."},
    {"Revitalize", 0, 10, false, "Restore vigour over time, long after the battle has ended."},
    {"Scout", 0, 5, false, "Read the land ahead: tracks, camps and the best way through."},
    {"Search", 0, 10, false, "Find hidden doors, loose stones and things others have missed."},
    {"Shield Bash", 0, 10, false, "Drive your shield into a foe's face and leave it reeling."},
    {"Smoke Bomb", 0, 10, false, "Vanish in a cloud of choking smoke and slip away."},
    {"Spike Growth", 0, 10, false, "Make the earth sprout thorns and stone spikes beneath your foes."},
    {"Unsummon", 0, 10, false, "Send a summoned creature back to wherever it was called from."},
    {"Verdant Bloom", 0, 10, false, "Make green things grow around you, healing allies who stand among them."},
    {"Void Crescent", 0, 10, false, "A crescent of nothingness that cuts through whatever it touches."},
    {"Healing Tide", 0, 10, false, "A wave of soothing water that washes over every ally in reach."},
    {"Bone Shield", 0, 10, false, "Circling shards of bone that catch arrows and blades meant for you."},
    {"Oberblade", 10, 10, true, "The blade of the old king, called down in a single cut that ends battles."},
    {"Deflect", 9, 10, true, "For a few heartbeats every blow, arrow and spell turns away from you."},
    {"Shadow Meteor", 7, 10, true, "A meteor of black fire that falls where your shadow points."},
    {"Cleave Dash", 5, 5, true, "Cross the whole field in one rush and cut down everything in the way."},
    {"Aegis", 10, 10, true, "A dome of golden light no enemy can pass while it holds."},
    {"Radiance", 3, 10, true, "Burst with the light of dawn, blinding foes and mending allies."},
    {"Skycrash", 8, 10, true, "Rise into the clouds and come down like a falling tower."},
    {"Glitterdance", 0, 3, true, "A dance of a thousand sparks, each one a tiny cutting star."},
    {"Fell Aegis", 0, 10, true, "A dark shield fed by the pain it turns back on attackers."},
    {"Soulshift", 0, 10, true, "Trade places with any soul in sight, friend or foe."},
    {"Unholy Strength", 0, 10, true, "Borrow the strength of the dead for one terrible fight."},
};

// Only the first abilityCount entries are valid, without gaps. Removal shifts the later ones down,
// so a pointer or index kept across it may mean another ability.
static Ability abilities[ABILITY_CAP];
static int abilityCount = 0;
static bool abilityFileLocked = false;             // exists but unreadable: never overwrite

static Modal abilityModal;
static bool sliderDrag = false;
static TextBox tbAbilName, tbAbilDesc;
static int newAbilMax = NEW_ABILITY_MAX_DEFAULT;
static bool newAbilUlt = false;
static ScrollArea abilScrollN, abilScrollU;
static int abilLastSel = -1;                        // to follow keyboard selection

// Decimal number, saturated to int; a line without one keeps the value.
static int ParseIntKeep(const char* s, int value) { return ParseIntOr(s, INT_MIN, INT_MAX, value); }

static void LimitAbility(Ability* a)
{
    // max is settled first because it is the upper limit for lvl. A record with lvl 12 and max 0
    // ends as 1 of 1.
    a->max = ClampInt(a->max, 1, ABILITY_MAX_RANK);
    a->lvl = ClampInt(a->lvl, 0, a->max);
}

static void FillBuiltins(void)
{
    abilityCount = 0;
    for (const BuiltinAbility& b : BUILTIN_ABILITIES) {
        Ability* a = &abilities[abilityCount++];
        safe_strncpy(a->name, b.name, sizeof a->name);
        safe_strncpy(a->desc, b.desc, sizeof a->desc);
        a->lvl = b.lvl;
        a->max = b.max;
        a->ult = b.ult;
        LimitAbility(a);
    }
}

// "Name=12" before the first record sets that built-in's rank.
static void ApplyOldRankLine(const char* line)
{
    // Lines with no '=' or no name before it are ignored, as are values that do not parse. The
    // rank is held to the built-in's own max: "Glide=12" gives 10, "Glide=-3" gives 0.
    const char* eq = strchr(line, '=');
    if (!eq || eq == line) return;
    long long value = 0;
    if (!ParseWholeIntClamped(eq + 1, INT_MIN, INT_MAX, &value)) return;
    size_t nameLen = (size_t)(eq - line);
    for (int i = 0; i < abilityCount; i++) {
        Ability* a = &abilities[i];
        // Both length and text must agree, so "Analyze=3" cannot reach Analyze Monster, which
        // starts with the same letters.
        if (strlen(a->name) == nameLen && strncmp(a->name, line, nameLen) == 0) {
            a->lvl = (int)ClampI64(value, 0, a->max);
            return;
        }
    }
}

static bool abilitiesLeftOut;                        // records beyond ABILITY_CAP in this load

// Reads line by line over a list already filled with the built-ins. Until the first ABILITY line,
// lines can only change built-in ranks; from there on the records replace the list. cur points at
// the record being filled and is null between records. Lines with an unknown key are passed over,
// so they are lost with the next save.
static void ReadAbilityFile(FILE* f)
{
    char line[ABILITY_LINE_CAP];
    bool sawRecord = false;
    Ability* cur = nullptr;      // record being read
    bool skipping = false;       // inside a block beyond capacity
    bool ownFile = false;        // written by AbilitySave
    bool sawOther = false;       // a line before any record that is no comment or blank
    while (ReadLineCapped(f, line, sizeof line)) {
        DropCRs(line);
        // Tested before the comment check, which would drop it, since the header starts with '#'.
        if (strcmp(line, ABILITY_HEADER) == 0) ownFile = true;
        if (line[0] == '\0' || line[0] == '#') continue;
        if (strcmp(line, "ABILITY") == 0) {
            // A record also ends where the next one starts.
            if (cur) LimitAbility(cur);
            cur = nullptr;
            skipping = false;
            if (!sawRecord) {
                // The first record shows that the file holds a list of its own, so the built-ins
                // go. Clearing again on later records would lose what has been read.
                sawRecord = true;
                abilityCount = 0;
            }
            if (abilityCount >= ABILITY_CAP) {
                // cur stays null here, so the block's lines are read and dropped. The flag makes
                // AbilityLoad keep a copy of the file before a save can shorten it.
                skipping = true;
                abilitiesLeftOut = true;
                continue;
            }
            cur = &abilities[abilityCount++];
            // The slot may still hold a built-in, whose values would show through for keys this
            // record lacks. A record without max= gets 10.
            memset(cur, 0, sizeof *cur);
            cur->max = NEW_ABILITY_MAX_DEFAULT;
            continue;
        }
        if (!sawRecord) {
            char first = line[strspn(line, " \t")];
            if (first != '\0' && first != '#') sawOther = true;
            ApplyOldRankLine(line);
            continue;
        }
        // Ends the record. Limits are applied here and not at the lvl= line, because AbilitySave
        // writes lvl before max: lvl=15 with max=50 would be cut to 10 while max still has its
        // default.
        if (strcmp(line, "---") == 0) {
            if (cur) LimitAbility(cur);
            cur = nullptr;
            skipping = false;
            continue;
        }
        if (!cur || skipping) continue;
        if (strncmp(line, "name=", 5) == 0) safe_strncpy(cur->name, line + 5, sizeof cur->name);
        else if (strncmp(line, "desc=", 5) == 0) safe_strncpy(cur->desc, line + 5, sizeof cur->desc);
        else if (strncmp(line, "lvl=", 4) == 0) cur->lvl = ParseIntKeep(line + 4, cur->lvl);
        else if (strncmp(line, "max=", 4) == 0) cur->max = ParseIntKeep(line + 4, cur->max);
        else if (strncmp(line, "ult=", 4) == 0) cur->ult = ParseIntKeep(line + 4, cur->ult ? 1 : 0) != 0;
    }
    // A file cut short inside a record still gets the limits.
    if (cur) LimitAbility(cur);
    // Our own file holding nothing but comments is a list the user emptied, not a
    // missing one; old rank lines under the header still rank the built-ins.
    if (ownFile && !sawRecord && !sawOther) abilityCount = 0;
}

// Puts page and modal back to their first state, since scroll positions and half-typed text belong
// to the list being replaced. With abilLastSel at -1, the next frame in edit mode scrolls to the
// selected row.
static void ResetAbilityUi(void)
{
    ModalClose(&abilityModal);
    sliderDrag = false;
    memset(&tbAbilName, 0, sizeof tbAbilName);
    memset(&tbAbilDesc, 0, sizeof tbAbilDesc);
    newAbilMax = NEW_ABILITY_MAX_DEFAULT;
    newAbilUlt = false;
    abilScrollN.offset = abilScrollU.offset = 0.0f;
    abilLastSel = -1;
}

// The built-ins go in before the file is opened, as old rank lines need them and they are the list
// when there is no file. A missing file is then created from them; one that exists but cannot be
// opened is left alone and locks saving.
void AbilityLoad(void)
{
    abilitiesLeftOut = false;
    ResetAbilityUi();
    abilityFileLocked = false;
    FillBuiltins();
    FILE* f = OpenForLoad(ABILITY_PATH, "ABILITIES", &abilityFileLocked);
    if (!f) {
        if (!abilityFileLocked) AbilitySave();
        return;
    }
    ReadAbilityFile(f);
    if (ferror(f)) {
        // Only part of it was read: keep the file as it is and work on the built-ins.
        abilityFileLocked = true;
        FillBuiltins();
        TraceLog(LOG_WARNING, "ABILITIES: Could not read %s.", ABILITY_PATH);
    }
    fclose(f);
    // Records beyond ABILITY_CAP are not in memory, so a save would erase them from the file. That
    // is allowed only once KeepFullCopy has succeeded; otherwise saving is locked.
    if (abilitiesLeftOut && !abilityFileLocked && !KeepFullCopy(ABILITY_PATH, ABILITY_CAP, "abilities"))
        abilityFileLocked = true;
}

// Rewrites the whole file from the list and returns whether that worked. On failure the change
// stays in memory and the user gets a message, at each attempt while the file is locked.
bool AbilitySave(void)
{
    FileWriter w;
    bool ok = !abilityFileLocked && FileWriterOpen(&w, ABILITY_PATH);
    if (ok) {
        FileWriterPrintf(&w, "%s\n", ABILITY_HEADER);
        for (int i = 0; i < abilityCount; i++) {
            const Ability* a = &abilities[i];
            FileWriterPrintf(&w, "ABILITY\nname=%s\ndesc=%s\nlvl=%d\nmax=%d\nult=%d\n---\n", a->name,
                             a->desc, a->lvl, a->max, a->ult ? 1 : 0);
        }
        ok = FileWriterCommit(&w);
    }
    if (!ok) {
        LogSaveFailure("ABILITIES", ABILITY_PATH);
        ShowNotif("ERROR: Could not save abilities!");
    }
    return ok;
}

int AbilityCount(void) { return abilityCount; }

// Null for an index outside the list. The pointer goes into the shared array and is good only
// until the list changes.
const Ability* AbilityGet(int index)
{
    return index >= 0 && index < abilityCount ? &abilities[index] : nullptr;
}

// Moves the rank by delta and stops at 0 and max; from 9 of 10, +5 gives 10. The file is written
// only when the rank really changed, so pressing on at a limit costs no save. The sum is made in
// long long, as an extreme delta could overflow an int.
void AbilityAdjust(int index, int delta)
{
    if (index < 0 || index >= abilityCount) return;
    Ability* a = &abilities[index];
    long long wanted = (long long)a->lvl + delta;
    int rank = (int)(wanted < 0 ? 0 : (wanted > a->max ? a->max : wanted));
    if (rank == a->lvl) return;
    a->lvl = rank;
    AbilitySave();
}

// Appends at rank 0; false when the list is full. An empty name is not refused here, so the caller
// checks for it, and the caller saves afterwards.
bool AbilityAdd(const char* name, const char* desc, int max, bool ult)
{
    if (abilityCount >= ABILITY_CAP) return false;
    Ability* a = &abilities[abilityCount++];
    safe_strncpy(a->name, name, sizeof a->name);
    safe_strncpy(a->desc, desc, sizeof a->desc);
    a->lvl = 0;
    a->max = ClampInt(max, 1, ABILITY_MAX_RANK);
    a->ult = ult;
    return true;
}

// Closes the gap by moving the later entries down one place: with 5 abilities, removing index 1
// moves 3. A selection that now lies past the end goes to the last entry, or to 0 when the list is
// empty; sel may be null.
void AbilityRemove(int index, int* sel)
{
    if (index < 0 || index >= abilityCount) return;
    memmove(&abilities[index], &abilities[index + 1],
            sizeof abilities[0] * (size_t)(abilityCount - index - 1));
    abilityCount--;
    if (sel && *sel >= abilityCount) *sel = abilityCount > 0 ? abilityCount - 1 : 0;
}

// ---- Undo of a deletion ----

struct AbilityKept { int index; Ability ability; };

static unsigned long long AbilityShape(const void*)
{
    return UndoHashNames(abilities, sizeof(Ability), abilityCount, offsetof(Ability, name));
}

// Reinserts the kept copy at its old index. The count goes in by address for UndoInsertAt to
// update, and ABILITY_CAP is passed along because the list may have filled up since the deletion.
static bool PutAbilityBack(const void* record)
{
    const AbilityKept* k = (const AbilityKept*)record;
    return UndoInsertAt(abilities, sizeof(Ability), &abilityCount, ABILITY_CAP, k->index, &k->ability);
}

static bool SaveAbilities(void) { return AbilitySave(); }

static const UndoOps ABILITY_UNDO = {AbilityShape, PutAbilityBack, SaveAbilities};

// AbilityRemove, kept for Ctrl+Z; false when not kept.
static bool RemoveUndoable(int index, int* sel)
{
    // The copy has to be made before AbilityRemove, which moves the next entry over this slot.
    // When UndoBegin gives no record, the ability is removed all the same and the result is false.
    // index must be valid, as the copy does not check it.
    AbilityKept* k = (AbilityKept*)UndoBegin(sizeof(AbilityKept));
    if (k) {
        k->index = index;
        memcpy(&k->ability, &abilities[index], sizeof(Ability));
    }
    AbilityRemove(index, sel);
    return k && UndoCommit(&ABILITY_UNDO, k->ability.name);
}

// Greedy conversion into buf, which must hold ABILITY_ROMAN_CAP bytes: the largest value that
// still fits is taken until nothing is left. 49 takes XL (40), then IX (9), giving "XLIX". Roman
// numerals have no zero, so 0 and below give "0"; ranks above ABILITY_MAX_RANK are shown as that
// rank.
void AbilityToRoman(int rank, char* buf)
{
    if (rank <= 0) {
        safe_strncpy(buf, "0", ABILITY_ROMAN_CAP);
        return;
    }
    // Must stay in falling order and in step with symbols. The subtractive pairs (90, 40, 9, 4)
    // are entries of their own, or 4 would come out as IIII.
    static const int values[] = {90, 50, 40, 10, 9, 5, 4, 1};
    static const char* const symbols[] = {"XC", "L", "XL", "X", "IX", "V", "IV", "I"};
    int n = rank > ABILITY_MAX_RANK ? ABILITY_MAX_RANK : rank;
    size_t len = 0;
    buf[0] = '\0';
    for (int i = 0; i < 8; i++) {
        while (n >= values[i]) {
            size_t sl = strlen(symbols[i]);
            memcpy(buf + len, symbols[i], sl + 1);
            len += sl;
            n -= values[i];
        }
    }
}

// Gives "III / X" for rank 3 of 10 and "0 / X" for an unlearned ability. The page and the exported
// sheet both use it. out needs ABILITY_RANK_TEXT_CAP bytes.
void AbilityRankText(const Ability* a, char* out)
{
    char rank[ABILITY_ROMAN_CAP], maxText[ABILITY_ROMAN_CAP];
    AbilityToRoman(a->lvl, rank);
    AbilityToRoman(a->max, maxText);
    snprintf(out, ABILITY_RANK_TEXT_CAP, "%s / %s", rank, maxText);
}

bool AbilityModalOpen(void) { return abilityModal.open; }

void AbilityHandleEscape(void)
{
    ModalClose(&abilityModal);
    tbAbilName.active = false;
    tbAbilDesc.active = false;
}

// ---- Page ----

static void OpenAbilityModal(void)
{
    ModalOpen(&abilityModal);
    tbAbilName.text[0] = '\0';
    tbAbilDesc.text[0] = '\0';
    tbAbilName.active = true;
    tbAbilDesc.active = false;
    newAbilMax = NEW_ABILITY_MAX_DEFAULT;
    newAbilUlt = false;
}

static int ColumnCount(bool ult)
{
    int n = 0;
    for (int i = 0; i < abilityCount; i++)
        if (abilities[i].ult == ult) n++;
    return n;
}

// Row of an ability inside its column, or -1.
static int ColumnRowOf(int index)
{
    // Counts the earlier entries of the same kind: with kinds normal, ultimate, normal, index 2 is
    // in row 1 of the normal column.
    if (index < 0 || index >= abilityCount) return -1;
    int n = 0;
    for (int i = 0; i < index; i++)
        if (abilities[i].ult == abilities[index].ult) n++;
    return n;
}

// Keeps a row chosen with the keyboard on screen; the wheel owns the scroll otherwise.
static void FollowSelection(int sel, float height)
{
    // Works in content coordinates, before scrolling: row 3 spans 96 to 126, the 32 pitch less its
    // gap of 2. An index outside the list does nothing.
    int row = ColumnRowOf(sel);
    if (row < 0) return;
    ScrollArea* scroll = abilities[sel].ult ? &abilScrollU : &abilScrollN;
    float top = (float)(ABILITY_ROW_H * row);
    ScrollShow(scroll, top, top + ABILITY_ROW_H - 2, height);
}

// Draws one filtered column and handles its clicks; true when an ability was removed.
static bool DrawAbilityColumn(int x, int top, int height, bool ult, ScrollArea* scroll, int* sel,
                              bool editMode)
{
    Rectangle area = {(float)x, (float)top, (float)ABILITY_COL_W, (float)height};
    ScrollBegin(scroll, area, (float)(ABILITY_ROW_H * ColumnCount(ult)), (float)ABILITY_ROW_H);
    bool removed = false;
    int n = 0;
    for (int i = 0; i < abilityCount; i++) {
        const Ability* a = &abilities[i];
        if (a->ult != ult) continue;
        // Counted before the visibility test, so rows scrolled out of view still take up their
        // place. Numbering by column also keeps the stripes alternating.
        int row = n++;
        float rowY = (float)(top + ABILITY_ROW_H * row) - scroll->offset;
        if (!ScrollRowVisible(rowY, 30.0f)) continue;
        Rectangle r = {(float)x, rowY, (float)ABILITY_COL_W, 30.0f};
        bool selected = editMode && sel && *sel == i;
        Color nameColor;
        if (selected) {
            DrawRectangleRec(r, C_PANEL3);
            DrawRectangleRoundedLinesEx(r, 0.08f, 8, 1.5f, C_GOLD);
            DrawRectangleRec(Rectangle{(float)x, rowY, 3.0f, 30.0f}, C_GOLD);
            nameColor = C_GOLD_L;
        } else {
            DrawRectangleRec(r, row % 2 == 0 ? C_PANEL2 : C_PANEL);
            nameColor = a->lvl == 0 ? C_MUTED : C_TEXT;
        }
        DrawText(a->name, x + 10, (int)rowY + 6, 14, nameColor);

        char label[ABILITY_RANK_TEXT_CAP];
        AbilityRankText(a, label);
        Color rankColor = a->lvl >= a->max ? C_GREEN_L
                          : (selected || a->lvl > 0) ? C_GOLD_L : C_MUTED;
        DrawText(label, x + 278 - MeasureText(label, 13), (int)rowY + 7, 13, rankColor);

        Rectangle del = {(float)(x + 284), rowY + 5.0f, 18.0f, 20.0f};
        bool overDel = UiHover(del);
        DrawRectangleRounded(del, 0.3f, 4, overDel ? Color{60, 20, 20, 255} : C_PANEL2);
        DrawXMark(del, 1.4f, C_RED);
        if (UiClicked(del)) {
            char msg[NOTIF_CAP];
            // Formatted before the removal, because a points into the array and would then show
            // the next ability's name.
            snprintf(msg, sizeof msg, "Removed '%.*s'.", ABILITY_NAME_CAP - 1, a->name);
            UndoNotif(msg, RemoveUndoable(i, sel));
            AbilitySave();  // a failed save replaces the message with the error
            removed = true;
            // The entries have shifted and a no longer fits i, so this column stops drawing for
            // the frame; ScrollEnd after the loop still runs.
            break;
        }

        // Share of the bar that is filled, 0.7 for 7 of 10. The test for max < 1 avoids a division
        // by zero.
        float f = a->max < 1 ? 0.0f : (float)a->lvl / (float)a->max;
        ProgBar(Rectangle{(float)(x + 10), rowY + 25.0f, 266.0f, 3.0f}, f,
                a->lvl >= a->max ? C_GREEN : C_GOLD);

        // A click on the X must not also select the row beneath it.
        if (!overDel && sel && UiClicked(r)) *sel = i;
    }
    ScrollEnd();
    return removed;
}

// Draws the page and handles its clicks. sel may be null, which leaves out the description and the
// selection. The description shows outside edit mode too, while the row highlight needs it.
void DrawTabAbilities(int x, int y, int* sel, bool editMode)
{
    PageTitle(x, y, "ABILITIES");
    if (SmallBtn(Rectangle{(float)(x + 500), (float)(y - 2), 140.0f, 26.0f}, "+ Add Ability", C_GOLD,
                 Color{10, 10, 20, 255}))
        OpenAbilityModal();
    DrawText("[ P ] then arrows to rank.  X deletes.  No XP cost.", x, y + 34, 12, C_MUTED);

    // Used up before the columns are drawn, since a removal there shifts the array under this
    // pointer.
    const Ability* shown = sel ? AbilityGet(*sel) : nullptr;
    if (shown) {
        Panel(Rectangle{(float)x, (float)(y + 52), 640.0f, 40.0f}, C_PANEL2, C_BORDER);
        if (shown->ult) DrawText("ULTIMATE", x + 12, y + 58, 11, C_GOLD);
        else DrawText("NORMAL", x + 12, y + 58, 11, C_MUTED);
        DrawText(shown->desc[0] ? shown->desc : "No description.", x + 12, y + 72, 13, C_TEXT);
    }

    DrawText("NORMAL", x, y + 104, 13, C_GOLD_L);
    DrawText("ULTIMATE", x + 330, y + 104, 13, C_GOLD_L);

    // The columns end at the same canvas row for any y: (y + 126) + (438 - y) = 564.
    int top = y + 126, height = 438 - y;
    // Compared with the selection left at the end of the last frame, so only a change made since
    // then, such as by the arrow keys, scrolls the list.
    if (editMode && sel && *sel != abilLastSel) FollowSelection(*sel, (float)height);
    DrawAbilityColumn(x, top, height, false, &abilScrollN, sel, editMode);
    DrawAbilityColumn(x + 330, top, height, true, &abilScrollU, sel, editMode);
    abilLastSel = sel ? *sel : -1;  // clicks and deletions are not keyboard moves
}

// ---- Add modal ----

static void CloseAbilityModal(void)
{
    ModalClose(&abilityModal);
    tbAbilName.active = false;
    tbAbilDesc.active = false;
}

// Both refusals return with the modal open and the typed text kept, so the user can correct it or
// cancel.
static void SubmitNewAbility(void)
{
    if (tbAbilName.text[0] == '\0') {
        ShowNotif("Please enter an ability name.");
        return;
    }
    if (!AbilityAdd(tbAbilName.text, tbAbilDesc.text, newAbilMax, newAbilUlt)) {
        ShowNotif("Ability list is full.");
        return;
    }
    char msg[NOTIF_CAP];
    snprintf(msg, sizeof msg, "'%.*s' added.", ABILITY_NAME_CAP - 1, abilities[abilityCount - 1].name);
    ShowNotif(msg);
    // Saved after the message is set, so that a save error replaces it.
    AbilitySave();
    CloseAbilityModal();
    tbAbilName.text[0] = '\0';
    tbAbilDesc.text[0] = '\0';
    newAbilMax = NEW_ABILITY_MAX_DEFAULT;
    newAbilUlt = false;
}

static const ModalStyle ABILITY_MODAL = {
    Color{0, 0, 0, 160}, 0.06f, 8, C_PANEL, C_GOLD, 1.5f, 0.0f, C_PANEL, 22, 16, 22, C_GOLD_L, 50, 22,
    Rectangle{0, 0, 0, 0}, nullptr, 0.0f, 0.0f, 0};

void DrawAbilityModal(void)
{
    if (!ModalBegin(&abilityModal, &ABILITY_MODAL, Rectangle{180, 70, 540, 430}, "Add Ability", GetFrameTime()))
        return;
    Rectangle nameRect = {204, 152, 492, 36}, descRect = {204, 220, 492, 48};
    DrawText("Name", 204, 134, 13, C_MUTED);
    DrawText("Description", 204, 202, 13, C_MUTED);
    TBoxTick(&tbAbilName, nameRect);
    TBoxTick(&tbAbilDesc, descRect);
    TBoxDraw(&tbAbilName, nameRect, "e.g.  Air Dash,  Shadow Meteor ...");
    TBoxDraw(&tbAbilDesc, descRect, "What it does");

    char label[48];
    snprintf(label, sizeof label, "Max rank  —  %d", newAbilMax);
    DrawText(label, 204, 284, 13, C_MUTED);
    Slider(&sliderDrag, Rectangle{192, 298, 517, 41}, Rectangle{204, 298, 492, 41}, 1, NEW_ABILITY_MAX_TOP,
           &newAbilMax);
    // Places the knob between the ends: 1 gives 0, 50 gives 1, and the default 10 gives 9 / 49,
    // about 90 of the 492 pixels.
    float f = (float)(newAbilMax - 1) / (float)(NEW_ABILITY_MAX_TOP - 1);
    DrawRectangleRounded(Rectangle{204, 312, 492, 6}, 0.5f, 8, C_BORDER);
    if (f > 0.0f) DrawRectangleRounded(Rectangle{204, 312, f * 492.0f, 6}, 0.5f, 8, C_GOLD);
    DrawCircleV(Vector2{204 + f * 492.0f, 315}, 9.0f, C_GOLD_L);
    DrawText("1", 204, 328, 12, C_MUTED);
    DrawText("50", 680, 328, 12, C_MUTED);

    bool toggled = newAbilUlt ? SmallBtn(Rectangle{204, 356, 180, 32}, "ULTIMATE", C_GOLD_D, C_GOLD_L)
                              : SmallBtn(Rectangle{204, 356, 180, 32}, "NORMAL", C_PANEL3, C_MUTED);
    if (toggled) newAbilUlt = !newAbilUlt;

    // The clicks are only noted here and acted on after ModalEnd, so the modal is not closed
    // between ModalBegin and ModalEnd.
    bool cancel = Btn(Rectangle{204, 406, 200, 40}, "Cancel", C_PANEL3, C_TEXT);
    bool add = Btn(Rectangle{496, 406, 200, 40}, "Add Ability", C_GOLD, Color{10, 10, 20, 255});
    ModalEnd();
    if (cancel) CloseAbilityModal();
    else if (add) SubmitNewAbility();
}
