/*
 * Keeps diagnostics in the order added across three places: the first in memory, later ones packed
 * into a batch that goes to a temporary file, and, once that file fails, memory again. replay()
 * reads the three in that same order and then empties the store.
 */
#include "core/check/diagnostic_spill.h"

#include "core/base/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <unistd.h>

namespace {

// What a file's records are written in, at a time.
constexpr std::size_t kBatchBytes = 1 << 16;

// Fixed-size head of a record; the four strings follow it unseparated, in the order of sizes. The
// raw bytes are written and read by the same process, so layout and byte order need no care.
struct Record {
    std::uint64_t line;
    std::uint64_t column;
    std::uint32_t severity;
    std::uint32_t rule;
    std::uint32_t sizes[4];  // of the keyword, the message, the source and the suggestion
};

void Append(std::string& bytes, const Diagnostic& d)
{
    const Record record{d.line, d.column, static_cast<std::uint32_t>(d.severity), static_cast<std::uint32_t>(d.rule),
                        {static_cast<std::uint32_t>(d.keyword.size()), static_cast<std::uint32_t>(d.message.size()),
                         static_cast<std::uint32_t>(d.source.size()), static_cast<std::uint32_t>(d.suggestion.size())}};
    bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
    bytes.append(d.keyword).append(d.message).append(d.source).append(d.suggestion);
}

// The next record of `bytes` from `at`, which moves past it; false at the end.
bool Parse(std::string_view bytes, std::size_t& at, Diagnostic& d)
{
    Record record{};
    if (bytes.size() - at < sizeof record)
        return false;
    std::memcpy(&record, bytes.data() + at, sizeof record);
    at += sizeof record;
    d.line = record.line;
    d.column = record.column;
    d.severity = static_cast<Severity>(record.severity);
    d.rule = static_cast<CheckRule>(record.rule);
    std::string* const parts[] = {&d.keyword, &d.message, &d.source, &d.suggestion};
    for (int i = 0; i < 4; ++i) {
        // An incomplete record also answers false, with `at` already past its head, so a caller
        // must go back to the end of the last whole record.
        if (bytes.size() - at < record.sizes[i])
            return false;
        parts[i]->assign(bytes.data() + at, record.sizes[i]);
        at += record.sizes[i];
    }
    return true;
}

}  // namespace

void DiagnosticSpill::add(Diagnostic diagnostic)
{
    ++count_;
    // After a failure new diagnostics go straight to memory, behind those writeBatch() moved
    // there, which keeps the order.
    if (held_.size() < kHeldInMemory || fileFailed_) {
        held_.push_back(std::move(diagnostic));
        return;
    }
    Append(batch_, diagnostic);
    if (batch_.size() >= kBatchBytes)
        writeBatch();
}

void DiagnosticSpill::writeBatch()
{
    if (batch_.empty())
        return;
    if (!file_ && !fileFailed_)
        file_.reset(std::tmpfile());
    // Without a file that takes them, memory is all there is: nothing is lost.
    if (!file_ || !WriteAllBytes(fileno(file_.get()), batch_)) {
        fileFailed_ = true;
        std::size_t at = 0;
        Diagnostic d;
        while (Parse(batch_, at, d))
            held_.push_back(d);
    }
    batch_.clear();
}

void DiagnosticSpill::replay(const std::function<void(const Diagnostic&)>& take)
{
    // Records still in the batch would otherwise be missing from the file.
    writeBatch();
    // Entries of held_ past this point came after the file's and must wait until it is read.
    const std::size_t first = std::min(held_.size(), kHeldInMemory);
    for (std::size_t i = 0; i < first; ++i)
        take(held_[i]);
    if (file_ && lseek(fileno(file_.get()), 0, SEEK_SET) == 0) {
        // The file is read in batches; a record may straddle two.
        std::string bytes;
        std::string piece(kBatchBytes, '\0');
        for (;;) {
            const ssize_t got = read(fileno(file_.get()), piece.data(), piece.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            bytes.append(piece.data(), static_cast<std::size_t>(got));
            std::size_t at = 0;
            std::size_t parsed = 0;
            Diagnostic d;
            while (Parse(bytes, at, d)) {
                take(d);
                parsed = at;
            }
            // Whole records go; the cut-off tail stays in front, and the next piece completes it.
            bytes.erase(0, parsed);
        }
    }
    for (std::size_t i = first; i < held_.size(); ++i)
        take(held_[i]);
    held_.clear();
    file_.reset();
    count_ = 0;
}
