// Scanning double-byte text a character at a time, so that the second byte of a double-byte
// character is never taken for a character of its own. The lead bytes come with every call.
#pragma once

#include "core/base/code_page.h"

// The length of the character at `position`: 0 at the terminating NUL, 2 for a lead byte of
// `leadBytes` (whatever follows it), 1 for every other byte.
int CharLengthDbcs(const char* position, const LeadByteRanges& leadBytes);

// The first one-byte character of `text` equal to `byte`, or null; null for a null or empty text.
const char* FindCharDbcs(const char* text, char byte, const LeadByteRanges& leadBytes);

// The first character of `text` equal to a character of `set` (same length, same bytes), or
// null; null when either is null or empty.
const char* FindAnyOfDbcs(const char* text, const char* set, const LeadByteRanges& leadBytes);
