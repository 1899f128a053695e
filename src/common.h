// Shared UI kit and file kit: palette, input lock, widgets, modal frame, scroll
// area, name grid, fields and steppers, toast, text kit, list files, the one
// whole-file writer, load-opening, block reader and clamping parser.
#pragma once

#include <stddef.h>
#include <stdint.h>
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
constexpr int LEVEL_TABLE_SIZE = 101;                 // XP steps to levels 1..100 and one beyond
extern const char* const tab_names[TAB_COUNT];

// ---- Clamps and the clamping parser ----------------------------------------------
int ClampInt(int v, int lo, int hi);
long long ClampI64(long long v, long long lo, long long hi);
float ClampF(float v, float lo, float hi);
int ClampToInt(long long v);                          // to the int range
long long SaturatingAdd(long long a, long long b);    // no signed overflow
// Decimal integer after optional blanks and one optional sign, clamped to lo..hi
// (no overflow, no locale). Returns the first character after the digits, or
// nullptr when no digit is there (*out untouched).
const char* ParseIntClamped(const char* s, long long lo, long long hi, long long* out);
// The whole text (blanks around allowed) must be the number; false otherwise.
bool ParseWholeIntClamped(const char* s, long long lo, long long hi, long long* out);
int ParseIntOr(const char* s, int lo, int hi, int fallback);   // leading number or fallback
// Hexadecimal digits after optional blanks, at most 16 of them (no sign, no "0x").
// Returns the first character after the digits, or nullptr (nothing stored) when
// there is no digit or more than 16.
const char* ParseHexU64(const char* s, unsigned long long* out);

// ---- Input lock -------------------------------------------------------------------
// While locked, the kit's input queries answer "nothing": no hover, click, wheel,
// keys or typing. A screen under a modal draws as it is and takes no input.
void UiPushLock(bool lock);                           // lock until the matching pop when true
void UiPopLock(void);
bool UiLocked(void);
void UiResetLock(void);                               // start of a frame: unlocked, no clip
// Input through the lock. Hover and clicks also respect the scroll area being drawn.
bool UiHover(Rectangle r);
bool UiClicked(Rectangle r);                          // a focus stop: clicked, or Enter / Space on its focus
bool UiMousePressed(void);
bool UiMouseDown(void);
float UiWheel(void);
bool UiKeyPressed(int key);
bool UiKeyDown(int key);
int UiCharPressed(void);                              // 0 when locked or nothing typed
bool UiShiftDown(void);
bool UiCtrlDown(void);

