// Guilds: register, name pools, guild file and the Guild tab.
// Everything lives in saves/guild_save.txt; roster names come from
// data/first_names.txt and data/last_names.txt.
#pragma once

#include <stddef.h>

extern int guild_view;                               // 0 menu, 1 your guild, 2 join/switch, 3 form
extern int guild_req_modal;                          // guild whose requirements are shown, -1 closed

// ---- Capacities -------------------------------------------------------------------
constexpr int GUILD_CAP = 64;
constexpr int GUILD_NAME_CAP = 48;                   // at most 47 characters, also member names
constexpr int GUILD_REQ_CAP = 46;                    // one per attribute, skill and stat
constexpr int GUILD_MEMBER_CAP = 50;                 // generated members
constexpr int NAME_POOL_CAP = 1024;
constexpr int BUILTIN_FIRST_NAME_COUNT = 409;
constexpr int BUILTIN_LAST_NAME_COUNT = 428;

enum GuildReqKind { REQ_ATTRIBUTE = 0, REQ_SKILL = 1, REQ_STAT = 2 };

struct GuildReq {
    int kind;                                        // GuildReqKind
    int index;                                       // into that kind's name table
    int minimum;
};

struct Guild {
    char name[GUILD_NAME_CAP];                       // unique, compared exactly
    int reqCount;
    GuildReq reqs[GUILD_REQ_CAP];                    // attributes, then skills, then stats
    int memberCount;
    char members[GUILD_MEMBER_CAP][GUILD_NAME_CAP];
    int leader;                                      // member index, -1 = the player
};

extern const char* const builtinFirstNames[BUILTIN_FIRST_NAME_COUNT];
extern const char* const builtinLastNames[BUILTIN_LAST_NAME_COUNT];

// ---- Shell ---------------------------------------------------------------------------
void EnsureNamePool(void);                           // tidies, reads or seeds both name files
void GuildLoad(void);                                // replaces the register from the file
bool GuildSave(void);                                // false (and the error toast) when not written
void GuildScreenReset(void);                         // views, form, scrolls and modal closed
void GuildHandleEscape(void);
void DrawTabGuild(int x, int y, const int* attributes, const int* skills,
                  const int* effectiveStats);
void DrawGuildReqModal(const int* attributes, const int* skills, const int* effectiveStats);

// ---- Name pools --------------------------------------------------------------------------
int ReadNameFile(const char* path, char (*slots)[GUILD_NAME_CAP]);   // up to NAME_POOL_CAP names
int FirstNameCount(void);
int LastNameCount(void);
const char* FirstNameAt(int index);                  // "" outside the pool
const char* LastNameAt(int index);

// ---- Register ------------------------------------------------------------------------------
int GuildCount(void);
const Guild* GuildAt(int index);                     // null outside the register
int GuildJoined(void);                               // -1 when in no guild
const char* GuildLeaderName(const Guild* g);         // the leader's roster line ("You  (K_Rune)" for the player)
void GuildMemberCountText(const Guild* g, char* out, size_t cap);   // "12 / 50", the player counted
void PopulateRoster(Guild* g, int count);            // -1 = random size 8..49
// The player's value a requirement is checked against (0 for an index off its table).
int GuildPlayerValue(const GuildReq* r, const int* attributes, const int* skills,
                     const int* effectiveStats);
bool GuildEligible(const Guild* g, const int* attributes, const int* skills,
                   const int* effectiveStats);

// Each operation saves the file; a refused one changes nothing.
bool GuildJoin(int index, const int* attributes, const int* skills, const int* effectiveStats);
void GuildLeave(void);
void GuildDisband(int index, bool undoable = false);  // undoable: the toast offers Ctrl+Z
bool GuildInsert(int index, const Guild* g, int joined);   // a disbanded guild back, joinedGuild set; no save
void GuildMakeLeader(int guild, int member);         // member -1 = the player
void GuildStepMembers(int delta);                    // joined guild; the roster is generated anew

// The create/edit form's content. count -1 = "Random" (founding) or "Keep" (editing).
struct GuildForm {
    const char* name;
    const int* minAttr;                              // ATTRIBUTE_COUNT minimums, 0 = not required
    const int* minSkill;                             // SKILL_COUNT
    const int* minStat;                              // STAT_COUNT
    int count;
    int editIndex;                                   // -1 founds a new guild
};
bool GuildFoundOrSave(const GuildForm* form);        // false on a refusal (its toast is shown)
