// Modifier-set pieces shared by the Gear and Enhancements screens: the
// hold-to-repeat button, the one-line summary and the 18-row editor.
#include <stdio.h>
#include <string.h>
#include "common.h"
#include "tab_gear.h"

constexpr float REPEAT_DELAY = 0.45f;                // first repeat after the press
constexpr float REPEAT_EVERY = 0.06f;
constexpr int MODS_SUMMARY_STOP = 136;               // leaves room for one more entry
constexpr int MOD_ROW_PITCH = 34;
constexpr int MOD_EDITOR_W = 672;

static float holdT = 0.0f;                           // shared by every RepeatBtn

bool RepeatBtn(Rectangle r, const char* label)
{
    bool hovered = CheckCollisionPointRec(GetMousePosition(), r);
    bool held = IsMouseButtonDown(MOUSE_BUTTON_LEFT);
    Color fill = C_PANEL3;
    bool fire = false;
    if (hovered) {
        fill = held ? Brighten(C_PANEL3, 0.78f) : Brighten(C_PANEL3, 1.28f);
        if (IsMouseButtonPressed(MOUSE_BUTTON_LEFT)) {
            holdT = 0.0f;
            fire = true;
        } else if (held) {
            float t = holdT + GetFrameTime();
            if (t >= REPEAT_DELAY) {
                holdT = t - REPEAT_EVERY;
                fire = true;
            } else {
                holdT = t;
            }
        }
    }
    DrawRectangleRounded(r, 0.2f, 8, fill);
    int tw = MeasureText(label, 13);
    DrawText(label, (int)(r.x + (30.0f - (float)tw) / 2.0f), (int)(r.y + 4.5f), 13, C_TEXT);
    return fire;
}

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
        len += n < room ? n : room - 1;
    }
    if (len == 0) safe_strncpy(out, "no stat changes", MODS_SUMMARY_CAP);
}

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
    float maxScroll = (float)(STAT_COUNT * MOD_ROW_PITCH - h);
    if (maxScroll < 0.0f) maxScroll = 0.0f;
    if (CheckCollisionPointRec(GetMousePosition(), area)) *scroll -= GetMouseWheelMove() * MOD_ROW_PITCH;
    if (*scroll > maxScroll) *scroll = maxScroll;
    if (*scroll < 0.0f) *scroll = 0.0f;

    int step = 1;
    if (IsKeyDown(KEY_LEFT_CONTROL) || IsKeyDown(KEY_RIGHT_CONTROL)) step = 100;
    else if (IsKeyDown(KEY_LEFT_SHIFT) || IsKeyDown(KEY_RIGHT_SHIFT)) step = 10;

    BeginScissorMode(x, y - 2, MOD_EDITOR_W, h + 2);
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
        if (clicked) percent[r] = !percent[r];
        if (RepeatBtn(Rectangle{(float)(x + 486), (float)(rowY + 3), 30.0f, 22.0f}, "-"))
            values[r] = StepValue(values[r], -step);
        if (RepeatBtn(Rectangle{(float)(x + 632), (float)(rowY + 3), 30.0f, 22.0f}, "+"))
            values[r] = StepValue(values[r], step);

        char text[24];
        snprintf(text, sizeof text, "%+d%s", values[r], percent[r] ? "%" : "");
        Color tc = values[r] > 0 ? C_GREEN_L : values[r] < 0 ? C_RED_L : C_MUTED;
        DrawText(text, x + 521 + (106 - MeasureText(text, 15)) / 2, rowY + 8, 15, tc);
    }
    EndScissorMode();
}
