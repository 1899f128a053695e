// Chain quests: the register, saves/chain_quests.txt and the step rules. The step
// record and its file lines are shared with the tree register.
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include "raylib.h"
#include "common.h"
#include "quest_gen.h"
#include "quest_journal.h"
#include "quest_chains.h"
#include "quest_step_groups.h"

// Holds the chains in one fixed array, loads and saves them as text, and applies the rules for
// adding, toggling and deleting steps. Steps refer to each other by their index within the chain.
// The parent lists are what the file stores; the child lists are derived from them, so they are
// rebuilt after a load or a deletion. Loading goes through StepFileRead, which gets its records
// from two callbacks, and then drops parents that do not exist. Adding and deleting steps change
// memory alone, while ChainAfterDelete also saves.
Chain chains[CHAIN_MAX];
int chainCount = 0;
int chainView = -1;

// Set when the file could not be read whole or its full copy could not be kept; ChainSave passes
// it on with each save.
static bool chainFileLocked = false;

static const char* const CHAIN_HEADER = "# Morvanth Chain Quests";
constexpr int STEP_LINE_CAP = 512;                   // lines are read up to 511 characters

// ---- Steps ----

void StepSetItem(QuestStep* s, const char* item, int amount)
{
    // Clears all reward slots first, so a call without an item removes the earlier rewards and a
    // call with one leaves exactly that item.
    memset(&s->rewards, 0, sizeof s->rewards);
    if (!item || !item[0]) return;
    safe_strncpy(s->rewards.rewardName[0], item, REWARD_NAME_CAP);
    s->rewards.rewardAmt[0] = amount < 1 ? 1 : amount;
    s->rewards.rewardCount = 1;
}

bool StepBookReward(const QuestStep* s, bool completing)
{
    // Negative amounts count as 0, so completing a step cannot take anything away and reopening it
    // cannot give anything.
    long long cp = s->cp > 0 ? s->cp : 0;
    long long xp = s->xp > 0 ? s->xp : 0;
    if (!completing) {
        QuestBookReward(-cp, -xp);  // granted items stay owned
        return true;
    }
    QuestBookReward(cp, xp);
    if (s->rewards.rewardCount <= 0) return true;
    // The result speaks for the items alone: cp and xp are already booked when it is known.
    return GrantRewardItems(s->rewards.rewardName, s->rewards.rewardAmt, s->rewards.rewardCount);
}

// Shared because ReadParents meets a cut deep inside the reading and has no result to report it
// with. StepFileRead resets it at the start and returns it at the end.
static int stepFileCuts;                             // StepFileCut bits of the file being read

// "parents=0,2,": at most four, stopping at the first gap or anything not a number.
static void ReadParents(QuestStep* s, const char* p)
{
    s->parentCount = 0;
    while (*p) {
        long long v;
        const char* end = ParseIntClamped(p, INT_MIN, INT_MAX, &v);
        if (!end) break;
        // Tested after a number has been parsed, so with room for four "0,1,2,3," is complete and
        // "0,1,2,3,4" sets the cut bit.
        if (s->parentCount == STEP_PARENTS) {
            stepFileCuts |= STEP_CUT_PARENTS;
            break;
        }
        // Stored without a range check, since a parent may stand further down in the file;
        // StepKeepParentsIn checks it once the chain is complete.
        s->parents[s->parentCount++] = (int)v;
        if (*end != ',') break;
        p = end + 1;
    }
}

static void StepReadField(QuestStep* s, const char* key, const char* value)
{
    if (strcmp(key, "name") == 0) safe_strncpy(s->name, value, sizeof s->name);
    else if (strcmp(key, "desc") == 0) safe_strncpy(s->desc, value, sizeof s->desc);
    else if (strcmp(key, "cp") == 0) s->cp = ParseIntOr(value, INT_MIN, INT_MAX, 0);
    else if (strcmp(key, "xp") == 0) s->xp = ParseIntOr(value, INT_MIN, INT_MAX, 0);
    else if (strcmp(key, "lvl") == 0) s->lvl = ParseIntOr(value, INT_MIN, INT_MAX, 0);
    else if (strcmp(key, "done") == 0) s->done = ParseIntOr(value, INT_MIN, INT_MAX, 0) == 1;
    else if (strcmp(key, "parents") == 0) ReadParents(s, value);
    else if (key[0] == 'r') {
        // The reward reader takes the whole line back.
        char line[STEP_LINE_CAP + 2];
        snprintf(line, sizeof line, "%s=%s", key, value);
        RewardItemsReadLine(&s->rewards, line);
    }
}

