#include "core/rules/text_rules.h"

#include <cstdio>

namespace {

bool IsControl(unsigned char byte)
{
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

std::string Described(const char* format, unsigned byte, unsigned codePage = 0)
{
    char text[100];
    std::snprintf(text, sizeof text, format, byte, codePage);
    return text;
}

}  // namespace

std::optional<TextFault> FindTextFault(std::string_view line, const CodePageText& codePage)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte == 0)
            return TextFault{i, "a NUL byte; a response file is text"};
        if (byte == '\r')
            return TextFault{i, "a carriage return that ends no line"};
        if (IsControl(byte))
            return TextFault{i, Described("the control character 0x%02X is not text", byte)};
    }
    if (const std::optional<std::size_t> at = codePage.firstNonText(line))
        return TextFault{*at, Described("the byte 0x%02X is not text in code page %u", static_cast<unsigned char>(line[*at]),
                                        static_cast<unsigned>(codePage.codePage()))};
    return std::nullopt;
}
