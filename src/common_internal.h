// Shared between the kit's own files: the clip of the scroll area being drawn.
#pragma once

#include "raylib.h"

void UiPushClip(Rectangle clip);                     // hover answers only inside it
void UiPopClip(void);
bool UiClipVisible(float top, float height);
bool UiCurrentClip(Rectangle* out);                  // false when no scroll area is being drawn
void FieldsFrameStart(void);                         // from UiResetLock: this frame's typing becomes last frame's
void ScrollResetStack(void);                         // start of a frame: no scroll area
struct ScrollArea;
const ScrollArea* UiCurrentScroll(void);             // the innermost area being drawn, or null
void UiScrollShow(Rectangle r);                      // scrolls the area being drawn so that r shows
// The focused stop moves its own cursor with the arrows (a name grid); the ring
// goes around ring instead of the stop.
void FocusOwnArrows(Rectangle ring);

#include <stdio.h>
// A regular file opened for reading, non-blocking while it is checked so a FIFO
// in its place cannot hang the caller; null otherwise, *missing when there is
// no such file. Silent.
FILE* OpenRegularFile(const char* path, bool* missing);

struct FileWriter;
// Copies a list file being rewritten (old may be null; it is closed) into the
// writer, ending on a line break; a non-null lead goes first unless the file
// already begins "# Morvanth". False on a read error, with the writer aborted.
bool ListCopyForRewrite(FileWriter* w, FILE* old, const char* lead);