// ---- Keyboard focus ------------------------------------------------------------------
// Every kit control drawn with input unlocked is a focus stop, in drawing order, so
// a modal's controls are the only stops while it locks the page. Tab / Shift+Tab
// move the focus (held Tab repeats), Enter or Space press the focused control,
// a click hides the ring until the next Tab; Up / Down move along a scrolled list.
// The focused control gets a 2-pixel C_BLUE_L ring just outside it.
void FocusBeginFrame(void);                           // after UiResetLock
void FocusEndFrame(float dt);                         // after the modals: draws the ring, reads the keys
void FocusReset(void);                                // no focus: a new tab, a modal opened or closed
void FocusSetKeysLive(bool live);                     // false while another mode owns the keys
bool FocusStop(Rectangle r);                          // one stop; true when it has the focus
bool FocusSearchStop(Rectangle r);                    // the same, and Ctrl+F comes here
bool FocusField(Rectangle r, bool* active);           // a text field's stop: focus makes it take the keys
bool FocusSearchField(Rectangle r, bool* active);     // the same for a search box (Ctrl+F)
bool FocusFieldClicked(Rectangle r, bool* active, bool search = false);   // the same; true on a click, for its owner
bool FocusPressed(void);                              // Enter or Space this frame
int FocusStepKeys(bool withCtrl);                     // Left / Right as a step (StepSize), 0 for none
void FocusClaimTab(void);                             // a form moves through its own fields on Tab
void FocusHere(void);                                 // the stop drawn last takes the focus (the form's Tab)
void FocusMarkField(void);                            // the next stop is a text field
bool FocusOnControl(void);                            // the focus is on a control that is no text field
void FocusSuspend(bool on);                           // parts of one stop (a stepper's buttons)
void FocusDrawRing(Rectangle r);
int FocusIndex(void);                                 // -1 none
int FocusStopCount(void);                             // stops in the last frame
bool FocusTakesArrows(void);                          // Up / Down belong to the focused list or grid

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
void PageTitle(int x, int y, const char* title);      // size 22 title and its 640-wide divider
Color SignColor(int value);                           // green above 0, red below, muted at 0
// A close box: rounded fill (hoverFill under the mouse), red cross; true on click.
struct CloseBoxStyle { float roundness; int segments; Color fill, hoverFill; float thick; Color mark; };
bool CloseBox(Rectangle r, const CloseBoxStyle* style);
extern const CloseBoxStyle CLOSE_BOX_PICKER;          // 0.3 / 4, C_PANEL2, (60, 20, 20), 2, C_RED
extern const CloseBoxStyle CLOSE_BOX_ROW;             // the same with a 1.5 cross: list rows, small dialogs
// Confirm step: one armed index at a time (-1 none); Yes/No answered once.
struct ConfirmStep { int armed; };
enum ConfirmAnswer { CONFIRM_NONE, CONFIRM_YES, CONFIRM_NO };
void ConfirmArm(ConfirmStep* c, int index);
void ConfirmClear(ConfirmStep* c);
bool ConfirmArmed(const ConfirmStep* c, int index);
ConfirmAnswer ConfirmButtons(ConfirmStep* c, Rectangle yes, const char* yesText, Color yesColor,
                             Rectangle no, const char* noText, Color noColor, Color textColor, bool small);

// ---- Modal gate and frame ------------------------------------------------------------
// The frame in which a modal opens, its input is locked: the opening click is
// never the modal's. The look is data.
struct ModalStyle {
    Color veil;                                       // full-canvas dimming
    float roundness; int segments;
    Color fill, border; float borderThick;
    float stripHeight; Color strip;                   // header band, 0 for none
    int titleDx, titleDy, titleSize; Color titleColor;
    int dividerDy, dividerInset;                      // line under the title, dividerDy 0 for none
    Rectangle closeBox;                               // relative to the panel, width 0 for none
    const CloseBoxStyle* closeStyle;
    float growRate;                                   // grow-in progress per second, 0 for none
    float stripRoundness; int stripSegments;          // 0: a square strip
};
struct Modal { bool open, fresh; float grow; };
void ModalOpen(Modal* m);                             // takes no input in the frame it opens
void ModalClose(Modal* m);
// Draws veil, panel, strip, title and close box and pushes this frame's lock.
// False (and nothing pushed) when closed or still growing in (contents appear
// from an eased size of 0.8); *closeClicked tells a click on the close box.
// Every true ModalBegin needs its ModalEnd.
bool ModalBegin(Modal* m, const ModalStyle* style, Rectangle panel, const char* title, float dt,
                bool* closeClicked = nullptr);
void ModalEnd(void);
float ModalEase(float progress);                      // (3 - 2p) p^2

// ---- Scroll area ------------------------------------------------------------------------
// Wheel over the view moves the offset by step a notch; clamped to the content;
// drawing is clipped to the view and hover answers only inside it.
struct ScrollArea { float offset; };
void ScrollBegin(ScrollArea* s, Rectangle view, float contentHeight, float wheelStep);
void ScrollBeginClip(ScrollArea* s, Rectangle view, Rectangle clip, float contentHeight, float wheelStep);
void ScrollEnd(void);
float ScrollMax(Rectangle view, float contentHeight);
bool ScrollRowVisible(float top, float height);       // inside the current clip
void ScrollShow(ScrollArea* s, float top, float bottom, float viewHeight);   // keep a row in view
void ScrollThumb(Rectangle view, float offset, float contentHeight, Color color);

