// Quest builder state and rules, and the one-click generator.
#include <limits.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "raylib.h"
#include "common.h"
#include "world.h"
#include "tab_gear.h"
#include "quest_gen.h"
#include "quest_journal.h"
#include "quest_tab.h"
#include "quest_builder.h"

// Holds the state of a quest being composed in the qb_ globals and turns it into a log entry, or
// rolls a whole quest in one call. ResetQuestBuilder fills the state, the step, roll and choose
// functions edit it, QBAddObjective stages objectives, and QBCreateQuest copies everything into a
// new Quest. QuestGenerateOne bypasses that state and draws from a WorldContext and the gen lists.
// The two paths share AppendGenerated, BuildNaturalDesc and the amount scaling, and both show
// their toast before saving. Number fields are kept as text and parsed only when used. All
// randomness comes from rand().
int qb_level = 0;
int qb_diff = 1;
int qb_typeIdx = 0;
// Holds a copy of the target's text. QBAddObjective stages this text, not the entry at
// qb_targetIdx, which mainly tells where to continue in the list.
char qb_target[QUEST_FIELD_CAP];
int qb_targetIdx = 0;
char qb_amount[QB_AMOUNT_CAP];
char qb_customText[QUEST_CUSTOM_CAP];
// Entries 0 to qb_stagedCount - 1 are in use and stand in quest order; the rest are kept zeroed by
// reset and removal.
QuestObjective qb_staged[QUEST_OBJECTIVES];
int qb_stagedCount = 0;
char qb_cp[QB_AMOUNT_CAP];
char qb_xp[QB_AMOUNT_CAP];
char qb_ritems[REWARD_SLOTS][REWARD_NAME_CAP];
char qb_name[QUEST_NAME_CAP];
char qb_desc[QUEST_DESC_CAP];
char qb_titleName[QUEST_FIELD_CAP];
// Index of the world title matching qb_titleName, or -1 when there is no title or the text matches
// none. Change both through QBSetTitle or ClearTitle so they stay in step.
int qb_titleIdx = -1;
char qb_giverName[QUEST_NAME_CAP];
char qb_locName[QUEST_NAME_CAP];
// Region that qb_locName came from, or -1 for a name from the general list. The same name may
// occur in several regions, so name and region together identify a location.
int qb_locRegion = -1;
int qb_factionIdx = -1;
int qb_locFilter = -1;
int qb_titleFilter = 0;
char qb_newRegionName[QUEST_FIELD_CAP];
char qb_newRegionLocations[QB_REGION_LOCATIONS][QUEST_FIELD_CAP];
int qb_newRegionLocationCount = 0;
// Goes up by one on each reset; being unsigned, it wraps to 0 instead of overflowing.
unsigned qb_resetCount = 0;

static const char* const FALLBACK_WORD = "Something";
// BuildNaturalDesc picks with rand() % 4, so that number has to change along with this list.
static const char* const verbs[] = {
    "needs your help", "asks for a capable adventurer", "has posted a bounty", "sends word"};
static const char* const CUSTOM_LABEL = "Custom";
constexpr int CUSTOM_REPICKS = 20;                    // picks in all before a "Custom" is kept

// Candidate lists live here, not on the stack: each is 26 kB.
static QBCandidateList giverCandidates;
// Refilled on each QBCycleLocation call, so no pointer into it should be kept across calls.
static QBCandidateList locationCandidates;

// A random entry, or the fall-back word when the list is empty: never a modulo by zero.
static const char* PickOr(const GenList& list, const char* fallback)
{
    // The result points into the list or at the fallback, not at a copy; callers copy it into
    // their own field.
    return list.count > 0 ? list.entries[rand() % list.count] : fallback;
}

