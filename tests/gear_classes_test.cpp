// Class-level bonuses feed the ENHANCED layer as absolute amounts.
#include "test_support.h"
#include "common.h"
#include "tab_classes.h"
#include "tab_classes_internal.h"
#include "tab_gear.h"

namespace {

class GearClassTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        LoadClassState();  // empty registry
        WriteFile("saves/gear_save.txt", "# Morvanth Gear & Enhancements\n\n"
                                         "ENH\ntitle=Keen\nactive=1\nmod=2 50 1\n---\n"
                                         "ITEM\nname=Edge\ntype=11\nowned=1\nmod=2 10 1\n---\nEQUIP 16 0\n");
        GearLoad();
    }
    void TearDown() override
    {
        LoadClassState();
        TempDirTest::TearDown();
    }
    // A class at `level` with `bonus` per level on DAMAGE.
    void AddClass(const char* name, int level, int bonus)
    {
        ClassRecord* cls = ClassAt(ClassAppend(name, 5));
        ASSERT_NE(cls, nullptr);
        for (int i = 0; i < 5; i++) cls->requirements[i] = 100 * (i + 1);
        cls->allocatedXP = 100 * level;
        cls->bonus[2] = bonus;
        ASSERT_EQ(ClassLevel(cls), level);
    }
};

TEST_F(GearClassTest, ClassBonusesAreAbsoluteAndNotScaledByEnhancements)
{
    int base[STAT_COUNT] = {}, enh[STAT_COUNT], gear[STAT_COUNT];
    base[2] = 20;
    ComputeStatLayers(base, nullptr, enh, gear);
    EXPECT_EQ(enh[2], 30);   // 20 + 50 % of 20
    EXPECT_EQ(gear[2], 33);  // + 10 % of 30

    AddClass("Warden", 3, 4);   // 12
    AddClass("Reaver", 2, -1);  // -2
    ComputeStatLayers(base, nullptr, enh, gear);
    EXPECT_EQ(enh[2], 40);   // 20 + 12 - 2 + 10: the enhancement scales BASE only
    EXPECT_EQ(gear[2], 44);  // gear percent scales the whole ENHANCED value
    EXPECT_EQ(enh[0], 0);
}

}  // namespace
