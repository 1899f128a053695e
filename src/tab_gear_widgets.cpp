// Modifier-set pieces shared by the Gear and Enhancements screens: the one-line
// summary and the 18-row editor.
#include <stdio.h>
#include <string.h>
#include "common.h"
#include "tab_gear.h"

// Turns a pair of per-stat arrays, amounts and percent flags, into one line of text, and edits
// such a pair in a scrolling table. An amount of 0 means no modifier, whatever its flag says. The
// editor writes straight into the caller's arrays and scroll value, so the caller keeps that state
// between frames.
constexpr int MODS_SUMMARY_STOP = 136;               // leaves room for one more entry
constexpr int MOD_ROW_PITCH = 34;
constexpr int MOD_EDITOR_W = 672;

// Indexed by stat row, not by caller: every form that shows the editor shares these timers.
static RepeatTimer modHold[STAT_COUNT][2];           // each "-" and "+" repeats on its own

// out must hold MODS_SUMMARY_CAP bytes. Entries follow stat order, and those after the length
// limit is reached are left out without a mark.
void ModsSummary(const int* values, const bool* percent, char* out)
{
    int len = 0;
    out[0] = '\0';
    for (int s = 0; s < STAT_COUNT && len < MODS_SUMMARY_STOP; s++) {
        if (values[s] == 0) continue;
        int room = MODS_SUMMARY_CAP - len;
        int n = snprintf(out + len, (size_t)room, "%s%+d%s %s", len > 0 ? "   " : "", values[s],
                         percent[s] ? "%" : "", stats_units[s]);
        if (n < 0) break;
        // snprintf returns the length it wanted, not what fitted; the cap keeps len on the
        // terminator.
        len += n < room ? n : room - 1;
    }
    if (len == 0) safe_strncpy(out, "no stat changes", MODS_SUMMARY_CAP);
}

// Adds in 64 bits so the sum cannot overflow before it is limited: 3 below GEAR_MOD_MAX, a step of
// 10 lands on the maximum.
static int StepValue(int value, int delta)
{
    long long v = (long long)value + delta;
    if (v < GEAR_MOD_MIN) v = GEAR_MOD_MIN;
    if (v > GEAR_MOD_MAX) v = GEAR_MOD_MAX;
    return (int)v;
}

void ModEditorRows(int x, int y, int h, int* values, bool* percent, float* scroll)
{
    if (h < 0) h = 0;  // a caller's layout can leave no room at all
    const Rectangle area = {(float)x, (float)y, (float)MOD_EDITOR_W, (float)h};
    const Rectangle clip = {(float)x, (float)(y - 2), (float)MOD_EDITOR_W, (float)(h + 2)};
    // Carries the caller's float through the scroll code; the new offset is copied back before the
    // rows are placed, so they move in the same frame.
    ScrollArea view = {*scroll};
    ScrollBeginClip(&view, area, clip, (float)(STAT_COUNT * MOD_ROW_PITCH), (float)MOD_ROW_PITCH);
    *scroll = view.offset;
    int step = StepSize(true);

    for (int r = 0; r < STAT_COUNT; r++) {
        int rowY = (int)((float)y - *scroll) + MOD_ROW_PITCH * r;
        if (rowY + MOD_ROW_PITCH < y || rowY > y + h) continue;
        bool set = values[r] != 0;
        Rectangle box = {(float)x, (float)rowY, (float)MOD_EDITOR_W, 28.0f};
        Color fill = set ? Color{30, 30, 20, 255} : (r % 2 ? C_PANEL : C_PANEL2);
        DrawRectangleRounded(box, 0.1f, 6, fill);
        DrawRectangleRoundedLinesEx(box, 0.1f, 6, 1.0f, set ? C_GOLD : C_BORDER);
        DrawText(stats_names[r], x + 12, rowY + 7, 14, set ? C_GOLD_L : C_TEXT);
        DrawText(stats_units[r], x + 225, rowY + 9, 12, C_MUTED);

        Rectangle mode = {(float)(x + 410), (float)(rowY + 3), 56.0f, 22.0f};
        bool clicked = percent[r] ? SmallBtn(mode, "%", C_GOLD_D, C_GOLD_L)
                                  : SmallBtn(mode, "ABS", C_PANEL3, C_MUTED);
        // Only the meaning flips, the number stays: +10 becomes +10%.
        if (clicked) percent[r] = !percent[r];
        if (RepeatBtn(&modHold[r][0], Rectangle{(float)(x + 486), (float)(rowY + 3), 30.0f, 22.0f}, "-"))
            values[r] = StepValue(values[r], -step);
        if (RepeatBtn(&modHold[r][1], Rectangle{(float)(x + 632), (float)(rowY + 3), 30.0f, 22.0f}, "+"))
            values[r] = StepValue(values[r], step);

        char text[24];
        snprintf(text, sizeof text, "%+d%s", values[r], percent[r] ? "%" : "");
        // Centred in the 106 px that lie 5 px clear of both step buttons.
        DrawText(text, x + 521 + (106 - MeasureText(text, 15)) / 2, rowY + 8, 15, SignColor(values[r]));
    }
    ScrollEnd();
}
