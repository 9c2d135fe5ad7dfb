// A response file open in the editor: its choice and values, where it lives, and whether it has
// changed since it was opened or saved. It knows nothing of windows. Each change the user makes is
// told, as the steps that undo it, to whoever keeps the history.
#pragma once

#include "qv7resp_edit/disk_file.h"
#include "qv7resp_edit/document_edit.h"

#include "core/base/code_page_text.h"
#include "core/base/output_file.h"
#include "core/check/response_checker.h"
#include "core/document/response_document.h"
#include "core/draft/draft.h"
#include "core/rules/install_directory_rules.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A line of the file as opened that has no field in the editor, and so no place in the file
// saved: a line that is no assignment, an unknown keyword, edition or component, another
// edition's keyword, a repeated assignment, an option word the writer does not write. (The
// file's comments are kept where they stand.)
struct LineWithoutField {
    std::size_t line;                       // in the file as opened, from 1
    std::string text;                       // the line, bytes of the code page (a secret hidden);
                                            // of a line too long to read, its start
    std::size_t length = 0;                 // the line's bytes in the file
    std::string why;                        // in UTF-8
    std::optional<std::string> suggestion;  // the edition, keyword or component it was likely
                                            // meant to name, while that is still free
    std::vector<std::size_t> exceptionLines;  // the exception comments that apply to it, which go
                                              // with it when it is removed
};

class EditDocument {
public:
    // The edition a new file starts with: the one the dialog shows first.
    static constexpr const char* kNewFileEdition = "Client Kit";

    // A new file, for the edition named `edition` (short or long name, in the code page).
    EditDocument(ULONG codePage, const std::string& edition);

    // The file at `path` read through the draft reader, problems and all, however many; or why it
    // cannot be read.
    static std::variant<EditDocument, std::string> Open(const std::string& path, ULONG codePage);

    // Hears every change, once, after it is made: the one notification the views follow.
    using ChangeListener = std::function<void(DocumentChange)>;
    void setChangeListener(ChangeListener listener) { listener_ = std::move(listener); }
    // Hears each change the user makes, once, after the views heard of it, as the edit that undoes
    // it. Undone and made again, it is not heard again.
    using EditRecorder = std::function<void(DocumentEdit)>;
    void setEditRecorder(EditRecorder recorder) { recorder_ = std::move(recorder); }
    // Takes back `edit`, which must be the last change left standing; or makes it again, from the
    // state it found.
    void undo(const DocumentEdit& edit);
    void redo(const DocumentEdit& edit);

    const Draft& draft() const { return draft_; }
    const CodePageText& codePage() const { return *codePage_; }
    const std::string& path() const { return path_; }
    bool modified() const { return modified_; }
    // As the history says: back at the state last saved, or not.
    void setModified(bool modified) { modified_ = modified; }

    // Puts the document, read from another file (a recovery copy), in the place of the file at
    // `path`: saved there, compared with that file as it is now, and changed since it was saved.
    void takePlaceOf(const std::string& path);

    // What became of the file on disk since it was opened or last saved here; None for a new file.
    DiskChange diskChange() const;
    // Whether the file, writable when it was opened or saved here, may no longer be written by
    // this user (its permissions changed): a save there is bound to fail.
    bool noLongerWritable() const;

    // The lines without a field, in the file's order, with what each suggests for the edition and
    // values as they are now. While any is left, the file is not saved: nothing is dropped without
    // the user's word.
    std::vector<LineWithoutField> linesWithoutField() const;
    std::size_t countLinesWithoutField() const { return strays_.size(); }
    // Line `index` of them alone, and a number that stays that line's while it is listed.
    LineWithoutField lineWithoutField(std::size_t index) const;
    std::size_t lineId(std::size_t index) const { return strays_.at(index).id; }
    // Resolves line `index` of linesWithoutField(): its value goes to the suggested field (only
    // while it has one); or drops the lines `indexes` of it.
    void acceptSuggestion(std::size_t index);
    void removeLines(const std::vector<std::size_t>& indexes);

    // The components chosen and the values given that edition row `edition` has no place for:
    // component names, and "KEYWORD = VALUE" in the code page. Nothing while no edition is
    // chosen: then nothing is dropped.
    std::vector<std::string> lostWithEdition(ULONG edition) const;
    // Makes the file one of edition row `edition`, dropping what lostWithEdition() names; from
    // no edition, the values it has no place for become lines without a field.
    void setEdition(ULONG edition);
    // Chooses or leaves out a component the edition offers (any other is no change).
    void setComponent(ULONG componentBit, bool chosen);
    // The FILE value, bytes of the code page; nothing: no FILE line.
    void setDirectory(std::optional<std::string> directory);
    // The first rule the install directory breaks, and where.
    std::optional<DirectoryProblem> directoryProblem() const;
    // Whether the file can hold the install directory as it stands (no longer than 259 bytes):
    // a file is not saved with another directory than the one shown.
    bool directoryFits() const;
    void setCfgUpdate(bool automatic);
    void setSaveBackup(bool backup);

