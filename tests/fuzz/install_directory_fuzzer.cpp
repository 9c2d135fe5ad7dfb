// Runs the install-directory check on arbitrary bytes under arbitrary lead-byte tables. The
// sanitizers report any read outside the text; the checks below report a walk that lands
// anywhere but on a character of the text.
//
// Input: one byte giving the number of lead-byte ranges (0 to 5), two bytes for each range, one
// byte to search for, then the text; a 0 byte in the text separates it from a set to search with.
#include "core/rules/dbcs_text.h"
#include "core/rules/install_directory_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

namespace {

// A copy in storage of exactly its own size.
std::unique_ptr<char[]> ExactCopy(const char* bytes, std::size_t size)
{
    auto copy = std::make_unique<char[]>(size + 1);
    std::memcpy(copy.get(), bytes, size);
    copy[size] = '\0';
    return copy;
}

// True when `found` is null or the start of a character of `text` for which `matches` holds.
template <typename Match>
bool LandsOnACharacter(const char* text, const char* found, const LeadByteRanges& leadBytes, Match matches)
{
    if (found == nullptr)
        return true;
    const char* const end = text + std::strlen(text);
    for (const char* p = text; p < end; p += CharLengthDbcs(p, leadBytes)) {
        if (p == found)
            return matches(p);
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    LeadByteRanges leadBytes{};
    const std::size_t ranges = std::min<std::size_t>(data[0] % 6, (size - 2) / 2);
    std::copy(data + 1, data + 1 + 2 * ranges, leadBytes.begin());
    const char sought = static_cast<char>(data[1 + 2 * ranges]);
    const auto* rest = reinterpret_cast<const char*>(data + 2 + 2 * ranges);
    const std::size_t restSize = size - 2 - 2 * ranges;

    const char* split = static_cast<const char*>(std::memchr(rest, 0, restSize));
    const std::size_t textSize = split != nullptr ? static_cast<std::size_t>(split - rest) : restSize;
    const auto text = ExactCopy(rest, textSize);
    const auto set = split != nullptr ? ExactCopy(split + 1, restSize - textSize - 1) : ExactCopy("", 0);

    const char* found = FindCharDbcs(text.get(), sought, leadBytes);
    if (!LandsOnACharacter(text.get(), found, leadBytes, [&](const char* p) { return CharLengthDbcs(p, leadBytes) == 1 && *p == sought; }))
        std::abort();
    const char* any = FindAnyOfDbcs(text.get(), set.get(), leadBytes);
    if (!LandsOnACharacter(text.get(), any, leadBytes, [](const char*) { return true; }))
        std::abort();

    // The verdict points into the text, and the dialog's yes or no agrees with it.
    const std::size_t length = std::strlen(text.get());
    const auto again = ExactCopy(text.get(), length);
    const DirectoryVerdict verdict = CheckInstallDirectory(text.get(), leadBytes);
    if (verdict.offset > length || IsAcceptableInstallDirectory(again.get(), leadBytes) != (verdict.fault == DirectoryFault::None))
        std::abort();
    return 0;
}
