// Formatting: the document as the generator writes it from the same file, through the same draft
// and writer, or why it cannot be written so. Nothing of the user's is dropped without a word.
#include "language_features.h"

#include "core/base/text.h"
#include "core/draft/draft.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

using nlohmann::json;

namespace {

// Formatting passes this limit to its own reader; the client's maxProblems setting does not reach
// it.
constexpr std::size_t kProblemLimit = 1000;

// The buffer belongs to this struct, which must outlive every use of the bytes. The order of the
// members matters: open_memstream is given the addresses of bytes and size, so both must be
// initialised before it runs.
struct MemoryStream {
    char* bytes = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&bytes, &size);
    ~MemoryStream()
    {
        // The stream is closed before the buffer is freed, as closing may still write to it. If
        // opening failed, bytes is still null and free does nothing.
        if (stream != nullptr)
            std::fclose(stream);
        std::free(bytes);
    }
};

}  // namespace

std::variant<json, std::string> Formatting(const FeatureContext& context)
{
    const CodePageText& codePage = context.codePage;
    bool exact = true;
    // Conversion clears `exact` when a character has no form in the code page. Going on would
    // write a changed text back over the user's.
    const std::string bytes = codePage.fromUtf8(context.document.text(), &exact);
    if (!exact)
        return "a character has no form in code page " + std::to_string(codePage.codePage()) + ": mend it first";
    DraftReader reader(codePage.codePage(), kProblemLimit);
    reader.feed(bytes.data(), bytes.size());
    const ReadBack read = reader.finish();
    // Only errors stop the formatting, and the first one is the answer; lesser problems pass.
    for (const ::Diagnostic& d : read.problems) {
        if (d.severity == Severity::Error)
            return "line " + std::to_string(d.line) + ": " + d.message + " [" + TextOf(d.rule).name + "]: mend it first";
    }
    if (!read.complete || !read.usable)
        return std::string("the file cannot be read as a response file: mend its problems first");
    // Only the first line without a place is named, so a user with several meets them one request
    // at a time.
    if (!read.unplaced.empty()) {
        const UnplacedLine& line = read.unplaced.front();
        return "line " + std::to_string(line.line) + " ('" + codePage.toUtf8(line.text) + "') has no place in the file written (" + line.why +
               "); remove the line first";
    }
    if (const std::vector<std::string> left = UnwrittenExceptions(read.draft); !left.empty())
        return "'" + codePage.toUtf8(left.front()) + "' would be left out: the line it stands before is not written; remove it first";

    MemoryStream memory;
    if (memory.stream == nullptr || !WriteDraft(read.draft, memory.stream))
        return std::string("the formatted file could not be made");
    // A memory stream brings bytes and size up to date only on a flush or a close, so this must
    // come before they are read.
    std::fflush(memory.stream);
    std::string formatted = codePage.toUtf8(std::string_view(memory.bytes, memory.size));
    // In the buffer's own line ends: an editor that holds LF lines adds the CR when it saves.
    const std::string& text = context.document.text();
    // The first line end decides for the whole text. In "A=1\nB=2" the feed is at 3 and the byte
    // before it is '1', so the buffer counts as LF. Without a feed the writer's line ends stay.
    const std::size_t feed = text.find('\n');
    if (feed != std::string::npos && (feed == 0 || text[feed - 1] != '\r')) {
        std::string lf;
        lf.reserve(formatted.size());
        for (std::size_t at = 0; at < formatted.size(); ++at) {
            // A CR is dropped only when a LF follows it; a CR standing alone is content and is
            // kept.
            if (!(formatted[at] == '\r' && at + 1 < formatted.size() && formatted[at + 1] == '\n'))
                lf.push_back(formatted[at]);
        }
        formatted = std::move(lf);
    }
    // An empty list of edits tells the client that nothing changes.
    if (formatted == context.document.text())
        return json::array();
    return json::array({{{"range", RangeJson(context, 0, context.document.text().size())}, {"newText", formatted}}});
}
