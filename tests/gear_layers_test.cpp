// Stat layers, the modifier summary, the hold-to-repeat button and the
// modifier editor.
#include <stdint.h>
#include <string.h>
#include <string>
#include <vector>
#include "test_support.h"
#include "common.h"
#include "tab_gear.h"

namespace {

// Drives the gear code through its save file: the builders below assemble record text,
// LayerTest::Load() writes it here and GearLoad() parses it, then Compute() turns BASE and
// attributes into the ENHANCED and gear layers. The widget tests further down run headless frames
// with synthetic mouse, key and wheel input and read back the recorded draw calls. GearLoad()
// takes no path, so this name must match the file it reads.
const char* const kFile = "saves/gear_save.txt";
const std::string kHeader = "# Morvanth Gear & Enhancements\n\n";

// A modifier line: stat, value, percent.
std::string Mod(int stat, int value, bool pct = false)
{
    return "mod=" + std::to_string(stat) + " " + std::to_string(value) + " " + (pct ? "1" : "0") + "\n";
}

// An enhancement holds one value and one percent flag per stat, so a second mod line for the same
// stat replaces the first: +30 followed by +100 % on a BASE of 100 gives 200, not 230.
std::string Enh(const char* title, bool active, const std::string& mods)
{
    return "ENH\ntitle=" + std::string(title) + "\nactive=" + (active ? "1" : "0") + "\n" + mods + "---\n";
}

// Items are numbered from 0 in file order, and an "EQUIP slot item" line refers to them by that
// number. Type and slot are separate numberings: the belt further down has type 7 and goes into
// slot 9.
std::string Item(const char* name, int type, const std::string& mods)
{
    return "ITEM\nname=" + std::string(name) + "\ntype=" + std::to_string(type) + "\nowned=1\n" + mods +
           "---\n";
}

// The usual order is Load(), then base and attrs, then Compute(). The arrays start at zero for
// each test, but inside a test they keep their values across Load() calls, so a loop over cases
// has to set again whatever it changes.
class LayerTest : public TempDirTest {
protected:
    int base[STAT_COUNT] = {};
    int attrs[ATTRIBUTE_COUNT] = {};
    int enh[STAT_COUNT] = {};
    int gear[STAT_COUNT] = {};

