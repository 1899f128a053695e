// The quest builder modal and its overlays through the real shell, headless.
#include <stdlib.h>
#include <string.h>
#include <string>
#include "test_support.h"
#include "common.h"
#include "main.h"
#include "tab_quests.h"
#include "quest_gen.h"
#include "world.h"

namespace {

std::string LevelsText()
{
    std::string s;
    for (int i = 0; i <= 100; i++) s += std::to_string(1000 * (i + 1)) + "\n";
    return s;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class BuilderModalTest : public ShellTest {
protected:
    // The Quests tab, then "+ New Quest"; the builder is up when this returns.
    void OpenBuilder(int level = 12)
    {
        StartShell(level);
        OpenFromTab();
    }
    void StartShell(int level = 12)
    {
        WriteFile("levels/levels.txt", LevelsText());
        WriteFile("saves/player_stats.txt", std::to_string(level) + " 0 0");
        questSearch[0] = '\0';
        questSort = 0;
        quest_scroll = 0;
        questSearchFocus = 0;
        chain_create = addNodeFormOpen = tree_create = treeAddOpen = false;
        Start();
        Frame();
        Click(60, 128 + 46 * TAB_QUESTS + 9);  // the sidebar row
        ASSERT_EQ(activeTab, TAB_QUESTS);
        Frame();
    }
    void OpenFromTab()
    {
        ASSERT_TRUE(ClickText("+ New Quest"));
        ASSERT_TRUE(quest_create);
        ASSERT_NE(FindText("New Quest - Build From Parameters"), nullptr);
    }
    void TearDown() override
    {
        chain_create = addNodeFormOpen = tree_create = treeAddOpen = false;
        ShellTest::TearDown();
    }
    std::string Toast() const { return NotifMessage(); }
    void ClickRect(Rectangle r) { Click(r.x + r.width / 2, r.y + r.height / 2); }
    void Wheel(float x, float y, float move)
    {
        MouseTo(x, y);
        HeadlessSetWheel(move);
        Frame();
    }
    // Typed a few characters a frame, as a user would.
    void TypeSlowly(const char* text)
    {
        char chunk[9];
        for (size_t at = 0; at < strlen(text); at += 8) {
            safe_strncpy(chunk, text + at, sizeof chunk);
            Type(chunk);
            Frame();
        }
        Frame();
    }
    // Clicks the field and types into it.
    void TypeInto(Rectangle field, const char* text)
    {
        ClickRect(field);
        TypeSlowly(text);
    }
    // Steps the objective type until its label is shown.
    void SelectType(const char* label)
    {
        for (int i = 0; i < genQuestTypeDefCount && strcmp(QBCurrentType()->label, label) != 0; i++)
            Click(514, 327);  // ">"
        ASSERT_STREQ(QBCurrentType()->label, label);
    }
    // The cell of a grid entry drawn in the last frame (nullptr when not drawn).
    const DrawRecord* Cell(const char* name) { return FindText(name); }
    void Shot(const char* name)
    {
        const char* out = getenv("MORVANTH_PICTURES");
        if (!out) return;
        std::string path = std::string(out) + "/" + name + ".png";
        EXPECT_TRUE(HeadlessSavePNG(ShellCanvas(), path.c_str()));
    }
    // A drawn rectangle or rounded rectangle with exactly these bounds.
    bool DrawnAt(Rectangle want, int kind = -1) const
    {
        const DrawRecord* r = HeadlessDrawRecords();
        for (int i = 0; i < HeadlessDrawCount(); i++) {
            if (kind >= 0 && r[i].kind != kind) continue;
            if (r[i].rect.x == want.x && r[i].rect.y == want.y && r[i].rect.width == want.width &&
                r[i].rect.height == want.height)
                return true;
        }
        return false;
    }
};

}  // namespace

TEST_F(BuilderModalTest, Pictures)
{
    OpenBuilder();
    Frame();
    Shot("builder_top");
    Wheel(300, 300, -10);
    Shot("builder_bottom");
}
