#include "rules/install_directory_rules.h"

#include "rules/dbcs_text.h"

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

// The drive, its colon and the root's backslash, then a first component that does not start
// with another backslash.
DirectoryFault DriveAndRootFault(const char* q)
{
    if (!IsCLetter(q[0]))
        return DirectoryFault::NoDriveLetter;
    const char drive = CUpper(q[0]);
    if (drive == 'A' || drive == 'B')
        return DirectoryFault::FloppyDrive;
    if (q[1] != ':' || q[2] != '\\')
        return DirectoryFault::NoRoot;
    if (q[3] == '\0' || q[3] == '\\')
        return DirectoryFault::EmptyComponent;
    return DirectoryFault::None;
}

// The first component after the backslash at `separator` that is empty or has nothing but spaces
// and dots; `at` is then its start.
DirectoryFault ComponentFault(const char* separator, const char*& at)
{
    for (;;) {
        const char* const start = separator + 1;
        const char* const next = FindCharDbcs(start, '\\');
        const std::size_t length = next != nullptr ? static_cast<std::size_t>(next - start) : std::strlen(start);
        at = start;
        if (length == 0)
            return DirectoryFault::EmptyComponent;
        if (std::strspn(start, " .") >= length)
            return DirectoryFault::BlankComponent;
        if (next == nullptr)
            return DirectoryFault::None;
        separator = next;
    }
}

}  // namespace

DirectoryVerdict CheckInstallDirectory(char* text)
{
    CutTrailingSpaces(text);
    const char* const q = text + std::strspn(text, " ");
    const auto offset = [text](const char* at) { return static_cast<std::size_t>(at - text); };

    if (const DirectoryFault fault = DriveAndRootFault(q); fault != DirectoryFault::None) {
        const std::size_t where = fault == DirectoryFault::NoRoot ? 1 : fault == DirectoryFault::EmptyComponent ? 3 : 0;
        return {fault, offset(q) + where};
    }
    if (const char* forbidden = FindAnyOfDbcs(q + 3, kForbiddenCharacters))
        return {DirectoryFault::ForbiddenCharacter, offset(forbidden)};
    const char* at = nullptr;
    const DirectoryFault fault = ComponentFault(q + 2, at);
    return {fault, fault == DirectoryFault::None ? 0 : offset(at)};
}

bool IsAcceptableInstallDirectory(char* text)
{
    return CheckInstallDirectory(text).fault == DirectoryFault::None;
}