    // Each load must replace the gear state of the one before, as the case tables rely on that. An
    // empty body leaves just the header, and GearLoad() then supplies its 12 default enhancements;
    // tests that want none in effect pass an inactive one instead.
    void Load(const std::string& body)
    {
        WriteFile(kFile, kHeader + body);
        GearLoad();
    }
    void Compute() { ComputeStatLayers(base, attrs, enh, gear); }
};

TEST_F(LayerTest, WorkedExample)
{
    // "Aegis of the Marches" active, a helmet with HEALTH +10 %.
    Load(Enh("Aegis of the Marches", true, Mod(0, 15) + Mod(1, 8)) + Item("Circlet", 0, Mod(0, 10, true)) +
         "EQUIP 0 0\n");
    base[STAT_HEALTH] = 100;
    attrs[2] = 5;  // VITALITY
    Compute();
    // 100 + 15 from the enhancement + 5 from VITALITY + 10 for 2 % of BASE per VITALITY point.
    EXPECT_EQ(enh[STAT_HEALTH], 130);
    // The helmet's 10 % is taken from the ENHANCED 130, which adds 13.
    EXPECT_EQ(gear[STAT_HEALTH], 143);
    // BASE is 0 here, so the percent part adds nothing and the 5 flat points remain.
    EXPECT_EQ(enh[8], 5) << "VITALITY also feeds REGENERATION";
    EXPECT_EQ(enh[STAT_DEFENSE], 8);
    EXPECT_EQ(gear[STAT_DEFENSE], 8);
    EXPECT_EQ(gear[2], 0);
}

TEST_F(LayerTest, NothingAppliedKeepsBase)
{
    Load(Enh("Off", false, Mod(0, 50, true) + Mod(3, 9)));
    // Runs from -40 upward, so negative, zero and positive BASE values all have to pass through
    // unchanged.
    for (int s = 0; s < STAT_COUNT; s++) base[s] = s * 7 - 40;
    Compute();
    for (int s = 0; s < STAT_COUNT; s++) {
        EXPECT_EQ(enh[s], base[s]);
        EXPECT_EQ(gear[s], base[s]);
    }
    // No attributes and missing outputs are allowed.
    ComputeStatLayers(base, nullptr, nullptr, gear);
    EXPECT_EQ(gear[5], base[5]);
}

TEST_F(LayerTest, AttributeContributions)
{
    Load(Enh("x", false, ""));
    for (int s = 0; s < STAT_COUNT; s++) base[s] = 100;
    // The values all differ, so an attribute wired to the wrong stat shows up. In the sums below
    // the first addend is the flat part and the second is 2 % of BASE per point; MANA gets 10 flat
    // per point, so 4 points give 40 + 8. The fifth attribute, 5, changes no stat.
    const int a[ATTRIBUTE_COUNT] = {1, 2, 3, 4, 5, 6};
    memcpy(attrs, a, sizeof attrs);
    Compute();
    // stat: expected ENHANCED with every BASE at 100
    const int expected[STAT_COUNT] = {
        /*HEALTH*/ 100 + 3 + 6, 100, 100, /*STRENGTH*/ 100 + 1 + 2, 100, 100, /*SPEED*/ 100 + 2 + 4,
        /*MANA*/ 100 + 40 + 8, /*REGENERATION*/ 100 + 3 + 6, 100, /*FORTUNE*/ 100 + 6 + 12, 100, 100, 100,
        100 + 6 + 12, 100 + 6 + 12, 100 + 6 + 12, 100 + 6 + 12};
    for (int s = 0; s < STAT_COUNT; s++) EXPECT_EQ(enh[s], expected[s]) << stats_names[s];
}

TEST_F(LayerTest, PercentArithmetic)
{
    // Percentages are summed within a layer, applied once and truncated toward zero: 50 % of 7 is
    // 3, giving 10, and -50 % of -7 is +3, giving -4. In the gear case with two items, ENHANCED is
    // 130, the helmet adds 100 % of it and the plate adds 20, which makes 280.
    struct Case {
        const char* what;
        int base;
        std::string file;
        int enhanced, gear;
    } cases[] = {
        {"BASE 0 with +50 %", 0, Enh("a", true, Mod(0, 50, true)), 0, 0},
        {"BASE 7 with +50 % truncates", 7, Enh("a", true, Mod(0, 50, true)), 10, 10},
        {"BASE -7 with +50 % truncates toward zero", -7, Enh("a", true, Mod(0, 50, true)), -10, -10},
        {"BASE -7 with -50 %", -7, Enh("a", true, Mod(0, -50, true)), -4, -4},
        {"two +10 % enhancements add up before applying (not 121)", 100,
         Enh("a", true, Mod(0, 10, true)) + Enh("b", true, Mod(0, 10, true)) +
             Enh("off", false, Mod(0, 90, true)),
         120, 120},
        {"enhanced percentages scale BASE only", 100, Enh("a", true, Mod(0, 30) + Mod(0, 100, true)), 200,
         200},
        {"gear percent scales ENHANCED, not the gear's own absolute part", 100,
         Enh("a", true, Mod(0, 30)) + Item("Helm", 0, Mod(0, 100, true)) + Item("Plate", 1, Mod(0, 20)) +
             "EQUIP 0 0\nEQUIP 1 1\n",
         130, 280},
        {"gear truncates toward zero on a negative ENHANCED", -7,
         Item("Helm", 0, Mod(0, 50, true)) + "EQUIP 0 0\n", -7, -10},
        {"an unequipped item counts for nothing", 100, Item("Helm", 0, Mod(0, 50, true)), 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.file);
        base[STAT_HEALTH] = c.base;
        Compute();
        EXPECT_EQ(enh[STAT_HEALTH], c.enhanced);
        EXPECT_EQ(gear[STAT_HEALTH], c.gear);
    }
}

TEST_F(LayerTest, PouchesCountOnlyWithABelt)
{
    Load(Enh("x", false, "") + Item("Belt", 7, Mod(13, 1)) + Item("Pouch", 9, Mod(13, 4)) +
         "EQUIP 9 0\nEQUIP 12 1\n");
    base[13] = 10;
    Compute();
    // 10 + 1 from the belt + 4 from the pouch.
    EXPECT_EQ(gear[13], 15);
    UnequipSlot(SLOT_BELT);
    Compute();
    // Taking off the belt removes the pouch's 4 along with its own 1.
    EXPECT_EQ(gear[13], 10);
}

TEST_F(LayerTest, ToggledEnhancementAppliesNextCompute)
{
    Load(Enh("a", false, Mod(6, -8)));
    base[6] = 20;
    Compute();
    EXPECT_EQ(enh[6], 20);
    // Flips the active flag without a reload; the next compute has to read the current flag, so 20
    // - 8 gives 12.
    GearEnhToggle(0);
    Compute();
    EXPECT_EQ(enh[6], 12);
    EXPECT_EQ(gear[6], 12);
}

// Extremes from hand-edited files must clamp, never wrap (UBSan checks the rest).
TEST_F(LayerTest, ThirtyTwoBitClamps)
{
    // The percent sum itself can leave 32 bits: VITALITY at INT32_MAX counts double, and with
    // 99999 added that is 4,295,067,293 %. Multiplied by a BASE of INT32_MAX it even passes the
    // signed 64-bit range, so a plain 64-bit product is not enough. The small-base case must stay
    // exact: 1 + 1,500,000,000 flat + 3,000,000,000 % of 1, which is 30,000,000.
    struct Case {
        const char* what;
        int base, vitality;
        std::string file;
        int enhanced, gear;
    } cases[] = {
        {"large absolute sums", INT32_MAX, 0,
         Enh("a", true, Mod(0, 99999)) + Item("Helm", 0, Mod(0, 99999)) + "EQUIP 0 0\n", INT32_MAX,
         INT32_MAX},
        {"large negative sums", INT32_MIN, 0,
         Enh("a", true, Mod(0, -99999)) + Item("Helm", 0, Mod(0, -99999)) + "EQUIP 0 0\n", INT32_MIN,
         INT32_MIN},
        {"percent sum beyond 32 bits on a huge base", INT32_MAX, INT32_MAX, Enh("a", true, Mod(0, 99999, true)),
         INT32_MAX, INT32_MAX},
        {"the same on a huge negative base", -INT32_MAX, INT32_MAX, Enh("a", true, Mod(0, 99999, true)),
         INT32_MIN, INT32_MIN},
        {"negative percent on a huge base", INT32_MAX, INT32_MIN, "", INT32_MIN, INT32_MIN},
        {"a huge attribute on a small base stays exact", 1, 1500000000, "", 1530000001, 1530000001},
        {"gear percent on a saturated ENHANCED", INT32_MAX, 0,
         Item("Helm", 0, Mod(0, -99999, true)) + Item("Plate", 1, Mod(0, -99999, true)) + "EQUIP 0 0\nEQUIP 1 1\n",
         INT32_MAX, INT32_MIN},
        {"gear percent that lands back in range", 1000, 0,
         Item("Helm", 0, Mod(0, -100, true)) + Item("Plate", 1, Mod(0, 5)) + "EQUIP 0 0\nEQUIP 1 1\n", 1000, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty body would bring in the default enhancements, so a case without gear gets one
        // inactive enhancement.
        Load(c.file.empty() ? Enh("x", false, "") : c.file);
        base[STAT_HEALTH] = c.base;
        attrs[2] = c.vitality;
        Compute();
        EXPECT_EQ(enh[STAT_HEALTH], c.enhanced);
        EXPECT_EQ(gear[STAT_HEALTH], c.gear);
    }
    // Every attribute at an extreme, every stat at the other.
    Load(Enh("x", false, ""));
    for (int& a : attrs) a = INT32_MAX;
    for (int& b : base) b = INT32_MIN;
    Compute();
    // A huge positive percentage of a negative BASE outweighs the flat attribute points, so no
    // stat may wrap round to a positive value.
    for (int s = 0; s < STAT_COUNT; s++) EXPECT_LE(enh[s], 0) << stats_names[s];
    for (int& a : attrs) a = INT32_MIN;
    Compute();
    EXPECT_EQ(enh[STAT_HEALTH], INT32_MAX) << "minus times minus";
}

TEST(ModsSummaryTest, Texts)
{
    char out[MODS_SUMMARY_CAP];
    int vals[STAT_COUNT] = {};
    bool pcts[STAT_COUNT] = {};
    ModsSummary(vals, pcts, out);
    EXPECT_STREQ(out, "no stat changes");

    vals[1] = -4;
    vals[2] = 8;
    vals[4] = 10;
    pcts[4] = true;
    // Whether an entry is shown depends on its value, not on its percent flag.
    pcts[0] = true;  // a flag on a zero value shows nothing
    ModsSummary(vals, pcts, out);
    // Entries follow stat order, carry an explicit sign and are joined by three spaces. In the
    // last one the first percent sign is the mode and the second is the unit of stat 4.
    EXPECT_STREQ(out, "-4 DEF   +8 DMG   +10% %");

    // Everything at the limit: stops once 136 characters are reached, whole entries only.
    for (int s = 0; s < STAT_COUNT; s++) {
        vals[s] = -99999;
        pcts[s] = true;
    }
    ModsSummary(vals, pcts, out);
    std::string text = out;
    EXPECT_LT(text.size(), (size_t)MODS_SUMMARY_CAP);
    EXPECT_GE(text.size(), 136u);
    EXPECT_EQ(text.rfind("-99999% HP   -99999% DEF   -99999% DMG", 0), 0u);
    // Units, not stat names, are shown: the eleventh entry passes 136 and the rest are left out.
    EXPECT_EQ(text, "-99999% HP   -99999% DEF   -99999% DMG   -99999% STR   -99999% %   -99999% %   "
                    "-99999% SPD   -99999% MP   -99999% HP/min   -99999% m   -99999% LUCK");
}

TEST_F(LayerTest, SummaryOfTheDefaultBerserkersBlood)
{
    Load("");
    // Guards the index below: entry 3 exists only if the default set was loaded.
    ASSERT_EQ(GearEnhCount(), 12);
    const Enhancement* e = GearEnhAt(3);
    ASSERT_STREQ(e->title, "Berserker's Blood");
    char out[MODS_SUMMARY_CAP];
    ModsSummary(e->modVal, e->modPct, out);
    EXPECT_STREQ(out, "-4 DEF   +8 DMG   +10% %");
}

// ---- Widgets, drawn headless ----

class GearWidgetTest : public TempDirTest {
protected:
    // frameTime is the length of each simulated frame and so decides when a held button repeats.
    // Setting open lets TearDown() close the window even if an assertion ends the test early.
    void StartWindow(float frameTime)
    {
        HeadlessEnable(frameTime);
        InitWindow(900, 600, "gear widgets");
        open = true;
    }
    void TearDown() override
    {
        if (open) {
            // Input set by a test stays down from frame to frame, so it is let go here before the
            // next test starts.
            HeadlessReleaseAll();
            CloseWindow();
        }
        TempDirTest::TearDown();
    }
    template <class F> void Frame(F body)
    {
        BeginDrawing();
        body();
        EndDrawing();
    }
    // Searches the draws of the latest frame for an exact match, so "%" does not find "-3%".
    // Returns the first hit or null; use the pointer before another frame is drawn.
    const DrawRecord* Text(const char* text) const
    {
        for (int i = 0; i < HeadlessDrawCount(); i++) {
            const DrawRecord& r = HeadlessDrawRecords()[i];
            if (r.kind == DRAW_TEXT && strcmp(r.text, text) == 0) return &r;
        }
        return nullptr;
    }
    bool open = false;
};

// Shared by the tests and kept between them, so a fresh press must restart the timer whatever an
// earlier test left in it. Being global, they can also be used in lambdas without a capture.
RepeatTimer heldPlus, heldMinus;

// Frames in which a held button fired, for a given frame time.
std::vector<int> FiringFrames(int frames)
{
    // Holds the left button over the rectangle and returns the numbers of the frames in which
    // RepeatBtn() reported a hit. The button is still down on return, so the caller has to release
    // it before measuring a new press.
    std::vector<int> fired;
    const Rectangle r = {100, 100, 30, 22};
    HeadlessSetMouse(110, 110);
    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, true);
    for (int f = 0; f < frames; f++) {
        bool hit = false;
        BeginDrawing();
        hit = RepeatBtn(&heldPlus, r, "+");
        EndDrawing();
        if (hit) fired.push_back(f);
    }
    return fired;
}

TEST_F(GearWidgetTest, RepeatBtnFiresAtPressThenAfterDelayThenSteadily)
{
    StartWindow(1.0f / 64.0f);  // exact in binary, so the counts are exact
    // Press at frame 0; 29 held frames pass 0.45 s; then every 4 frames (0.0625 >= 0.06).
    std::vector<int> expected = {0, 29, 33, 37, 41, 45};
    EXPECT_EQ(FiringFrames(46), expected);

    // Released and pressed again: the timer starts over.
    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, false);
    // One frame with the button up is needed so that RepeatBtn() sees the release; otherwise the
    // next call would continue the old hold.
    Frame([] { EXPECT_FALSE(RepeatBtn(&heldPlus, Rectangle{100, 100, 30, 22}, "+")); });
    EXPECT_EQ(FiringFrames(30), (std::vector<int>{0, 29}));
}

