// Guild register: name pools and their files, roster generation, the
// requirement check, every register change and saves/guild_save.txt.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "raylib.h"
#include "common.h"
#include "tab_stats.h"
#include "tab_guild.h"
#include "undo.h"

// Holds the guild register in a fixed array and mirrors it to a text file. Loading rebuilds the
// array block by block; afterwards screens read it through const pointers, and each change is
// checked, applied in memory, announced and then saved. GuildInsert is the exception and leaves
// saving to its caller. Membership and leadership are plain indices, so code that moves guilds or
// replaces a roster has to bring them back in line. EnsureNamePool has to run before rosters are
// generated, since empty pools give empty rosters.
static const char* const GUILD_PATH = "saves/guild_save.txt";
static const char* const FIRST_NAMES_PATH = "data/first_names.txt";
static const char* const LAST_NAMES_PATH = "data/last_names.txt";
constexpr int GUILD_LINE_CAP = 256;                  // 255 characters per line
constexpr int NAME_LINE_CAP = 256;
constexpr int ROSTER_ATTEMPTS = 25;                  // the last one may repeat a name
constexpr int ROSTER_RANDOM_MIN = 8;                 // random size 8..49
constexpr int ROSTER_RANDOM_SPAN = 42;
constexpr int ROSTER_STEP_MAX = 49;                  // "+" on the roster stops here

static Guild guilds[GUILD_CAP];
static int guildCount = 0;
// Index into guilds, or -1 for no guild. Removing or inserting an entry shifts the array, so it
// has to be adjusted there.
static int joinedGuild = -1;
static bool guildFileLocked = false;                 // exists but unreadable: never overwrite

static char firstNames[NAME_POOL_CAP][GUILD_NAME_CAP];
static char lastNames[NAME_POOL_CAP][GUILD_NAME_CAP];
static int firstNameCount = 0;
static int lastNameCount = 0;

// ---- Name pools ----

static int ReadNames(const char* path, char (*slots)[GUILD_NAME_CAP], bool* locked)
{
    FILE* f = OpenForLoad(path, "GUILD", locked);
    if (!f) return 0;
    char line[NAME_LINE_CAP];
    int count = 0;
    while (count < NAME_POOL_CAP && ReadLineCapped(f, line, sizeof line)) {
        // A slot is taken only when the line yields an entry; after a refused line the next one
        // reuses the same slot.
        if (ListEntryFromLine(line, slots[count], GUILD_NAME_CAP)) count++;
    }
    if (ferror(f)) *locked = true;  // half read: do not seed over it
    fclose(f);
    return count;
}

int ReadNameFile(const char* path, char (*slots)[GUILD_NAME_CAP])
{
    // The lock flag is dropped here: this caller learns only the number of names, 0 when the file
    // could not be opened.
    bool locked = false;
    return ReadNames(path, slots, &locked);
}

static void SeedNameFile(const char* path, const char* title, const char* const* names, int count)
{
    FileWriter w;
    if (!FileWriterOpen(&w, path)) return;
    FileWriterPrintf(&w, "# Morvanth %s\n# One name per line. Lines starting with # are ignored.\n#\n", title);
    for (int i = 0; i < count; i++) FileWriterPrintf(&w, "%s\n", names[i]);
    FileWriterCommit(&w);  // unwritten or not, the built-in pool is used
}

static int EnsureOnePool(const char* path, const char* title, const char* const* builtins, int builtinCount,
                         char (*pool)[GUILD_NAME_CAP])
{
    bool locked = false;
    int count = NormaliseAndReadList(path, pool[0], GUILD_NAME_CAP, NAME_POOL_CAP);
    // A negative count means the tidying read gave no list, so the file is read plainly. That read
    // also sets locked when the file cannot be read, which stops the seeding below from replacing
    // it.
    if (count < 0) count = ReadNames(path, pool, &locked);
    if (count > 0) return count;
    if (!locked) SeedNameFile(path, title, builtins, builtinCount);
    int n = builtinCount < NAME_POOL_CAP ? builtinCount : NAME_POOL_CAP;
    for (int i = 0; i < n; i++) safe_strncpy(pool[i], builtins[i], GUILD_NAME_CAP);
    return n;
}

void EnsureNamePool(void)
{
    firstNameCount = EnsureOnePool(FIRST_NAMES_PATH, "First Names", builtinFirstNames, BUILTIN_FIRST_NAME_COUNT,
                                   firstNames);
    lastNameCount = EnsureOnePool(LAST_NAMES_PATH, "Last Names", builtinLastNames, BUILTIN_LAST_NAME_COUNT,
                                  lastNames);
}