// ---- Name grid -----------------------------------------------------------------------------
// Cells of count names in columns, clipped and scrolled; returns the clicked index or -1.
struct NameGridStyle {
    int x0, colPitch, cols, rowPitch; float cellW, cellH;
    float visTop, visBottom;                          // a cell is drawn while its top lies here
    float roundness; int segments;
    Color fill, border, hoverFill, hoverBorder, selFill, selBorder, text, selText;
    int labelDx, labelDy, labelSize, labelChars, labelWidth;
};
typedef const char* (*NameAt)(int index, const void* ctx);
typedef bool (*NameSelected)(int index, const void* ctx);
int NameGrid(ScrollArea* s, Rectangle view, Rectangle clip, int firstRowY, const NameGridStyle* style,
             int count, NameAt nameAt, NameSelected selected, const void* ctx);
// Copies text cut to maxChars and then shortened until it measures at most maxWidth
// (whole characters; maxChars -1 for no limit but cap). One pass over the text.
void FitText(char* out, size_t cap, const char* text, int maxChars, int maxWidth, int size);
// The same, but a text that had to be cut ends in "..." within both limits (blanks
// before it dropped), so the user sees that more is there; where not even "..."
// fits, the plain cut.
void FitTextDots(char* out, size_t cap, const char* text, int maxChars, int maxWidth, int size);

// ---- Held keys, text editing, steppers, slider ---------------------------------------------
// Fires in the press frame, then once the hold reaches delay, every step seconds.
// REPEAT_STEADY keeps the average rhythm (the timer loses step); REPEAT_RESTART
// counts every step afresh from the fire, in whole frames.
struct RepeatTimer { float held; };
enum RepeatMode { REPEAT_STEADY, REPEAT_RESTART };
bool RepeatTick(RepeatTimer* t, bool pressed, bool down, float dt, float delay, float step,
                RepeatMode mode = REPEAT_STEADY);
enum TextFilter { TEXT_BYTES, TEXT_ASCII, TEXT_PRINTABLE, TEXT_DIGITS };   // 32-255 ('?' above), 32-125, 32-126, 0-9
// This frame's typed characters into buf (at most cap - 1), Backspace removes the
// last one; with a timer, held Backspace repeats after 0.5 s every 0.08 s. True when changed.
bool TextEdit(char* buf, size_t cap, TextFilter filter, RepeatTimer* backspace, float dt);
// The same with the field's own Backspace rhythm: after delay, every step seconds.
bool TextEditRepeat(char* buf, size_t cap, TextFilter filter, RepeatTimer* backspace, float dt, float delay,
                    float step);
// True when a field took the keyboard (an unlocked TextEdit) this frame or the last.
bool UiTextFieldFocused(void);
// A 30 x 22 button that fires on the press and repeats while held (0.45 s, then
// every 0.06 s); each button owns its timer.
bool RepeatBtn(RepeatTimer* t, Rectangle r, const char* label);
int StepSize(bool withCtrl);                          // 1, Shift 10, Control 100 (when allowed)
// "-" and "+" buttons: a click moves *value by step within lo..hi; true when it changed.
bool Stepper(Rectangle minus, Rectangle plus, int* value, int lo, int hi, int step, Color fill, Color text);
// Dragging inside band (the press must start there) sets *value from the
// position along track, lo..hi; true when it changed.
bool Slider(bool* dragging, Rectangle band, Rectangle track, int lo, int hi, int* value);
// ---- Text box -----------------------------------------------------------------
constexpr int TEXTBOX_CAP = 128;                      // at most 127 characters
struct TextBox {
    char text[TEXTBOX_CAP];
    bool active;
};
void TBoxTick(TextBox* box, Rectangle rect);         // once per frame while on screen
// The same with a filter and a smaller capacity (at most cap - 1 characters).
void TBoxTickFiltered(TextBox* box, Rectangle rect, TextFilter filter, size_t cap);
void TBoxDraw(const TextBox* box, Rectangle rect, const char* placeholder);
// The caret's blink, on for the first half of every second; asks for a frame at the next change.
bool CaretVisible(void);

