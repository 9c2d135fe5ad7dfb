/*
 * Counts characters by converting bytes to UTF-8 first.
 */
#include "core/check/character_column.h"

#include <algorithm>
#include <string>

std::size_t CharacterCount(std::string_view bytes, const CodePageText& codePage)
{
    const std::string text = codePage.toUtf8(bytes);
    std::size_t characters = 0;
    // Bytes of the form 10xxxxxx only continue a character, so they are skipped.
    for (const char byte : text)
        characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    return characters;
}

std::size_t CharacterColumn(const Diagnostic& d, const CodePageText& codePage)
{
    if (d.source.empty() || d.column <= 1)
        return d.column;
    // Columns past the line's end count one each: column 9 after five single-byte characters gives
    // 5 + 3 + 1.
    const std::size_t before = std::min(d.column - 1, d.source.size());
    return CharacterCount(std::string_view(d.source).substr(0, before), codePage) + (d.column - 1 - before) + 1;
}
