// What the server answers about a checked document: completion, hover, code actions, formatting
// and its symbols, each as the protocol's JSON result.
#pragma once

#include "core/base/code_page_text.h"
#include "document.h"
#include "document_analysis.h"
#include "text_positions.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <variant>

struct FeatureContext {
    const Document& document;
    const DocumentFacts& facts;
    const CodePageText& codePage;
    PositionEncoding encoding;
    bool hoverMarkdown = true;       // the client shows Markdown in a hover, else plain text
    bool completionMarkdown = true;  // and in a completion item's documentation
};

// A MarkupContent of `markdown`, as Markdown or, for a client that shows only plain text, without
// its marks.
nlohmann::json MarkupOf(std::string markdown, bool asMarkdown);

// The protocol's Range of the document's bytes `start` to `end`.
nlohmann::json RangeJson(const FeatureContext& context, std::size_t start, std::size_t end);

// A CompletionList: keywords and header words on a line without '=', values after it, the
// assignment a keyword's range comment turns into.
nlohmann::json Completion(const FeatureContext& context, TextPosition position);

// A Hover on a keyword (its range, kind, editions, whether it is secret), an edition or a
// component (its long name); null elsewhere.
nlohmann::json Hover(const FeatureContext& context, TextPosition position);

// The CodeActions for the lines `first` to `last`: the suggestions of their problems, an exception
// comment for each problem, and filling in a keyword whose range comment is there.
nlohmann::json CodeActions(const FeatureContext& context, std::size_t first, std::size_t last);

// The TextEdits that make the document what the generator writes from it, or why it cannot be
// written so (a problem to mend, a line without a place in it), in UTF-8.
std::variant<nlohmann::json, std::string> Formatting(const FeatureContext& context);

// The DocumentSymbols of the choice (directory, edition, components, options) and of every
// filled-in keyword.
nlohmann::json DocumentSymbols(const FeatureContext& context);

// The semantic tokens of the whole document, and the legend they are written in.
nlohmann::json SemanticTokens(const FeatureContext& context);
nlohmann::json SemanticTokensLegend();
