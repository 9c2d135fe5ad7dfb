// What the server knows of a document once checked: the checker's problems, each with the bytes
// of the text it covers, and what completion needs (the edition, the components chosen, the
// keywords filled in). The text is converted to the code page line by line and checked as
// qv7resp-check checks a file of those bytes.
#pragma once

#include "core/base/code_page_text.h"
#include "core/base/types.h"
#include "core/catalog/header_words.h"
#include "core/check/diagnostic_spill.h"
#include "document.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Finding {
    Diagnostic diagnostic;  // as the checker answered it: its line and column count bytes of the code page
    std::size_t start = 0;  // the bytes of the document's text it covers
    std::size_t end = 0;
};

struct AnalysisSettings {
    std::size_t problemLimit = 1000;  // 0: no limit
    bool readableByOthers = false;    // the file on disk may be read by group or others
    // The problems of the file's own bytes on disk that a buffer cannot show, as an editor holds
    // its lines and may strip a byte-order mark: the line ends and the mark. Null: there is no
    // file, and the buffer's line ends, which are the editor's, are not judged.
    const std::vector<Diagnostic>* fileByteProblems = nullptr;
};

// Whether `rule` is judged from the file's own bytes rather than from a buffer's text.
bool IsRuleOfTheFileBytes(CheckRule rule);

// The problems of those rules in `bytes`, a file's.
std::vector<Diagnostic> FileByteProblems(std::string_view bytes, ULONG codePage);

struct DocumentFacts {
    std::vector<Finding> findings;                 // in line and column order
    std::optional<ULONG> edition;                  // row of ProductCatalog the first COMP names
    std::size_t firstCompLine = 0;                 // from 0; meaningful when a COMP was read
    bool compSeen = false;
    ULONG components = 0;                          // componentBit of each component chosen
    std::array<bool, std::size(kHeaderWords)> headerGiven{};
    std::vector<bool> filled;                      // by row of KeywordCatalog
};

DocumentFacts AnalyzeDocument(const Document& document, const CodePageText& codePage, const AnalysisSettings& settings);

// The byte offset in the UTF-8 `line` of byte `offset` (from 0) of the same line in the code page,
// `inCodePage`.
std::size_t Utf8OffsetOfColumn(std::string_view line, std::string_view inCodePage, std::size_t offset, const CodePageText& codePage);
