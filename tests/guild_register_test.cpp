// Guild register: name pools, roster generation, the requirement check, every
// register change and the guild file, each in a fresh working folder.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <set>
#include <string>
#include <vector>
#include "common.h"
#include "tab_stats.h"
#include "tab_guild.h"
#include "test_support.h"

namespace {

// Drives the guild register and its name pools through their public functions and checks the
// results in memory, on disk and in the last toast. The fixture holds the player's values and a
// form's minimums; most tests call Load, which fills the name pools and then reads the guild file,
// before founding, editing or joining guilds. The register, the pools and the toast live outside
// the fixture, so a test that loads again replaces what the previous load left. Expected files are
// spelled out byte by byte, which makes the guild file format part of what is checked.
const char* const GUILD_FILE = "saves/guild_save.txt";

class GuildRegisterTest : public TempDirTest {
protected:
    // The three player arrays start at zero, so a test sets just the values it needs and the
    // player otherwise meets nothing above a minimum of 0.
    int attrs[ATTRIBUTE_COUNT] = {};
    int skillVals[SKILL_COUNT] = {};
    int statVals[STAT_COUNT] = {};
    // Minimums for the form that Found submits. Zero means no requirement, and a value set here
    // stays for later Found calls in the same test until it is reset.
    int minAttr[ATTRIBUTE_COUNT] = {};
    int minSkill[SKILL_COUNT] = {};
    int minStat[STAT_COUNT] = {};

    // The log and the toast are shared by the whole process. Clearing them here keeps LogHas and
    // NotifMessage from matching what an earlier test left.
    void SetUp() override
    {
        TempDirTest::SetUp();
        HeadlessClearLog();
        ResetNotif();
    }
    // Runs the start-up order: name pools first, so that later foundings have names to draw, then
    // the guild file. An empty argument writes nothing and reads whatever is on disk, so a second
    // plain Load() acts as the next start of the program.
    void Load(const std::string& file = "")
    {
        if (!file.empty()) WriteFile(GUILD_FILE, file);
        EnsureNamePool();
        GuildLoad();
    }
    // Submits the form with the fixture's minimums. An edit of -1 founds a new guild, while 0 or
    // more changes the guild at that index. A count of -1 means a random size when founding and
    // "keep the roster" when editing.
    bool Found(const char* name, int count, int edit = -1)
    {
        GuildForm form = {name, minAttr, minSkill, minStat, count, edit};
        return GuildFoundOrSave(&form);
    }
    // Copies the names out, so a snapshot taken before an edit can still be compared after the
    // register has changed. A bad index gives an empty list.
    std::vector<std::string> Roster(int guild) const
    {
        const Guild* g = GuildAt(guild);
        std::vector<std::string> out;
        for (int i = 0; g && i < g->memberCount; i++) out.push_back(g->members[i]);
        return out;
    }
};

// One guild block with a given leader and member count.
std::string Block(const char* name, int leader, int members, const std::string& extra = "")
{
    // Block("A", 0, 1) gives "GUILD", "name=A", "leader=0", "member=Member 0" and "---", each on
    // its own line. The extra text goes between leader and members, so it can add req lines or a
    // second name line. The leader is written unchecked, which lets a test ask for one outside the
    // roster.
    std::string s = "GUILD\nname=" + std::string(name) + "\nleader=" + std::to_string(leader) + "\n" + extra;
    for (int i = 0; i < members; i++) s += "member=Member " + std::to_string(i) + "\n";
    return s + "---\n";
}

// ---- Loading: fixtures and what they must give ----

struct LoadCase {
    const char* what;
    std::string file;
    // Expected guild count and joined index, where -1 means no guild is joined.
    int guilds, joined;
    // Expected values for guild 0 alone; the other guilds in a case are checked by count.
    int firstLeader, firstMembers, firstReqs;
};

// Feeds GuildLoad damaged or oversized files and checks how each is repaired. A joined index
// outside the guilds becomes -1. A leader past the roster becomes member 0, or -1 if the roster is
// empty, and a leader below -1 becomes -1. Lists that are too long are cut at their capacity.
TEST_F(GuildRegisterTest, LoadKeepsEveryIndexInRange)
{
    std::string longLine(100000, 'x');
    std::string many;
    // Seventy blocks go past the guild capacity of 64, so the last six must be dropped without
    // disturbing guild 0.
    for (int i = 0; i < 70; i++) many += Block(("G" + std::to_string(i)).c_str(), 0, 1);
    std::string reqs;
    // The modulo keeps these 60 indexes inside the skill table, so the capacity is the one limit
    // this case meets.
    for (int i = 0; i < 60; i++) reqs += "req=1 " + std::to_string(i % SKILL_COUNT) + " 5\n";
    const LoadCase cases[] = {
        {"JOINED names guild 5 of three", "JOINED 5\n" + Block("A", 0, 1) + Block("B", 0, 1) + Block("C", 0, 1), 3,
         -1, 0, 1, 0},
        {"JOINED below -1", "JOINED -7\n" + Block("A", 0, 1), 1, -1, 0, 1, 0},
        {"JOINED in range, after the blocks", Block("A", 0, 1) + Block("B", 0, 1) + "JOINED 1\n", 2, 1, 0, 1, 0},
        {"leader 7 of 3 members", "JOINED 0\n" + Block("A", 7, 3), 1, 0, 0, 3, 0},
        {"leader 7 of an empty roster", Block("A", 7, 0), 1, -1, -1, 0, 0},
        {"leader below -1", Block("A", -9, 2), 1, -1, -1, 2, 0},
        {"huge leader and JOINED", "JOINED 99999999999999999999\n" + Block("A", 2147483647, 2), 1, -1, 0, 2, 0},
        {"more than 64 guilds", many, GUILD_CAP, -1, 0, 1, 0},
        {"more than 50 members", Block("A", 0, 80), 1, -1, 0, GUILD_MEMBER_CAP, 0},
        {"more than 46 requirements", Block("A", 0, 1, reqs), 1, -1, 0, 1, GUILD_REQ_CAP},
        {"requirements off their tables are kept, fewer than three integers dropped",
         Block("A", 0, 1,
               "req=0 6 1\nreq=1 22 1\nreq=2 18 1\nreq=3 0 1\nreq=-1 0 1\nreq=0 -1 1\nreq=2 99999999999 1\n"
               "req=0 1\nreq=x y z\nreq=0 5 3\n"),
         1, -1, 0, 1, 8},
        {"a 100 kB line in a block", Block("A", 0, 2, "name=" + longLine + "\n" + longLine + "\n"), 1, -1, 0, 2, 0},
        {"a block without its end", "GUILD\nname=A\nleader=5\nmember=X\nGUILD\nname=B\n", 2, -1, 0, 1, 0},
        {"junk and CRs", "\x01\x02garbage\r\n===\r\nGUILD\r\nname=A\r\nmember=M\r\n---\r\n", 1, -1, 0, 1, 0},
    };
    // The cases run in one fixture without a reset between them, so each load must fully replace
    // the guilds and the joined index of the case before.
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.file);
        EXPECT_EQ(GuildCount(), c.guilds);
        EXPECT_EQ(GuildJoined(), c.joined);
        const Guild* g = GuildAt(0);
        // Stops the test here if guild 0 is absent, since the lines below read through the
        // pointer.
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->leader, c.firstLeader);
        EXPECT_EQ(g->memberCount, c.firstMembers);
        EXPECT_EQ(g->reqCount, c.firstReqs);
        // Strictly less than the capacity leaves room for the terminating zero, even after the 100
        // kB name line.
        EXPECT_LT(strlen(g->name), (size_t)GUILD_NAME_CAP);
        // An index off its table reads as 0, never past an array.
        int zeros[STAT_COUNT + SKILL_COUNT] = {};
        for (int i = 0; i < g->reqCount; i++) EXPECT_EQ(GuildPlayerValue(&g->reqs[i], zeros, zeros, zeros), 0);
    }
}