TEST_F(GearWidgetTest, RepeatBtnFiresAtMostOncePerFrame)
{
    StartWindow(0.25f);
    // 0.25, then 0.5 fires (0.44), then each frame passes 0.45 again.
    EXPECT_EQ(FiringFrames(5), (std::vector<int>{0, 2, 3, 4}));
}

TEST_F(GearWidgetTest, RepeatBtnIgnoresTheMouseElsewhere)
{
    StartWindow(1.0f / 64.0f);
    HeadlessSetMouse(300, 300);
    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, true);
    // 40 frames are well past the 29-frame delay, so neither the press nor the repeat may react to
    // a button held elsewhere.
    for (int f = 0; f < 40; f++) Frame([] { EXPECT_FALSE(RepeatBtn(&heldMinus, Rectangle{100, 100, 30, 22}, "-")); });
    const DrawRecord* label = Text("-");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->rect.y, 104.0f);
}

TEST_F(GearWidgetTest, ModEditorStepsClampsAndToggles)
{
    StartWindow(1.0f / 60.0f);
    int vals[STAT_COUNT] = {};
    bool pcts[STAT_COUNT] = {};
    float scroll = 0.0f;
    const int x = 200, y = 100;
    auto editor = [&] { ModEditorRows(x, y, 300, vals, pcts, &scroll); };
    // One frame down and one frame up: the press fires once, the hold never gets near the repeat
    // delay, and the next click counts as a new press.
    auto click = [&](float cx, float cy) {
        HeadlessSetMouse(cx, cy);
        HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, true);
        Frame(editor);
        HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, false);
        Frame(editor);
    };
    // Row 1 (DEFENSE): "+" at x + 632, "-" at x + 486, mode at x + 410; rows 34 apart.
    const float row1 = y + 34 + 10;
    click(x + 640, row1);
    EXPECT_EQ(vals[1], 1);
    HeadlessSetKey(KEY_LEFT_SHIFT, true);
    click(x + 640, row1);
    // Shift raises the step from 1 to 10, so 1 becomes 11.
    EXPECT_EQ(vals[1], 11);
    HeadlessSetKey(KEY_LEFT_SHIFT, false);
    HeadlessSetKey(KEY_RIGHT_CONTROL, true);
    click(x + 495, row1);
    // Control raises the step to 100, so 11 becomes -89.
    EXPECT_EQ(vals[1], -89);
    HeadlessSetKey(KEY_RIGHT_CONTROL, false);
    click(x + 430, row1);
    EXPECT_TRUE(pcts[1]);
    Frame(editor);
    EXPECT_NE(Text("-89%"), nullptr);

    // Holding "+" with Shift 5 below the limit reaches 99999 and stays there.
    vals[0] = 99994;
    HeadlessSetKey(KEY_RIGHT_SHIFT, true);
    HeadlessSetMouse(x + 640, y + 10);
    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, true);
    for (int f = 0; f < 60; f++) Frame(editor);
    EXPECT_EQ(vals[0], 99999);
    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, false);
    HeadlessSetKey(KEY_RIGHT_SHIFT, false);
    vals[0] = -99999;
    // The lower limit has to hold for a plain step of 1 as well.
    click(x + 495, y + 10);
    EXPECT_EQ(vals[0], -99999);
}

