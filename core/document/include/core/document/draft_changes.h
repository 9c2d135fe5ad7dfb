// What a change of a file's meaning comes to in its lines: each fact that differs (the edition,
// a component, the directory, an option, a keyword's value) changes its own line, and no other
// line moves.
#pragma once

#include "core/base/code_page_text.h"
#include "core/document/line_edits.h"
#include "core/document/response_document.h"
#include "core/draft/draft.h"

#include <cstddef>
#include <vector>

struct DraftChanges {
    LineEdits edits;
    // The exception comments taken out with the line they stood before (a line removed, or a
    // value that became its range comment again), by their line: before the next assignment
    // they would silence that one instead.
    std::vector<std::size_t> exceptionsRemoved;
};

// The changes that make `document`, which reads as `read` (through a DraftReader, its placed
// lines and range comments included), say what `wanted` says:
// - a value changed replaces that line's value and keeps the line's own layout; a keyword's range
//   comment given a value becomes its assignment in the writer's layout; a value taken away
//   becomes the keyword's range comment again (or goes, for a keyword the edition lacks);
// - a component, the directory or an option changes its own line, one added goes where the writer
//   would write it among the lines there are;
// - a change of edition rewrites the title the writer wrote and the first COMP, and takes out or
//   puts in only the range comments of the keywords the two editions do not share.
// Lines that stand for nothing `read` knows (comments, blank lines, lines without a place) stay.
DraftChanges ChangesToDraft(const ResponseDocument& document, const Draft& read, const Draft& wanted, const CodePageText& codePage);
