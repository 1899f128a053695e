// Screenshots as PNG files: 8-bit RGBA, every row unfiltered, one zlib stream
// in one IDAT chunk. zlib is all it needs, so no image library is linked.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

#include "platform_internal.h"

static void PutBE32(unsigned char* at, unsigned long value)
{
    at[0] = (unsigned char)(value >> 24);
    at[1] = (unsigned char)(value >> 16);
    at[2] = (unsigned char)(value >> 8);
    at[3] = (unsigned char)value;
}

// One chunk: length, type, data, and the CRC of type and data.
static bool WriteChunk(FILE* out, const char type[4], const unsigned char* data, unsigned long size)
{
    unsigned char head[8], tail[4];
    PutBE32(head, size);
    memcpy(head + 4, type, 4);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, head + 4, 4);
    if (size > 0) crc = crc32(crc, data, (uInt)size);
    PutBE32(tail, crc);
    return fwrite(head, 1, 8, out) == 8 && (size == 0 || fwrite(data, 1, size, out) == size) &&
           fwrite(tail, 1, 4, out) == 4;
}

bool WritePNG(const char* path, const unsigned char* rgba, int width, int height)
{
    if (!path || !rgba || width < 1 || height < 1) return false;
    // Every row is a filter byte and its pixels; the whole image must fit the
    // 32-bit sizes zlib and the chunk length take.
    const unsigned long long rowBytes = 1ull + 4ull * (unsigned long long)width;
    const unsigned long long rawBytes = rowBytes * (unsigned long long)height;
    if (rawBytes > 0x3FFFFFFFull) return false;
    unsigned char* raw = (unsigned char*)malloc((size_t)rawBytes);
    uLong packedCap = compressBound((uLong)rawBytes);
    unsigned char* packed = (unsigned char*)malloc(packedCap);
    bool ok = raw && packed;
    if (ok) {
        for (int y = 0; y < height; y++) {
            unsigned char* row = raw + (size_t)y * rowBytes;
            row[0] = 0;                                  // filter: none
            memcpy(row + 1, rgba + (size_t)y * width * 4, (size_t)width * 4);
        }
        uLongf packedSize = packedCap;
        ok = compress2(packed, &packedSize, raw, (uLong)rawBytes, Z_DEFAULT_COMPRESSION) == Z_OK;
        packedCap = packedSize;
    }
    free(raw);
    if (!ok) {
        free(packed);
        return false;
    }

    unsigned char header[13];
    PutBE32(header, (unsigned long)width);
    PutBE32(header + 4, (unsigned long)height);
    header[8] = 8;                                   // bits per channel
    header[9] = 6;                                   // colour type: RGBA
    header[10] = header[11] = header[12] = 0;        // deflate, adaptive filters, no interlace
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

    FILE* out = fopen(path, "wb");
    if (out) {
        ok = fwrite(signature, 1, 8, out) == 8 && WriteChunk(out, "IHDR", header, 13) &&
             WriteChunk(out, "IDAT", packed, packedCap) && WriteChunk(out, "IEND", nullptr, 0);
        if (fclose(out) != 0) ok = false;
        if (!ok) remove(path);                       // no half-written image left behind
    } else {
        ok = false;
    }
    free(packed);
    return ok;
}