// ---- Toast --------------------------------------------------------------------
// One toast on screen and up to NOTIF_QUEUE waiting, oldest first, so the order
// of posts never hides one. A message beginning "ERROR" is red and stays longer.
// While one waits, the toast on screen fades out once it has been up
// NOTIF_MIN_SECONDS, except that a confirmation never ends an error. Posting the
// message on screen again restarts it; one already waiting is not queued twice.
constexpr int NOTIF_CAP = 128;
constexpr int NOTIF_QUEUE = 4;
constexpr float NOTIF_SECONDS = 2.5f;
constexpr float NOTIF_ERROR_SECONDS = 5.0f;
constexpr float NOTIF_MIN_SECONDS = 1.2f;
void ShowNotif(const char* text);                    // at most 127 characters are kept
void DrawNotifToast(float dt);                       // last drawing into the canvas
const char* NotifMessage(void);                      // the message posted last
const char* NotifShown(void);                        // the one on screen, "" for none
int NotifWaiting(void);
void ResetNotif(void);                              // none on screen or waiting
float NotifTimer(void);                              // time left of the one on screen

// ---- Text kit (case folding is ASCII A-Z only, everywhere) ------------------------
void safe_strncpy(char* dst, const char* src, size_t size);   // always terminated
int TextCmpCI(const char* a, const char* b);
bool TextEqualsCI(const char* a, const char* b);
bool TextContainsCI(const char* text, const char* part);       // empty part: true
void TextTrim(char* s);                                        // blanks and tabs, both ends
void TextTrimEnd(char* s);
int DedupeSortStrCmpCI(const char* a, const char* b);          // = TextCmpCI
void DedupeSortTextFile(const char* path);                     // trims, dedupes, sorts
// The same, and when the file was already normal its entries as ReadListEntries
// reads them, from that one read: the count, or -1 when they still need reading
// (missing, unreadable, just rewritten or refused).
int NormaliseAndReadList(const char* path, char* rows, size_t width, int capacity);
// Appends entry as a line of its own (after a line break when the last line has
// none, so it is never glued onto that line). False when nothing was appended.
bool AppendListEntry(const char* path, const char* entry);
// One entry line of a list file: false for comments and blank lines; else the
// trimmed entry, cut to cap - 1 and trimmed again.
bool ListEntryFromLine(const char* line, char* entry, size_t cap);

// ---- Files ----------------------------------------------------------------------
// Reads one line without its line break and trailing CRs, byte by byte so a stray
// NUL cannot hide the line end. Keeps at most cap - 1 characters and drops the rest
// of a longer line (then *cut is set), so a tail never poses as a line of its own.
// False at the end of the file.
bool ReadLineCapped(FILE* f, char* buf, size_t cap, bool* cut = nullptr);
// Removes every CR from a line of a block file: a CR inside a value could end
// up last once the value is cut to its field, and the next load would strip it.
void DropCRs(char* s);

enum FileStatus { FILE_MISSING, FILE_READABLE, FILE_UNREADABLE };
FileStatus GetFileStatus(const char* path);          // seed defaults only when FILE_MISSING
// The one way a loader opens its file: nullptr when missing (*locked false) or
// when it exists but cannot be read, or is no regular file (*locked true, one
// warning "<tag>: Could not read <path>. It is left as it is."). A locked file is
// never written in that run.
FILE* OpenForLoad(const char* path, const char* tag, bool* locked);

// A loader that had to leave records out of a file (beyond a capacity): the
// toast "<path> holds more than <kept> <what>: the first <kept> are used.", and
// the file as it is now is copied to <path>.full, so no rewrite in this run can
// lose the rest. False (logged) when that copy failed: keep the file locked.
bool KeepFullCopy(const char* path, int kept, const char* what);

