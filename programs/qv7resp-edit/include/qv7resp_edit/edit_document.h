// A response file open in the editor: its choice and values, where it lives, and whether it has
// changed since it was opened or saved. It knows nothing of windows.
#pragma once

#include "core/base/code_page_text.h"
#include "core/base/output_file.h"
#include "core/check/response_checker.h"
#include "core/draft/draft.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class EditDocument {
public:
    // A new file, for the edition named `edition` (short or long name, in the code page).
    EditDocument(ULONG codePage, const std::string& edition);

    // The file at `path` read through the checker, problems and all; nothing when it cannot be
    // read, with the reason in `error`.
    static std::optional<EditDocument> Open(const std::string& path, ULONG codePage, std::string& error);

    const Draft& draft() const { return draft_; }
    const CodePageText& codePage() const { return *codePage_; }
    const std::string& path() const { return path_; }
    bool modified() const { return modified_; }

    // The lines of the file as opened that have no field here, and so no place in the file saved:
    // a line that is no assignment, an assignment of no known keyword or of another edition's, an
    // option or component the writer cannot write. Each is "LINE: TEXT", in the file's order.
    // While any is left, the file is not saved: nothing is dropped without the user's word.
    const std::vector<std::string>& linesWithoutField() const { return linesWithoutField_; }

    // The keyword rows of KeywordCatalog the edition has, in catalogue order.
    std::vector<std::size_t> keywordRows() const;

    // Gives keyword `row` the value `value` (bytes of the code page); an empty value makes its line
    // a comment again.
    void setValue(std::size_t row, const std::string& value);

    // The bytes the file would have now, as the generator writes them.
    std::string bytes() const;

    // Every problem of those bytes, by the checker's rules (found once for each state of the
    // document).
    const std::vector<Diagnostic>& problems() const;

    // Writes the file to `path` through the safe writer (a file with a password its owner's
    // alone); on success the document lives there, unchanged. Refused (EINVAL) while a line has
    // no field.
    std::optional<OutputFailure> save(const std::string& path);

private:
    explicit EditDocument(ULONG codePage);

    std::unique_ptr<CodePageText> codePage_;
    Draft draft_;
    std::string path_;
    bool modified_ = false;
    std::vector<std::string> linesWithoutField_;
    mutable std::optional<std::vector<Diagnostic>> problems_;
};
