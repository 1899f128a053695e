// Shared between the kit's own files: the clip of the scroll area being drawn.
#pragma once

#include "raylib.h"

void UiPushClip(Rectangle clip);                     // hover answers only inside it
void UiPopClip(void);
bool UiClipVisible(float top, float height);
bool UiCurrentClip(Rectangle* out);                  // false when no scroll area is being drawn
