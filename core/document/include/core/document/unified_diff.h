// Changes to a file's lines shown as a unified diff, which patch(1) applies and every code review
// reads.
#pragma once

#include "core/document/line_edits.h"
#include "core/document/response_document.h"

#include <string>
#include <string_view>

// The diff from `document` to the document `edits` make of it, with three lines of context,
// headed "--- NAME" and "+++ NAME"; the lines' own bytes, line ends included. Empty when the edits
// change nothing.
std::string UnifiedDiff(const ResponseDocument& document, const LineEdits& edits, std::string_view name);
