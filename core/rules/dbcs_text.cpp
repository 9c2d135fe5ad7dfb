/*
 * Walks NUL-terminated text by whole characters to find a byte or a member of a set. Both searches
 * step with CharLengthDbcs, so `text` must start on a character boundary and `leadBytes` must fit
 * its code page.
 */
#include "core/rules/dbcs_text.h"

#include <cstring>

int CharLengthDbcs(const char* position, const LeadByteRanges& leadBytes)
{
    // Plain char may be signed, so bytes from 0x80 up are made unsigned before the range test.
    const auto byte = static_cast<unsigned char>(*position);
    if (byte == 0)
        return 0;
    return IsLeadByte(leadBytes, byte) ? 2 : 1;
}

const char* FindCharDbcs(const char* text, char byte, const LeadByteRanges& leadBytes)
{
    if (text == nullptr)
        return nullptr;
    // The walk compares positions with the end and never reads past it: a lead byte at the very
    // end steps beyond it and so ends the walk.
    const char* const end = text + std::strlen(text);
    for (const char* position = text; position < end; position += CharLengthDbcs(position, leadBytes)) {
        // With 0x81 a lead byte, the pair 81 5C is one character, so a search for 5C passes over
        // it.
        if (CharLengthDbcs(position, leadBytes) == 1 && *position == byte)
            return position;
    }
    return nullptr;
}

const char* FindAnyOfDbcs(const char* text, const char* set, const LeadByteRanges& leadBytes)
{
    if (text == nullptr || set == nullptr)
        return nullptr;
    const char* const textEnd = text + std::strlen(text);
    const char* const setEnd = set + std::strlen(set);
    for (const char* position = text; position < textEnd; position += CharLengthDbcs(position, leadBytes)) {
        const int length = CharLengthDbcs(position, leadBytes);
        for (const char* member = set; member < setEnd; member += CharLengthDbcs(member, leadBytes)) {
            // A lead byte at the very end is compared together with the NUL after it, which is
            // still inside the string.
            if (CharLengthDbcs(member, leadBytes) == length &&
                std::memcmp(position, member, static_cast<std::size_t>(length)) == 0)
                return position;
        }
    }
    return nullptr;
}