int FirstNameCount(void) { return firstNameCount; }
int LastNameCount(void) { return lastNameCount; }
const char* FirstNameAt(int i) { return i >= 0 && i < firstNameCount ? firstNames[i] : ""; }
const char* LastNameAt(int i) { return i >= 0 && i < lastNameCount ? lastNames[i] : ""; }

// ---- Roster ----

static bool RosterHas(const Guild* g, const char* name)
{
    for (int i = 0; i < g->memberCount; i++)
        if (strcmp(g->members[i], name) == 0) return true;
    return false;
}

void PopulateRoster(Guild* g, int count)
{
    g->memberCount = 0;
    // Also protects the remainders below: rand() % 0 is undefined.
    if (firstNameCount <= 0 || lastNameCount <= 0) return;
    // A negative count draws a size: remainder 0 gives 8 and 41 gives 49. Otherwise the count is
    // capped, so 60 becomes 50.
    int n = count < 0 ? ROSTER_RANDOM_MIN + rand() % ROSTER_RANDOM_SPAN
                      : (count < GUILD_MEMBER_CAP ? count : GUILD_MEMBER_CAP);
    for (int m = 0; m < n; m++) {
        char name[GUILD_NAME_CAP];
        // The loop leaves a name in place even when all 25 draws clash, so the roster reaches n
        // members however small the pools are.
        for (int attempt = 1; attempt <= ROSTER_ATTEMPTS; attempt++) {
            const char* first = firstNames[rand() % firstNameCount];
            const char* last = lastNames[rand() % lastNameCount];
            // Fits the longest pair exactly: 47 + a space + 47 + the terminator = 96 bytes. The
            // cut to the member field comes before the duplicate test, so names are compared as
            // they are stored.
            char full[2 * GUILD_NAME_CAP];
            snprintf(full, sizeof full, "%s %s", first, last);
            safe_strncpy(name, full, sizeof name);  // cut to 47 characters
            if (!RosterHas(g, name)) break;
        }
        safe_strncpy(g->members[g->memberCount++], name, GUILD_NAME_CAP);
    }
}

// A leader past the roster falls back to the first member, or to the player.
static void RepairLeader(Guild* g)
{
    // With 5 members left, leader 12 becomes 0; with none left, it becomes -1.
    if (g->leader >= 0 && g->leader >= g->memberCount) g->leader = g->memberCount > 0 ? 0 : -1;
    // A leader line in the file may hold any integer, so -7 can arrive here and becomes the
    // player.
    if (g->leader < -1) g->leader = -1;
}

// ---- Requirements ----

int GuildPlayerValue(const GuildReq* r, const int* attributes, const int* skills, const int* effectiveStats)
{
    // A kind outside the enum takes the default branch and is looked up as a stat. The index is
    // checked before the array is read, since the file may hold any number.
    switch (r->kind) {
    case REQ_ATTRIBUTE: return r->index >= 0 && r->index < ATTRIBUTE_COUNT ? attributes[r->index] : 0;
    case REQ_SKILL: return r->index >= 0 && r->index < SKILL_COUNT ? skills[r->index] : 0;
    default: return r->index >= 0 && r->index < STAT_COUNT ? effectiveStats[r->index] : 0;
    }
}

bool GuildEligible(const Guild* g, const int* attributes, const int* skills, const int* effectiveStats)
{
    // Reaching the minimum is enough: 40 meets 40. A guild without requirements admits everyone.
    for (int i = 0; i < g->reqCount; i++)
        if (GuildPlayerValue(&g->reqs[i], attributes, skills, effectiveStats) < g->reqs[i].minimum) return false;
    return true;
}

static int KindTableSize(int kind)
{
    switch (kind) {
    case REQ_ATTRIBUTE: return ATTRIBUTE_COUNT;
    case REQ_SKILL: return SKILL_COUNT;
    case REQ_STAT: return STAT_COUNT;
    default: return 0;
    }
}

// ---- Register access ----

int GuildCount(void) { return guildCount; }
// The pointer leads into the array itself. After a disband the same address holds the next guild,
// so it must not be kept across a register change.
const Guild* GuildAt(int i) { return i >= 0 && i < guildCount ? &guilds[i] : nullptr; }
int GuildJoined(void) { return joinedGuild; }

