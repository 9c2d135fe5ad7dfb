// iconv for the WebAssembly build, over the tables read off the desktop's C library: the core
// converts through iconv(3), and WebAssembly's C library has other tables for the double-byte
// code pages (a byte that is no text there can be text here), so the page brings these and
// converts as the desktop tools do. Between UTF-8 and each code page's character set alone.
#include "code_page_tables.h"

#include <iconv.h>
#include <strings.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

// What an iconv_t points to, allocated by iconv_open and deleted by iconv_close. No shift state is
// kept between calls, only the direction and the reverse map.
struct TableConverter {
    const CodePageTable* table;
    bool toUtf8;
    std::unordered_map<std::uint32_t, std::uint16_t> encodings;  // made on the first encoding
};

const CodePageTable* TableNamed(const char* name)
{
    for (std::size_t i = 0; i < kCodePageTableCount; ++i) {
        if (strcasecmp(kCodePageTables[i].name, name) == 0)
            return &kCodePageTables[i];
    }
    return nullptr;
}

bool IsUtf8(const char* name)
{
    return strcasecmp(name, "UTF-8") == 0 || strcasecmp(name, "UTF8") == 0;
}

// The character of a two-byte code; 0 for none.
std::uint16_t PairOf(const CodePageTable& table, unsigned char lead, unsigned char trail)
{
    // Other trails must stop here, or the index below would run into a neighbouring lead's row.
    if (trail < kFirstTrail || trail >= kFirstTrail + kTrailCount)
        return 0;
    for (std::size_t i = 0; i < table.leadCount; ++i) {
        // The lead at place i owns the i-th run of 191 entries in pairs, so the second lead with
        // trail 0x41 reads entry 1 * 191 + 1 = 192.
        if (table.leads[i] == lead)
            return table.pairs[i * kTrailCount + (trail - kFirstTrail)];
    }
    return 0;
}

// Inverts the table. As emplace leaves an existing entry alone, the order of the passes settles
// duplicates: single bytes win over pairs, and lower codes over higher ones.
void MakeEncodings(TableConverter& converter)
{
    const CodePageTable& table = *converter.table;
    for (unsigned byte = 0x80; byte < 0x100; ++byte) {
        const std::uint16_t character = table.singles[byte - 0x80];
        if (character != 0 && character != kLeadByte)
            converter.encodings.emplace(character, static_cast<std::uint16_t>(byte));
    }
    for (std::size_t i = 0; i < table.leadCount; ++i) {
        for (unsigned trail = 0; trail < kTrailCount; ++trail) {
            const std::uint16_t character = table.pairs[i * kTrailCount + trail];
            if (character != 0)
                converter.encodings.emplace(character, static_cast<std::uint16_t>(table.leads[i] << 8 | (kFirstTrail + trail)));
        }
    }
    // Last, and by operator[] rather than emplace, so that an exception replaces the code found
    // above. A code of 0 is stored too, which iconv takes as unencodable.
    for (std::size_t i = 0; i < table.exceptionCount; ++i)
        converter.encodings[table.exceptions[i].character] = table.exceptions[i].code;
}

std::size_t Utf8Size(std::uint32_t character)
{
    return character < 0x80 ? 1 : character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
}

