// Quest builder rules and the one-click generator, as functions.
#include <stdlib.h>
#include <string.h>
#include <set>
#include <string>
#include <vector>
#include "test_support.h"
#include "common.h"
#include "world.h"
#include "tab_gear.h"
#include "quest_gen.h"
#include "quest_journal.h"
#include "quest_tab.h"
#include "quest_builder.h"

namespace {

// Gives 101 lines, one for each i from 0 to 100, rising from 1000 to 101000 in steps of 1000, so
// no row is zero.
std::string LevelsText()
{
    std::string s;
    for (int i = 0; i <= 100; i++) s += std::to_string(1000 * (i + 1)) + "\n";
    return s;
}

// Copies the entries into strings, so the result can be compared by content and extended by a test
// without touching the list itself.
std::vector<std::string> Entries(const GenList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.count; i++) out.push_back(list.entries[i]);
    return out;
}

bool In(const std::vector<std::string>& v, const std::string& s)
{
    for (const std::string& e : v)
        if (e == s) return true;
    return false;
}

// The generator lists are read-only views; a test empties one in memory by
// loading it from a missing file with no defaults.
void EmptyList(const GenList& list)
{
    // The list is shared by the whole process, so it stays empty until something loads it again.
    // The cast is needed because the function takes its list as const; it relies on the list
    // object itself not being declared const.
    EnsureGenList("quests/no_such_list.txt", "None", const_cast<GenList*>(&list), nullptr, 0);
}

// Fixture for code that works on process-wide state: the quests array with questCount, the
// quest_create flag and the qb_ fields. A test writes its own data files first, then calls Init to
// load them, and usually ResetQuestBuilder before it touches the qb_ fields. Values a test leaves
// in the qb_ fields are not cleared between tests.
class QuestBuilderTest : public TempDirTest {
protected:
    // The base set-up runs first because WriteFile is used straight after it. The level table is
    // written here but read only in Init.
    void SetUp() override
    {
        TempDirTest::SetUp();
        WriteFile("levels/levels.txt", LevelsText());
        questCount = 0;
        quest_create = false;
        ResetNotif();
    }
    // Undoes the global state before the base tears down, the reverse of the order in SetUp.
    void TearDown() override
    {
        g_ctxRegion = -1;
        questCount = 0;
        quest_create = false;
        TempDirTest::TearDown();
    }
    // Kept out of SetUp so that a test can write region, name, title or gear files before they are
    // read. A file written after this call comes too late for the lists loaded here.
    void Init()
    {
        QuestGenInit();
        LoadQuestLevelXP();  // read once a process: an earlier test may have had no table
        GearLoad();
    }
    // Finds the type by label, so tests don't depend on the order of the type table. The target
    // and the amount are worked out after qb_typeIdx is set, since both depend on the type; a test
    // that wants its own amount has to write it after this call. FAIL returns from this helper
    // only, so the calling test carries on with the previous type.
    void SelectType(const char* label)
    {
        for (int i = 0; i < genQuestTypeDefCount; i++) {
            if (strcmp(genQuestTypeDefs[i].label, label) == 0) {
                qb_typeIdx = i;
                QBSetTargetForType();
                QBSuggestAmount();
                return;
            }
        }
        FAIL() << "no type " << label;
    }
    // Returned as std::string so that EXPECT_EQ compares the text and not two pointers.
    std::string Toast() const { return NotifMessage(); }
};

}  // namespace

TEST_F(QuestBuilderTest, ResetPicksDifficultyFromTheLevelAndSuggestsEveryField)
{
    Init();
    // Levels 4 and 5 lie on either side of the step from difficulty 0 to 1. Level 140 is clamped
    // to 100 and -7 to 0.
    struct Case { int level, wantLevel, wantDiff; } cases[] = {
        {3, 3, 0}, {4, 4, 0}, {5, 5, 1}, {140, 100, 1}, {-7, 0, 0}};
    for (const Case& c : cases) {
        // Dirties the fields before each reset; otherwise values that were already empty from the
        // previous round would hide a field the reset forgot.
        strcpy(qb_name, "old");
        strcpy(qb_customText, "old");
        strcpy(qb_ritems[1], "Herb");
        qb_stagedCount = 3;
        qb_typeIdx = 4;
        qb_factionIdx = 2;
        // The same seed for each case keeps the random picks repeatable.
        srand(7);
        ResetQuestBuilder(c.level);
        EXPECT_EQ(qb_level, c.wantLevel) << c.level;
        EXPECT_EQ(qb_diff, c.wantDiff) << c.level;
        EXPECT_EQ(qb_stagedCount, 0);
        EXPECT_STREQ(qb_name, "");
        EXPECT_STREQ(qb_customText, "");
        EXPECT_STREQ(qb_ritems[1], "");
        EXPECT_EQ(qb_typeIdx, 0);
        EXPECT_EQ(qb_factionIdx, -1);
        EXPECT_EQ(qb_locFilter, -1);
        EXPECT_TRUE(In(Entries(genMobs), qb_target)) << qb_target;
        EXPECT_TRUE(In(Entries(genNpcNames), qb_giverName)) << qb_giverName;
        EXPECT_NE(qb_locName[0], '\0');
        int amount = atoi(qb_amount);
        // The suggested range follows the difficulty: 3 to 10 at difficulty 0, 4 to 16 at
        // difficulty 1.
        EXPECT_GE(amount, c.wantDiff ? 4 : 3);
        EXPECT_LE(amount, c.wantDiff ? 16 : 10);
        EXPECT_GT(atoi(qb_xp), 0);
    }
}

