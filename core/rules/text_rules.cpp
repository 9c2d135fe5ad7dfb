#include "core/rules/text_rules.h"

#include <array>
#include <cstdio>

namespace {

constexpr bool IsControl(unsigned char byte)
{
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

// Every line of every file passes here: a table answers for each byte at once.
constexpr auto kControls = [] {
    std::array<bool, 256> controls{};
    for (unsigned byte = 0; byte < 256; ++byte)
        controls[byte] = IsControl(static_cast<unsigned char>(byte));
    return controls;
}();

std::string Described(const char* format, unsigned byte, unsigned codePage = 0)
{
    char text[100];
    std::snprintf(text, sizeof text, format, byte, codePage);
    return text;
}

}  // namespace

std::optional<TextFault> FindTextFault(std::string_view line, const CodePageText& codePage)
{
    unsigned char allBits = 0;  // a byte outside ASCII sets the high bit
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        allBits |= byte;
        if (!kControls[byte])
            continue;
        if (byte == 0)
            return TextFault{i, "a NUL byte; a response file is text"};
        if (byte == '\r')
            return TextFault{i, "a carriage return that ends no line"};
        return TextFault{i, Described("the control character 0x%02X is not text", byte)};
    }
    // ASCII is text in every code page we know.
    if ((allBits & 0x80) == 0)
        return std::nullopt;
    if (const std::optional<std::size_t> at = codePage.firstNonText(line))
        return TextFault{*at, Described("the byte 0x%02X is not text in code page %u", static_cast<unsigned char>(line[*at]),
                                        static_cast<unsigned>(codePage.codePage()))};
    return std::nullopt;
}