int StepFileRead(FILE* f, const StepFileShape* shape)
{
    stepFileCuts = 0;
    // Drops a mark left by earlier reading, so the check at the end reports cuts from this file
    // alone.
    RewardItemsTakeCut();
    const char* const keywords[] = {shape->open, shape->close, "NODE"};
    BlockReader r;
    BlockReaderInit(&r, f, STEP_LINE_CAP);
    char* groupName = nullptr;      // null: no group, or one beyond the register's room
    QuestStep* step = nullptr;
    bool skipping = false;          // a step beyond the group's room, up to its "---"
    for (;;) {
        BlockLine kind = BlockNext(&r, keywords, 3);
        if (kind == BLOCK_EOF) break;
        if (kind == BLOCK_KEYWORD) {
            if (r.keyword == 0) {
                groupName = shape->addGroup();
                // With no group, the steps that follow are ignored up to the next opening keyword,
                // because a step needs a non-null groupName.
                if (!groupName) stepFileCuts |= STEP_CUT_GROUPS;
                step = nullptr;
                skipping = false;
            } else if (r.keyword == 1) {
                groupName = nullptr;
                step = nullptr;
                skipping = false;
            } else if (groupName) {
                step = shape->addStep();
                skipping = step == nullptr;
                if (skipping) stepFileCuts |= STEP_CUT_STEPS;
            }
            continue;
        }
        if (kind == BLOCK_END) {
            // Ends the step but not its group, so another NODE may follow.
            step = nullptr;
            skipping = false;
            continue;
        }
        if (kind != BLOCK_FIELD) continue;
        // A "name" outside a step belongs to the group. Without the skipping test, the name of a
        // step that found no room would overwrite the chain's name.
        if (step) StepReadField(step, r.key, r.value);
        else if (groupName && !skipping && BlockKeyIs(&r, "name")) safe_strncpy(groupName, r.value, STEP_NAME_CAP);
    }
    if (RewardItemsTakeCut()) stepFileCuts |= STEP_CUT_REWARDS;
    return stepFileCuts;
}

bool StepFileKeepWhole(const char* path, int cuts, int groupCap, const char* groups, int stepCap,
                       const char* steps)
{
    // The first cut found decides the wording. One copy is enough, as it holds the complete file
    // whatever was cut from it.
    if (cuts & STEP_CUT_GROUPS) return KeepFullCopy(path, groupCap, groups);
    if (cuts & STEP_CUT_STEPS) return KeepFullCopy(path, stepCap, steps);
    if (cuts & STEP_CUT_PARENTS) return KeepFullCopy(path, STEP_PARENTS, "parents of a step");
    if (cuts & STEP_CUT_REWARDS) return KeepFullCopy(path, REWARD_SLOTS, "reward items of a step");
    return true;
}

void StepWrite(FileWriter* w, const QuestStep* s)
{
    FileWriterPrintf(w, "NODE\nname=%s\ndesc=%s\ncp=%d\nxp=%d\nlvl=%d\ndone=%d\nparents=", s->name, s->desc,
                     s->cp, s->xp, s->lvl, s->done ? 1 : 0);
    int count = ClampInt(s->parentCount, 0, STEP_PARENTS);
    for (int j = 0; j < count; j++) FileWriterPrintf(w, j ? ",%d" : "%d", s->parents[j]);
    RewardItemsWrite(w, &s->rewards, true);
    FileWriterPrintf(w, "---\n");
}

void StepKeepParentsIn(QuestStep* s, int nodeCount)
{
    // Moves the valid parents to the front in their order. In a chain of 3 steps, the parents 0,
    // 7, 2 become 0, 2.
    int count = ClampInt(s->parentCount, 0, STEP_PARENTS);
    int kept = 0;
    for (int j = 0; j < count; j++)
        if (s->parents[j] >= 0 && s->parents[j] < nodeCount) s->parents[kept++] = s->parents[j];
    s->parentCount = kept;
    RewardItemsClampCount(&s->rewards);
}

// ---- The register and its file ----

static char* AddChainRecord(void)
{
    if (chainCount >= CHAIN_MAX) return nullptr;
    Chain* c = &chains[chainCount++];
    memset(c, 0, sizeof *c);
    // The name buffer doubles as the group's handle for the reader, which writes the chain's name
    // through it; null means the register is full.
    return c->name;
}

static QuestStep* AddChainStepRecord(void)
{
    // Relies on a chain having been added: StepFileRead asks for steps just while it holds a
    // group, which is then the last one in the register.
    Chain* c = &chains[chainCount - 1];
    if (c->nodeCount >= CHAIN_NODE_MAX) return nullptr;
    ChainNode* n = &c->nodes[c->nodeCount++];
    memset(n, 0, sizeof *n);
    return n;
}

