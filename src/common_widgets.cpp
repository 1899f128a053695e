// Palette-based widgets, the text box and the toast.
//
// Button timing: a button is hovered while the mouse lies inside its rectangle;
// it reports true only in the frame in which the left button goes down over it.
// Holding the button, or pressing outside and moving in, reports nothing.
#include <math.h>
#include <stdio.h>
#include <string.h>
#include "common.h"

const char* const tab_names[TAB_COUNT] = {
    "Stats", "Attributes", "Skills", "Classes", "Quests",
    "Guild", "Abilities", "Gear", "Enhancements", "Register"};

static unsigned char ScaleChannel(unsigned char v, float f)
{
    float x = v * f;
    if (x > 255.0f) x = 255.0f;
    if (x < 0.0f) x = 0.0f;
    return (unsigned char)x;
}

Color Brighten(Color c, float f)
{
    return Color{ScaleChannel(c.r, f), ScaleChannel(c.g, f), ScaleChannel(c.b, f), c.a};
}

void Panel(Rectangle rect, Color fill, Color border)
{
    DrawRectangleRounded(rect, 0.06f, 8, fill);
    DrawRectangleRoundedLinesEx(rect, 0.06f, 8, 1.5f, border);
}

static void Pill(int x, int y, const char* text, int size, int height, Color bg, Color fg)
{
    int w = MeasureText(text, size);
    DrawRectangleRounded(Rectangle{(float)x, (float)y, (float)(w + 16), (float)height}, 0.5f, 8, bg);
    DrawText(text, x + 8, y + 4, size, fg);
}

void Badge(int x, int y, const char* text, Color bg, Color fg) { Pill(x, y, text, 12, 20, bg, fg); }
void ClsBadge(int x, int y, const char* text, Color bg, Color fg) { Pill(x, y, text, 13, 22, bg, fg); }

// Shared by Btn and SmallBtn: state, fill by state, caption centred.
static bool ButtonImpl(Rectangle rect, const char* text, Color color, Color textColor,
                       float roundness, int size, bool darkenWhenHeld)
{
    bool hovered = CheckCollisionPointRec(GetMousePosition(), rect);
    Color fill = color;
    if (hovered)
        fill = (darkenWhenHeld && IsMouseButtonDown(MOUSE_BUTTON_LEFT)) ? Brighten(color, 0.78f)
                                                                        : Brighten(color, 1.28f);
    DrawRectangleRounded(rect, roundness, 8, fill);
    int tw = MeasureText(text, size);
    int tx = (int)(rect.x + (rect.width - (float)tw) / 2.0f);
    int ty = (int)(rect.y + (rect.height - (float)size) / 2.0f);
    DrawText(text, tx, ty, size, textColor);
    return hovered && IsMouseButtonPressed(MOUSE_BUTTON_LEFT);
}

bool Btn(Rectangle rect, const char* text, Color color, Color textColor)
{
    return ButtonImpl(rect, text, color, textColor, 0.18f, 16, true);
}

bool SmallBtn(Rectangle rect, const char* text, Color color, Color textColor)
{
    return ButtonImpl(rect, text, color, textColor, 0.2f, 13, false);
}

void ProgBar(Rectangle rect, float fraction, Color color)
{
    DrawRectangleRounded(rect, 0.5f, 8, C_PANEL3);
    if (fraction > 0.001f) {
        Rectangle fill = rect;
        fill.width = fminf(fraction, 1.0f) * rect.width;
        DrawRectangleRounded(fill, 0.5f, 8, color);
    }
}

void HDivider(int x, int y, int width)
{
    DrawLineEx(Vector2{(float)x, (float)y}, Vector2{(float)(x + width), (float)y}, 1.0f, C_BORDER);
}

void DrawXMark(Rectangle r, float thickness, Color color)
{
    float m = 0.28f * r.width;  // the width sets the margin on both axes
    DrawLineEx(Vector2{r.x + m, r.y + m}, Vector2{r.x + r.width - m, r.y + r.height - m}, thickness, color);
    DrawLineEx(Vector2{r.x + m, r.y + r.height - m}, Vector2{r.x + r.width - m, r.y + m}, thickness, color);
}

// ---- Text box ----

void TBoxTick(TextBox* box, Rectangle rect)
{
    if (IsMouseButtonPressed(MOUSE_BUTTON_LEFT))
        box->active = CheckCollisionPointRec(GetMousePosition(), rect);
    if (!box->active) return;
    size_t len = strlen(box->text);
    for (int ch = GetCharPressed(); ch != 0; ch = GetCharPressed()) {
        if (ch < 32) continue;
        // One byte per character. A code above 255 has no byte of its own; its low
        // byte could be a line break or a terminator, so it is kept as '?'.
        if (len < TEXTBOX_CAP - 1) {
            box->text[len++] = ch > 255 ? '?' : (char)(unsigned char)ch;
            box->text[len] = '\0';
        }
    }
    if (IsKeyPressed(KEY_BACKSPACE) && len > 0) box->text[len - 1] = '\0';
    if (IsKeyPressed(KEY_ESCAPE)) box->active = false;
}

void TBoxDraw(const TextBox* box, Rectangle rect, const char* placeholder)
{
    DrawRectangleRounded(rect, 0.12f, 8, Color{12, 12, 24, 255});
    DrawRectangleRoundedLinesEx(rect, 0.12f, 8, 1.5f, box->active ? Color{62, 112, 192, 255} : C_BORDER);
    int tx = (int)rect.x + 10;
    int ty = (int)(rect.y + (rect.height - 18.0f) / 2.0f);
    if (box->text[0] == '\0') {
        DrawText(placeholder, tx, ty, 18, C_MUTED);
        return;
    }
    DrawText(box->text, tx, ty, 18, C_TEXT);
    if (box->active && ((int)(GetTime() * 2.0)) % 2 == 0)
        DrawRectangle((int)rect.x + MeasureText(box->text, 18) + 11, ty, 2, 18, C_TEXT);
}

// ---- Toast ----

static char notifMsg[NOTIF_CAP];
static float notifTimer = 0.0f;

void ShowNotif(const char* text)
{
    safe_strncpy(notifMsg, text ? text : "", sizeof notifMsg);
    notifTimer = NOTIF_SECONDS;
}

const char* NotifMessage(void) { return notifMsg; }
float NotifTimer(void) { return notifTimer; }

void DrawNotifToast(float dt)
{
    if (notifTimer <= 0.0f) return;
    float t = notifTimer - dt;
    notifTimer = t;
    float s = 1.0f, a = 1.0f;
    if (t > 2.2f) {
        s = fmaxf(0.0f, (2.5f - t) / 0.3f);
    } else if (t <= 0.4f) {
        a = fmaxf(t, 0.0f) / 0.4f;
    }
    int w = MeasureText(notifMsg, 14);
    int y = (int)(558.0f - 44.0f * s);
    Rectangle box = {(float)(886 - (w + 26)), (float)y, (float)(w + 26), 34.0f};
    DrawRectangleRounded(box, 0.35f, 6, Color{40, 170, 80, (unsigned char)(165.0f * a)});
    DrawText(notifMsg, 873 - w, y + 9, 14, Color{255, 255, 255, (unsigned char)(255.0f * a)});
}

void ResetNotif(void)
{
    notifMsg[0] = '\0';
    notifTimer = 0.0f;
}