TEST_F(QuestBuilderTest, LevelStepsKeepTheDifficultyUnlocked)
{
    Init();
    ResetQuestBuilder(22);
    // Elite needs level 20, so it is accepted at 22. Ten levels down gives 12, below 20 but not
    // below 10, so the difficulty drops just one step, to 2.
    ASSERT_TRUE(QBChooseDifficulty(3));
    QBLevelDown(10);
    EXPECT_EQ(qb_level, 12);
    EXPECT_EQ(qb_diff, 2);  // Elite locked again: Hard
    QBLevelDown(1);
    EXPECT_EQ(qb_diff, 2);  // Hard still unlocked at 11

    ResetQuestBuilder(3);
    // 3 - 10 would be -7; the level stops at 0.
    QBLevelDown(10);
    EXPECT_EQ(qb_level, 0);
    EXPECT_EQ(qb_diff, 0);

    ResetQuestBuilder(95);
    ASSERT_TRUE(QBChooseDifficulty(4));
    // 95 + 10 would be 105; the level stops at 100, and going up leaves the chosen difficulty
    // alone.
    QBLevelUp(10);
    EXPECT_EQ(qb_level, 100);
    EXPECT_EQ(qb_diff, 4);

    ResetQuestBuilder(30);
    // Level 30 is below the 35 that Legendary needs. The refused choice must leave the difficulty
    // as it was, so it is noted first.
    int before = qb_diff;
    ResetNotif();
    EXPECT_FALSE(QBChooseDifficulty(4));
    EXPECT_EQ(Toast(), "Legendary unlocks at level 35.");
    EXPECT_EQ(qb_diff, before);
    EXPECT_TRUE(QBChooseDifficulty(3));
    EXPECT_EQ(qb_diff, 3);
    // 7 is not a difficulty at all, so it is refused whatever the level.
    EXPECT_FALSE(QBChooseDifficulty(7));
}