// Color is a plain struct, so the channels are compared one by one, alpha included.
bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST_F(GearWidgetTest, ModEditorRowLooks)
{
    StartWindow(1.0f / 60.0f);
    int vals[STAT_COUNT] = {};
    bool pcts[STAT_COUNT] = {};
    vals[0] = 5;
    vals[1] = -3;
    pcts[1] = true;
    float scroll = 0.0f;
    // Kept away from the rows so that hovering cannot alter the colours checked below.
    HeadlessSetMouse(5, 5);
    Frame([&] { ModEditorRows(200, 100, 136, vals, pcts, &scroll); });

    // A non-zero value turns the row gold, with green for a positive and red for a negative
    // number. Rows at zero keep the plain border and alternate between two panel colours; a null
    // value means the number is not checked.
    struct Row { const char* name; Color fill, outline, nameColor; const char* value; Color valueColor; } rows[] = {
        {"HEALTH", {30, 30, 20, 255}, C_GOLD, C_GOLD_L, "+5", C_GREEN_L},
        {"DEFENSE", {30, 30, 20, 255}, C_GOLD, C_GOLD_L, "-3%", C_RED_L},
        {"DAMAGE", C_PANEL2, C_BORDER, C_TEXT, nullptr, C_MUTED},
        {"STRENGTH", C_PANEL, C_BORDER, C_TEXT, nullptr, C_MUTED},
    };
    for (int r = 0; r < 4; r++) {
        SCOPED_TRACE(rows[r].name);
        const DrawRecord* name = Text(rows[r].name);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->rect.x, 212.0f);
        EXPECT_EQ(name->rect.y, 100.0f + 34 * r + 7);
        EXPECT_TRUE(Same(name->color, rows[r].nameColor));
        EXPECT_TRUE(name->clipped);
        EXPECT_EQ(name->clip.y, 98.0f);
        // The clip begins 2 pixels above the editor and ends at 98 + 138 = 236, exactly its bottom
        // edge at 100 + 136.
        EXPECT_EQ(name->clip.height, 138.0f);
        bool boxSeen = false, outlineSeen = false;
        for (int i = 0; i < HeadlessDrawCount(); i++) {
            const DrawRecord& d = HeadlessDrawRecords()[i];
            // A row's box and outline are recognised by the top edge of the row and the full row
            // width of 672; other draws are skipped.
            if (d.rect.y != 100.0f + 34 * r || d.rect.width != 672.0f) continue;
            if (d.kind == DRAW_ROUNDED) boxSeen = Same(d.color, rows[r].fill);
            if (d.kind == DRAW_ROUNDED_LINES) outlineSeen = Same(d.color, rows[r].outline);
        }
        EXPECT_TRUE(boxSeen);
        EXPECT_TRUE(outlineSeen);
        if (rows[r].value) {
            const DrawRecord* v = Text(rows[r].value);
            ASSERT_NE(v, nullptr);
            EXPECT_TRUE(Same(v->color, rows[r].valueColor));
        }
    }
    // Row 4 starts on the bottom edge of the 136-pixel area and is still drawn; row 5 is not.
    EXPECT_NE(Text("ATTACK SPEED"), nullptr);
    EXPECT_EQ(Text("CRIT DAMAGE"), nullptr);
    EXPECT_NE(Text("%"), nullptr);
    EXPECT_NE(Text("ABS"), nullptr);
}

