// The code pages' tables for the WebAssembly build, made from the desktop's C library when the
// page is built (make_code_page_tables.py): the page converts exactly as the desktop tools do.
#pragma once

#include <cstddef>
#include <cstdint>

// A character whose encoding is not the first code that decodes to it: `code` 0 for one the
// code page cannot hold.
struct EncodingException {
    std::uint32_t character;
    std::uint16_t code;
};

inline constexpr unsigned kFirstTrail = 0x40;
inline constexpr unsigned kTrailCount = 0xFE - kFirstTrail + 1;
inline constexpr std::uint16_t kLeadByte = 0xFFFF;

struct CodePageTable {
    const char* name;                 // the name the core opens it by
    const std::uint16_t* singles;     // 0x80..0xFF: the character, 0 none, kLeadByte a lead byte
    const std::uint8_t* leads;        // the lead bytes that have characters, ascending
    std::size_t leadCount;
    const std::uint16_t* pairs;       // for each of them, trails 0x40..0xFE: the character, 0 none
    const EncodingException* exceptions;
    std::size_t exceptionCount;
};

extern const CodePageTable kCodePageTables[];
extern const std::size_t kCodePageTableCount;