// Formatting that is meant to cut at the field's width.
static void FormatCut(char* dst, size_t cap, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
// The separate prototype carries the format attribute, which lets the compiler check arguments
// against the format string. vsnprintf ends the text with a zero even when it cuts.
static void FormatCut(char* dst, size_t cap, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    vsnprintf(dst, cap, fmt, args);
    va_end(args);
}

// Zero is inside the bounds passed here, so a caller that needs at least 1 has to raise the result
// itself, as QBAddObjective does.
static int Amount(const char* text, int fallback)
{
    return ParseIntOr(text, 0, INT_MAX, fallback);
}

// ---- Reset -------------------------------------------------------------------------

void ResetQuestBuilder(int playerLevel)
{
    // The order below matters: level and difficulty feed the suggested amount and rewards, and the
    // type index decides the target, so these are set before the QB calls that read them.
    qb_resetCount++;
    qb_name[0] = qb_desc[0] = qb_customText[0] = '\0';
    qb_newRegionName[0] = '\0';
    memset(qb_newRegionLocations, 0, sizeof qb_newRegionLocations);
    qb_newRegionLocationCount = 0;
    memset(qb_staged, 0, sizeof qb_staged);
    qb_stagedCount = 0;

    qb_level = ClampInt(playerLevel, 0, QB_LEVEL_MAX);
    // Level 5 and up starts at difficulty 1, level 4 and below at 0.
    qb_diff = qb_level > 4 ? 1 : 0;
    qb_typeIdx = 0;
    qb_targetIdx = 0;
    qb_factionIdx = -1;
    qb_locFilter = -1;
    qb_titleFilter = 0;

    QBRollGiver();
    QBRollLocation();
    QBSetTargetForType();
    QBSuggestAmount();
    QBSuggestRewards();
    memset(qb_ritems, 0, sizeof qb_ritems);
}

// ---- Giver and location ---------------------------------------------------------------

void QBSetTitle(const char* title)
{
    // A null title leaves the current one untouched; clearing is ClearTitle's job.
    if (!title) return;
    safe_strncpy(qb_titleName, title, sizeof qb_titleName);
    // Start from "no match", so text that is not a world title is still kept, with index -1. The
    // search compares the stored copy, ignoring case, and stops at the first hit.
    qb_titleIdx = -1;
    for (int i = 0; i < WorldTitleCount(); i++) {
        if (TextEqualsCI(WorldTitleName(i), qb_titleName)) {
            qb_titleIdx = i;
            break;
        }
    }
}

static void ClearTitle(void)
{
    qb_titleName[0] = '\0';
    qb_titleIdx = -1;
}

void QBRollGiver(void)
{
    int n = WorldTitleCount();
    // With no world titles the empty string leads to ClearTitle, and rand() % 0 is never
    // evaluated.
    const char* title = n > 0 ? WorldTitleName(rand() % n) : "";
    if (title[0]) QBSetTitle(title);
    else ClearTitle();
    safe_strncpy(qb_giverName, PickOr(genNpcNames, FALLBACK_WORD), sizeof qb_giverName);
}

void QBRollLocation(void)
{
    WorldContext ctx;
    WorldRollContext(&ctx, -1);
    // An empty location means the roll gave none; the general list then supplies the name, and the
    // region becomes -1 so that no region is written into the quest.
    if (ctx.location[0]) {
        safe_strncpy(qb_locName, ctx.location, sizeof qb_locName);
        qb_locRegion = ctx.regionIndex;
        return;
    }
    safe_strncpy(qb_locName, PickOr(genLocations, FALLBACK_WORD), sizeof qb_locName);
    qb_locRegion = -1;
}

static bool AddCandidate(QBCandidateList* out, const char* name, int region)
{
    // False means the list is full and nothing was added; collectors stop at that point and keep
    // what they have.
    if (out->count >= QB_CANDIDATE_MAX) return false;
    QBCandidate* c = &out->items[out->count++];
    safe_strncpy(c->name, name, sizeof c->name);
    c->region = region;
    return true;
}

static bool HasCandidateCI(const QBCandidateList* list, const char* name)
{
    for (int i = 0; i < list->count; i++)
        if (TextEqualsCI(list->items[i].name, name)) return true;
    return false;
}

// General names go in first, unchecked. World names are then compared with everything gathered so
// far, ignoring case, so a person listed in two regions appears once. Givers carry region -1
// because no region is stored for them.
void QBCollectGiverCandidates(QBCandidateList* out)
{
    out->count = 0;
    for (int i = 0; i < genNpcNames.count; i++)
        if (!AddCandidate(out, genNpcNames.entries[i], -1)) return;
    for (int r = 0; r < WorldRegionCount(); r++) {
        for (int i = 0; i < WorldPoolCount(r, POOL_NPCS); i++) {
            const char* name = WorldPoolItem(r, POOL_NPCS, i);
            if (!name || HasCandidateCI(out, name)) continue;
            if (!AddCandidate(out, name, -1)) return;
        }
    }
}

// Filter -1 gathers the general list and all regions, -2 the general list alone, and 0 or more
// just that region. Equal names are kept on purpose of the region tag: a place in regions 1 and 3
// gives two entries that differ in region.
void QBCollectLocationCandidates(int filter, QBCandidateList* out)
{
    out->count = 0;
    if (filter == -1 || filter == -2) {
        for (int i = 0; i < genLocations.count; i++)
            if (!AddCandidate(out, genLocations.entries[i], -1)) return;
        if (filter == -2) return;
    }
    for (int r = 0; r < WorldRegionCount(); r++) {
        if (filter >= 0 && r != filter) continue;
        for (int i = 0; i < WorldPoolCount(r, POOL_LOCATIONS); i++) {
            const char* name = WorldPoolItem(r, POOL_LOCATIONS, i);
            if (name && !AddCandidate(out, name, r)) return;
        }
    }
}

// The index after stepping from current (-1 when not among them).
static int CycleIndex(int current, int direction, int count)
{
    // An unlisted current value enters at the first entry going forward and at the last going
    // back.
    if (current < 0) return direction > 0 ? 0 : count - 1;
    // The second modulo is needed because C++ gives a negative remainder for a negative operand:
    // from 0 stepping -1 with 5 entries, -1 % 5 is -1, then (-1 + 5) % 5 gives 4. The count must
    // be above zero; both callers return early on an empty list.
    return ((current + direction) % count + count) % count;
}

void QBCycleGiver(int direction)
{
    QBCollectGiverCandidates(&giverCandidates);
    int n = giverCandidates.count;
    if (n == 0) return;
    int current = -1;
    // The search ends at the first match. A name typed by hand that is not in the list leaves
    // current at -1, which CycleIndex handles.
    for (int i = 0; i < n && current < 0; i++)
        if (TextEqualsCI(giverCandidates.items[i].name, qb_giverName)) current = i;
    int next = CycleIndex(current, direction, n);
    safe_strncpy(qb_giverName, giverCandidates.items[next].name, sizeof qb_giverName);
}

void QBCycleLocation(int direction)
{
    QBCollectLocationCandidates(-1, &locationCandidates);
    int n = locationCandidates.count;
    if (n == 0) return;
    int current = -1;
    for (int i = 0; i < n && current < 0; i++) {
        const QBCandidate* c = &locationCandidates.items[i];
        // Region is compared as well as name; otherwise stepping from the second of two equal
        // names would resume after the first.
        if (c->region == qb_locRegion && TextEqualsCI(c->name, qb_locName)) current = i;
    }
    const QBCandidate* c = &locationCandidates.items[CycleIndex(current, direction, n)];
    safe_strncpy(qb_locName, c->name, sizeof qb_locName);
    qb_locRegion = c->region;
}

void QBStepTitle(int direction)
{
    int n = WorldTitleCount();
    // Positions run from 0 to n, where 0 is "no title" and k is title k - 1, hence the modulo by n
    // + 1. With 3 titles, stepping up from index 2 goes from position 3 to 0 and clears the title;
    // stepping down from there gives position 3 again.
    int position = (qb_titleIdx >= 0 && qb_titleIdx < n) ? qb_titleIdx + 1 : 0;
    position = direction < 0 ? (position + n) % (n + 1) : (position + 1) % (n + 1);
    if (position == 0) ClearTitle();
    else QBSetTitle(WorldTitleName(position - 1));
}

void QBStepFaction(int direction)
{
    int n = WorldFactionCount();
    if (n <= 0) {
        qb_factionIdx = -1;
        return;
    }
    // An index outside the present faction list counts as "none".
    int current = qb_factionIdx >= -1 && qb_factionIdx < n ? qb_factionIdx : -1;
    // The cycle covers -1 (none) to n - 1, so it has n + 1 states. With n = 3, stepping down from
    // -1 gives 3 % 4 - 1 = 2, and stepping up from 2 gives 8 % 4 - 1 = -1.
    if (direction < 0) qb_factionIdx = (current + n + 1) % (n + 1) - 1;
    else qb_factionIdx = (n + current + 3) % (n + 1) - 1;
}

// ---- Level and difficulty ----------------------------------------------------------------

static int UnlockLevel(int diff) { return questRewardRules[ClampInt(diff, 0, QUEST_DIFF_COUNT - 1)].unlockLevel; }

// Lowering the level may close the chosen difficulty, which is then replaced by
// DifficultyForLevel; one that is still unlocked is kept. Going below 0 stops at level 0 with
// difficulty 0. The amount is rolled afresh in either case.
void QBLevelDown(int step)
{
    int level = qb_level - step;
    if (level < 0) {
        qb_level = 0;
        qb_diff = 0;
    } else {
        qb_level = level;
        if (UnlockLevel(qb_diff) > qb_level) qb_diff = DifficultyForLevel(qb_level);
    }
    QBSuggestAmount();
    QBSuggestRewards();
}

// A higher level cannot lock the current difficulty, so that stays as chosen. The amount depends
// on difficulty and not on level, so only the rewards are recalculated.
void QBLevelUp(int step)
{
    qb_level = ClampInt(qb_level + step, 0, QB_LEVEL_MAX);
    QBSuggestRewards();
}

bool QBChooseDifficulty(int diff)
{
    if (diff < 0 || diff >= QUEST_DIFF_COUNT) return false;
    // A locked difficulty is refused with a toast, and the current choice, amount and rewards stay
    // as they were.
    if (UnlockLevel(diff) > qb_level) {
        char msg[NOTIF_CAP];
        snprintf(msg, sizeof msg, "%s unlocks at level %d.", DifficultyName(diff), UnlockLevel(diff));
        ShowNotif(msg);
        return false;
    }
    qb_diff = diff;
    QBSuggestAmount();
    QBSuggestRewards();
    return true;
}

// ---- Objective type and target ----------------------------------------------------------

const QuestTypeDef* QBCurrentType(void)
{
    // Null here means there are no type definitions. The final definition comes from a lookup by
    // label rather than from the array entry itself, and callers test the result for null.
    if (genQuestTypeDefCount <= 0) return nullptr;
    int i = ClampInt(qb_typeIdx, 0, genQuestTypeDefCount - 1);
    return FindQuestTypeDef(genQuestTypeDefs[i].label);
}

static bool HoursWithoutTarget(const QuestTypeDef* t) { return t->form == FORM_HOURS && t->pool == GEN_POOL_NONE; }

void QBStepType(int direction)
{
    int n = genQuestTypeDefCount;
    if (n <= 0) return;
    // The stored index is clamped before stepping, so a stale one cannot skew the wrap. Target,
    // amount and custom text belong to the old type and are replaced or cleared next.
    qb_typeIdx = ((ClampInt(qb_typeIdx, 0, n - 1) + direction) % n + n) % n;
    QBSetTargetForType();
    QBSuggestAmount();
    qb_customText[0] = '\0';
}

void QBSetTargetForType(void)
{
    const QuestTypeDef* t = QBCurrentType();
    if (!t || HoursWithoutTarget(t)) {
        qb_target[0] = '\0';
        return;
    }
    const GenList* list = PoolList(t->pool);
    if (!list || list->count <= 0) {
        safe_strncpy(qb_target, FALLBACK_WORD, sizeof qb_target);
        return;
    }
    // Only "Kill" on the mob pool starts at a random entry; other types begin at entry 0, and
    // QBAddObjective then walks on through the list.
    bool randomKill = strcmp(t->label, "Kill") == 0 && t->pool == GEN_MOBS;
    qb_targetIdx = randomKill ? rand() % list->count : 0;
    safe_strncpy(qb_target, list->entries[qb_targetIdx], sizeof qb_target);
}

void QBSelectTarget(int index)
{
    const QuestTypeDef* t = QBCurrentType();
    const GenList* list = t ? PoolList(t->pool) : nullptr;
    // A bad index, or a type without a list, changes nothing, so index and text keep matching.
    if (!list || index < 0 || index >= list->count) return;
    qb_targetIdx = index;
    safe_strncpy(qb_target, list->entries[index], sizeof qb_target);
}

// Amount scaled by difficulty: base x (diff x 0.6 + 1), truncated, at least 1.
static int ScaledAmount(int base, int diff)
{
    // For base 7 at difficulty 1 the factor is 1.6, and 11.2 is cut to 11. At difficulty 0 the
    // base comes through unchanged.
    float m = (float)diff * 0.6f + 1.0f;
    int v = (int)((float)base * m);
    return v < 1 ? 1 : v;
}

// Counted objectives start from a base of 3 to 10 and hours from 30 to 89, both before scaling.
// Bosses, places and custom texts get 1. Each call rolls again and overwrites what was typed in
// the field.
void QBSuggestAmount(void)
{
    const QuestTypeDef* t = QBCurrentType();
    int amount = 1;
    if (t && t->form == FORM_COUNT && t->pool != GEN_BOSSES) amount = ScaledAmount(rand() % 8 + 3, qb_diff);
    else if (t && t->form == FORM_HOURS) amount = ScaledAmount(rand() % 60 + 30, qb_diff);
    snprintf(qb_amount, sizeof qb_amount, "%d", amount);
}

void QBSuggestRewards(void)
{
    int cp = 0, xp = 0;
    CalculateGeneratedRewards(qb_diff, qb_level, &cp, &xp);
    snprintf(qb_cp, sizeof qb_cp, "%d", cp);
    snprintf(qb_xp, sizeof qb_xp, "%d", xp);
}

// ---- Objectives ------------------------------------------------------------------------------

bool QBAddObjective(void)
{
    if (qb_stagedCount >= QUEST_OBJECTIVES) {
        ShowNotif("Max 4 objectives.");
        return false;
    }
    const QuestTypeDef* t = QBCurrentType();
    if (!t) return false;
    QuestObjective o;
    // Zeroing first leaves the fields that a form does not use empty, such as target for a custom
    // objective.
    memset(&o, 0, sizeof o);
    safe_strncpy(o.type, t->label, sizeof o.type);
    // Custom text takes its own way out: it needs text, always counts as 1, and has no list from
    // which to propose a next target.
    if (t->form == FORM_CUSTOM) {
        if (!qb_customText[0]) {
            ShowNotif("Write the objective text first.");
            return false;
        }
        safe_strncpy(o.custom, qb_customText, sizeof o.custom);
        o.amount = 1;
        qb_staged[qb_stagedCount++] = o;
        qb_customText[0] = '\0';
        return true;
    }
    safe_strncpy(o.target, qb_target, sizeof o.target);
    // Bosses ignore the amount field. For others, unusable text falls back to 1, and a typed 0 is
    // raised to 1 on the next line.
    o.amount = t->pool == GEN_BOSSES ? 1 : Amount(qb_amount, 1);
    if (o.amount < 1) o.amount = 1;
    qb_staged[qb_stagedCount++] = o;

    // Propose the next entry of the list for the next objective.
    if (!HoursWithoutTarget(t)) {
        const GenList* list = PoolList(t->pool);
        if (list && list->count > 0) {
            int from = qb_targetIdx >= 0 ? qb_targetIdx : -1;
            // Wraps at the end of the list: with 3 entries, index 2 is followed by 0.
            qb_targetIdx = (from + 1) % list->count;
            safe_strncpy(qb_target, list->entries[qb_targetIdx], sizeof qb_target);
        }
    }
    QBSuggestAmount();
    return true;
}

void QBRemoveObjective(int index)
{
    if (index < 0 || index >= qb_stagedCount) return;
    // Later objectives move down one place, so their order survives. The slot freed at the end is
    // zeroed to keep the unused part blank.
    for (int i = index; i + 1 < qb_stagedCount; i++) qb_staged[i] = qb_staged[i + 1];
    qb_stagedCount--;
    memset(&qb_staged[qb_stagedCount], 0, sizeof qb_staged[0]);
}

// ---- Item reward slots ---------------------------------------------------------------------------

int RewardChoiceCount(void) { return GearDatabaseCount() + genItems.count + 1; }

// Gear is searched before items, with case respected. An empty or unknown name maps to 0, so
// stepping from it behaves like stepping from "no reward".
int RewardChoiceIndex(const char* name)
{
    if (!name || !name[0]) return 0;
    int g = GearDatabaseCount();
    for (int k = 0; k < g; k++)
        if (strcmp(GearDatabaseName(k), name) == 0) return k + 1;
    for (int j = 0; j < genItems.count; j++)
        if (strcmp(genItems.entries[j], name) == 0) return g + j + 1;
    return 0;
}

void RewardChoiceName(int choice, int slot)
{
    if (slot < 0 || slot >= REWARD_SLOTS) return;
    // Emptied up front, so choice 0 or one past the end leaves the slot without a reward.
    qb_ritems[slot][0] = '\0';
    if (choice < 1) return;
    int g = GearDatabaseCount();
    if (choice - 1 < g) safe_strncpy(qb_ritems[slot], GearDatabaseName(choice - 1), REWARD_NAME_CAP);
    else if (choice - g - 1 < genItems.count) safe_strncpy(qb_ritems[slot], genItems.entries[choice - g - 1], REWARD_NAME_CAP);
}

void QBStepReward(int slot, int direction)
{
    if (slot < 0 || slot >= REWARD_SLOTS) return;
    int n = RewardChoiceCount();
    int index = RewardChoiceIndex(qb_ritems[slot]);
    // Adding n - 1 steps back without going negative: from 0 it lands on the last choice. The "no
    // reward" choice keeps n at 1 or more, so the modulo has a valid divisor.
    RewardChoiceName(direction < 0 ? (index + n - 1) % n : (index + 1) % n, slot);
}

// ---- Descriptions and creation -------------------------------------------------------------------

void BuildNaturalDesc(Quest* q)
{
    char objectives[QUEST_DESC_CAP];
    objectives[0] = '\0';
    int objs = ClampInt(q->objs, 0, QUEST_OBJECTIVES);
    size_t used = 0;
    for (int i = 0; i < objs; i++) {
        char text[OBJECTIVE_TEXT_CAP];
        ObjectiveText(&q->objectives[i], text);
        // Each text is appended at the used offset, with a separator before all but the first.
        // snprintf returns the length it wanted to write, so a result reaching the end of the
        // buffer means the text is full or cut, and the loop stops before the offset can run past
        // it.
        int n = snprintf(objectives + used, sizeof objectives - used, "%s%s", i ? "  +  " : "", text);
        if (n < 0 || used + (size_t)n >= sizeof objectives - 1) {
            used = sizeof objectives - 1;
            break;
        }
        used += (size_t)n;
    }
    objectives[sizeof objectives - 1] = '\0';

    // With no giver, place or event there is nothing to build a sentence around, so the
    // description is the bare objective list.
    if (!q->giver[0] && !q->loc[0] && !q->event[0]) {
        safe_strncpy(q->desc, objectives, sizeof q->desc);
        return;
    }
    const char* who = q->giver[0] ? q->giver : "A stranger";
    char near[QUEST_FIELD_CAP + 8] = "";
    // The leading space belongs to this piece, so a quest without a location leaves no double gap
    // before the colon.
    if (q->loc[0]) snprintf(near, sizeof near, " near %s", q->loc);
    const char* verb = verbs[rand() % 4];
    if (q->event[0])
        FormatCut(q->desc, sizeof q->desc, "While the %s rages, %s %s%s: %s", q->event, who, verb, near, objectives);
    else
        FormatCut(q->desc, sizeof q->desc, "%s %s%s: %s", who, verb, near, objectives);
}

// A new ordinary quest of the builder or the generator; nullptr, with the toast, when the log is full.
static Quest* AppendGenerated(void)
{
    Quest* q = QuestAppend();
    if (!q) {
        ShowNotif("Quest log is full.");
        return nullptr;
    }
    // Marks the entry as generated for both paths, builder and one-click alike.
    q->gen = true;
    q->type = 0;
    return q;
}

bool QBCreateQuest(void)
{
    // Checked before anything is appended; a later check would leave an empty quest in the log.
    if (qb_stagedCount <= 0) {
        ShowNotif("Add at least one objective.");
        return false;
    }
    Quest* q = AppendGenerated();
    if (!q) return false;
    q->diff = ClampInt(qb_diff, 0, QUEST_DIFF_COUNT - 1);
    q->lvl = ClampInt(qb_level, 0, QB_LEVEL_MAX);
    q->objs = ClampInt(qb_stagedCount, 0, QUEST_OBJECTIVES);
    // Objectives are copied by value, and the staged list is left as it is; clearing it is up to
    // ResetQuestBuilder.
    for (int i = 0; i < q->objs; i++) q->objectives[i] = qb_staged[i];
    q->cp = Amount(qb_cp, 0);
    q->xp = Amount(qb_xp, 0);
    for (int s = 0; s < REWARD_SLOTS; s++) {
        if (!qb_ritems[s][0]) continue;
        // Filled slots are packed together: if slots 0 and 2 hold names, they land next to each
        // other in the quest with no gap for slot 1.
        safe_strncpy(q->rewards.rewardName[q->rewards.rewardCount], qb_ritems[s], REWARD_NAME_CAP);
        q->rewards.rewardCount++;
    }

    if (qb_name[0]) safe_strncpy(q->name, qb_name, sizeof q->name);
    else safe_strncpy(q->name, PickOr(genTitles, "Quest"), sizeof q->name);
    if (qb_titleName[0]) FormatCut(q->giver, sizeof q->giver, "%s %s", qb_titleName, qb_giverName);
    else safe_strncpy(q->giver, qb_giverName, sizeof q->giver);
    safe_strncpy(q->loc, qb_locName, sizeof q->loc);
    // Region and faction are written only for an index that is valid now, so -1 or a stale index
    // leaves the field alone.
    if (qb_locRegion >= 0 && qb_locRegion < WorldRegionCount())
        safe_strncpy(q->region, WorldRegionName(qb_locRegion), sizeof q->region);
    if (qb_factionIdx >= 0 && qb_factionIdx < WorldFactionCount())
        safe_strncpy(q->faction, WorldFactionName(qb_factionIdx), sizeof q->faction);
    // This comes after giver and location, since BuildNaturalDesc reads them from the quest.
    if (qb_desc[0]) safe_strncpy(q->desc, qb_desc, sizeof q->desc);
    else BuildNaturalDesc(q);

    quest_create = false;
    char msg[NOTIF_CAP];
    snprintf(msg, sizeof msg, "Quest created: %s", q->name);
    ShowNotif(msg);                                   // before the save: its error toast must win
    QuestSave();
    return true;
}

// ---- One-click generation -------------------------------------------------------------------------

void QuestGenLevelWindow(int playerLevel, int* low, int* high)
{
    // Below 20 the window is 5 levels either way, cut at 0: level 3 gives 0 to 8. From 25 on it is
    // the 10 levels up to the player's own: level 30 gives 20 to 30, subject to QB_LEVEL_MAX.
    // Between them the two rules blend: level 22 has t = 0.4 and gives 15 to 25. Low never ends up
    // above high.
    int p = playerLevel;
    if (p >= 25) {
        *high = p < QB_LEVEL_MAX ? p : QB_LEVEL_MAX;
        *low = p - 10 < *high ? p - 10 : *high;
        return;
    }
    long lo = p - 5, hi = p + 5;
    if (p >= 20) {
        // The window slides from +-5 around the level to [level - 10, level].
        float t = (float)(p - 20) / 5.0f;
        lo = lroundf((float)(p - 5) * (1.0f - t) + (float)(p - 10) * t);
        hi = lroundf((float)(p + 5) * (1.0f - t) + (float)p * t);
    }
    long l = lo > 0 ? lo : 0;
    long h = hi > l ? hi : l;
    if (h > QB_LEVEL_MAX) h = QB_LEVEL_MAX;
    if (l > h) l = h;
    *low = (int)l;
    *high = (int)h;
}

// A weighted draw among the difficulties unlocked at this level. If the open weights were 5, 3 and
// 2, a roll of 6 would fail against 5, drop to 1, and then pick the second. Both loops must skip
// the same entries, or the roll would not fit the total.
int QuestRollDifficulty(int effectiveLevel)
{
    int total = 0;
    for (int k = 0; k < QUEST_DIFF_COUNT; k++)
        if (questRewardRules[k].unlockLevel <= effectiveLevel) total += questDiffWeights[k];
    if (total <= 0) return 0;
    int r = rand() % total;
    for (int k = 0; k < QUEST_DIFF_COUNT; k++) {
        if (questRewardRules[k].unlockLevel > effectiveLevel) continue;
        if (r < questDiffWeights[k]) return k;
        r -= questDiffWeights[k];
    }
    return DifficultyForLevel(effectiveLevel);
}

static const QuestTypeDef* PickGeneratedType(void)
{
    int n = genQuestTypeDefCount;
    // The caller must make sure there is at least one definition, as the count is used as a
    // divisor.
    const QuestTypeDef* pick = &genQuestTypeDefs[rand() % n];
    // Rolling again makes "Custom" rare without ruling it out. With a single definition there is
    // nothing else to pick, so the loop is skipped.
    for (int picks = 1; n > 1 && picks < CUSTOM_REPICKS && strcmp(pick->label, CUSTOM_LABEL) == 0; picks++)
        pick = &genQuestTypeDefs[rand() % n];
    return pick;
}

static void GenerateObjective(QuestObjective* o, int diff)
{
    memset(o, 0, sizeof *o);
    // Without any definitions the objective becomes a plain "Kill" on the mob pool, so generation
    // still yields something.
    if (genQuestTypeDefCount <= 0) {
        safe_strncpy(o->type, "Kill", sizeof o->type);
        safe_strncpy(o->target, PoolPickCtx(GEN_MOBS), sizeof o->target);
        o->amount = ScaledAmount(rand() % 8 + 3, diff);
        return;
    }
    const QuestTypeDef* picked = PickGeneratedType();
    safe_strncpy(o->type, picked->label, sizeof o->type);
    const QuestTypeDef* t = FindQuestTypeDef(o->type);
    // The lookup by label has priority; the picked entry stands in when the lookup finds nothing.
    if (!t) t = picked;
    switch (t->form) {
    case FORM_COUNT:
        safe_strncpy(o->target, PoolPickCtx(t->pool), sizeof o->target);
        o->amount = t->pool == GEN_BOSSES ? 1 : ScaledAmount(rand() % 8 + 3, diff);
        break;
    case FORM_PLACE:
        safe_strncpy(o->target, PoolPickCtx(t->pool), sizeof o->target);
        o->amount = 1;
        break;
    case FORM_HOURS:
        if (t->pool != GEN_POOL_NONE) safe_strncpy(o->target, PoolPickCtx(t->pool), sizeof o->target);
        o->amount = ScaledAmount(rand() % 60 + 30, diff);
        break;
    default:
        o->amount = 0;
        break;
    }
}

bool QuestGenerateOne(int playerLevel)
{
    Quest* q = AppendGenerated();
    if (!q) return false;

    int low, high;
    QuestGenLevelWindow(playerLevel, &low, &high);
    // Both ends are included. The window keeps low at or below high, so the divisor is at least 1.
    q->lvl = low + rand() % (high - low + 1);
    // The lower of quest and player level counts: a level 24 quest for a level 20 player rolls as
    // level 20, so a higher quest level does not open harder difficulties.
    q->diff = QuestRollDifficulty(q->lvl < playerLevel ? q->lvl : playerLevel);

    WorldContext ctx;
    WorldRollContext(&ctx, -1);
    // Set only while the objectives are generated, then put back to -1 so that later picks do not
    // inherit this quest's region.
    g_ctxRegion = ctx.regionIndex;
    q->objs = rand() % QUEST_OBJECTIVES + 1;
    for (int i = 0; i < q->objs; i++) GenerateObjective(&q->objectives[i], q->diff);
    g_ctxRegion = -1;
    const char* firstType = q->objs > 0 ? q->objectives[0].type : nullptr;
    // Runs once the first objective's type is known, and before faction and giver are read from
    // the context below.
    if (firstType) WorldRefreshGiver(&ctx, firstType);

    CalculateGeneratedRewards(q->diff, q->lvl, &q->cp, &q->xp);
    q->rewards.rewardCount = 0;

    snprintf(q->name, sizeof q->name, "%s", PickOr(genTitles, "Quest"));
    safe_strncpy(q->region, ctx.region, sizeof q->region);
    safe_strncpy(q->faction, ctx.faction, sizeof q->faction);
    safe_strncpy(q->event, ctx.event, sizeof q->event);
    safe_strncpy(q->loc, ctx.location[0] ? ctx.location : PickOr(genLocations, FALLBACK_WORD), sizeof q->loc);

    if (ctx.giver[0]) {
        safe_strncpy(q->giver, ctx.giver, sizeof q->giver);
    } else {
        // Used when the context has no giver: a title chosen from faction and first objective type
        // is put before a random name, or the name stands alone if the title is empty.
        const char* title = WorldRandomTitleFor(ctx.faction, firstType);
        const char* npc = PickOr(genNpcNames, FALLBACK_WORD);
        if (title[0]) FormatCut(q->giver, sizeof q->giver, "%s %s", title, npc);
        else safe_strncpy(q->giver, npc, sizeof q->giver);
    }

    // Giver, location, event and objectives must all be in place by now, because the description
    // is composed from them.
    BuildNaturalDesc(q);
    char msg[NOTIF_CAP];
    snprintf(msg, sizeof msg, "Generated: %s (Lv %d, %s)", q->name, q->lvl, DifficultyName(q->diff));
    ShowNotif(msg);                                   // before the save: its error toast must win
    QuestSave();
    return true;
}