// Each difficulty is offered from its unlock level on, and not a level before.
TEST_F(QuestBuilderTest, ADifficultyIsAcceptedAtExactlyItsUnlockLevel)
{
    Init();
    struct Case { int diff, level; const char* refused; } cases[] = {
        {4, 35, "Legendary unlocks at level 35."}, {3, 20, "Elite unlocks at level 20."},
        {2, 10, "Hard unlocks at level 10."}, {1, 5, "Normal unlocks at level 5."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        // One level short, for example 34 for Legendary, must be refused; the reset to 35 further
        // down must make the same call succeed. The notification is cleared after each reset so
        // that the text compared comes from the choice alone.
        ResetQuestBuilder(c.level - 1);
        ResetNotif();
        EXPECT_FALSE(QBChooseDifficulty(c.diff));
        EXPECT_EQ(Toast(), c.refused);
        ResetQuestBuilder(c.level);
        ResetNotif();
        EXPECT_TRUE(QBChooseDifficulty(c.diff));
        EXPECT_EQ(qb_diff, c.diff);
        EXPECT_EQ(Toast(), "");
    }
}

// Fills the four slots in turn with Custom, Boss, Collect and Collect, so that the fifth add meets
// the limit.
TEST_F(QuestBuilderTest, StagingRefusesAFifthObjectiveAndCustomWithoutText)
{
    Init();
    ResetQuestBuilder(10);
    SelectType("Custom");
    ResetNotif();
    EXPECT_FALSE(QBAddObjective());
    EXPECT_EQ(Toast(), "Write the objective text first.");
    EXPECT_EQ(qb_stagedCount, 0);

    strcpy(qb_customText, "Light the three beacons");
    ASSERT_TRUE(QBAddObjective());
    EXPECT_STREQ(qb_staged[0].type, "Custom");
    EXPECT_STREQ(qb_staged[0].custom, "Light the three beacons");
    // A Custom objective carries just its text: the amount is fixed at 1 and the target stays
    // empty. Staging also clears the text field, so the same wording can't be staged twice by
    // accident.
    EXPECT_EQ(qb_staged[0].amount, 1);
    EXPECT_STREQ(qb_staged[0].target, "");
    EXPECT_STREQ(qb_customText, "");

    SelectType("Boss");
    // The typed 9 is ignored, as a Boss objective counts 1.
    strcpy(qb_amount, "9");
    ASSERT_TRUE(QBAddObjective());
    EXPECT_EQ(qb_staged[1].amount, 1);
    EXPECT_TRUE(In(Entries(genBosses), qb_staged[1].target));

    SelectType("Collect");
    strcpy(qb_amount, "");
    ASSERT_TRUE(QBAddObjective());
    EXPECT_EQ(qb_staged[2].amount, 1);  // empty gives 1
    strcpy(qb_amount, "999999999999999");
    ASSERT_TRUE(QBAddObjective());
    EXPECT_EQ(qb_staged[3].amount, 2147483647);  // clamped, not wrapped

    ResetNotif();
    EXPECT_FALSE(QBAddObjective());
    EXPECT_EQ(Toast(), "Max 4 objectives.");
    EXPECT_EQ(qb_stagedCount, 4);

    // Removal closes the gap: the Boss objective moves from slot 1 to slot 0. Index 9 is past the
    // three that are left and changes nothing.
    QBRemoveObjective(0);
    EXPECT_EQ(qb_stagedCount, 3);
    EXPECT_STREQ(qb_staged[0].type, "Boss");
    QBRemoveObjective(9);
    EXPECT_EQ(qb_stagedCount, 3);
}

TEST_F(QuestBuilderTest, AddingKillTwiceProposesTheNextMob)
{
    Init();
    ResetQuestBuilder(10);
    SelectType("Kill");
    // Index and name are noted before the add, because adding moves the selection on to the next
    // mob. The modulo covers a start on the last entry: in a list of 5, index 4 is followed by 0.
    int first = qb_targetIdx;
    std::string mob = qb_target;
    ASSERT_TRUE(QBAddObjective());
    EXPECT_EQ(std::string(qb_staged[0].target), mob);
    EXPECT_EQ(qb_targetIdx, (first + 1) % genMobs.count);
    EXPECT_STREQ(qb_target, genMobs.entries[(first + 1) % genMobs.count]);
    // Staged without choosing again, which shows that the proposed mob is really what the next add
    // takes.
    ASSERT_TRUE(QBAddObjective());
    EXPECT_STREQ(qb_staged[1].target, genMobs.entries[(first + 1) % genMobs.count]);

    QBSelectTarget(2);
    EXPECT_STREQ(qb_target, genMobs.entries[2]);
    QBSelectTarget(genMobs.count);  // out of the list: nothing
    EXPECT_STREQ(qb_target, genMobs.entries[2]);
}

TEST_F(QuestBuilderTest, TypeStepsWrapAndClearTheCustomText)
{
    Init();
    ResetQuestBuilder(10);
    strcpy(qb_customText, "text");
    // One step back from index 0 wraps to the last type, Custom. The step also drops the typed
    // text and suggests the amount anew.
    QBStepType(-1);
    EXPECT_EQ(qb_typeIdx, genQuestTypeDefCount - 1);
    EXPECT_STREQ(QBCurrentType()->label, "Custom");
    EXPECT_STREQ(qb_customText, "");
    EXPECT_STREQ(qb_amount, "1");
    QBStepType(+1);
    EXPECT_EQ(qb_typeIdx, 0);
    SelectType("Visit");
    // For Visit the proposed target is the first location, not a random one.
    EXPECT_STREQ(qb_target, genLocations.entries[0]);
    EXPECT_STREQ(qb_amount, "1");
}

TEST_F(QuestBuilderTest, NaturalDescriptionForOneTwoAndFourObjectives)
{
    Init();
    // Clears the whole objective first, so the custom text and the progress are empty and the
    // strings end in a zero. The strcpy calls rely on the short literals used here fitting their
    // fields.
    auto Obj = [](QuestObjective* o, const char* type, int amount, const char* target) {
        memset(o, 0, sizeof *o);
        strcpy(o->type, type);
        o->amount = amount;
        strcpy(o->target, target);
    };
    Quest q;
    memset(&q, 0, sizeof q);
    Obj(&q.objectives[0], "Kill", 6, "Wolf");
    q.objs = 1;
    // A single objective gives its bare sentence, with no opening about a giver.
    BuildNaturalDesc(&q);
    EXPECT_STREQ(q.desc, "Kill 6 Wolf");

    Obj(&q.objectives[1], "Collect", 4, "Herb");
    q.objs = 2;
    strcpy(q.giver, "Captain Brynn");
    strcpy(q.loc, "Old Mill");
    std::set<std::string> seen;
    // The opening is picked at random from four. Forty seeds make it very unlikely to miss one:
    // with equal chances a given opening stays unseen with probability 0.75^40, about 1 in 100000.
    // Comparing whole sets also catches a fifth, unexpected wording.
    for (unsigned seed = 1; seed <= 40; seed++) {
        srand(seed);
        BuildNaturalDesc(&q);
        seen.insert(q.desc);
    }
    std::set<std::string> want = {
        "Captain Brynn needs your help near Old Mill: Kill 6 Wolf  +  Collect 4 Herb",
        "Captain Brynn asks for a capable adventurer near Old Mill: Kill 6 Wolf  +  Collect 4 Herb",
        "Captain Brynn has posted a bounty near Old Mill: Kill 6 Wolf  +  Collect 4 Herb",
        "Captain Brynn sends word near Old Mill: Kill 6 Wolf  +  Collect 4 Herb"};
    EXPECT_EQ(seen, want);

    Obj(&q.objectives[2], "Boss", 1, "Kraken");
    // Defend has no target, and its amount is read as hours: 40 becomes "Defend for 40h".
    Obj(&q.objectives[3], "Defend", 40, "");
    q.objs = 4;
    // An empty giver is replaced by "A stranger", and the event is put in front of the opening.
    q.giver[0] = q.loc[0] = '\0';
    strcpy(q.event, "Goblin Raid");
    BuildNaturalDesc(&q);
    std::string d = q.desc;
    // rfind with position 0 can match at the start only, so this is a starts-with test. The words
    // after "A stranger" depend on the random opening, so the objectives are checked separately.
    EXPECT_EQ(d.rfind("While the Goblin Raid rages, A stranger ", 0), 0u) << d;
    EXPECT_NE(d.find(": Kill 6 Wolf  +  Collect 4 Herb  +  Defeat Boss \"Kraken\"  +  Defend for 40h"),
              std::string::npos) << d;

    // Long custom wordings: the description is cut to its field.
    for (int i = 0; i < 4; i++) {
        memset(&q.objectives[i], 0, sizeof q.objectives[i]);
        strcpy(q.objectives[i].type, "Custom");
        // Fills all but the last byte; the zero left there by the memset above ends the string.
        memset(q.objectives[i].custom, 'a' + i, QUEST_CUSTOM_CAP - 1);
    }
    q.event[0] = '\0';
    BuildNaturalDesc(&q);
    // A length of exactly one less than the field shows that the text was cut and still has its
    // terminating zero.
    EXPECT_EQ(strlen(q.desc), (size_t)QUEST_DESC_CAP - 1);
    q.objs = 9;  // damaged count: only the four slots are read
    BuildNaturalDesc(&q);
    EXPECT_EQ(strlen(q.desc), (size_t)QUEST_DESC_CAP - 1);
}

TEST_F(QuestBuilderTest, CreationFillsTheQuestFromTheBuilder)
{
    // Written before Init, so that Marsh becomes region 0, the index used for qb_locRegion below.
    WriteFile("quests/regions.txt", "REGION=Marsh\nlocations=Old Mill\n---\n");
    Init();
    ResetQuestBuilder(12);
    ResetNotif();
    EXPECT_FALSE(QBCreateQuest());
    EXPECT_EQ(Toast(), "Add at least one objective.");
    EXPECT_EQ(questCount, 0);

    SelectType("Kill");
    // Has to follow SelectType, which puts its own suggestion into this field.
    strcpy(qb_amount, "6");
    ASSERT_TRUE(QBAddObjective());
    strcpy(qb_titleName, "Guard");
    strcpy(qb_giverName, "Aldric");
    strcpy(qb_locName, "Old Mill");
    qb_locRegion = 0;
    qb_factionIdx = 0;
    // An empty CP field gives 0 in the quest.
    strcpy(qb_cp, "");
    strcpy(qb_xp, "120");
    // Only the second reward slot is filled. The quest packs its rewards, so Herb ends up at index
    // 0 with a count of 1.
    strcpy(qb_ritems[1], "Herb");
    quest_create = true;
    ASSERT_TRUE(QBCreateQuest());
    ASSERT_EQ(questCount, 1);
    const Quest& q = quests[0];
    EXPECT_TRUE(q.gen);
    EXPECT_EQ(q.type, 0);
    EXPECT_FALSE(q.done);
    EXPECT_EQ(q.lvl, 12);
    EXPECT_EQ(q.diff, qb_diff);
    EXPECT_EQ(q.objs, 1);
    EXPECT_EQ(q.objectives[0].amount, 6);
    EXPECT_EQ(q.cp, 0);
    EXPECT_EQ(q.xp, 120);
    EXPECT_STREQ(q.giver, "Guard Aldric");
    EXPECT_STREQ(q.loc, "Old Mill");
    EXPECT_STREQ(q.region, "Marsh");
    EXPECT_STREQ(q.faction, WorldFactionName(0));
    EXPECT_STREQ(q.event, "");
    EXPECT_EQ(q.rewards.rewardCount, 1);
    EXPECT_STREQ(q.rewards.rewardName[0], "Herb");
    // The name field was left empty, so a title is drawn from the list.
    EXPECT_TRUE(In(Entries(genTitles), q.name)) << q.name;
    std::string d = q.desc;
    EXPECT_EQ(d.rfind("Guard Aldric ", 0), 0u) << d;
    EXPECT_NE(d.find(" near Old Mill: Kill 6 "), std::string::npos) << d;
    EXPECT_FALSE(quest_create);
    EXPECT_EQ(Toast(), std::string("Quest created: ") + q.name);

    // Without a title the giver is the name alone; typed name and text are kept.
    ResetQuestBuilder(12);
    ASSERT_TRUE(QBAddObjective());
    qb_titleName[0] = '\0';
    strcpy(qb_giverName, "Aldric");
    strcpy(qb_name, "My Quest");
    strcpy(qb_desc, "Own words");
    // Region -1 means none and gives an empty region name. The faction is empty as well, because
    // the reset put its index back to -1.
    qb_locRegion = -1;
    ASSERT_TRUE(QBCreateQuest());
    EXPECT_STREQ(quests[1].giver, "Aldric");
    EXPECT_STREQ(quests[1].name, "My Quest");
    EXPECT_STREQ(quests[1].desc, "Own words");
    EXPECT_STREQ(quests[1].region, "");
    EXPECT_STREQ(quests[1].faction, "");
}

TEST_F(QuestBuilderTest, CreationOnAFullJournalIsRefused)
{
    Init();
    ResetQuestBuilder(10);
    ASSERT_TRUE(QBAddObjective());
    // Only the count is raised; the entries themselves are not filled. The refusal has to come
    // before anything is written, since index QUEST_MAX would lie past the journal.
    questCount = QUEST_MAX;
    quest_create = true;
    ResetNotif();
    EXPECT_FALSE(QBCreateQuest());
    EXPECT_EQ(Toast(), "Quest log is full.");
    EXPECT_EQ(questCount, QUEST_MAX);
    EXPECT_TRUE(quest_create);  // the builder stays open with its staged objective
    EXPECT_EQ(qb_stagedCount, 1);
}

TEST_F(QuestBuilderTest, GiverAndLocationCandidates)
{
    // The data holds three overlaps: "aldric" differs from a default name in case alone, Mira is
    // in both regions, and Forest is also a global location.
    WriteFile("quests/regions.txt",
              "REGION=Marsh\nlocations=Old Mill,Forest\nnpcs=aldric,Mira\n---\n"
              "REGION=Hills\nlocations=Cairn\nnpcs=Mira,Tobin\n---\n");
    Init();
    // One list serves all the collect calls; each call starts it anew instead of appending, as the
    // counts below show.
    QBCandidateList* list = new QBCandidateList;
    QBCollectGiverCandidates(list);
    std::vector<std::string> names;
    for (int i = 0; i < list->count; i++) names.push_back(list->items[i].name);
    std::vector<std::string> want = Entries(genNpcNames);
    want.push_back("Mira");
    want.push_back("Tobin");
    EXPECT_EQ(names, want);  // 'aldric' is Aldric; Mira only once

    // Filter -2 gives the 5 global locations, -1 gives everything (5 + 2 + 1 = 8), 0 and 1 give
    // one region's own, and 7, which is no region, gives none. A null name skips the check of the
    // last item.
    struct Case { int filter; int count; const char* last; int lastRegion; } cases[] = {
        {-2, 5, nullptr, -1}, {-1, 8, "Cairn", 1}, {0, 2, "Forest", 0}, {1, 1, "Cairn", 1}, {7, 0, nullptr, 0}};
    for (const Case& c : cases) {
        QBCollectLocationCandidates(c.filter, list);
        EXPECT_EQ(list->count, c.count) << c.filter;
        if (c.last && list->count > 0) {
            EXPECT_STREQ(list->items[list->count - 1].name, c.last);
            EXPECT_EQ(list->items[list->count - 1].region, c.lastRegion);
        }
    }
    QBCollectLocationCandidates(-1, list);
    // The globals take indexes 0 to 4, then come Old Mill at 5, Forest at 6 and Cairn at 7. Unlike
    // givers, locations with the same name are kept apart by their region.
    EXPECT_STREQ(list->items[6].name, "Forest");  // Forest of Marsh beside the global Forest
    EXPECT_EQ(list->items[6].region, 0);

    // Cycling: unknown current goes to the first (+1) or the last (-1); both wrap.
    strcpy(qb_giverName, "Nobody");
    QBCycleGiver(+1);
    EXPECT_STREQ(qb_giverName, genNpcNames.entries[0]);
    QBCycleGiver(-1);
    EXPECT_STREQ(qb_giverName, "Tobin");
    QBCycleGiver(+1);
    EXPECT_STREQ(qb_giverName, genNpcNames.entries[0]);
    // The current giver is found regardless of case, so "mira" steps on to Tobin instead of
    // starting over.
    strcpy(qb_giverName, "mira");
    QBCycleGiver(+1);
    EXPECT_STREQ(qb_giverName, "Tobin");

    strcpy(qb_locName, "Forest");
    // Name and region together fix the position. From index 6 the step leads to Cairn at 7, and
    // the next one wraps to the first global location.
    qb_locRegion = 0;  // the region's Forest, not the global one
    QBCycleLocation(+1);
    EXPECT_STREQ(qb_locName, "Cairn");
    EXPECT_EQ(qb_locRegion, 1);
    QBCycleLocation(+1);
    EXPECT_STREQ(qb_locName, genLocations.entries[0]);
    EXPECT_EQ(qb_locRegion, -1);
    strcpy(qb_locName, "Nowhere");
    QBCycleLocation(-1);
    EXPECT_STREQ(qb_locName, "Cairn");
    delete list;
}

TEST_F(QuestBuilderTest, CandidateListsStopAt512)
{
    std::string names, regions;
    // 600 different names, Npc1000 to Npc1599, so dropping duplicates can't bring the list below
    // the limit.
    for (int i = 0; i < 600; i++) names += "Npc" + std::to_string(1000 + i) + "\n";
    WriteFile("quests/npc_names.txt", names);
    WriteFile("quests/locations.txt", names);
    Init();
    QBCandidateList* list = new QBCandidateList;
    QBCollectGiverCandidates(list);
    EXPECT_EQ(list->count, QB_CANDIDATE_MAX);
    QBCollectLocationCandidates(-1, list);
    EXPECT_EQ(list->count, QB_CANDIDATE_MAX);
    // The globals come first and already fill the list, so the last item still has region -1.
    EXPECT_EQ(list->items[QB_CANDIDATE_MAX - 1].region, -1);
    delete list;
}

TEST_F(QuestBuilderTest, TitleAndFactionStepsWrapThroughNone)
{
    WriteFile("quests/npc_titles.txt", "Captain\nGuard\nSage\n");
    WriteFile("quests/factions.txt", "Crown\nGuild\n");
    Init();
    ASSERT_EQ(WorldTitleCount(), 3);
    ASSERT_EQ(WorldFactionCount(), 2);
    qb_titleName[0] = '\0';
    qb_titleIdx = -1;
    // With three titles the cycle has four positions: -1 for none, then 0, 1 and 2. One step back
    // from none lands on 2.
    QBStepTitle(-1);
    EXPECT_STREQ(qb_titleName, "Sage");
    EXPECT_EQ(qb_titleIdx, 2);
    QBStepTitle(+1);
    EXPECT_STREQ(qb_titleName, "");
    EXPECT_EQ(qb_titleIdx, -1);
    QBStepTitle(+1);
    EXPECT_STREQ(qb_titleName, "Captain");
    // The lookup ignores case and finds Guard at index 1.
    QBSetTitle("guard");
    EXPECT_EQ(qb_titleIdx, 1);
    QBSetTitle("Warden");  // not in "All Titles"
    // A title that isn't in the list keeps its text, so index -1 does not imply an empty title.
    EXPECT_EQ(qb_titleIdx, -1);
    EXPECT_STREQ(qb_titleName, "Warden");

    qb_factionIdx = -1;
    // Two factions and none make a cycle of three. The forward run ends on 0, which is where the
    // backward run starts.
    int seq[] = {0, 1, -1, 0};
    for (int want : seq) {
        QBStepFaction(+1);
        EXPECT_EQ(qb_factionIdx, want);
    }
    int back[] = {-1, 1, 0, -1};
    for (int want : back) {
        QBStepFaction(-1);
        EXPECT_EQ(qb_factionIdx, want);
    }
}

TEST_F(QuestBuilderTest, RewardSlotsStepThroughNoneDatabaseAndItems)
{
    // Must be written before Init, because GearLoad reads it there. Both items have owned=0, and
    // the database still offers them as rewards.
    WriteFile("saves/gear_save.txt",
              "# Morvanth Gear & Enhancements\n\nITEM\nname=Circlet\ntype=0\nowned=0\n---\n"
              "ITEM\nname=Herb\ntype=0\nowned=0\n---\n");
    Init();
    int g = GearDatabaseCount();
    ASSERT_GE(g, 2);
    ASSERT_STREQ(GearDatabaseName(0), "Circlet");
    // Choices are numbered 0 for none, 1 to g for the gear database, then g + 1 onwards for the
    // general items, which makes the total one more than both lists together.
    EXPECT_EQ(RewardChoiceCount(), g + genItems.count + 1);
    qb_ritems[0][0] = '\0';
    QBStepReward(0, -1);
    // One step back from none wraps to the last general item.
    EXPECT_STREQ(qb_ritems[0], genItems.entries[genItems.count - 1]);
    QBStepReward(0, +1);
    EXPECT_STREQ(qb_ritems[0], "");
    QBStepReward(0, +1);
    EXPECT_STREQ(qb_ritems[0], "Circlet");
    // Herb has database index 1, and choice 0 is none, so its choice number is 2.
    EXPECT_EQ(RewardChoiceIndex("Herb"), 2);  // the database item comes first
    EXPECT_EQ(RewardChoiceIndex("herb"), 0);  // exact names only
    EXPECT_EQ(RewardChoiceIndex(genItems.entries[0]), g + 1);
    RewardChoiceName(g + genItems.count + 5, 2);  // beyond every list: none
    EXPECT_STREQ(qb_ritems[2], "");
}

TEST_F(QuestBuilderTest, LevelWindows)
{
    // Low levels get five either way, cut at 0: 3 gives 0 to 8. Players from 20 to 25 share the
    // fixed window 15 to 25. At 60 and 100 it runs from ten below up to the player's own level.
    // For 130 both ends are clamped to 100.
    struct Case { int player, low, high; } cases[] = {
        {-3, 0, 2}, {0, 0, 5}, {3, 0, 8}, {19, 14, 24}, {20, 15, 25}, {22, 15, 25},
        {24, 15, 25}, {25, 15, 25}, {60, 50, 60}, {100, 90, 100}, {130, 100, 100}};
    for (const Case& c : cases) {
        // No window has -1 as an end, so an output that was never written shows up.
        int low = -1, high = -1;
        QuestGenLevelWindow(c.player, &low, &high);
        EXPECT_EQ(low, c.low) << c.player;
        EXPECT_EQ(high, c.high) << c.player;
    }
}

TEST_F(QuestBuilderTest, GeneratedQuestsOverManyRolls)
{
    Init();
    // Player 3 gets difficulty 0 only, although the quest level may reach 8 and Normal unlocks at
    // 5: the player's level limits it too.
    struct Case { int player, low, high; std::set<int> diffs; } cases[] = {
        {3, 0, 8, {0}},
        {22, 15, 25, {0, 1, 2, 3}},
        {100, 90, 100, {0, 1, 2, 3, 4}},
    };
    srand(2024);
    for (const Case& c : cases) {
        std::set<int> diffs, levels;
        for (int n = 0; n < 400; n++) {
            // Starting from an empty journal each time keeps 400 rolls from filling it and puts
            // the new quest at index 0.
            questCount = 0;
            ResetNotif();
            ASSERT_TRUE(QuestGenerateOne(c.player));
            ASSERT_EQ(questCount, 1);
            const Quest& q = quests[0];
            EXPECT_GE(q.lvl, c.low);
            EXPECT_LE(q.lvl, c.high);
            EXPECT_TRUE(c.diffs.count(q.diff)) << c.player << " diff " << q.diff;
            // The lower of the two levels decides. For player 22, a quest of level 25 may be Elite
            // (20), but one of level 15 can be Hard (10) at most.
            EXPECT_LE(questRewardRules[q.diff].unlockLevel, q.lvl < c.player ? q.lvl : c.player);
            diffs.insert(q.diff);
            levels.insert(q.lvl);
            EXPECT_TRUE(q.gen);
            EXPECT_EQ(q.type, 0);
            EXPECT_GE(q.objs, 1);
            EXPECT_LE(q.objs, 4);
            for (int i = 0; i < q.objs; i++) {
                const QuestTypeDef* t = FindQuestTypeDef(q.objectives[i].type);
                // Fatal, because the pointer is used a few lines below.
                ASSERT_NE(t, nullptr) << q.objectives[i].type;
                EXPECT_STRNE(q.objectives[i].type, "Custom");
                EXPECT_GE(q.objectives[i].amount, 1);
                EXPECT_EQ(q.objectives[i].progress, 0);
                if (t->pool == GEN_BOSSES) {
                    EXPECT_EQ(q.objectives[i].amount, 1);
                }
            }
            EXPECT_EQ(q.rewards.rewardCount, 0);
            EXPECT_NE(q.name[0], '\0');
            EXPECT_NE(q.giver[0], '\0');
            EXPECT_NE(q.loc[0], '\0');
            EXPECT_NE(q.desc[0], '\0');
            char want[NOTIF_CAP];
            // Formatted into a buffer of the notification's own size, so an overlong text would be
            // cut in the expected string too.
            snprintf(want, sizeof want, "Generated: %s (Lv %d, %s)", q.name, q.lvl, DifficultyName(q.diff));
            EXPECT_EQ(Toast(), want);
        }
        // Every allowed difficulty and every level of the window has to turn up. The rarest
        // difficulty at level 100 has a 5 in 200 chance, about 10 hits in 400 rolls.
        EXPECT_EQ(diffs, c.diffs) << c.player;
        EXPECT_EQ((int)levels.size(), c.high - c.low + 1) << c.player;
    }
    // The region context used while generating must be back to none afterwards.
    EXPECT_EQ(g_ctxRegion, -1);
}

TEST_F(QuestBuilderTest, DifficultyRollFollowsTheWeights)
{
    srand(99);
    int counts[QUEST_DIFF_COUNT] = {};
    // At level 100 everything is unlocked, so the full weights apply. With 20000 rolls the usual
    // scatter of a share is below 0.004, well inside the tolerance of 0.02.
    for (int i = 0; i < 20000; i++) counts[QuestRollDifficulty(100)]++;
    // 50 : 80 : 50 : 15 : 5 of 200
    double want[QUEST_DIFF_COUNT] = {0.25, 0.40, 0.25, 0.075, 0.025};
    for (int k = 0; k < QUEST_DIFF_COUNT; k++) EXPECT_NEAR(counts[k] / 20000.0, want[k], 0.02) << k;
    EXPECT_EQ(QuestRollDifficulty(-1), 0);  // nothing unlocked
    // At level 9 only difficulties 0 and 1 are unlocked, as 2 needs level 10.
    for (int i = 0; i < 200; i++) EXPECT_LE(QuestRollDifficulty(9), 1);
}

TEST_F(QuestBuilderTest, GenerationOnAFullJournalIsRefused)
{
    Init();
    questCount = QUEST_MAX;
    ResetNotif();
    EXPECT_FALSE(QuestGenerateOne(10));
    EXPECT_EQ(Toast(), "Quest log is full.");
    EXPECT_EQ(questCount, QUEST_MAX);
}

TEST_F(QuestBuilderTest, EmptyListsFallBackToFixedWords)
{
    // No regions, no titles: the context is empty and every pick falls back.
    WriteFile("quests/regions.txt", "# nothing\n");
    WriteFile("quests/npc_titles.txt", "# none\n");
    WriteFile("quests/titles.txt", "");
    WriteFile("quests/mobs.txt", "");
    Init();
    // Has to come after Init, which loads the lists and would fill them again.
    for (const GenList* l : {&genTitles, &genLocations, &genNpcNames, &genMobs, &genItems, &genBosses,
                             &genFarming, &genFishing, &genMining})
        EmptyList(*l);
    ASSERT_EQ(WorldRegionCount(), 0);
    ASSERT_EQ(WorldTitleCount(), 0);

    srand(5);
    // Repeated so that different types and numbers of objectives get their turn with empty lists.
    for (int n = 0; n < 50; n++) {
        questCount = 0;
        ASSERT_TRUE(QuestGenerateOne(30));
        const Quest& q = quests[0];
        EXPECT_STREQ(q.name, "Quest");
        EXPECT_STREQ(q.loc, "Something");
        // A themed title may still come from the seeded pools; the name falls back.
        std::string giver = q.giver;
        // " Something" has 10 characters, so a longer giver must end in it, with a title in front.
        // The size test comes first because size() - 10 would wrap around for a shorter string.
        EXPECT_TRUE(giver == "Something" || (giver.size() > 10 && giver.compare(giver.size() - 10, 10, " Something") == 0))
            << giver;
        EXPECT_STREQ(q.region, "");
        EXPECT_STREQ(q.event, "");
        for (int i = 0; i < q.objs; i++) {
            const QuestTypeDef* t = FindQuestTypeDef(q.objectives[i].type);
            // A type without a pool has no list to draw a target from, so the fallback word is
            // expected for the others only.
            if (t && t->pool != GEN_POOL_NONE) {
                EXPECT_STREQ(q.objectives[i].target, "Something");
            }
        }
    }

    ResetQuestBuilder(10);
    EXPECT_STREQ(qb_giverName, "Something");
    EXPECT_STREQ(qb_locName, "Something");
    EXPECT_EQ(qb_locRegion, -1);
    EXPECT_STREQ(qb_titleName, "");
    EXPECT_STREQ(qb_target, "Something");
    ASSERT_TRUE(QBAddObjective());
    EXPECT_STREQ(qb_target, "Something");
    QBStepReward(0, +1);  // no items anywhere: one choice, none
    EXPECT_STREQ(qb_ritems[0], "");
    ASSERT_TRUE(QBCreateQuest());
    EXPECT_STREQ(quests[questCount - 1].name, "Quest");
    // With no candidates there is nowhere to step to; these two calls pass simply by returning.
    QBCycleGiver(+1);
    QBCycleLocation(-1);
    QBStepTitle(+1);
    EXPECT_STREQ(qb_titleName, "");
}

TEST_F(QuestBuilderTest, GeneratedAndBuiltQuestsReachTheFile)
{
    Init();
    srand(31);
    // The generated quest takes index 0 and the built one index 1.
    ASSERT_TRUE(QuestGenerateOne(40));
    ResetQuestBuilder(12);
    ASSERT_TRUE(QBAddObjective());
    strcpy(qb_ritems[0], "Herb");
    ASSERT_TRUE(QBCreateQuest());
    ASSERT_EQ(questCount, 2);
    // Copied before loading, because QuestLoad writes into the same array.
    Quest saved[2];
    memcpy(saved, quests, sizeof saved);

    // The test never calls a save itself, so the file must come from generating and creating.
    std::string file = ReadFile("saves/quest_save.txt");
    EXPECT_EQ(file.rfind("# Morvanth Quest Journal\n", 0), 0u);
    EXPECT_NE(file.find(std::string("name=") + saved[0].name + "\n"), std::string::npos);
    EXPECT_NE(file.find("gen=1\n"), std::string::npos);
    // The reward lines are matched as one block, which fixes their order as well; a reward picked
    // in the builder is saved with amount 1.
    EXPECT_NE(file.find("ritems=1\nr0=Herb\nra0=1\n"), std::string::npos);

    // With the count at zero, the two quests found afterwards can only come from the file.
    questCount = 0;
    QuestLoad();
    ASSERT_EQ(questCount, 2);
    for (int i = 0; i < 2; i++) {
        EXPECT_STREQ(quests[i].name, saved[i].name);
        EXPECT_STREQ(quests[i].desc, saved[i].desc);
        EXPECT_STREQ(quests[i].giver, saved[i].giver);
        EXPECT_STREQ(quests[i].loc, saved[i].loc);
        EXPECT_EQ(quests[i].lvl, saved[i].lvl);
        EXPECT_EQ(quests[i].diff, saved[i].diff);
        EXPECT_EQ(quests[i].objs, saved[i].objs);
        EXPECT_EQ(quests[i].cp, saved[i].cp);
        EXPECT_EQ(quests[i].xp, saved[i].xp);
        EXPECT_TRUE(quests[i].gen);
        // Only the slots in use are compared.
        for (int o = 0; o < saved[i].objs; o++) {
            EXPECT_STREQ(quests[i].objectives[o].type, saved[i].objectives[o].type);
            EXPECT_STREQ(quests[i].objectives[o].target, saved[i].objectives[o].target);
            EXPECT_EQ(quests[i].objectives[o].amount, saved[i].objectives[o].amount);
        }
    }
}

// CP and XP are the leading number of their fields, clamped to 0 .. 2147483647.
TEST_F(QuestBuilderTest, RewardFieldsParseClamped)
{
    Init();
    // 2147483648 is one above the largest int and is clamped like the longer number. "12abc" stops
    // at the first letter, "abc" has no leading number and gives 0, and -5 is raised to 0.
    struct Case { const char* text; int want; } cases[] = {
        {"", 0}, {"120", 120}, {"99999999999999", 2147483647}, {"2147483648", 2147483647},
        {"12abc", 12}, {"abc", 0}, {"-5", 0}};
    for (const Case& c : cases) {
        ResetQuestBuilder(10);
        ASSERT_TRUE(QBAddObjective());
        // Set after the reset, which writes its own suggestion into the XP field.
        safe_strncpy(qb_cp, c.text, sizeof qb_cp);
        safe_strncpy(qb_xp, c.text, sizeof qb_xp);
        ASSERT_TRUE(QBCreateQuest());
        // The quests pile up over the cases, so the newest one is always the last entry.
        EXPECT_EQ(quests[questCount - 1].cp, c.want) << c.text;
        EXPECT_EQ(quests[questCount - 1].xp, c.want) << c.text;
    }
}
