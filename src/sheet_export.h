// The character sheet on one page (Markdown, HTML or PNG), and F12's picture
// of the screen.
#pragma once

#include <stddef.h>
#include "raylib.h"

enum SheetFormat { SHEET_NONE, SHEET_MARKDOWN, SHEET_HTML, SHEET_PNG };
SheetFormat SheetFormatFor(const char* path);        // by the ending .md, .html or .png (A-Z folded)

// `morvanth --export FILE`: loads the working folder as a start does but
// read-only (nothing seeded, tidied or written, no window), writes FILE and
// returns the exit status: 0, 2 for another ending, 1 when FILE was not written.
int ExportSheet(const char* path);

// The parts, on a loaded shell (the tests call them after ShellInit).
bool WriteSheetText(const char* path, SheetFormat format);   // Markdown or HTML
constexpr int SHEET_PAGE_TOP = 108;                  // canvas rows a later page shows: the header's
constexpr int SHEET_PAGE_BOTTOM = 572;               // border line down to the footer
constexpr int SHEET_PICTURE_PAGES = 5;               // Stats, Attributes, Skills, Gear, Register
constexpr int SHEET_PICTURE_W = 900;                 // the canvas width
constexpr int SHEET_PICTURE_H = 600 + (SHEET_PICTURE_PAGES - 1) * (SHEET_PAGE_BOTTOM - SHEET_PAGE_TOP);
// The first page is the whole Stats canvas; the others follow below it, each
// the rows SHEET_PAGE_TOP..SHEET_PAGE_BOTTOM-1 of its tab's canvas, drawn with
// writes refused. Needs the window; leaves the Stats tab selected. rgba holds
// SHEET_PICTURE_W x SHEET_PICTURE_H x 4 bytes, top row first.
bool DrawSheetPicture(unsigned char* rgba);
bool WriteSheetPicture(const char* path);            // drawn as above, into a PNG

// Text of the files as the sheet writes it: valid UTF-8 (a stray byte is its
// Latin-1 character, as drawn), control characters as their visible pictures
// (U+2400..), and the format's special characters escaped.
void EscapeSheetText(const char* text, SheetFormat format, char* out, size_t cap);

// F12: the window as last presented, at its own size (headless: the canvas), into
// screenshots/morvanth-<YYYYMMDD-HHMMSS>.png in the working folder (the folder
// made when missing); a toast names the file or the failure.
void SaveScreenshot(RenderTexture2D canvas);
