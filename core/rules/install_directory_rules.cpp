/*
 * Judges an install directory and tells which rule it breaks and at which byte.
 * CheckInstallDirectory works on a writable string in stages: drive and root, then forbidden
 * characters, then components. The first stage to fail gives the verdict, and the later ones rely
 * on the root being there. FindDirectoryProblem leaves its argument untouched: it tests length and
 * NUL bytes, runs those stages on a local copy and adds a message. Offsets count from the start of
 * the given text, leading spaces included.
 */
#include "core/rules/install_directory_rules.h"

#include "core/base/text.h"
#include "core/rules/dbcs_text.h"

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
    text[TrimTrailingSpaces(text).size()] = '\0';
}

// The drive, its colon and the root's backslash, then a first component that does not start
// with another backslash.
DirectoryFault DriveAndRootFault(const char* q)
{
    // The order keeps the reads in bounds: each byte is read only once those before it are known
    // not to be the terminator, so "C" stops at q[1].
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
DirectoryFault ComponentFault(const char* separator, const char*& at, const LeadByteRanges& leadBytes)
{
    for (;;) {
        const char* const start = separator + 1;
        // The second byte of a double-byte character can equal the backslash, 0x5C, so a plain
        // byte search could split a name in two.
        const char* const next = FindCharDbcs(start, '\\', leadBytes);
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

DirectoryVerdict CheckInstallDirectory(char* text, const LeadByteRanges& leadBytes)
{
    CutTrailingSpaces(text);
    const char* const q = text + std::strspn(text, " ");
    const auto offset = [text](const char* at) { return static_cast<std::size_t>(at - text); };

    if (const DirectoryFault fault = DriveAndRootFault(q); fault != DirectoryFault::None) {
        const std::size_t where = fault == DirectoryFault::NoRoot ? 1 : fault == DirectoryFault::EmptyComponent ? 3 : 0;
        return {fault, offset(q) + where};
    }
    // Starting after the root spares the drive's colon. A forbidden character is reported even
    // when a component fault precedes it: "C:\a\\b?" gives offset 7, not 5.
    if (const char* forbidden = FindAnyOfDbcs(q + 3, kForbiddenCharacters, leadBytes))
        return {DirectoryFault::ForbiddenCharacter, offset(forbidden)};
    const char* at = nullptr;
    const DirectoryFault fault = ComponentFault(q + 2, at, leadBytes);
    return {fault, fault == DirectoryFault::None ? 0 : offset(at)};
}

bool IsAcceptableInstallDirectory(char* text, const LeadByteRanges& leadBytes)
{
    return CheckInstallDirectory(text, leadBytes).fault == DirectoryFault::None;
}

std::optional<DirectoryProblem> FindDirectoryProblem(std::string_view directory, const LeadByteRanges& leadBytes)
{
    constexpr std::size_t kLongest = CCHMAXPATH - 1;
    const std::string_view trimmed = TrimTrailingSpaces(directory);
    if (trimmed.size() > kLongest)
        return DirectoryProblem{DirectoryFault::TooLong, kLongest, "the directory is longer than " + std::to_string(kLongest) + " bytes"};
    // The check below ends at the first NUL and would judge only the part before it.
    if (const std::size_t nul = trimmed.find('\0'); nul != std::string_view::npos)
        return DirectoryProblem{DirectoryFault::HoldsNul, nul, "the directory holds a NUL byte"};
    char text[CCHMAXPATH];
    trimmed.copy(text, trimmed.size());
    text[trimmed.size()] = '\0';
    const DirectoryVerdict verdict = CheckInstallDirectory(text, leadBytes);
    // The fault can lie one past the last byte: "C:\a\" has 5 bytes and its empty component starts
    // at offset 5.
    const char at = verdict.offset < trimmed.size() ? trimmed[verdict.offset] : ' ';
    switch (verdict.fault) {
    case DirectoryFault::None: return std::nullopt;
    case DirectoryFault::NoDriveLetter: return DirectoryProblem{verdict.fault, verdict.offset, "the directory must start with a drive letter, C to Z"};
    case DirectoryFault::FloppyDrive: return DirectoryProblem{verdict.fault, verdict.offset, "drives A and B cannot be install drives"};
    case DirectoryFault::NoRoot: return DirectoryProblem{verdict.fault, verdict.offset, "the drive letter must be followed by \":\\\""};
    case DirectoryFault::ForbiddenCharacter:
        return DirectoryProblem{verdict.fault, verdict.offset, std::string("the character '") + at + "' cannot be part of a directory name"};
    case DirectoryFault::EmptyComponent:
        return DirectoryProblem{verdict.fault, verdict.offset, "a directory name is empty: two backslashes in a row, or one at the end"};
    case DirectoryFault::BlankComponent: return DirectoryProblem{verdict.fault, verdict.offset, "a directory name is only spaces and dots"};
    case DirectoryFault::TooLong:
    case DirectoryFault::HoldsNul: break;
    }
    return std::nullopt;
}
