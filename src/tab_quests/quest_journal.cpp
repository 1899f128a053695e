// The quest journal: records, their file and the completion rule.
#include <limits.h>
#include <stddef.h>
#include <string.h>
#include "raylib.h"
#include "common.h"
#include "quest_journal.h"
#include "undo.h"

// Holds the quests in one fixed array, reads and writes them as text blocks, and moves them
// between active and completed. Loading fills zeroed records field by field through QuestAppend
// and ReadField; saving writes the whole array again. The CP and XP of a completed or reopened
// quest go into two pending counters, which stay there until QuestTakeRewardDelta hands them over
// and clears them. While questFileLocked is set, QuestSave refuses to write. Adding, removing and
// completing change the journal in memory only, so the caller must call QuestSave afterwards.
Quest quests[QUEST_MAX];
int questCount = 0;

// The file existed but could not be read: it is never replaced in this run.
static bool questFileLocked = false;

// ---- Reading ----

static int ReadInt(const char* value) { return ParseIntOr(value, INT_MIN, INT_MAX, 0); }

// "o<index><letter>": the letter is the last character of the key that is
// neither a digit nor 'o'.
static void ReadObjectiveField(Quest* q, const char* key, const char* value)
{
    // The limits lie one step outside 0..3, so an index such as 7 is refused here instead of being
    // pulled back into slot 3, where it would overwrite the last objective.
    long long index;
    if (!ParseIntClamped(key + 1, -1, QUEST_OBJECTIVES, &index) || index < 0 || index >= QUEST_OBJECTIVES) return;
    char letter = 0;
    for (size_t i = strlen(key); i > 0; i--) {
        char c = key[i - 1];
        if ((c < '0' || c > '9') && c != 'o') {
            letter = c;
            break;
        }
    }
    QuestObjective* o = &q->objectives[index];
    switch (letter) {
    case 't': safe_strncpy(o->type, value, sizeof o->type); break;
    case 'g': safe_strncpy(o->target, value, sizeof o->target); break;
    case 'a': o->amount = ReadInt(value); break;
    case 'p': o->progress = ReadInt(value); break;
    case 'c': safe_strncpy(o->custom, value, sizeof o->custom); break;
    default: break;
    }
}

static void ReadField(Quest* q, const char* key, const char* value)
{
    // Fixed names are tried first and the o<digit> pattern last; "objs" cannot be mistaken for it
    // because its second character is no digit. A key that matches nothing is ignored.
    if (strcmp(key, "name") == 0) safe_strncpy(q->name, value, sizeof q->name);
    else if (strcmp(key, "desc") == 0) safe_strncpy(q->desc, value, sizeof q->desc);
    else if (strcmp(key, "cp") == 0) q->cp = ReadInt(value);
    else if (strcmp(key, "xp") == 0) q->xp = ReadInt(value);
    else if (strcmp(key, "done") == 0) q->done = ReadInt(value) == 1;
    else if (strcmp(key, "type") == 0) q->type = ReadInt(value);
    else if (strcmp(key, "gen") == 0) q->gen = ReadInt(value) == 1;
    // Indexes into the difficulty names and the objective slots stay in range.
    else if (strcmp(key, "lvl") == 0) q->lvl = ClampInt(ReadInt(value), 0, QUEST_LEVEL_MAX);
    else if (strcmp(key, "diff") == 0) q->diff = ClampInt(ReadInt(value), 0, DIFFICULTY_COUNT - 1);
    else if (strcmp(key, "objs") == 0) q->objs = ClampInt(ReadInt(value), 0, QUEST_OBJECTIVES);
    else if (strcmp(key, "giver") == 0) safe_strncpy(q->giver, value, sizeof q->giver);
    else if (strcmp(key, "faction") == 0) safe_strncpy(q->faction, value, sizeof q->faction);
    else if (strcmp(key, "region") == 0) safe_strncpy(q->region, value, sizeof q->region);
    else if (strcmp(key, "loc") == 0) safe_strncpy(q->loc, value, sizeof q->loc);
    else if (strcmp(key, "event") == 0) safe_strncpy(q->event, value, sizeof q->event);
    else if (RewardItemsReadField(&q->rewards, key, value)) {}
    else if (key[0] == 'o' && key[1] >= '0' && key[1] <= '9') ReadObjectiveField(q, key, value);
}

// Older files titled generated quests "Quest 12: Goblin Extermination".
static bool RepairTitle(Quest* q)
{
    if (!q->gen || strncmp(q->name, "Quest ", 6) != 0) return false;
    const char* p = q->name + 6;
    if (*p < '0' || *p > '9') return false;
    while (*p >= '0' && *p <= '9') p++;
    // Some text must follow the colon and space, so a bare "Quest 12: " keeps its title and no
    // name becomes empty.
    if (p[0] != ':' || p[1] != ' ' || p[2] == '\0') return false;
    // Source and destination overlap in the same buffer, hence memmove; the extra 1 carries the
    // terminator along.
    memmove(q->name, p + 2, strlen(p + 2) + 1);
    return true;
}

