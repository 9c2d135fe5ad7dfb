// Feeds arbitrary bytes to the response-file checker, in arbitrary pieces and code pages. The
// sanitizers report any read outside a buffer; the checks below report diagnostics that point
// outside the file or come out of order.
//
// Input: one byte choosing the code page and, in its high bits, whether lines are kept, exception
// comments honoured and the file readable by others; one byte giving the size of the pieces; then
// the file. response_checker.dict gives the fuzzer the words of the format and of its exceptions.
#include "core/catalog/keyword_catalog.h"
#include "core/check/response_checker.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    constexpr ULONG kCodePages[] = {437, 932, 936, 949, 950};
    const ULONG codePage = kCodePages[(data[0] & 0x1F) % 5];
    const std::size_t piece = 1 + data[1];
    const auto* file = reinterpret_cast<const char*>(data + 2);
    const std::size_t length = size - 2;

    ResponseChecker checker(codePage);
    checker.setKeepSourceLines((data[0] & 0x20) != 0);
    checker.setHonourExceptions((data[0] & 0x40) == 0);
    checker.setReadableByOthers((data[0] & 0x80) != 0);
    for (std::size_t at = 0; at < length; at += piece)
        checker.feed(file + at, std::min(piece, length - at));
    const std::vector<Diagnostic> found = checker.finish();

    const std::size_t lines = 1 + static_cast<std::size_t>(std::count(file, file + length, '\n'));
    for (std::size_t i = 0; i < found.size(); ++i) {
        const Diagnostic& d = found[i];
        if (d.line < 1 || d.line > lines || d.column < 1 || d.column > kLongestLine + 1 || d.message.empty())
            std::abort();
        // A line is kept whole, but for a secret in it, which shows as kHiddenValue however short.
        if (d.source.size() > kLongestLine + std::strlen(kHiddenValue) || (!d.source.empty() && (data[0] & 0x20) == 0))
            std::abort();
        if (i > 0 && (found[i - 1].line > d.line || (found[i - 1].line == d.line && found[i - 1].column > d.column)))
            std::abort();
    }
    return 0;
}