// Writes at most three bytes, enough for the 16-bit characters the tables hold, and leaves `out`
// past the last one. The caller must have checked the room with Utf8Size first. U+20AC becomes E2
// 82 AC.
void PutUtf8(std::uint32_t character, char*& out)
{
    if (character < 0x80) {
        *out++ = static_cast<char>(character);
    } else if (character < 0x800) {
        *out++ = static_cast<char>(0xC0 | character >> 6);
        *out++ = static_cast<char>(0x80 | (character & 0x3F));
    } else {
        *out++ = static_cast<char>(0xE0 | character >> 12);
        *out++ = static_cast<char>(0x80 | (character >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (character & 0x3F));
    }
}

// One character of UTF-8 at `in`: its code point and size; size 0 for an incomplete one at the
// end, and -1 for bytes that are no UTF-8.
std::pair<std::uint32_t, int> TakeUtf8(const unsigned char* in, std::size_t left)
{
    const unsigned char lead = in[0];
    if (lead < 0x80)
        return {lead, 1};
    const int size = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : -1;
    if (size < 0)
        return {0, -1};
    // Tested before the loop, so that a character cut off by the end of the input causes no read
    // past it.
    if (left < static_cast<std::size_t>(size))
        return {0, 0};
    // The lead gives its low bits and each continuation byte six more: E2 82 AC goes 0x2, 0x82,
    // 0x20AC.
    std::uint32_t character = lead & (size == 2 ? 0x1F : size == 3 ? 0x0F : 0x07);
    for (int i = 1; i < size; ++i) {
        if ((in[i] & 0xC0) != 0x80)
            return {0, -1};
        character = character << 6 | (in[i] & 0x3F);
    }
    // A value that a shorter form could hold is refused: E0 80 AF comes to 0x2F. Two-byte forms
    // need no such test, since a lead of C2 already gives at least 0x80.
    const bool overlong = (size == 3 && character < 0x800) || (size == 4 && character < 0x10000);
    if (overlong || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
        return {0, -1};
    return {character, size};
}

std::size_t Fail(int error)
{
    errno = error;
    return static_cast<std::size_t>(-1);
}

}  // namespace

extern "C" {

iconv_t iconv_open(const char* to, const char* from)
{
    // Exactly one table serves a converter, so a pair of two code pages ends in EINVAL.
    const CodePageTable* table = IsUtf8(to) ? TableNamed(from) : IsUtf8(from) ? TableNamed(to) : nullptr;
    if (table == nullptr) {
        errno = EINVAL;
        return reinterpret_cast<iconv_t>(-1);
    }
    return reinterpret_cast<iconv_t>(new TableConverter{table, IsUtf8(to), {}});
}

int iconv_close(iconv_t cd)
{
    delete reinterpret_cast<TableConverter*>(cd);
    return 0;
}

// Converts one whole character at a time and moves the caller's pointers and counts only once that
// character can no longer fail. After an error they stand at the character that stopped it, so the
// caller can go on from there with more input (EINVAL) or more room (E2BIG).
size_t iconv(iconv_t cd, char** in, size_t* inLeft, char** out, size_t* outLeft)
{
    auto& converter = *reinterpret_cast<TableConverter*>(cd);
    if (in == nullptr || *in == nullptr)
        return 0;  // no state to reset
    const CodePageTable& table = *converter.table;
    while (*inLeft > 0) {
        const auto* source = reinterpret_cast<const unsigned char*>(*in);
        if (converter.toUtf8) {
            std::uint32_t character = source[0];
            std::size_t used = 1;
            // Bytes below 0x80 stand for themselves, so a NUL byte converts too; 0 means "no
            // character" only from 0x80 up.
            if (source[0] >= 0x80) {
                const std::uint16_t single = table.singles[source[0] - 0x80];
                if (single == kLeadByte) {
                    if (*inLeft < 2)
                        return Fail(EINVAL);
                    character = PairOf(table, source[0], source[1]);
                    used = 2;
                } else {
                    character = single;
                }
                if (character == 0)
                    return Fail(EILSEQ);
            }
            if (*outLeft < Utf8Size(character))
                return Fail(E2BIG);
            char* target = *out;
            PutUtf8(character, target);
            *outLeft -= static_cast<std::size_t>(target - *out);
            *out = target;
            *in += used;
            *inLeft -= used;
            continue;
        }
        const auto [character, size] = TakeUtf8(source, *inLeft);
        if (size == 0)
            return Fail(EINVAL);
        if (size < 0)
            return Fail(EILSEQ);
        std::uint16_t code = static_cast<std::uint16_t>(character);
        if (character >= 0x80) {
            if (converter.encodings.empty())
                MakeEncodings(converter);
            const auto found = converter.encodings.find(character);
            if (found == converter.encodings.end() || found->second == 0)
                return Fail(EILSEQ);
            code = found->second;
        }
        // A pair has its lead in the high byte, so 0x8140 goes out as 81 40.
        const std::size_t bytes = code >= 0x100 ? 2 : 1;
        if (*outLeft < bytes)
            return Fail(E2BIG);
        if (bytes == 2)
            *(*out)++ = static_cast<char>(code >> 8);
        *(*out)++ = static_cast<char>(code & 0xFF);
        *outLeft -= bytes;
        *in += size;
        *inLeft -= static_cast<std::size_t>(size);
    }
    return 0;
}

}  // extern "C"
