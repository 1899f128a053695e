// A minimal PNG writer: 8-bit RGBA, zlib "stored" blocks (no compression), so
// reading the canvas back needs no image library.
#include <stdio.h>
#include <stdint.h>
#include <string.h>

#include "platform_internal.h"

constexpr uint32_t STORED_BLOCK_MAX = 65535;         // deflate's limit for one stored block

static uint32_t crcTable[256];

static void BuildCrcTable(void)
{
    if (crcTable[1]) return;
    for (uint32_t n = 0; n < 256; n++) {
        uint32_t c = n;
        for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crcTable[n] = c;
    }
}

static uint32_t CrcUpdate(uint32_t crc, const unsigned char* data, size_t len)
{
    for (size_t i = 0; i < len; i++) crc = crcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

struct PngOut {
    FILE* file;
    bool ok;
    uint32_t crc;                                    // of the chunk being written
    uint32_t adlerA, adlerB;                         // of the image data
};

static void Raw(PngOut* o, const void* data, size_t len)
{
    if (o->ok && fwrite(data, 1, len, o->file) != len) o->ok = false;
}

static void Be32(unsigned char* p, uint32_t v)
{
    p[0] = (unsigned char)(v >> 24); p[1] = (unsigned char)(v >> 16);
    p[2] = (unsigned char)(v >> 8); p[3] = (unsigned char)v;
}

static void ChunkBegin(PngOut* o, const char* type, uint32_t length)
{
    unsigned char head[8];
    Be32(head, length);
    memcpy(head + 4, type, 4);
    Raw(o, head, 8);
    o->crc = CrcUpdate(0xFFFFFFFFu, head + 4, 4);
}

static void ChunkData(PngOut* o, const unsigned char* data, size_t len)
{
    Raw(o, data, len);
    o->crc = CrcUpdate(o->crc, data, len);
}

static void ChunkEnd(PngOut* o)
{
    unsigned char tail[4];
    Be32(tail, o->crc ^ 0xFFFFFFFFu);
    Raw(o, tail, 4);
}

// Image bytes go into stored blocks and the Adler-32 sum at the same time.
static void ImageData(PngOut* o, const unsigned char* data, size_t len)
{
    for (size_t i = 0; i < len; i++) {
        o->adlerA = (o->adlerA + data[i]) % 65521u;
        o->adlerB = (o->adlerB + o->adlerA) % 65521u;
    }
    ChunkData(o, data, len);
}

bool WritePNG(const char* path, const unsigned char* rgba, int width, int height)
{
    if (!path || !rgba || width < 1 || height < 1) return false;
    const uint64_t rowBytes = (uint64_t)width * 4 + 1;     // filter byte + pixels
    const uint64_t rawSize = rowBytes * (uint64_t)height;
    const uint64_t blocks = (rawSize + STORED_BLOCK_MAX - 1) / STORED_BLOCK_MAX;
    const uint64_t idatSize = 2 + rawSize + blocks * 5 + 4;
    if (idatSize > 0x7FFFFFFFu) return false;              // one IDAT chunk must hold it

    BuildCrcTable();
    PngOut o = {fopen(path, "wb"), true, 0, 1, 0};
    if (!o.file) return false;
    static const unsigned char signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    Raw(&o, signature, 8);

    unsigned char ihdr[13];
    Be32(ihdr, (uint32_t)width);
    Be32(ihdr + 4, (uint32_t)height);
    ihdr[8] = 8;                                     // bits per channel
    ihdr[9] = 6;                                     // RGBA
    ihdr[10] = ihdr[11] = ihdr[12] = 0;              // deflate, adaptive filters, no interlace
    ChunkBegin(&o, "IHDR", 13);
    ChunkData(&o, ihdr, 13);
    ChunkEnd(&o);

    ChunkBegin(&o, "IDAT", (uint32_t)idatSize);
    static const unsigned char zlibHeader[2] = {0x78, 0x01};
    ChunkData(&o, zlibHeader, 2);
    // Walk the filtered stream (a 0 byte before each row) in stored blocks.
    uint64_t done = 0;
    while (done < rawSize) {
        uint32_t len = (uint32_t)(rawSize - done < STORED_BLOCK_MAX ? rawSize - done : STORED_BLOCK_MAX);
        unsigned char head[5] = {(unsigned char)(done + len == rawSize ? 1 : 0),
                                 (unsigned char)(len & 0xFF), (unsigned char)(len >> 8),
                                 (unsigned char)(~len & 0xFF), (unsigned char)((~len >> 8) & 0xFF)};
        ChunkData(&o, head, 5);
        uint64_t end = done + len;
        while (done < end) {
            uint64_t row = done / rowBytes, col = done % rowBytes;
            if (col == 0) {
                static const unsigned char filterNone = 0;
                ImageData(&o, &filterNone, 1);
                done++;
                continue;
            }
            uint64_t take = rowBytes - col;
            if (take > end - done) take = end - done;
            ImageData(&o, rgba + row * (rowBytes - 1) + (col - 1), (size_t)take);
            done += take;
        }
    }
    unsigned char adler[4];
    Be32(adler, (o.adlerB << 16) | o.adlerA);
    ChunkData(&o, adler, 4);
    ChunkEnd(&o);

    ChunkBegin(&o, "IEND", 0);
    ChunkEnd(&o);
    if (fclose(o.file) != 0) o.ok = false;
    if (!o.ok) remove(path);                         // no half-written image left behind
    return o.ok;
}
