/*
 * Searches text one character at a time in the code page whose lead-byte ranges g_dbcsLeadRanges
 * holds at the call, so that the second byte of a double-byte character is not taken for a
 * character. Both searches step by CharLengthDbcs, which gets its answer from IsLeadByte.
 */
#include "rules/dbcs_text.h"

#include "program/globals.h"

#include <cstring>
#include <iterator>

namespace {

bool IsLeadByte(unsigned char byte)
{
    // The ranges are pairs of first and last lead byte. A zero first byte ends them, so a table
    // starting with zero makes every character one byte long.
    for (const UCHAR* range = g_dbcsLeadRanges; range + 1 < std::end(g_dbcsLeadRanges) && range[0] != 0; range += 2) {
        if (range[0] <= byte && byte <= range[1])
            return true;
    }
    return false;
}

}  // namespace

int CharLengthDbcs(const char* position)
{
    const auto byte = static_cast<unsigned char>(*position);
    if (byte == 0)
        return 0;
    return IsLeadByte(byte) ? 2 : 1;
}

const char* FindCharDbcs(const char* text, char byte)
{
    if (text == nullptr)
        return nullptr;
    // The walk compares positions with the end and never reads past it: a lead byte at the very
    // end steps beyond it and so ends the walk.
    const char* const end = text + std::strlen(text);
    for (const char* position = text; position < end; position += CharLengthDbcs(position)) {
        if (CharLengthDbcs(position) == 1 && *position == byte)
            return position;
    }
    return nullptr;
}

const char* FindAnyOfDbcs(const char* text, const char* set)
{
    if (text == nullptr || set == nullptr)
        return nullptr;
    const char* const textEnd = text + std::strlen(text);
    const char* const setEnd = set + std::strlen(set);
    for (const char* position = text; position < textEnd; position += CharLengthDbcs(position)) {
        const int length = CharLengthDbcs(position);
        for (const char* member = set; member < setEnd; member += CharLengthDbcs(member)) {
            // Equal lengths come first, so a single byte cannot match half of a double-byte
            // character.
            if (CharLengthDbcs(member) == length && std::memcmp(position, member, static_cast<std::size_t>(length)) == 0)
                return position;
        }
    }
    return nullptr;
}