void ChainLoad(void)
{
    chainCount = 0;
    chainView = -1;
    FILE* f = OpenForLoad(CHAIN_PATH, "CHAINS", &chainFileLocked);
    if (f) {
        static const StepFileShape shape = {"CHAIN", "ENDCHAIN", AddChainRecord, AddChainStepRecord};
        int cuts = StepFileRead(f, &shape);
        if (ferror(f)) {
            // Only part of it was read: keep the file as it is for this run.
            chainFileLocked = true;
            TraceLog(LOG_WARNING, "CHAINS: Could not read %s. It is left as it is.", CHAIN_PATH);
        }
        fclose(f);
        if (!chainFileLocked &&
            !StepFileKeepWhole(CHAIN_PATH, cuts, CHAIN_MAX, "chains", CHAIN_NODE_MAX, "steps in a chain"))
            chainFileLocked = true;
    }
    for (int c = 0; c < chainCount; c++) {
        // Parents are cleaned for the whole chain before the children are built from them, so no
        // child entry comes from an index outside the chain.
        for (int i = 0; i < chains[c].nodeCount; i++) StepKeepParentsIn(&chains[c].nodes[i], chains[c].nodeCount);
        ChainRebuildChildren(&chains[c]);
    }
}

static const StepGroupsFile chainFile = {CHAIN_PATH, CHAIN_HEADER, "CHAIN", "ENDCHAIN", "CHAINS",
                                         "ERROR: Could not save chain quests!"};

bool ChainSave(void) { return StepGroupsSave(chainFile, chainFileLocked, chains, chainCount); }

void StepGroupsSaveFailed(const StepGroupsFile& file)
{
    LogSaveFailure(file.tag, file.path);
    ShowNotif(file.failed);
}

bool ChainFileLocked(void) { return chainFileLocked; }

void ChainRebuildChildren(Chain* chain) { StepRebuildChildren(chain->nodes, chain->nodeCount); }

// ---- Rules ----

static Chain* ChainAt(int chainIndex)
{
    return chainIndex >= 0 && chainIndex < chainCount ? &chains[chainIndex] : nullptr;
}

bool ChainStepUnlocked(const Chain* chain, int index) { return StepUnlocked(chain, index); }
int ChainDoneCount(const Chain* chain) { return StepDoneCount(chain); }

void ChainProgressText(int done, int total, char* out, size_t cap)
{
    snprintf(out, cap, "%d / %d completed", done, total);
}

// A chain without steps does not count as complete, although 0 of 0 would compare equal.
bool ChainComplete(const Chain* chain) { return chain->nodeCount > 0 && ChainDoneCount(chain) == chain->nodeCount; }

StepToggle ChainToggleStep(int chainIndex, int index)
{
    Chain* c = ChainAt(chainIndex);
    return c ? StepToggleIn(c, index, "Quest completed!", "Quest reopened.", ChainSave) : STEP_REFUSED;
}

void ChainDeleteNode(Chain* chain, int index)
{
    if (index < 0 || index >= chain->nodeCount) return;
    // Later steps move down one place, so stored indexes have to follow. After deleting step 2 of
    // 5, parent 4 becomes 3, parent 2 is dropped and parent 1 stays.
    memmove(&chain->nodes[index], &chain->nodes[index + 1],
            sizeof chain->nodes[0] * (size_t)(chain->nodeCount - index - 1));
    chain->nodeCount--;
    memset(&chain->nodes[chain->nodeCount], 0, sizeof chain->nodes[0]);
    for (int i = 0; i < chain->nodeCount; i++) {
        ChainNode* n = &chain->nodes[i];
        int kept = 0;
        for (int j = 0; j < n->parentCount; j++) {
            int p = n->parents[j];
            if (p == index) continue;
            n->parents[kept++] = p > index ? p - 1 : p;
        }
        n->parentCount = kept;
    }
    // The child lists still hold the old indexes here, so they are built again from the corrected
    // parents.
    ChainRebuildChildren(chain);
}

void ChainCollectDescendants(const Chain* chain, int index, bool marks[CHAIN_NODE_MAX])
{
    // The mark also ends the recursion: a step reached through two parents is visited once, and a
    // loop in the links comes to a stop. The caller has to pass the marks all false.
    if (index < 0 || index >= chain->nodeCount || marks[index]) return;
    marks[index] = true;
    const ChainNode* n = &chain->nodes[index];
    for (int j = 0; j < n->childCount; j++) ChainCollectDescendants(chain, n->children[j], marks);
}

