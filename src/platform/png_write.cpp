// A minimal PNG writer: 8-bit RGBA, no filters, deflated with zlib.
#include <stdio.h>
#include <vector>
#include <zlib.h>
#include <stdint.h>
#include <string.h>

#include "platform_internal.h"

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

bool WritePNG(const char* path, const unsigned char* rgba, int width, int height)
{
    if (!path || !rgba || width < 1 || height < 1) return false;
    const uint64_t rowBytes = (uint64_t)width * 4 + 1;     // filter byte + pixels
    const uint64_t rawSize = rowBytes * (uint64_t)height;
    if (rawSize > 0x3FFFFFFFu) return false;               // one IDAT chunk must hold it

    // The filtered stream: a 0 (no filter) byte before each row, then deflate.
    std::vector<unsigned char> raw((size_t)rawSize);
    for (int y = 0; y < height; y++) {
        raw[(size_t)(y * rowBytes)] = 0;
        memcpy(&raw[(size_t)(y * rowBytes + 1)], rgba + (size_t)y * (rowBytes - 1), (size_t)(rowBytes - 1));
    }
    uLongf packedSize = compressBound((uLong)rawSize);
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), (uLong)rawSize, 9) != Z_OK) return false;

    BuildCrcTable();
    PngOut o = {fopen(path, "wb"), true, 0};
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

    ChunkBegin(&o, "IDAT", (uint32_t)packedSize);
    ChunkData(&o, packed.data(), packedSize);
    ChunkEnd(&o);

    ChunkBegin(&o, "IEND", 0);
    ChunkEnd(&o);
    if (fclose(o.file) != 0) o.ok = false;
    if (!o.ok) remove(path);                         // no half-written image left behind
    return o.ok;
}