void QuestLoad(void)
{
    memset(quests, 0, sizeof quests);
    questCount = 0;
    // Rewards still waiting were booked for the records just cleared, so they are dropped with
    // them.
    QuestResetRewardDelta();
    FILE* f = OpenForLoad(QUEST_FILE, "QUESTS", &questFileLocked);
    if (!f) return;

    static const char* const keywords[] = {"QUEST"};
    static BlockReader reader;  // its line buffer is large; kept off the stack
    BlockReaderInit(&reader, f, QUEST_LINE_CAP);
    Quest* current = nullptr;
    bool leftOut = false;
    // Discards a cut noted before this load, so that the call after the loop speaks for this file
    // alone.
    RewardItemsTakeCut();
    for (;;) {
        BlockLine kind = BlockNext(&reader, keywords, 1);
        if (kind == BLOCK_EOF) break;
        if (kind == BLOCK_KEYWORD) {
            // A block beyond capacity is dropped whole: without "---" before it,
            // its lines would otherwise overwrite the last record held.
            current = QuestAppend();
            leftOut = leftOut || !current;
        } else if (kind == BLOCK_END) {
            // Fields count only inside a block. With current null, the totals that QuestSave
            // writes above the first quest are skipped too.
            current = nullptr;
        } else if (kind == BLOCK_FIELD && current) {
            ReadField(current, reader.key, reader.value);
        }
    }
    if (ferror(f)) {
        // Only part of it was read: saving now would drop the rest.
        questFileLocked = true;
        TraceLog(LOG_WARNING, "QUESTS: Could not read %s. It is left as it is.", QUEST_FILE);
    }
    fclose(f);
    bool rewardsCut = RewardItemsTakeCut();
    // Memory now holds less than the file, for example 200 of 230 quests, and the next save would
    // lose the rest. Either a full copy is kept or the file is locked. One copy covers both kinds
    // of loss, so the reward check runs only when no quest was left out.
    if (!questFileLocked && ((leftOut && !KeepFullCopy(QUEST_FILE, QUEST_MAX, "quests")) ||
                             (!leftOut && rewardsCut && !KeepFullCopy(QUEST_FILE, REWARD_SLOTS, "reward items of a quest"))))
        questFileLocked = true;

    bool renamed = false;
    for (int i = 0; i < questCount; i++) {
        RewardItems* r = &quests[i].rewards;
        // Done after the whole file is read, when rewardCount is final whatever order the lines
        // came in.
        for (int j = 0; j < r->rewardCount; j++)
            if (r->rewardAmt[j] < 1) r->rewardAmt[j] = 1;
        if (RepairTitle(&quests[i])) renamed = true;
    }
    if (renamed) QuestSave();
}

bool QuestFileLocked(void) { return questFileLocked; }

// ---- Writing ----

static void WriteOptional(FileWriter* w, const char* key, const char* value)
{
    // An empty field is left out of the file. It comes back empty because QuestAppend zeroes each
    // record before its lines are read.
    if (value[0] != '\0') FileWriterPrintf(w, "%s=%s\n", key, value);
}

static void WriteQuest(FileWriter* w, const Quest* q)
{
    int objs = ClampInt(q->objs, 0, QUEST_OBJECTIVES);
    // The longest line written here is desc= with 299 characters, 304 in all, against the 511 that
    // QUEST_LINE_CAP allows. Raising QUEST_DESC_CAP has to respect that limit.
    FileWriterPrintf(w, "QUEST\nname=%s\ndesc=%s\ncp=%d\nxp=%d\ndone=%d\ntype=%d\ngen=%d\nlvl=%d\ndiff=%d\nobjs=%d\n",
                     q->name, q->desc, q->cp, q->xp, q->done ? 1 : 0, q->type, q->gen ? 1 : 0, q->lvl, q->diff,
                     objs);
    WriteOptional(w, "giver", q->giver);
    WriteOptional(w, "faction", q->faction);
    WriteOptional(w, "region", q->region);
    WriteOptional(w, "loc", q->loc);
    WriteOptional(w, "event", q->event);
    for (int i = 0; i < objs; i++) {
        const QuestObjective* o = &q->objectives[i];
        FileWriterPrintf(w, "o%dt=%s\no%dg=%s\no%da=%d\no%dp=%d\no%dc=%s\n", i, o->type, i, o->target, i,
                         o->amount, i, o->progress, i, o->custom);
    }
    RewardItemsWrite(w, &q->rewards, false);
    FileWriterPrintf(w, "---\n");
}