TEST_F(GearWidgetTest, ModEditorScrollsWithinRange)
{
    StartWindow(1.0f / 60.0f);
    int vals[STAT_COUNT] = {};
    bool pcts[STAT_COUNT] = {};
    float scroll = 0.0f;
    auto editor = [&] { ModEditorRows(200, 100, 300, vals, pcts, &scroll); };
    HeadlessSetMouse(300, 200);
    // A notch moves one row of 34 pixels, so 20 notches ask for 680 and must stop at the end of
    // the range.
    for (int i = 0; i < 20; i++) {
        HeadlessSetWheel(-1.0f);
        Frame(editor);
    }
    // 18 rows of 34 pixels make 612, and 300 of them are visible, which leaves 312 to scroll.
    EXPECT_EQ(scroll, 612.0f - 300.0f);
    EXPECT_EQ(Text("HEALTH"), nullptr) << "scrolled out of view";
    EXPECT_NE(Text("FORAGING FORTUNE"), nullptr);
    HeadlessSetWheel(3.0f);
    Frame(editor);
    // Three notches back are 3 * 34 = 102 pixels.
    EXPECT_EQ(scroll, 312.0f - 102.0f);
    HeadlessSetMouse(100, 50);  // outside: the wheel is not ours
    HeadlessSetWheel(5.0f);
    Frame(editor);
    // Had the five notches counted, 170 pixels would have come off and left 40.
    EXPECT_EQ(scroll, 210.0f);
    // A tall editor never scrolls.
    scroll = 50.0f;
    HeadlessSetMouse(300, 200);
    Frame([&] { ModEditorRows(200, 0, 700, vals, pcts, &scroll); });
    EXPECT_EQ(scroll, 0.0f);
}

}  // namespace
