// Shared UI kit and utilities: palette, widgets, text box, toast, list files,
// bounded copy and the one whole-file writer.
#pragma once

#include <stddef.h>
#include <stdio.h>
#include "raylib.h"

// ---- Palette ----------------------------------------------------------------
constexpr Color C_HEADER  = {14, 14, 28, 255};
constexpr Color C_BORDER  = {40, 40, 68, 255};
constexpr Color C_MUTED   = {118, 113, 98, 255};
constexpr Color C_TEXT    = {224, 218, 196, 255};
constexpr Color C_GOLD_D  = {90, 66, 14, 255};
constexpr Color C_GOLD_L  = {232, 188, 72, 255};
constexpr Color C_GOLD    = {178, 138, 42, 255};
constexpr Color C_PANEL   = {18, 18, 34, 255};
constexpr Color C_PANEL2  = {24, 24, 44, 255};
constexpr Color C_PANEL3  = {33, 33, 57, 255};
constexpr Color C_BLUE_L  = {140, 185, 240, 255};
constexpr Color C_RED     = {182, 56, 56, 255};
constexpr Color C_RED_L   = {240, 140, 140, 255};
constexpr Color C_GREEN   = {62, 148, 58, 255};
constexpr Color C_GREEN_L = {175, 238, 170, 255};

constexpr Color Q_GDIM    = {90, 72, 15, 255};
constexpr Color Q_GPALE   = {235, 200, 110, 255};
constexpr Color Q_TDARK   = {50, 45, 35, 255};
constexpr Color Q_TDIM    = {110, 100, 80, 255};
constexpr Color Q_OVERLAY = {3, 2, 10, 230};       // dimming layer behind modals
constexpr Color Q_CP      = {255, 200, 50, 255};
constexpr Color Q_CP_DIM  = {85, 62, 10, 255};
constexpr Color Q_XP      = {80, 175, 255, 255};
constexpr Color Q_XP_DIM  = {20, 55, 95, 255};
constexpr Color Q_BORDER2 = {80, 60, 130, 255};

// The ten tab captions; a tab's index is its position here everywhere.
constexpr int TAB_COUNT = 10;
extern const char* const tab_names[TAB_COUNT];

// ---- Widgets (immediate mode; buttons report true in the frame of the press) --
Color Brighten(Color color, float factor);           // RGB * factor, capped at 255
void Panel(Rectangle rect, Color fill, Color border);
void Badge(int x, int y, const char* text, Color bg, Color fg);     // pill 20 high, text 12
void ClsBadge(int x, int y, const char* text, Color bg, Color fg);  // pill 22 high, text 13
bool Btn(Rectangle rect, const char* text, Color color, Color textColor);
bool SmallBtn(Rectangle rect, const char* text, Color color, Color textColor);
void ProgBar(Rectangle rect, float fraction, Color color);
void HDivider(int x, int y, int width);
void DrawXMark(Rectangle rect, float thickness, Color color);

// ---- Text box -----------------------------------------------------------------
constexpr int TEXTBOX_CAP = 128;                      // at most 127 characters
struct TextBox {
    char text[TEXTBOX_CAP];
    bool active;
};
void TBoxTick(TextBox* box, Rectangle rect);         // once per frame while on screen
void TBoxDraw(const TextBox* box, Rectangle rect, const char* placeholder);

// ---- Toast --------------------------------------------------------------------
constexpr int NOTIF_CAP = 128;
constexpr float NOTIF_SECONDS = 2.5f;
void ShowNotif(const char* text);                    // replaces any toast on screen
void DrawNotifToast(float dt);                       // last drawing into the canvas
const char* NotifMessage(void);
void ResetNotif(void);                              // no toast on screen
float NotifTimer(void);

// ---- Strings and list files ----------------------------------------------------
void safe_strncpy(char* dst, const char* src, size_t size);   // always terminated
int DedupeSortStrCmpCI(const char* a, const char* b);          // folds A-Z only
void DedupeSortTextFile(const char* path);                     // trims, dedupes, sorts
// Appends entry as a line of its own (after a line break when the last line has
// none, so it is never glued onto that line). False when nothing was appended.
bool AppendListEntry(const char* path, const char* entry);

// ---- Files ----------------------------------------------------------------------
// Reads one line without its line break and trailing CRs, byte by byte so a stray
// NUL cannot hide the line end. Keeps at most cap - 1 characters and drops the rest
// of a longer line (then *cut is set), so a tail never poses as a line of its own.
// False at the end of the file.
bool ReadLineCapped(FILE* f, char* buf, size_t cap, bool* cut = nullptr);

enum FileStatus { FILE_MISSING, FILE_READABLE, FILE_UNREADABLE };
FileStatus GetFileStatus(const char* path);          // seed defaults only when FILE_MISSING

// The one whole-file writer: everything goes to "<path>.tmp", which replaces the
// target only when every byte was written, so a failed save keeps the old file.
// No heap use; output is buffered in the record.
constexpr int FILE_WRITER_PATH = 512;
constexpr int FILE_WRITER_BUF = 4096;
struct FileWriter {
    int fd;
    bool ok;
    int used;
    char path[FILE_WRITER_PATH];
    char tmp[FILE_WRITER_PATH + 8];
    char buf[FILE_WRITER_BUF];
};
bool FileWriterOpen(FileWriter* w, const char* path);          // false: nothing was touched
void FileWriterWrite(FileWriter* w, const char* data, size_t len);
void FileWriterPrintf(FileWriter* w, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
bool FileWriterCommit(FileWriter* w);                // true when the target was replaced
void FileWriterAbort(FileWriter* w);                 // drop the temporary file
bool WriteWholeFile(const char* path, const char* data, size_t len);