    // The keyword rows of KeywordCatalog the edition has, in catalogue order; while no edition is
    // chosen, those the file gives a value.
    std::vector<std::size_t> keywordRows() const;

    // Gives keyword `row` the value `value` (bytes of the code page); an empty value makes its line
    // a comment again.
    void setValue(std::size_t row, const std::string& value);

    // The bytes the file would have now: a new file as the generator writes it; a file opened,
    // with only the lines changed that the changes made since concern, every other byte as it was.
    std::string bytes() const;

    // Every problem of those bytes, by the checker's rules (found once for each state of the
    // document), and whether one of them is an error.
    const std::vector<Diagnostic>& problems() const;
    bool hasErrors() const;

    // How a save treats a file already at the path it saves to.
    enum class Overwriting {
        TheKnownOnly,  // at the document's own path, only the file opened or last saved here as it
                       // was then: one another program put there is kept (ChangedMeanwhile)
        Anything,      // whatever is there, as the user agreed
    };
    // What a save does to a file that has other names (hard links).
    enum class OtherNames {
        Cut,   // a new file takes this name alone; the other names keep the old bytes
        Keep,  // the file itself is written over, so that every name shows the new bytes
    };
    // Writes the file to `path` through the safe writer (a file with a password its owner's
    // alone; a file the user may not write is not replaced); on success, a folder not synced
    // included, the document lives there, unchanged. Refused (EINVAL) while no edition is chosen,
    // a line has no field or the directory does not fit.
    OutputResult save(const std::string& path, Overwriting overwriting = Overwriting::TheKnownOnly, OtherNames otherNames = OtherNames::Cut);

private:
    using Stray = StrayLine;
    // The field a stray line was likely meant for.
    struct Suggestion {
        std::string name;
        std::optional<ULONG> edition;    // an edition, else
        std::optional<std::size_t> row;  // a keyword row, else
        ULONG componentBit = 0;          // a component
    };

    explicit EditDocument(ULONG codePage);
    void changed(DocumentChange what);
    // Ends a change the user made: its steps become one edit for the history, and the views hear
    // of it. Nothing happens for a change that changed nothing.
    void finishEdit(DocumentChange what, std::string description, bool typing = false);
    // The steps each change is made of, each kept for the history as it is made.
    DraftHeader header() const;
    void setHeader(const DraftHeader& header);
    void changeHeader(const DraftHeader& header);
    void putValue(std::size_t row, std::optional<std::string> value);
    void insertStray(std::size_t index, Stray line);
    void eraseStray(std::size_t index);
    // The comments before the assignment of AssignmentKey `key`; nothing: those at the file's end.
    std::vector<KeptComment>& commentsBefore(const std::optional<std::string>& key);
    void insertComments(std::optional<std::string> key, std::size_t at, std::vector<KeptComment> comments);
    void apply(const DocumentEdit::Step& step, bool forward);
    void changeEdition(ULONG edition);
    void listOtherEditionsValues();
    std::string textOf(const Stray& stray) const;
    // Why a stray line has no field, as the document stands now.
    std::string whyOf(const Stray& stray) const;
    // The componentBit of the edition's component named `name` exactly, if it has one.
    std::optional<ULONG> offeredComponent(std::string_view name) const;
    // Bytes of the code page as messages quote them.
    std::string quoted(std::string_view bytes) const;
    std::optional<Suggestion> suggestionFor(const Stray& stray) const;
    // The exception comments of the file as opened that apply to its line `line`.
    std::vector<std::size_t> exceptionsBefore(std::size_t line) const;
    void mendLine(std::size_t line, std::string text);
    // The file as opened without its lines that have no field (and their exceptions), with the
    // lines mended in their place; and what it reads as. Changes only with the lines mended.
    struct Base {
        ResponseDocument document;
        Draft read;
    };
    const Base& base() const;
    // The file opened, as it is now.
    ResponseDocument current() const;

    std::unique_ptr<CodePageText> codePage_;
    Draft draft_;
    std::string path_;
    bool modified_ = false;
    std::vector<Stray> strays_;
    std::size_t nextStrayId_ = 1;
    std::vector<DocumentEdit::Step> journal_;  // the steps of the change being made
    std::optional<DiskFile> disk_;             // the file as opened or last saved
    std::optional<ResponseDocument> opened_;   // the file as opened, byte for byte; none: a new file
    Draft openedRead_;                         // what it said when it was opened
    std::vector<std::size_t> unplacedLines_;   // its lines without a place
    std::map<std::size_t, std::string> mended_;  // its lines mended, by line
    mutable std::optional<Base> base_;
    mutable std::optional<std::vector<Diagnostic>> problems_;
    ChangeListener listener_;
    EditRecorder recorder_;
};