bool QuestSave(void)
{
    FileWriter w;
    bool ok = !questFileLocked && FileWriterOpen(&w, QUEST_FILE);
    if (ok) {
        FileWriterPrintf(&w, "# Morvanth Quest Journal\nearned_cp=0\nearned_xp=0\ntotal_cp=0\n\n");
        for (int i = 0; i < questCount && i < QUEST_MAX; i++) WriteQuest(&w, &quests[i]);
        ok = FileWriterCommit(&w);
    }
    if (!ok) ShowNotif("ERROR: Could not save quests!");
    return ok;
}

// ---- Completion ----

bool QuestSetDone(Quest* q, bool done)
{
    if (q->done == done) return true;  // never booked twice
    q->done = done;
    // The sums are read from the quest each time, so cp and xp must not change while it is done,
    // or reopening books back a different amount than completing gave.
    long long cp = q->cp < 0 ? 0 : q->cp;
    long long xp = q->xp < 0 ? 0 : q->xp;
    if (!done) {
        QuestBookReward(-cp, -xp);  // granted items stay owned
        return true;
    }
    QuestBookReward(cp, xp);
    int count = ClampInt(q->rewards.rewardCount, 0, REWARD_SLOTS);
    // By now the quest is done and its CP and XP are booked; a false result reports the items and
    // undoes neither.
    if (count > 0) return GrantRewardItems(q->rewards.rewardName, q->rewards.rewardAmt, count);
    return true;
}

bool QuestObjectivesMet(const Quest* q)
{
    int objs = ClampInt(q->objs, 0, QUEST_OBJECTIVES);
    // An objective with amount 0 is met from the start, since 0 < 0 is false.
    for (int i = 0; i < objs; i++)
        if (q->objectives[i].progress < q->objectives[i].amount) return false;
    return true;
}

bool QuestSyncDoneFromObjectives(Quest* q)
{
    // QuestObjectivesMet is true for a quest without objectives, so without this test such a quest
    // would complete itself.
    if (q->objs < 1) return true;
    return QuestSetDone(q, QuestObjectivesMet(q));
}

Quest* QuestAppend(void)
{
    if (questCount >= QUEST_MAX) return nullptr;
    Quest* q = &quests[questCount++];
    memset(q, 0, sizeof *q);
    return q;
}

void QuestRemove(int index)
{
    if (index < 0 || index >= questCount) return;
    // With 5 quests and index 1, 5 - 1 - 1 = 3 records move down. Indexes above the removed one
    // now name a different quest, and pointers into the array do too.
    memmove(&quests[index], &quests[index + 1], sizeof(Quest) * (size_t)(questCount - index - 1));
    questCount--;
    memset(&quests[questCount], 0, sizeof(Quest));
}

// ---- Undo of a deletion ----

struct QuestKept { int index; Quest quest; };

// The journal's order is all a quest put back relies on.
static unsigned long long JournalShape(const void*)
{
    return UndoHashNames(quests, sizeof(Quest), questCount, offsetof(Quest, name));
}

static bool PutQuestBack(const void* record)
{
    const QuestKept* k = (const QuestKept*)record;
    // Only the record returns. Neither the removal nor this step books CP or XP, so a completed
    // quest is not paid twice.
    return UndoInsertAt(quests, sizeof(Quest), &questCount, QUEST_MAX, k->index, &k->quest);
}

static bool SaveJournal(void) { return QuestSave(); }

static const UndoOps QUEST_UNDO = {JournalShape, PutQuestBack, SaveJournal};

bool QuestRemoveUndoable(int index)
{
    if (index < 0 || index >= questCount) return false;
    QuestKept* k = (QuestKept*)UndoBegin(sizeof(QuestKept));
    if (k) {
        k->index = index;
        memcpy(&k->quest, &quests[index], sizeof(Quest));
    }
    // The copy has to be complete before this call, which overwrites the slot. The quest is
    // removed even when UndoBegin gave no room for a copy.
    QuestRemove(index);
    // The name comes from the copy, because quests[index] already holds the next quest or zeros.
    return k && UndoCommit(&QUEST_UNDO, k->quest.name);
}

// ---- Pending rewards, collected by the shell once per frame ----

static long long pendingQuestCPDelta = 0;
static long long pendingQuestXPDelta = 0;

void QuestBookReward(long long cp, long long xp)
{
    pendingQuestCPDelta = SaturatingAdd(pendingQuestCPDelta, cp);
    pendingQuestXPDelta = SaturatingAdd(pendingQuestXPDelta, xp);
}

bool QuestTakeRewardDelta(long long* cpDelta, long long* xpDelta)
{
    // A quest completed and reopened between two calls adds 50 and then -50, for example, which
    // leaves nothing to report.
    bool any = pendingQuestCPDelta != 0 || pendingQuestXPDelta != 0;
    if (cpDelta) *cpDelta = pendingQuestCPDelta;
    if (xpDelta) *xpDelta = pendingQuestXPDelta;
    pendingQuestCPDelta = pendingQuestXPDelta = 0;
    return any;
}

void QuestResetRewardDelta(void) { pendingQuestCPDelta = pendingQuestXPDelta = 0; }
