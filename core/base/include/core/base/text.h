// Small operations on text that every reader of response files shares.
#pragma once

#include <string_view>

// `text` without the spaces at its end. Only the space counts: a trailing tab stays.
inline std::string_view TrimTrailingSpaces(std::string_view text)
{
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// `text` without the spaces at either end.
inline std::string_view TrimSpaces(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : TrimTrailingSpaces(text.substr(first));
}

// A digit 0 to 9, whatever the locale says of other characters.
inline bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}