// Block files: keyword lines open records, key=value lines fill them, "---"
// closes. Comments and CRs are skipped; over-long lines keep lineCap - 1 bytes.
constexpr int BLOCK_LINE_MAX = 1024;
enum BlockLine { BLOCK_EOF, BLOCK_KEYWORD, BLOCK_FIELD, BLOCK_END, BLOCK_OTHER };
struct BlockReader {
    FILE* f;
    int lineCap;
    char line[BLOCK_LINE_MAX];
    int keyword;                                      // BLOCK_KEYWORD: index into the keywords
    const char* key;                                  // BLOCK_FIELD: before the first "="
    const char* value;                                // BLOCK_FIELD, or after a "KEY=" keyword
};
void BlockReaderInit(BlockReader* r, FILE* f, int lineCap);
// Keywords match the whole line; one ending in "=" matches as a prefix.
BlockLine BlockNext(BlockReader* r, const char* const* keywords, int keywordCount);
bool BlockKeyIs(const BlockReader* r, const char* key);

// The one whole-file writer: everything goes to a temporary file made for this
// save alone beside the target ("<target>.XXXXXX.tmp", created exclusively, never
// through a link), which replaces the target only when every byte was written, so
// a failed save keeps the old file. A target that is a link is written where the
// link leads (the link stays); the target keeps its permission bits; a target that
// is not writable, or no regular file, is not saved. When the new bytes equal the
// file's, the file is left as it is. No heap use; output is buffered in the record.
constexpr int FILE_WRITER_PATH = 512;
constexpr int FILE_WRITER_BUF = 4096;
// The bytes are compared with the file being replaced as they are made; the
// temporary file is written only from the first difference on (the equal
// start copied from the old file), and a save equal to the file writes nothing.
struct FileWriter {
    int fd;
    bool ok;
    int used;
    long long written;                                // bytes made so far, in the buffer not counted
    int oldFd;                                        // the file replaced, while it still matches; -1
    long long oldSize;
    bool inTemp;                                      // the temporary file holds bytes 0..written
    char path[FILE_WRITER_PATH];                      // as asked
    char target[FILE_WRITER_PATH];                    // the file replaced: path, or where its links lead
    char tmp[FILE_WRITER_PATH + 16];
    char buf[FILE_WRITER_BUF];
};
bool FileWriterOpen(FileWriter* w, const char* path);          // false: nothing was touched
void FileWriterWrite(FileWriter* w, const char* data, size_t len);
void FileWriterPrintf(FileWriter* w, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
bool FileWriterCommit(FileWriter* w);                // true when the target holds the new bytes
// Every failed open or commit is logged with its path (and, after
// FileWriteReportTo(stderr), printed there too: at shutdown no toast is seen).
void FileWriteFailed(const char* path, int err);
void FileWriteFailedReset(void);
int FileWriteFailedFiles(void);                      // distinct paths that failed since the reset
void FileWriteReportTo(FILE* stream);                // null: the log only
void FileWriterAbort(FileWriter* w);                 // drop the temporary file
bool WriteWholeFile(const char* path, const char* data, size_t len);
// For a file another encoder writes by name (an image): it writes the writer's
// temporary file, which then replaces the target as a commit does. False, and
// no temporary left, when opening, encoding or the rename fails.
bool WriteFileThrough(const char* path, bool (*encode)(const char* tmpPath, void* ctx), void* ctx);
// A saver's memory of its last good save, so an unchanged save costs a hash and
// a stat: it may skip only when the state hashes the same and the file still has
// the size, times, inode and mode it had right after that save. Set only after a
// save that succeeded (written or found equal); cleared on any failure and on load.
struct SaveMemo {
    bool set;
    uint64_t hash;
    long long size, mtimeNs, ctimeNs;
    unsigned long long ino, dev, mode;
};
uint64_t SaveHash(uint64_t h, const void* data, size_t len);   // chain from SAVE_HASH_SEED
constexpr uint64_t SAVE_HASH_SEED = 0x9e3779b97f4a7c15ull;
// True when the file already holds this state: no read-only mode, no armed
// fault for the path, and the file unchanged since the memo was set.
bool SaveMemoSkips(const SaveMemo* m, const char* path, uint64_t hash);
void SaveMemoSet(SaveMemo* m, const char* path, uint64_t hash);   // cleared when the file cannot be stat-ed
void SaveMemoClear(SaveMemo* m);
long long SaveMemoSkipped(void);                     // saves skipped so far, for tests and benchmarks
// While set, nothing is written, moved or removed: the writer and FileMove fail
// with EROFS and stale temporaries stay. A read-only load (the export) runs the
// start-up's loaders under it; their refused saves keep what they hold in memory.
void FilesSetReadOnly(bool readOnly);
bool FilesReadOnly(void);
// "<tag>: Could not save <path>." as a warning; quiet while read-only, where
// every save is refused on purpose.
void LogSaveFailure(const char* tag, const char* path);

// ---- reliab: stale temporary files and the fault seam -----------------------------
// True for the names the writer gives its temporary files ("<name>.XXXXXX.tmp").
bool IsWriterTempName(const char* name);
// Start-up: removes the writer's temporary files left by a killed run from the
// program's four folders (regular files with the writer's names only). Returns
// how many went.
int RemoveStaleTempFiles(void);
// Moves a file to a new name (replacing what is there) and makes the move
// durable. False, with nothing moved, when it fails; a missing source sets ENOENT.
// The rename fault of the seam applies to the source path.
bool FileMove(const char* from, const char* to);
// Runs once, right before the first file of the run is replaced or moved (the
// backups copy the files first); null for none.
void SetBeforeFirstWrite(void (*hook)(void));

// Fault seam for tests: the writer's open, write, fsync, close or rename fails
// with err for every target whose path ends in pathEnd, until cleared. A failed
// write first stores half its bytes, as a full disk does. FAULT_READ is the
// loaders': a file opened for loading reads its first half, then fails with err.
// Empty in the product. FAULT_KIND_COUNT counts the writer's steps.
enum FileFault { FAULT_OPEN, FAULT_WRITE, FAULT_FSYNC, FAULT_CLOSE, FAULT_RENAME, FAULT_KIND_COUNT,
                 FAULT_READ = FAULT_KIND_COUNT };
void FileFaultSet(FileFault kind, const char* pathEnd, int err);
void FileFaultClear(void);
int FileFaultFor(FileFault kind, const char* path);   // the errno to fail with, 0 for none
FILE* FileFaultReader(int fd, int err, long long goodBytes);   // owns fd; null when out of slots

// ---- List files: reading and seeding ---------------------------------------------
constexpr int LIST_LINE_MAX = 128;                    // list lines: at most 127 characters read
// Reads the entries of a list file (ListEntryFromLine) into rows of width bytes,
// at most capacity; opened with OpenForLoad. -1 when missing or locked.
int ReadListEntries(const char* path, const char* tag, char* rows, size_t width, int capacity, bool* locked);
// Gives a list file that holds no entries its defaults, in their order, after
// what it holds: a missing or empty file gets "# Morvanth <title>" and the
// one-entry-per-line note first, as does one that does not begin "# Morvanth";
// the user's comments stay. Opened with OpenForLoad (tag); a locked file is not
// written. False when nothing was written.
bool SeedListFile(const char* path, const char* tag, const char* title, const char* const* defaults, int count);
// One list file as every list loader takes it: a file OpenForLoad refuses is
// locked (one warning) and neither normalised, read nor written; otherwise it
// is normalised (DedupeSortTextFile) and read. Without entries it is seeded
// with the defaults (when given), normalised again when sortSeeded, and read
// again, so what is held is what is on disk. Returns the entries held.
struct ListFileRule {
    const char* path;
    const char* tag;                                  // log prefix, "WORLD"
    const char* title;                                // seeded header: "# Morvanth <title>"
    const char* const* defaults;
    int defaultCount;                                 // 0: never seeded
    bool sortSeeded;
};
int LoadListFile(const ListFileRule* rule, char* rows, size_t width, int capacity, bool* locked);
