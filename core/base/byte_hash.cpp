/*
 * Folds each byte into value_, which carries over between calls; the cast stops bytes from 0x80 up
 * from sign-extending.
 */
#include "core/base/byte_hash.h"

void ByteHash::feed(const char* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        value_ ^= static_cast<unsigned char>(bytes[i]);
        value_ *= 0x100000001b3ULL;
    }
}