TEST_F(GuildRegisterTest, RequirementsOffTheirTablesAreKeptInOrder)
{
    Load(Block("A", 0, 1, "req=0 6 1\nreq=2 17 250\nreq=3 0 1\n"));
    const Guild* g = GuildAt(0);
    ASSERT_EQ(g->reqCount, 3);
    // Index 6 is one past the attributes, stat 17 is the last valid one and kind 3 is no named
    // kind. The valid entry in the middle shows that its neighbours are neither dropped nor moved.
    const GuildReq want[] = {{REQ_ATTRIBUTE, 6, 1}, {REQ_STAT, 17, 250}, {3, 0, 1}};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(g->reqs[i].kind, want[i].kind) << i;
        EXPECT_EQ(g->reqs[i].index, want[i].index) << i;
        EXPECT_EQ(g->reqs[i].minimum, want[i].minimum) << i;
    }
    EXPECT_STREQ(g->name, "A");
}

// "req=2 40 5" asks for a stat past the table: nobody meets it, so a guild that
// also asks RESOLVE >= 1 stays locked however high RESOLVE is.
TEST_F(GuildRegisterTest, OffTableRequirementKeepsTheGuildLocked)
{
    Load(Block("A", 0, 1, "req=2 40 5\nreq=0 4 1\n"));
    // RESOLVE at 99 easily meets its own requirement, and the stats are raised to 1000, so the
    // refusal can come only from stat 40, which reads as 0 against a minimum of 5.
    attrs[4] = 99;
    for (int& s : statVals) s = 1000;
    EXPECT_FALSE(GuildEligible(GuildAt(0), attrs, skillVals, statVals));
    Load(Block("A", 0, 1, "req=7 3 0\nreq=0 4 1\n"));   // a kind past 2 is a stat; 0 >= 0 holds
    // Tells a real read of stat 3 from an off-table 0. With a minimum of 0, an off-table 0 would
    // pass, while the stat's -5 fails.
    statVals[3] = -5;
    EXPECT_FALSE(GuildEligible(GuildAt(0), attrs, skillVals, statVals)) << "kind 7 read the stat";
    statVals[3] = 0;
    EXPECT_TRUE(GuildEligible(GuildAt(0), attrs, skillVals, statVals));
}