// ---- File ----

bool GuildSave(void)
{
    FileWriter w;
    // While the file is locked it is never opened for writing: changes stay in memory and each
    // save ends in the error toast.
    bool ok = !guildFileLocked && FileWriterOpen(&w, GUILD_PATH);
    if (ok) {
        FileWriterPrintf(&w, "# Morvanth Guild Register\nJOINED %d\n\n", joinedGuild);
        for (int i = 0; i < guildCount; i++) {
            const Guild* g = &guilds[i];
            FileWriterPrintf(&w, "GUILD\nname=%s\nleader=%d\n", g->name, g->leader);
            for (int r = 0; r < g->reqCount; r++)
                FileWriterPrintf(&w, "req=%d %d %d\n", g->reqs[r].kind, g->reqs[r].index, g->reqs[r].minimum);
            for (int m = 0; m < g->memberCount; m++) FileWriterPrintf(&w, "member=%s\n", g->members[m]);
            FileWriterPrintf(&w, "---\n");
        }
        // Only the commit decides whether the save worked; the results of the single prints are
        // not looked at.
        ok = FileWriterCommit(&w);
    }
    if (!ok) ShowNotif("ERROR: Could not save guilds!");
    return ok;
}

// "req=kind index minimum": any three integers are kept as written. One off its
// table reads the player's value as 0 and shows as "?", so the guild stays
// locked and the line is written back.
// What the file held beyond a capacity, for the toast: guilds over anything a
// kept guild left out, else the first seen.
static struct { const char* what; int cap; } guildLeftOut;

static void LeaveOut(const char* what, int cap)
{
    // The guild limit is recognised by its number alone, 64 against 46 requirements and 50
    // members. Were another capacity also 64, its notice would replace the first one too.
    if (!guildLeftOut.what || cap == GUILD_CAP) guildLeftOut = {what, cap};
}

static void ReadReq(Guild* g, const char* s)
{
    long long kind, index, minimum;
    // Each parse returns the place where the next one starts, or null. A line with fewer than
    // three integers therefore adds nothing.
    if (!(s = ParseIntClamped(s, INT_MIN, INT_MAX, &kind))) return;
    if (!(s = ParseIntClamped(s, INT_MIN, INT_MAX, &index))) return;
    if (!ParseIntClamped(s, INT_MIN, INT_MAX, &minimum)) return;
    if (g->reqCount >= GUILD_REQ_CAP) {
        LeaveOut("requirements of a guild", GUILD_REQ_CAP);
        return;
    }
    g->reqs[g->reqCount++] = GuildReq{(int)kind, (int)index, (int)minimum};
}

static void ReadJoined(const char* line)
{
    if (strncmp(line, "JOINED ", 7) != 0) return;
    long long v;
    // Not checked against the register here, because the guilds follow later in the file;
    // GuildLoad does that once all are read.
    if (ParseIntClamped(line + 7, INT_MIN, INT_MAX, &v)) joinedGuild = (int)v;
}

// Cut to the field; a CR the cut left last would be lost on the next read, so
// it goes now and the file reads back as it was saved.
static void CopyField(char* dst, const char* src)
{
    safe_strncpy(dst, src, GUILD_NAME_CAP);
    size_t n = strlen(dst);
    while (n > 0 && dst[n - 1] == '\r') dst[--n] = '\0';
}

