// The shell rebuilds the layers from the gear file every frame and saves it at exit.
#include <string>
#include "test_support.h"
#include "common.h"
#include "main.h"
#include "tab_gear.h"

namespace {

// Drives the shell itself through Start, Frame and Stop, with the gear file as input, so these
// tests check loading, the stat layers and saving together.
class GearShellTest : public ShellTest {};

TEST_F(GearShellTest, LayersFollowTheGearStateEveryFrame)
{
    WriteFile("saves/gear_save.txt",
              "# Morvanth Gear & Enhancements\n\n"
              "ITEM\nname=Circlet\ntype=0\nowned=1\nmod=0 10 1\n---\n"
              "ENH\ntitle=Aegis of the Marches\nactive=1\nmod=0 15 0\nmod=1 8 0\n---\n"
              "EQUIP 0 0\n");
    Start();
    stats[STAT_HEALTH] = 100;
    attributes[2] = 5;  // VITALITY
    Frame();
    // Base 100, 15 from five VITALITY and the flat 15 make 130; the circlet then takes 10 percent
    // of that sum, giving 143.
    EXPECT_EQ(enhancedStats[STAT_HEALTH], 130);
    EXPECT_EQ(gearStats[STAT_HEALTH], 143);
    EXPECT_EQ(effectiveStats[STAT_HEALTH], 143);

    GearUnequip(0);
    GearEnhToggle(0);
    Frame();
    EXPECT_EQ(enhancedStats[STAT_HEALTH], 115);  // VITALITY alone
    EXPECT_EQ(effectiveStats[STAT_HEALTH], 115);
}

TEST_F(GearShellTest, FirstRunShowsTheDefaultEnhancementsAndKeepsThem)
{
    Start();
    Frame();
    EXPECT_EQ(GearEnhCount(), 12);
    EXPECT_NE(ReadFile("saves/gear_save.txt").find("title=Curse of Sloth"), std::string::npos);
    // A second run in the same folder: seeding again on top of the loaded blocks would give 24.
    Stop();
    Start();
    EXPECT_EQ(GearEnhCount(), 12) << "read back, not seeded twice";
}

}  // namespace
