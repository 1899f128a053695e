// Screenshots as PNG files, encoded by SDL2_image.
#include <stdio.h>
#include <SDL_image.h>

#include "platform_internal.h"

bool WritePNG(const char* path, const unsigned char* rgba, int width, int height)
{
    if (!path || !rgba || width < 1 || height < 1 || width > 0x7FFFFFFF / 4) return false;
    // SDL only reads the pixels here; the cast drops const for its signature.
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom((void*)rgba, width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!image) return false;
    bool ok = false;
    SDL_RWops* out = SDL_RWFromFile(path, "wb");
    if (out) {
        ok = IMG_SavePNG_RW(image, out, 0) == 0;
        if (SDL_RWclose(out) != 0) ok = false;
        if (!ok) remove(path);                       // no half-written image left behind
    }
    SDL_FreeSurface(image);
    return ok;
}