TEST_F(GuildRegisterTest, LoadSaveLoadIsByteIdentical)
{
    // Already in the exact form GuildSave writes, so loading and saving must change nothing. It
    // covers a leader of -1 beside a filled roster, a guild with no members, and requirements with
    // an unknown kind, a negative index and the lowest 32-bit integer, which must come back as
    // they were.
    const std::string file =
        "# Morvanth Guild Register\nJOINED 1\n\n"
        "GUILD\nname=Emberguard\nleader=-1\nreq=0 4 1\nreq=1 21 300\nreq=2 5 12\nreq=2 40 5\nreq=9 -3 -2147483648\n"
        "member=Aeric Ashford\n"
        "member=Bryn Duskbane\n---\n"
        "GUILD\nname=The Silver Pact\nleader=1\nmember=Caelum Cinderfell\nmember=Dahlia Emberlyn\n"
        "member=Eryndor Blackwood\n---\n"
        "GUILD\nname=Open Door\nleader=-1\n---\n";
    Load(file);
    ASSERT_EQ(GuildCount(), 3);
    ASSERT_TRUE(GuildSave());
    EXPECT_EQ(ReadFile(GUILD_FILE), file);
    // The second pass reads the program's own output, so a change that built up with each save
    // would show here.
    Load();
    ASSERT_TRUE(GuildSave());
    EXPECT_EQ(ReadFile(GUILD_FILE), file);
}

TEST_F(GuildRegisterTest, EmptyRegisterSavesHeaderOnly)
{
    // With no guild file the load gives an empty register and creates nothing; the file first
    // appears with the explicit save.
    Load();
    EXPECT_EQ(GuildCount(), 0);
    EXPECT_FALSE(Exists(GUILD_FILE));  // no default guilds are seeded
    ASSERT_TRUE(GuildSave());
    EXPECT_EQ(ReadFile(GUILD_FILE), "# Morvanth Guild Register\nJOINED -1\n\n");
}