void ChainDeleteBranch(Chain* chain, int index)
{
    bool marks[CHAIN_NODE_MAX] = {};
    // The whole branch is collected before the first deletion, because each deletion rewrites the
    // child lists this walk follows.
    ChainCollectDescendants(chain, index, marks);
    // From the top down, so the marks below stay valid.
    for (int j = chain->nodeCount - 1; j >= 0; j--)
        if (marks[j]) ChainDeleteNode(chain, j);
}

void ChainAfterDelete(int chainIndex)
{
    Chain* c = ChainAt(chainIndex);
    if (c && c->nodeCount == 0) {
        // A chain that lost its last step is removed and the later ones move down. The view
        // returns to the list, since an index kept from before could mean another chain.
        memmove(&chains[chainIndex], &chains[chainIndex + 1],
                sizeof chains[0] * (size_t)(chainCount - chainIndex - 1));
        chainCount--;
        memset(&chains[chainCount], 0, sizeof chains[0]);
        chainView = -1;
    }
    ChainSave();
}

int ChainAddStep(Chain* chain, const char* name, const char* desc, int cp, int xp, int lvl,
                 const char* item, int itemAmt, const int* parents, int parentCount)
{
    if (chain->nodeCount >= CHAIN_NODE_MAX) return -1;
    int index = chain->nodeCount++;
    ChainNode* n = &chain->nodes[index];
    memset(n, 0, sizeof *n);
    safe_strncpy(n->name, name, sizeof n->name);
    safe_strncpy(n->desc, desc, sizeof n->desc);
    n->cp = cp;
    n->xp = xp;
    n->lvl = ClampInt(lvl, 0, STEP_LEVEL_MAX);
    StepSetItem(n, item, itemAmt);
    // Accepts each earlier step once. For a new step 3, the parents 1, 1, 5 leave just 1: the
    // second is a repeat and 5 does not exist yet. This also keeps a step from becoming its own
    // parent.
    for (int j = 0; j < parentCount && n->parentCount < STEP_PARENTS; j++) {
        int p = parents[j];
        bool known = false;
        for (int k = 0; k < n->parentCount; k++) known = known || n->parents[k] == p;
        if (p < 0 || p >= index || known) continue;
        n->parents[n->parentCount++] = p;
        ChainNode* parent = &chain->nodes[p];
        if (parent->childCount < CHAIN_CHILDREN) parent->children[parent->childCount++] = index;
    }
    return index;
}

int ChainCreateLinear(const char* name, const StagedStep* steps, int stepCount)
{
    if (chainCount >= CHAIN_MAX) return -1;
    int c = chainCount++;
    Chain* chain = &chains[c];
    memset(chain, 0, sizeof *chain);
    safe_strncpy(chain->name, name, sizeof chain->name);
    stepCount = ClampInt(stepCount, 0, CHAIN_NODE_MAX);
    for (int k = 0; k < stepCount; k++) {
        const StagedStep* s = &steps[k];
        int previous = k - 1;
        // The first step has no parent: previous is -1 there, but the count of 0 keeps it from
        // being read. Each later step hangs on the one before it.
        ChainAddStep(chain, s->name, s->desc, s->cp, s->xp, s->lvl, nullptr, 0, &previous, k > 0 ? 1 : 0);
        // Copied afterwards because ChainAddStep takes a single item, while a staged step brings a
        // full reward list.
        chain->nodes[k].rewards = s->rewards;
        RewardItemsClampCount(&chain->nodes[k].rewards);
    }
    return c;
}

int ChainSuggestLevel(const Chain* chain, const int* parents, int parentCount)
{
    // Levels read from a file may be as large as INT_MAX, so adding 4 is done in the wider type
    // and clamped at the end.
    long long best = 0;
    int valid = 0;
    for (int j = 0; j < parentCount; j++) {
        int p = parents[j];
        if (p < 0 || p >= chain->nodeCount) continue;
        long long lvl = chain->nodes[p].lvl;
        if (valid == 0 || lvl > best) best = lvl;
        valid++;
    }
    // Suggests 4 above the highest parent, or 4 when no parent is usable: parents at levels 3 and
    // 7 give 11.
    long long level;
    if (valid == 1) level = best + 4;
    else level = best > 0 ? best + 4 : 4;
    return (int)ClampI64(level, 0, STEP_LEVEL_MAX);
}

void ChainSuggestRewards(int level, int* cp, int* xp)
{
    CalculateGeneratedRewards(DifficultyForLevel(level), level, cp, xp);
}

void StepRewardText(int level, char cp[16], char xp[16])
{
    int c = 0, x = 0;
    ChainSuggestRewards(level, &c, &x);
    snprintf(cp, 16, "%d", c);
    snprintf(xp, 16, "%d", x);
}