static void ReadGuildFile(FILE* f)
{
    static const char* const keywords[] = {"GUILD"};
    BlockReader r;
    BlockReaderInit(&r, f, GUILD_LINE_CAP);
    Guild* cur = nullptr;
    for (BlockLine kind = BlockNext(&r, keywords, 1); kind != BLOCK_EOF; kind = BlockNext(&r, keywords, 1)) {
        // JOINED is accepted anywhere, inside a block too, and the last one that parses counts.
        if (kind == BLOCK_OTHER || kind == BLOCK_FIELD) ReadJoined(r.line);  // a field line ends at its "="
        if (kind == BLOCK_KEYWORD) {
            // The leader is repaired only when the block ends. GuildSave writes leader before the
            // members, so a check at that line would see an empty roster and turn leader 3 into
            // the player.
            if (cur) RepairLeader(cur);  // a block also ends where the next one starts
            // Without a current guild, the fields of a block beyond the capacity are skipped.
            cur = nullptr;
            if (guildCount < GUILD_CAP) {
                cur = &guilds[guildCount++];
                // The slot may hold a guild from before a reload. Zeroing also makes leader 0 the
                // default: the first member, or the player once RepairLeader finds no members.
                memset(cur, 0, sizeof *cur);
            } else {
                LeaveOut("guilds", GUILD_CAP);
            }
        } else if (kind == BLOCK_END) {
            if (cur) RepairLeader(cur);
            cur = nullptr;
        } else if (kind == BLOCK_FIELD && cur) {
            if (BlockKeyIs(&r, "name")) {
                CopyField(cur->name, r.value);
            } else if (BlockKeyIs(&r, "leader")) {
                long long v;
                if (ParseIntClamped(r.value, INT_MIN, INT_MAX, &v)) cur->leader = (int)v;
            } else if (BlockKeyIs(&r, "req")) {
                ReadReq(cur, r.value);
            } else if (BlockKeyIs(&r, "member")) {
                if (cur->memberCount < GUILD_MEMBER_CAP) CopyField(cur->members[cur->memberCount++], r.value);
                else LeaveOut("members of a guild", GUILD_MEMBER_CAP);
            }
        }
    }
    // The last block may end with the file instead of a "---" line.
    if (cur) RepairLeader(cur);
}

void GuildLoad(void)
{
    guildCount = 0;
    joinedGuild = -1;
    guildFileLocked = false;
    FILE* f = OpenForLoad(GUILD_PATH, "GUILD", &guildFileLocked);
    if (!f) return;
    guildLeftOut = {nullptr, 0};
    ReadGuildFile(f);
    if (ferror(f)) {
        // Only part of it was read: keep the file as it is and start empty.
        guildFileLocked = true;
        // With no guilds left, the range check at the end also resets joinedGuild.
        guildCount = 0;
        TraceLog(LOG_WARNING, "GUILD: Could not read %s. It is left as it is.", GUILD_PATH);
    }
    fclose(f);
    // Guilds, members or requirements over a limit are missing in memory, so the next save would
    // drop them from the file. If no full copy could be kept, the file is locked instead.
    if (guildLeftOut.what && !guildFileLocked && !KeepFullCopy(GUILD_PATH, guildLeftOut.cap, guildLeftOut.what))
        guildFileLocked = true;
    // JOINED 5 in a file with 3 guilds ends up as no guild.
    if (joinedGuild < -1 || joinedGuild >= guildCount) joinedGuild = -1;
}

// ---- Register changes ----

bool GuildJoin(int i, const int* attributes, const int* skills, const int* effectiveStats)
{
    if (i < 0 || i >= guildCount || i == joinedGuild) return false;
    // The player is not stored in members: 49 of them and the player make 50, so a roster of 50
    // takes nobody else.
    if (guilds[i].memberCount >= GUILD_MEMBER_CAP) return false;
    if (!GuildEligible(&guilds[i], attributes, skills, effectiveStats)) return false;
    char msg[NOTIF_CAP];
    if (joinedGuild < 0)
        snprintf(msg, sizeof msg, "You joined %s!", guilds[i].name);
    else
        snprintf(msg, sizeof msg, "Transferred from %s to %s.", guilds[joinedGuild].name, guilds[i].name);
    // Set only after the message is built, because a transfer names the guild being left.
    joinedGuild = i;
    ShowNotif(msg);  // first, so a failed save's error stays on screen
    GuildSave();
    // True says that the membership changed, not that the file was written.
    return true;
}

void GuildLeave(void)
{
    if (joinedGuild < 0 || joinedGuild >= guildCount) return;
    char msg[NOTIF_CAP];
    snprintf(msg, sizeof msg, "You left %s.", guilds[joinedGuild].name);
    joinedGuild = -1;
    ShowNotif(msg);
    GuildSave();
}

void GuildDisband(int i, bool undoable)
{
    if (i < 0 || i >= guildCount) return;
    char msg[NOTIF_CAP];
    // Built before the move, which puts another guild in this slot.
    snprintf(msg, sizeof msg, "'%s' has been disbanded.", guilds[i].name);
    // Closes the gap: removing index 1 of 5 moves 3 guilds down, and removing the last moves none.
    memmove(&guilds[i], &guilds[i + 1], sizeof guilds[0] * (size_t)(guildCount - i - 1));
    guildCount--;
    // Membership follows its guild: joined index 4 becomes 3 when guild 1 goes.
    if (joinedGuild == i) joinedGuild = -1;
    else if (joinedGuild > i) joinedGuild--;
    UndoNotif(msg, undoable);
    GuildSave();
}