TEST_F(GuildRegisterTest, UnreadableGuildFileIsNeverOverwritten)
{
    // A folder where the file should be cannot be read: left alone, logged once.
    ASSERT_EQ(mkdir(GUILD_FILE, 0755), 0);
    Load();
    EXPECT_EQ(GuildCount(), 0);
    EXPECT_TRUE(LogHas("GUILD: Could not read saves/guild_save.txt"));
    // Founding succeeds although its save fails: the return value reports the change in memory,
    // and the toast reports the failed write.
    EXPECT_TRUE(Found("Emberguard", 3));
    EXPECT_EQ(GuildCount(), 1);  // kept in memory for this run
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save guilds!");
    struct stat st;
    ASSERT_EQ(stat(GUILD_FILE, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The refused save must not leave temporary files behind either.
    EXPECT_EQ(WriterTemps(), 0);
}

// Half a register is no register: a read failing part-way uses none of it and
// keeps the file for the next run.
TEST_F(GuildRegisterTest, ReadFailingPartWayUsesNothingAndKeepsTheFile)
{
    std::string file = "# Morvanth Guild Register\nJOINED 1\n\n";
    // Twenty blocks give the reader plenty of valid text, so a loader that kept what it had parsed
    // before the error would show a count above 0.
    for (int i = 0; i < 20; i++) file += Block(("Guild " + std::to_string(i)).c_str(), 0, 4);
    WriteFile(GUILD_FILE, file);
    FileFaultSet(FAULT_READ, GUILD_FILE, EIO);
    Load();
    // Cleared before the founding below, so the save there is not refused by the injected fault.
    // It is refused because the earlier load failed.
    FileFaultClear();
    EXPECT_EQ(GuildCount(), 0);
    EXPECT_EQ(GuildJoined(), -1);
    EXPECT_TRUE(LogHas("GUILD: Could not read saves/guild_save.txt"));
    EXPECT_TRUE(Found("Newcomers", 2));
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save guilds!");
    EXPECT_EQ(ReadFile(GUILD_FILE), file);
    // With the fault gone a new load reads the intact file. It gives 20 guilds, not 21, because
    // the in-memory Newcomers are replaced.
    Load();
    EXPECT_EQ(GuildCount(), 20);
}

TEST_F(GuildRegisterTest, FailedSaveShowsTheErrorAndKeepsTheRegister)
{
    Load();
    // Unlike the unreadable file above, this load went well and only the write can fail, as its
    // folder is gone.
    ASSERT_EQ(system("rm -rf saves"), 0);  // the program creates no folders
    EXPECT_TRUE(Found("Emberguard", 4));   // founded in memory; its toast gives way to the error
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save guilds!");
    EXPECT_EQ(GuildCount(), 1);
    EXPECT_EQ(GuildAt(0)->memberCount, 4);
    // Joining saves as well, so it meets the same error: the new joined index is kept and the
    // error replaces the joining toast.
    GuildJoin(0, attrs, skillVals, statVals);
    EXPECT_EQ(GuildJoined(), 0);
    EXPECT_STREQ(NotifMessage(), "ERROR: Could not save guilds!");
}

// ---- Found, edit, join, leave, disband ----

TEST_F(GuildRegisterTest, RandomCountGivesEightToFortyNine)
{
    Load();
    std::set<int> sizes;
    // One roster is drawn per seed. There are 42 sizes from 8 to 49, so 300 draws are enough to
    // expect both ends, and fixed seeds repeat the same draws on a given C library.
    for (unsigned seed = 1; seed <= 300; seed++) {
        srand(seed);
        Guild g;
        memset(&g, 0, sizeof g);
        PopulateRoster(&g, -1);
        ASSERT_GE(g.memberCount, 8);
        ASSERT_LE(g.memberCount, 49);
        sizes.insert(g.memberCount);
    }
    // A std::set is ordered, so its first and last elements are the smallest and largest size
    // seen.
    EXPECT_EQ(*sizes.begin(), 8);
    EXPECT_EQ(*sizes.rbegin(), 49);

    // The same random range must hold through the form, where a founded guild with members starts
    // with member 0 as leader.
    srand(7);
    ASSERT_TRUE(Found("Emberguard", -1));
    const Guild* g = GuildAt(0);
    EXPECT_GE(g->memberCount, 8);
    EXPECT_LE(g->memberCount, 49);
    EXPECT_EQ(g->leader, 0);
    char msg[NOTIF_CAP];
    snprintf(msg, sizeof msg, "Guild 'Emberguard' founded with %d members.", g->memberCount);
    EXPECT_STREQ(NotifMessage(), msg);
}

// An empty roster has no member to lead it, so leader is -1, and the saved block goes from its
// leader line straight to the closing line.
TEST_F(GuildRegisterTest, CountZeroLeavesThePlayerAsLeader)
{
    Load();
    ASSERT_TRUE(Found("Lonely Keep", 0));
    EXPECT_EQ(GuildAt(0)->memberCount, 0);
    EXPECT_EQ(GuildAt(0)->leader, -1);
    EXPECT_STREQ(NotifMessage(), "Guild 'Lonely Keep' founded with 0 members.");
    EXPECT_EQ(ReadFile(GUILD_FILE), "# Morvanth Guild Register\nJOINED -1\n\nGUILD\nname=Lonely Keep\nleader=-1\n---\n");
}

TEST_F(GuildRegisterTest, FoundRefusals)
{
    Load();
    // A null toast means the message is not compared, which the long name uses because its toast
    // would hold the shortened name.
    struct Step { const char* name; bool ok; const char* toast; int guilds; };
    // Both names share their first 47 characters and differ only after them, so once cut they are
    // the same name.
    const std::string long1 = std::string(47, 'A') + "-first";
    const std::string long2 = std::string(47, 'A') + "-second";
    const Step steps[] = {
        {"", false, "Enter a guild name first.", 0},
        {"Emberguard", true, "Guild 'Emberguard' founded with 2 members.", 1},
        {"Emberguard", false, "A guild with that name exists.", 1},
        {"EMBERGUARD", true, "Guild 'EMBERGUARD' founded with 2 members.", 2},
        {long1.c_str(), true, nullptr, 3},
        {long2.c_str(), false, "A guild with that name exists.", 3},  // equal in the 47 kept
    };
    // The steps build on each other: the guild count in each row includes those founded by earlier
    // rows. Names are compared with case, so EMBERGUARD is a second guild.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(Found(s.name, 2), s.ok);
        if (s.toast) {
            EXPECT_STREQ(NotifMessage(), s.toast);
        }
        EXPECT_EQ(GuildCount(), s.guilds);
    }
    EXPECT_EQ(strlen(GuildAt(2)->name), 47u);

    // Fills the remaining places with empty guilds. GuildCount() is read once, as the start value,
    // so the loop makes exactly the missing number.
    for (int i = GuildCount(); i < GUILD_CAP; i++) ASSERT_TRUE(Found(("Guild " + std::to_string(i)).c_str(), 0));
    EXPECT_FALSE(Found("One Too Many", 0));
    EXPECT_STREQ(NotifMessage(), "Guild register is full.");
    EXPECT_EQ(GuildCount(), GUILD_CAP);
    // Editing is no founding: a full register still saves changes.
    EXPECT_TRUE(Found("Renamed", -1, 5));
    EXPECT_STREQ(GuildAt(5)->name, "Renamed");
}

TEST_F(GuildRegisterTest, RequirementsAreRebuiltInKindOrder)
{
    Load();
    // The minimums are set in the order stat, skill, attribute, the reverse of the order expected
    // below, so the result must come from walking the tables by kind. The zero for attribute 0
    // must add no entry, leaving three.
    minStat[5] = 12;
    minSkill[21] = 300;
    minAttr[4] = 1;
    minAttr[0] = 0;
    ASSERT_TRUE(Found("Ordered", 1));
    const Guild* g = GuildAt(0);
    ASSERT_EQ(g->reqCount, 3);
    EXPECT_EQ(g->reqs[0].kind, REQ_ATTRIBUTE);
    EXPECT_EQ(g->reqs[0].index, 4);
    EXPECT_EQ(g->reqs[1].kind, REQ_SKILL);
    EXPECT_EQ(g->reqs[1].minimum, 300);
    EXPECT_EQ(g->reqs[2].kind, REQ_STAT);
    EXPECT_EQ(g->reqs[2].index, 5);
}

TEST_F(GuildRegisterTest, EditKeepsOrRegeneratesTheRoster)
{
    Load();
    srand(3);
    ASSERT_TRUE(Found("Emberguard", 12));
    // Leader 5 is neither the default 0 nor -1, so a reset during an edit would be noticed.
    GuildMakeLeader(0, 5);
    std::vector<std::string> before = Roster(0);

    // Same count, or "Keep": roster and leader stay; name and requirements change.
    minAttr[4] = 3;
    ASSERT_TRUE(Found("Emberguard Reborn", 12, 0));
    EXPECT_STREQ(NotifMessage(), "Guild 'Emberguard Reborn' updated.");
    EXPECT_EQ(Roster(0), before);
    EXPECT_EQ(GuildAt(0)->leader, 5);
    EXPECT_EQ(GuildAt(0)->reqCount, 1);
    ASSERT_TRUE(Found("Emberguard Reborn", -1, 0));
    EXPECT_EQ(Roster(0), before);
    EXPECT_EQ(GuildAt(0)->reqCount, 1);
    // Requirements are rebuilt from the form on each edit, so a minimum put back to 0 removes its
    // entry even when the roster is kept.
    minAttr[4] = 0;
    ASSERT_TRUE(Found("Emberguard Reborn", -1, 0));  // its own name is no clash
    EXPECT_EQ(GuildAt(0)->reqCount, 0);

    // A new count regenerates everyone; the leader past the new roster is repaired.
    ASSERT_TRUE(Found("Emberguard Reborn", 3, 0));
    EXPECT_EQ(GuildAt(0)->memberCount, 3);
    // Compares with the first three old names, to tell a new roster from one that was merely
    // shortened. Leader 5 does not exist among three members and falls back to 0.
    EXPECT_NE(Roster(0), std::vector<std::string>(before.begin(), before.begin() + 3));
    EXPECT_EQ(GuildAt(0)->leader, 0);
    ASSERT_TRUE(Found("Emberguard Reborn", 0, 0));
    EXPECT_EQ(GuildAt(0)->leader, -1);

    ASSERT_TRUE(Found("Other", 1));
    // A refused edit must leave the guild as it was, so the old name is checked afterwards.
    EXPECT_FALSE(Found("Other", -1, 0));  // another guild's name
    EXPECT_STREQ(NotifMessage(), "A guild with that name exists.");
    EXPECT_STREQ(GuildAt(0)->name, "Emberguard Reborn");
}

TEST_F(GuildRegisterTest, JoinSwitchLeaveAndDisband)
{
    Load();
    // The joined guild is stored as an index, so each removal must keep it on the same guild. D at
    // 3 moves to 2 when A goes and becomes -1 when D itself goes. That leaves B and C; C is joined
    // at 1 and moves to 0 when B goes.
    for (const char* n : {"A", "B", "C", "D"}) ASSERT_TRUE(Found(n, 2));
    ASSERT_TRUE(GuildJoin(2, attrs, skillVals, statVals));
    EXPECT_STREQ(NotifMessage(), "You joined C!");
    // Returns false without a transfer, so the toast and the joined index still belong to the
    // first join.
    EXPECT_FALSE(GuildJoin(2, attrs, skillVals, statVals));  // already its member
    ASSERT_TRUE(GuildJoin(3, attrs, skillVals, statVals));
    EXPECT_STREQ(NotifMessage(), "Transferred from C to D.");
    EXPECT_EQ(GuildJoined(), 3);

    GuildDisband(0);  // before the joined guild: the index follows it down
    EXPECT_STREQ(NotifMessage(), "'A' has been disbanded.");
    EXPECT_EQ(GuildCount(), 3);
    EXPECT_EQ(GuildJoined(), 2);
    EXPECT_STREQ(GuildAt(GuildJoined())->name, "D");
    GuildDisband(2);  // the joined guild itself
    EXPECT_EQ(GuildJoined(), -1);
    EXPECT_EQ(GuildCount(), 2);
    EXPECT_NE(ReadFile(GUILD_FILE).find("JOINED -1\n"), std::string::npos);

    ASSERT_TRUE(GuildJoin(1, attrs, skillVals, statVals));
    GuildDisband(0);
    EXPECT_EQ(GuildJoined(), 0);
    GuildLeave();
    EXPECT_STREQ(NotifMessage(), "You left C.");
    EXPECT_EQ(GuildJoined(), -1);
    // Leaving is saved at once, and the remaining guild keeps its roster and leader in the file.
    EXPECT_EQ(ReadFile(GUILD_FILE),
              "# Morvanth Guild Register\nJOINED -1\n\nGUILD\nname=C\nleader=0\nmember=" + Roster(0)[0] +
                  "\nmember=" + Roster(0)[1] + "\n---\n");
}

TEST_F(GuildRegisterTest, FullGuildCannotBeJoined)
{
    Load();
    // A count of 50 can be founded but not joined; 49 is the highest count that still lets the
    // player in.
    ASSERT_TRUE(Found("Crowded", 50));
    ASSERT_TRUE(Found("Roomy", 49));
    EXPECT_FALSE(GuildJoin(0, attrs, skillVals, statVals));
    EXPECT_EQ(GuildJoined(), -1);
    EXPECT_TRUE(GuildJoin(1, attrs, skillVals, statVals));
}

// Tests both sides of the minimum: 0 is refused and exactly 1 is enough. GuildJoin must apply the
// same check as GuildEligible.
TEST_F(GuildRegisterTest, ResolveRequirementAtZeroAndOne)
{
    Load();
    minAttr[4] = 1;  // RESOLVE
    ASSERT_TRUE(Found("Steadfast", 3));
    const Guild* g = GuildAt(0);
    attrs[4] = 0;
    EXPECT_FALSE(GuildEligible(g, attrs, skillVals, statVals));
    EXPECT_FALSE(GuildJoin(0, attrs, skillVals, statVals));
    attrs[4] = 1;
    EXPECT_TRUE(GuildEligible(g, attrs, skillVals, statVals));
    EXPECT_TRUE(GuildJoin(0, attrs, skillVals, statVals));
}

TEST_F(GuildRegisterTest, PlayerValueByKind)
{
    attrs[5] = 7;
    skillVals[21] = 400;
    statVals[17] = 55;
    // The first three entries use the last valid index of each table: attribute 5, skill 21 and
    // stat 17. The other three lie just outside, at 6, -1 and 18, and must read as 0. No load is
    // needed, as the result depends only on the arguments.
    const GuildReq reqs[] = {{REQ_ATTRIBUTE, 5, 0}, {REQ_SKILL, 21, 0}, {REQ_STAT, 17, 0}, {REQ_ATTRIBUTE, 6, 0},
                             {REQ_SKILL, -1, 0},    {REQ_STAT, 18, 0}};
    const int expected[] = {7, 400, 55, 0, 0, 0};
    for (int i = 0; i < 6; i++) EXPECT_EQ(GuildPlayerValue(&reqs[i], attrs, skillVals, statVals), expected[i]) << i;
}

TEST_F(GuildRegisterTest, MemberStepsRegenerateAndRepairTheLeader)
{
    Load();
    ASSERT_TRUE(Found("Stepping", 45));
    // GuildStepMembers takes no guild index and acts on the joined guild, so joining has to come
    // first.
    ASSERT_TRUE(GuildJoin(0, attrs, skillVals, statVals));
    // Member 44 is the last of 45. The leader survives the step up to 49 and is replaced by member
    // 0 once the step down leaves 39.
    GuildMakeLeader(0, 44);
    GuildStepMembers(10);
    EXPECT_EQ(GuildAt(0)->memberCount, 49);  // "+" stops at 49
    EXPECT_EQ(GuildAt(0)->leader, 44);
    GuildStepMembers(1);
    EXPECT_EQ(GuildAt(0)->memberCount, 49);
    GuildStepMembers(-10);
    EXPECT_EQ(GuildAt(0)->memberCount, 39);
    EXPECT_EQ(GuildAt(0)->leader, 0);  // member 44 is gone
    GuildMakeLeader(0, -1);
    // The count goes 39, 29, 19, 9, 0 and stays at 0 on the fifth step instead of turning
    // negative.
    for (int i = 0; i < 5; i++) GuildStepMembers(-10);
    EXPECT_EQ(GuildAt(0)->memberCount, 0);
    EXPECT_EQ(GuildAt(0)->leader, -1);
    GuildMakeLeader(0, 0);  // no such member
    EXPECT_EQ(GuildAt(0)->leader, -1);
}

// ---- Name pools ----

TEST_F(GuildRegisterTest, MissingNameFilesAreSeededWithTheBuiltInLists)
{
    EnsureNamePool();
    // Right after seeding the pool holds the built-in lists with their repeats; removing those is
    // left to the next run of EnsureNamePool, checked further down.
    EXPECT_EQ(FirstNameCount(), BUILTIN_FIRST_NAME_COUNT);
    EXPECT_EQ(LastNameCount(), BUILTIN_LAST_NAME_COUNT);
    struct File { const char* path; const char* title; const char* const* names; int count; };
    const File files[] = {{"data/first_names.txt", "First Names", builtinFirstNames, BUILTIN_FIRST_NAME_COUNT},
                          {"data/last_names.txt", "Last Names", builtinLastNames, BUILTIN_LAST_NAME_COUNT}};
    for (const File& f : files) {
        SCOPED_TRACE(f.path);
        std::string expected = std::string("# Morvanth ") + f.title +
                               "\n# One name per line. Lines starting with # are ignored.\n#\n";
        std::set<std::string> unique;
        for (int i = 0; i < f.count; i++) {
            expected += std::string(f.names[i]) + "\n";
            unique.insert(f.names[i]);
        }
        EXPECT_EQ(ReadFile(f.path), expected);
        EXPECT_LT(unique.size(), (size_t)f.count);  // a few repeats, as shipped
        // Together with the line above this allows from one to nine repeats in each list.
        EXPECT_GT(unique.size(), (size_t)f.count - 10);
    }
    EXPECT_STREQ(FirstNameAt(0), builtinFirstNames[0]);
    EXPECT_STREQ(LastNameAt(BUILTIN_LAST_NAME_COUNT - 1), builtinLastNames[BUILTIN_LAST_NAME_COUNT - 1]);
    // An index one past the end gives an empty string, not a null pointer.
    EXPECT_STREQ(FirstNameAt(BUILTIN_FIRST_NAME_COUNT), "");

    GuildLoad();
    ASSERT_TRUE(Found("At Once", 20));  // rosters work in the same run
    // A member is a first and a last name joined by a space.
    for (const std::string& m : Roster(0)) EXPECT_NE(m.find(' '), std::string::npos) << m;

    // The next start tidies both files: repeats gone, sorted, comments kept.
    EnsureNamePool();
    std::set<std::string> firstUnique(builtinFirstNames, builtinFirstNames + BUILTIN_FIRST_NAME_COUNT);
    EXPECT_EQ(FirstNameCount(), (int)firstUnique.size());
    EXPECT_EQ(ReadFile("data/first_names.txt").rfind("# Morvanth First Names\n", 0), 0u);
    // Strictly below zero shows both the order and the absence of repeats, since two equal
    // neighbours would compare as 0.
    for (int i = 1; i < FirstNameCount(); i++) EXPECT_LT(TextCmpCI(FirstNameAt(i - 1), FirstNameAt(i)), 0);
}

// Every built-in name must read back from its seeded file as itself, so none
// may be empty, over-long, padded or look like a comment.
TEST_F(GuildRegisterTest, BuiltInListsAreWellFormed)
{
    struct List { const char* what; const char* const* names; int count; const char* examples[5]; };
    const List lists[] = {
        {"first", builtinFirstNames, BUILTIN_FIRST_NAME_COUNT, {"Aeric", "Bryn", "Caelum", "Dahlia", "Eryndor"}},
        {"last", builtinLastNames, BUILTIN_LAST_NAME_COUNT, {"Ashford", "Blackwood", "Cinderfell", "Duskbane", "Emberlyn"}},
    };
    EXPECT_EQ(BUILTIN_FIRST_NAME_COUNT, 409);
    EXPECT_EQ(BUILTIN_LAST_NAME_COUNT, 428);
    for (const List& l : lists) {
        SCOPED_TRACE(l.what);
        std::set<std::string> all;
        for (int i = 0; i < l.count; i++) {
            const char* n = l.names[i];
            ASSERT_NE(n, nullptr) << i;  // a short initialiser list leaves null slots
            size_t len = strlen(n);
            // Must stop the test on an empty name, because n[len - 1] below would read before the
            // string.
            ASSERT_GT(len, 0u) << i;
            EXPECT_LT(len, (size_t)GUILD_NAME_CAP) << n;
            EXPECT_NE(n[0], '#') << n;
            EXPECT_FALSE(strchr(" \t", n[0]) || strchr(" \t", n[len - 1])) << n;
            EXPECT_EQ(strpbrk(n, "\r\n"), nullptr) << i;
            all.insert(n);
        }
        for (const char* e : l.examples) EXPECT_EQ(all.count(e), 1u) << e;
    }
}

// A file without a usable name is replaced by the built-in list, while one usable name or more
// keeps the user's file. Blank lines and indented comments do not count as names.
TEST_F(GuildRegisterTest, NameFileContentsDecideWhatIsRead)
{
    struct Case { const char* what; std::string first; int count; bool seeded; };
    std::string many;
    // Starting at 100000 gives the numbers equal width, so the 5,000 names are distinct and only
    // the pool's capacity limits the count.
    for (int i = 0; i < 5000; i++) many += "Name" + std::to_string(100000 + i) + "\n";
    const Case cases[] = {
        {"empty", "", BUILTIN_FIRST_NAME_COUNT, true},
        {"comments only", "# mine\n#\n   \n\t# indented\n", BUILTIN_FIRST_NAME_COUNT, true},
        {"two names", "# mine\n  Zed  \r\nAbe\t\n", 2, false},
        {"5,000 names", many, NAME_POOL_CAP, false},
        {"a 100 kB name", std::string(100000, 'Q') + "\nShort\n", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("data/first_names.txt", c.first);
        WriteFile("data/last_names.txt", "Ashford\n");
        EnsureNamePool();
        EXPECT_EQ(FirstNameCount(), c.count);
        // The last names always come from a valid one-name file, so this shows that seeding one
        // pool does not touch the other.
        EXPECT_EQ(LastNameCount(), 1);
        std::string file = ReadFile("data/first_names.txt");
        EXPECT_EQ(file.rfind("# Morvanth First Names\n", 0) == 0, c.seeded);
        for (int i = 0; i < FirstNameCount(); i++) EXPECT_LT(strlen(FirstNameAt(i)), (size_t)GUILD_NAME_CAP);
    }
    // Written again because the loop ended on the 100 kB case. It shows the tidied file: the
    // comment stays on top, and padding and the carriage return are gone.
    WriteFile("data/first_names.txt", "# mine\n  Zed  \r\nAbe\t\n");
    EnsureNamePool();
    EXPECT_STREQ(FirstNameAt(0), "Abe");  // tidied and sorted first
    EXPECT_STREQ(FirstNameAt(1), "Zed");
    EXPECT_EQ(ReadFile("data/first_names.txt"), "# mine\nAbe\nZed\n");
}

TEST_F(GuildRegisterTest, UnreadableNameFileIsLeftAndTheBuiltInsServe)
{
    // A folder in place of the file makes reading fail. That differs from a missing file, which
    // would be seeded, so nothing may be written over it.
    ASSERT_EQ(mkdir("data/first_names.txt", 0755), 0);
    EnsureNamePool();
    EXPECT_EQ(FirstNameCount(), BUILTIN_FIRST_NAME_COUNT);
    struct stat st;
    ASSERT_EQ(stat("data/first_names.txt", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    // No data folder at all: nothing written, the built-ins still serve.
    ASSERT_EQ(system("rm -rf data"), 0);
    EnsureNamePool();
    EXPECT_EQ(FirstNameCount(), BUILTIN_FIRST_NAME_COUNT);
    EXPECT_EQ(LastNameCount(), BUILTIN_LAST_NAME_COUNT);
    EXPECT_FALSE(Exists("data"));
}

TEST_F(GuildRegisterTest, RosterRepeatsOnlyOnTheLastAttempt)
{
    WriteFile("data/first_names.txt", "Solo\n");
    WriteFile("data/last_names.txt", "Onlyborn\n");
    EnsureNamePool();
    // A local guild is enough here, as PopulateRoster writes to the guild it is given and not to
    // the register.
    Guild g;
    memset(&g, 0, sizeof g);
    PopulateRoster(&g, 4);  // one possible name: every later member is the 25th attempt
    ASSERT_EQ(g.memberCount, 4);
    for (int i = 0; i < 4; i++) EXPECT_STREQ(g.members[i], "Solo Onlyborn");

    WriteFile("data/first_names.txt", "Ana\nBel\n");
    WriteFile("data/last_names.txt", "Cray\nDun\n");
    EnsureNamePool();
    for (unsigned seed = 1; seed <= 50; seed++) {
        // The fourth member has one free name in four, so all 25 attempts miss it with a chance of
        // (3/4)^25, about 0.08%. Fixed seeds make the outcome repeatable on a given C library.
        srand(seed);
        PopulateRoster(&g, 4);  // four names exist: 25 attempts find them all
        // Builds strings from the member buffers, so names are compared by their text.
        std::set<std::string> names(g.members, g.members + g.memberCount);
        EXPECT_EQ(names.size(), 4u) << seed;
    }

    WriteFile("data/first_names.txt", std::string(47, 'F') + "\n");
    WriteFile("data/last_names.txt", std::string(47, 'L') + "\n");
    EnsureNamePool();
    // The full name would be 47 + 1 + 47 = 95 characters. The cut at 47 falls right after the
    // first name, so the space and the last name vanish.
    PopulateRoster(&g, 60);  // capped at 50, names cut to 47
    EXPECT_EQ(g.memberCount, GUILD_MEMBER_CAP);
    EXPECT_EQ(std::string(g.members[0]), std::string(47, 'F'));
}

// Damaged files made of the file's own words, numbers and junk: the register
// stays within its capacities and every index it holds is usable.
TEST_F(GuildRegisterTest, ShuffledGuildFilesLoadWithinBounds)
{
    // Mixes keywords, separators, numbers beyond 32 bits and stray bytes, so random joins give
    // lines that are nearly valid as well as plain junk.
    const char* const pieces[] = {"GUILD\n", "---\n", "JOINED ", "name=", "leader=", "req=", "member=", "0", "1",
                                  "2", "3", "-1", "45", "9999999999", "-2147483649", " ", "\r", "\n", "#", "=",
                                  "\t", "\xff", "x"};
    const int n = (int)(sizeof pieces / sizeof pieces[0]);
    unsigned state = 12345;
    // A small generator of its own, so the files are the same on any platform, unlike rand(). The
    // comma returns the second expression, 0 to 32767, after the state has moved on. From 12345
    // the first result is 21468, so the first file has 1 + 21468 % 400 = 269 pieces.
    auto next = [&state]() { return state = state * 1103515245u + 12345u, (state >> 16) & 0x7fff; };
    for (int round = 0; round < 300; round++) {
        std::string file;
        int len = 1 + (int)(next() % 400);
        for (int i = 0; i < len; i++) file += pieces[next() % n];
        WriteFile(GUILD_FILE, file);
        // Called directly, without the name pools, because rosters are read from the file here and
        // not generated.
        GuildLoad();
        ASSERT_GE(GuildCount(), 0);
        ASSERT_LE(GuildCount(), GUILD_CAP);
        ASSERT_GE(GuildJoined(), -1);
        // With no guilds this leaves -1 as the only possible value, so a JOINED line alone can
        // never point at a guild.
        ASSERT_LT(GuildJoined(), GuildCount());
        for (int i = 0; i < GuildCount(); i++) {
            const Guild* g = GuildAt(i);
            ASSERT_LE(g->reqCount, GUILD_REQ_CAP);
            ASSERT_LE(g->memberCount, GUILD_MEMBER_CAP);
            ASSERT_GE(g->leader, -1);
            // For an empty roster the upper limit is 0, which together with the line above forces
            // the leader to -1.
            ASSERT_LT(g->leader, g->memberCount > 0 ? g->memberCount : 0);
            for (int r = 0; r < g->reqCount; r++) {
                const GuildReq& q = g->reqs[r];
                int size = q.kind == REQ_ATTRIBUTE ? ATTRIBUTE_COUNT : q.kind == REQ_SKILL ? SKILL_COUNT : STAT_COUNT;
                ASSERT_TRUE(q.kind >= 0 && q.kind <= 2 && q.index >= 0 && q.index < size) << file;
            }
        }
        // What was loaded saves and reads back the same.
        ASSERT_TRUE(GuildSave());
        // The damaged input is not the reference, since loading repairs it. The first save is, and
        // another load and save must reproduce it exactly.
        std::string saved = ReadFile(GUILD_FILE);
        GuildLoad();
        ASSERT_TRUE(GuildSave());
        ASSERT_EQ(ReadFile(GUILD_FILE), saved);
    }
}

}  // namespace
