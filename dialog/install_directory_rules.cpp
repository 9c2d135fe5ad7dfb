#include "dialog/install_directory.h"

#include "dialog/dbcs_text.h"

#include <cstring>

namespace {

const char* const kForbiddenCharacters = "\"/:*|<>?";

// Letters and case are the C locale's, whatever locale the host runs in: only A to Z and a to z
// are letters, and never a byte above 127.
bool IsCLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char CUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void CutTrailingSpaces(char* text)
{
    for (std::size_t length = std::strlen(text); length > 0 && text[length - 1] == ' '; --length)
        text[length - 1] = '\0';
}

bool HasDriveAndRoot(const char* q)
{
    if (!IsCLetter(q[0]))
        return false;
    const char drive = CUpper(q[0]);
    return drive != 'A' && drive != 'B' && q[1] == ':' && q[2] == '\\' && q[3] != '\0' && q[3] != '\\';
}

// Every component between the backslash at `separator` and the end has at least one character
// other than space and dot.
bool ComponentsAreNamed(const char* separator)
{
    for (;;) {
        const char* const start = separator + 1;
        const char* const next = FindCharDbcs(start, '\\');
        const std::size_t length = next != nullptr ? static_cast<std::size_t>(next - start) : std::strlen(start);
        if (length == 0 || std::strspn(start, " .") >= length)
            return false;
        if (next == nullptr)
            return true;
        separator = next;
    }
}

}  // namespace

bool IsAcceptableInstallDirectory(char* text)
{
    CutTrailingSpaces(text);
    const char* const q = text + std::strspn(text, " ");
    return HasDriveAndRoot(q) && FindAnyOfDbcs(q + 3, kForbiddenCharacters) == nullptr && ComponentsAreNamed(q + 2);
}
