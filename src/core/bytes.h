// Little-endian fields of the binary files (books, learning file, the book
// generator's work file): the files are the same on every machine, so every
// field is read and written byte by byte, lowest byte first.
#pragma once

#include <cstdint>

inline uint16_t get_le16(const uint8_t *b) {
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

inline uint32_t get_le32(const uint8_t *b) {
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

inline void put_le16(uint8_t *b, uint16_t v) {
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
}

inline void put_le32(uint8_t *b, uint32_t v) {
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
    b[2] = static_cast<uint8_t>(v >> 16);
    b[3] = static_cast<uint8_t>(v >> 24);
}