bool GuildInsert(int index, const Guild* g, int joined)
{
    if (!UndoInsertAt(guilds, sizeof guilds[0], &guildCount, GUILD_CAP, index, g)) return false;
    // joined is an index into the register with the guild back in it, so it is checked after the
    // insertion.
    joinedGuild = joined >= -1 && joined < guildCount ? joined : -1;
    return true;
}

void GuildMakeLeader(int guild, int member)
{
    if (guild < 0 || guild >= guildCount) return;
    Guild* g = &guilds[guild];
    // Choosing the present leader again is refused too, which spares a write.
    if (member < -1 || member >= g->memberCount || member == g->leader) return;
    g->leader = member;
    GuildSave();
}

void GuildStepMembers(int delta)
{
    if (joinedGuild < 0 || joinedGuild >= guildCount || delta == 0) return;
    Guild* g = &guilds[joinedGuild];
    if (delta < 0) {
        if (g->memberCount <= 0) return;
        int n = g->memberCount + delta;
        // The whole roster is drawn anew, not just shortened. From 4 members a step of -10 gives
        // 0.
        PopulateRoster(g, n > 0 ? n : 0);
    } else {
        // At 49 the player still fits as the fiftieth. From 45 a step of 10 stops at 49, and a
        // guild founded with 50 is left alone.
        if (g->memberCount > ROSTER_STEP_MAX - 1) return;
        int n = g->memberCount + delta;
        PopulateRoster(g, n < ROSTER_STEP_MAX ? n : ROSTER_STEP_MAX);
    }
    // The leader keeps the index, not the name: member 3 leads on under a new name unless the
    // roster became too short.
    RepairLeader(g);
    GuildSave();
}

static void RebuildReqs(Guild* g, const GuildForm* form)
{
    g->reqCount = 0;
    // Indexed by kind, so the order has to match the enum values 0, 1 and 2.
    const int* mins[3] = {form->minAttr, form->minSkill, form->minStat};
    for (int kind = REQ_ATTRIBUTE; kind <= REQ_STAT; kind++) {
        for (int i = 0; i < KindTableSize(kind); i++) {
            if (mins[kind][i] > 0 && g->reqCount < GUILD_REQ_CAP)
                g->reqs[g->reqCount++] = GuildReq{kind, i, mins[kind][i]};
        }
    }
}

bool GuildFoundOrSave(const GuildForm* form)
{
    bool editing = form->editIndex >= 0;
    if (!form->name || form->name[0] == '\0') {
        ShowNotif("Enter a guild name first.");
        return false;
    }
    if (editing && form->editIndex >= guildCount) return false;
    if (!editing && guildCount >= GUILD_CAP) {
        ShowNotif("Guild register is full.");
        return false;
    }
    // Compared as it will be stored, so names equal in their first 47
    // characters cannot both pass.
    char name[GUILD_NAME_CAP];
    safe_strncpy(name, form->name, sizeof name);
    // An edited guild is skipped, so it may keep its name; when founding, editIndex is negative
    // and every guild is compared.
    for (int i = 0; i < guildCount; i++) {
        if (i != form->editIndex && strcmp(guilds[i].name, name) == 0) {
            ShowNotif("A guild with that name exists.");
            return false;
        }
    }

    char msg[NOTIF_CAP];
    if (!editing) {
        // Built in the first free slot, which exists because a full register was refused above,
        // and counted only once complete. The slot may still hold a disbanded guild, hence the
        // memset.
        Guild* g = &guilds[guildCount];
        memset(g, 0, sizeof *g);
        memcpy(g->name, name, sizeof name);
        RebuildReqs(g, form);
        PopulateRoster(g, form->count);
        g->leader = g->memberCount > 0 ? 0 : -1;
        guildCount++;
        snprintf(msg, sizeof msg, "Guild '%s' founded with %d members.", g->name, g->memberCount);
    } else {
        Guild* g = &guilds[form->editIndex];
        memcpy(g->name, name, sizeof name);
        RebuildReqs(g, form);
        // An equal count leaves the roster alone; regenerating it would replace all the names on a
        // mere rename.
        if (form->count >= 0 && form->count != g->memberCount) {
            PopulateRoster(g, form->count);
            RepairLeader(g);
        }
        snprintf(msg, sizeof msg, "Guild '%s' updated.", g->name);
    }
    ShowNotif(msg);
    GuildSave();
    return true;
}
