// Changes to a document's lines, gathered against the document as it is and made all at once, so
// that the line numbers they name never shift while they are gathered. Every line they do not name
// keeps its bytes, its line end and its place.
#pragma once

#include "core/document/response_document.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

class LineEdits {
public:
    // Line `line` (from 1) gets the bytes `text`, and keeps its line end.
    void replace(std::size_t line, std::string text);
    // Line `line` gets the line end `end`, and keeps its bytes (and any replacement).
    void setEnd(std::size_t line, LineEnd end);
    void remove(std::size_t line);
    // Puts a line `text` before line `line` (one past the last: at the end of the file), after
    // the lines put there already.
    void insertBefore(std::size_t line, std::string text);

    bool empty() const { return changes_.empty() && inserted_.empty(); }
    // Whether line `line` is replaced or removed (a line end changed alone is not counted).
    bool replacesOrRemoves(std::size_t line) const;
    bool removes(std::size_t line) const;

    // One step of the way from the document to the document changed: a line of the old document
    // kept as it was, an old line taken out, or a line of the new document put in. A line changed
    // is taken out and put in.
    struct Step {
        enum class Kind { Keep, Remove, Add };
        Kind kind;
        std::size_t oldLine = 0;  // Keep, Remove: from 1
        DocumentLine line;        // the line as it is in the document it belongs to
    };
    // The steps, in the order of both documents. A line put in takes the document's usual line
    // end; a last line without a line end keeps having none, so that a line put after it gives it
    // the usual line end and has none itself.
    std::vector<Step> steps(const ResponseDocument& document) const;

    // The document with the changes made.
    ResponseDocument appliedTo(const ResponseDocument& document) const;

private:
    struct Change {
        bool removed = false;
        std::optional<std::string> text;
        std::optional<LineEnd> end;
    };
    std::map<std::size_t, Change> changes_;
    std::map<std::size_t, std::vector<std::string>> inserted_;
};

// The edits that make `from` into `to`: line by line where the two have as many lines (as the
// mends of a linter leave them), else every line of `from` replaced by those of `to`.
LineEdits EditsBetween(const ResponseDocument& from, const ResponseDocument& to);
