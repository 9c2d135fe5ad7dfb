// The core as the web page calls it: the catalogues, the checker, the one reader and the
// document's edits. Each call takes text and bytes from the module's memory and answers in it:
// JSON text, or a file's bytes as they are, which the page copies out before its next call.
// Plain C functions, which a page calls without any code made at run time (eval), so that its
// Content-Security-Policy allows nothing of the kind.
#include "core/base/code_page_text.h"
#include "core/catalog/catalog_names.h"
#include "core/catalog/keyword_catalog.h"
#include "core/catalog/product_catalog.h"
#include "core/check/character_column.h"
#include "core/check/response_checker.h"
#include "core/document/draft_changes.h"
#include "core/document/file_fixes.h"
#include "core/document/response_document.h"
#include "core/draft/draft.h"
#include "core/read/check_rules.h"
#include "core/read/secret_text.h"
#include "core/rules/install_directory_rules.h"
#include "core/rules/text_rules.h"
#include "tool_support/catalog_json.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

using nlohmann::json;

namespace {

// Far more problems than a page can show; the checker stops there, as the tools do.
constexpr std::size_t kProblemLimit = 1000;

json ProblemsJson(const std::vector<Diagnostic>& problems, const ResponseDocument& document, const CodePageText& codePage)
{
    json list = json::array();
    for (const Diagnostic& d : problems) {
        const bool inLine = d.line >= 1 && d.line <= document.size();
        const bool fixable = inLine && WordFixOf(d, document.line(d.line).text).has_value();
        list.push_back({{"line", d.line},
                        {"column", CharacterColumn(d, codePage)},  // as editors count, and the page shows
                        {"byteColumn", d.column},                    // as the checker's JSON counts
                        {"rule", TextOf(d.rule).name},
                        {"severity", d.severity == Severity::Error ? "error" : d.severity == Severity::Warning ? "warning" : "note"},
                        {"message", d.message},
                        {"suggestion", codePage.toUtf8(d.suggestion)},
                        {"fixable", fixable}});
    }
    return list;
}

std::vector<Diagnostic> CheckBytes(const std::string& bytes, const CodePageText& codePage)
{
    ResponseChecker checker(codePage.codePage());
    checker.setProblemLimit(kProblemLimit, "too many problems; the rest of the file is not checked");
    checker.setKeepSourceLines(true);  // for the columns in characters
    checker.feed(bytes.data(), bytes.size());
    return checker.finish();
}

// What the file's bytes come to: each line as the page shows it, the problems, and what the
// reader makes of it (the draft, with its passwords for their fields, and the lines it has no
// place for).
std::string Open(const std::string& bytes, int codePageNumber)
{
    const CodePageText codePage(static_cast<ULONG>(codePageNumber));
    const ResponseDocument document = ResponseDocument::FromBytes(bytes);
    DraftReader reader(codePage.codePage(), kProblemLimit, DraftReader::Comments::ExceptionsOnly);
    reader.feed(bytes.data(), bytes.size());
    ReadBack read = reader.finish();
    // The lines as a page may show them: a password's value hidden, as every program shows lines.
    json shown = json::array();
    for (const DocumentLine& line : document.lines())
        shown.push_back(codePage.toUtf8(WithSecretHidden(line.text)));
    json unplaced = json::array();
    for (const UnplacedLine& line : read.unplaced)
        unplaced.push_back({{"line", line.line}, {"text", codePage.toUtf8(WithSecretHidden(line.text))}, {"why", line.why}});
    return json{{"usable", read.usable},
                {"draft", DraftJson(read.draft, codePage, /*showSecrets=*/true)},
                {"problems", ProblemsJson(CheckBytes(bytes, codePage), document, codePage)},
                {"shown", std::move(shown)},
                {"unplaced", std::move(unplaced)}}
        .dump();
}

// The catalogues: each edition with its components and keywords, in the catalogue's order.
std::string Catalogue(int codePageNumber)
{
    const CodePageText codePage(static_cast<ULONG>(codePageNumber));
    json editions = EditionsJson(codePage);
    for (ULONG row = 0; row < editions.size(); ++row) {
        editions[row]["components"] = ComponentsJson(row, codePage);
        editions[row]["keywords"] = KeywordsJson(row, codePage);
    }
    const Draft defaults = DefaultDraft();
    return json{{"editions", std::move(editions)}, {"defaultDirectory", codePage.toUtf8(defaults.directory.value_or(""))}}.dump();
}

// The draft the page's choice states, from JSON of DraftJson's form; nothing, with `why`, when a
// name is none of the catalogue's or text cannot be written in the code page.
// With `valuesAsTheyCan`, a value that cannot be the draft's (no keyword's, or not in the code
// page) is left out instead: the draft in which another value is checked.
std::optional<Draft> DraftOf(const json& wanted, const CodePageText& codePage, std::string& why, bool valuesAsTheyCan = false)
{
    Draft draft = DefaultDraft();
    // `what` names the text in the message; a value is never quoted, as it may be a password.
    const auto inCodePage = [&](const std::string& utf8, const std::string& what) -> std::optional<std::string> {
        bool exact = true;
        std::string text = codePage.fromUtf8(utf8, &exact);
        if (!exact) {
            why = what + " cannot be written in code page " + std::to_string(codePage.codePage());
            return std::nullopt;
        }
        return text;
    };
    const std::optional<std::string> edition = inCodePage(wanted.value("edition", ""), "the edition");
    draft.edition = edition ? FindEdition(*edition) : std::nullopt;
    if (!draft.edition) {
        if (why.empty())
            why = "no edition";
        return std::nullopt;
    }
    const json components = wanted.value("components", json::array());
    for (const json& name : components) {
        const std::optional<std::string> text = inCodePage(name.get<std::string>(), "the component \"" + name.get<std::string>() + "\"");
        const std::optional<ULONG> component = text ? FindComponent(*text, *draft.edition) : std::nullopt;
        if (!component) {
            if (why.empty())
                why = "\"" + name.get<std::string>() + "\" is not a component of " + EditionShortName(*draft.edition);
            return std::nullopt;
        }
        draft.components |= *component;
    }
    if (wanted.contains("directory") && wanted["directory"].is_null())
        draft.directory.reset();
    else if (wanted.contains("directory")) {
        draft.directory = inCodePage(wanted["directory"].get<std::string>(), "the install directory");
        if (!draft.directory)
            return std::nullopt;
    }
    const json options = wanted.value("options", json::object());
    for (const auto& [word, yes, value, stated] :
         {std::tuple{"CFGUPDATE", "AUTO", &draft.cfgUpdate, &draft.cfgUpdateStated}, std::tuple{"SAVEBACKUP", "YES", &draft.saveBackup, &draft.saveBackupStated}}) {
        if (options.contains(word) && options[word].is_string()) {
            *value = options[word].get<std::string>() == yes;
            *stated = true;
        } else if (options.contains(word)) {
            *stated = false;
        }
    }
    const json values = wanted.value("values", json::object());  // kept: items() views it
    for (const auto& [keyword, value] : values.items()) {
        const std::optional<std::size_t> row = FindKeyword(keyword);
        if (!row && valuesAsTheyCan)
            continue;
        if (!row) {
            why = "unknown keyword \"" + keyword + "\"";
            return std::nullopt;
        }
        const std::optional<std::string> text = inCodePage(value.get<std::string>(), "the value of " + keyword);
        if (!text && valuesAsTheyCan)
            continue;
        if (!text)
            return std::nullopt;
        if (!text->empty())
            draft.values[*row] = *text;
    }
    return draft;
}

// Why `value` (UTF-8) cannot be `keyword`'s in the draft the choice states, in the words the
// tools use; empty when it can.
std::string ValueProblem(const std::string& wantedJson, const std::string& keyword, const std::string& value, int codePageNumber)
{
    const CodePageText codePage(static_cast<ULONG>(codePageNumber));
    std::string why;
    const std::optional<Draft> draft = DraftOf(json::parse(wantedJson), codePage, why, /*valuesAsTheyCan=*/true);
    const std::optional<std::size_t> row = FindKeyword(keyword);
    if (!draft || !row)
        return why.empty() ? "unknown keyword \"" + keyword + "\"" : why;
    bool exact = true;
    const std::string text = codePage.fromUtf8(value, &exact);
    if (!exact)
        return "the value of " + keyword + " cannot be written in code page " + std::to_string(codePage.codePage());
    if (text.empty())
        return {};
    // The refusal quotes the value in the code page's bytes: in UTF-8 for the page.
    return codePage.toUtf8(ValueRefusal(*draft, *row, text, codePage).value_or(""));
}

// Why the install directory (UTF-8) cannot be the file's, by the dialog's rules; empty when it can.
std::string InstallDirectoryProblem(const std::string& directory, int codePageNumber)
{
    const CodePageText codePage(static_cast<ULONG>(codePageNumber));
    bool exact = true;
    const std::string text = codePage.fromUtf8(directory, &exact);
    if (!exact)
        return "the directory cannot be written in code page " + std::to_string(codePage.codePage());
    if (const std::optional<TextFault> fault = FindTextFault(text, codePage))
        return codePage.toUtf8(fault->description);
    if (const std::optional<DirectoryProblem> problem = FindDirectoryProblem(text, codePage.leadBytes()))
        return codePage.toUtf8(problem->description);
    return {};
}

// The answer of the last call, which the page copies out of the module's memory before its next.
std::string& Answered()
{
    static std::string bytes;
    return bytes;
}

const char* Answer(std::string bytes)
{
    Answered() = std::move(bytes);
    return Answered().data();
}

// A file's answer: its bytes, or (starting with a NUL, which no response file does) the reason
// it cannot be written.
std::string Refused(const std::string& why)
{
    return std::string(1, '\0') + why;
}

// The file the choice states: `original` (when `fromOriginal`) with only the lines changed that
// the choice changes, or a new file as the writer lays it out; Refused() when the choice cannot
// be written.
std::string Make(const std::string& wantedJson, const std::string& original, bool fromOriginal, int codePageNumber)
{
    const CodePageText codePage(static_cast<ULONG>(codePageNumber));
    std::string why;
    const std::optional<Draft> wanted = DraftOf(json::parse(wantedJson), codePage, why);
    if (!wanted)
        return Refused(why);
    if (fromOriginal) {
        const ResponseDocument document = ResponseDocument::FromBytes(original);
        DraftReader reader(codePage.codePage(), kProblemLimit, DraftReader::Comments::ExceptionsOnly);
        reader.feed(original.data(), original.size());
        ReadBack read = reader.finish();
        if (!read.usable)
            return Refused("the file opened cannot be changed until its errors are mended");
        read.draft.comments = {};
        Draft target = *wanted;
        target.comments = {};
        const DraftChanges changes = ChangesToDraft(document, read.draft, target, codePage);
        return changes.edits.empty() ? original : changes.edits.appliedTo(document).bytes();
    }
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    const bool written = stream != nullptr && WriteDraft(*wanted, stream);
    if (stream != nullptr)
        std::fclose(stream);
    std::string bytes(buffer != nullptr ? buffer : "", size);
    std::free(buffer);
    if (!written)
        return Refused("the file could not be written");
    return bytes;
}

// `bytes` with the fix of its problem number `index` (in the order Open answers them) made, or
// with every fix that has one answer when `index` is negative.
std::string Fix(const std::string& bytes, int index, int codePageNumber)
{
    const CodePageText codePage(static_cast<ULONG>(codePageNumber));
    const ResponseDocument document = ResponseDocument::FromBytes(bytes);
    std::vector<Diagnostic> problems = CheckBytes(bytes, codePage);
    if (index >= 0) {
        if (static_cast<std::size_t>(index) >= problems.size())
            return bytes;
        problems = {problems[static_cast<std::size_t>(index)]};
    }
    const LineEdits fixes = FixesFor(document, problems);
    return fixes.empty() ? bytes : fixes.appliedTo(document).bytes();
}

}  // namespace

// Text and bytes come in as (pointer, size) pairs of the module's memory; each answer is at the
// pointer returned, qv7resp_answer_size() bytes long.
extern "C" {

EMSCRIPTEN_KEEPALIVE std::size_t qv7resp_answer_size()
{
    return Answered().size();
}

EMSCRIPTEN_KEEPALIVE const char* qv7resp_catalogue(int codePage)
{
    return Answer(Catalogue(codePage));
}

EMSCRIPTEN_KEEPALIVE const char* qv7resp_open(const char* bytes, std::size_t size, int codePage)
{
    return Answer(Open(std::string(bytes, size), codePage));
}

EMSCRIPTEN_KEEPALIVE const char* qv7resp_value_problem(const char* wanted, std::size_t wantedSize, const char* keyword, std::size_t keywordSize,
                                                       const char* value, std::size_t valueSize, int codePage)
{
    return Answer(ValueProblem(std::string(wanted, wantedSize), std::string(keyword, keywordSize), std::string(value, valueSize), codePage));
}

EMSCRIPTEN_KEEPALIVE const char* qv7resp_directory_problem(const char* directory, std::size_t size, int codePage)
{
    return Answer(InstallDirectoryProblem(std::string(directory, size), codePage));
}

EMSCRIPTEN_KEEPALIVE const char* qv7resp_make(const char* wanted, std::size_t wantedSize, const char* original, std::size_t originalSize, int fromOriginal,
                                              int codePage)
{
    return Answer(Make(std::string(wanted, wantedSize), std::string(original, originalSize), fromOriginal != 0, codePage));
}

// Text (UTF-8) in the code page, for a file pasted as text; Refused() when the code page cannot
// hold every character.
EMSCRIPTEN_KEEPALIVE const char* qv7resp_encode(const char* text, std::size_t size, int codePage)
{
    bool exact = true;
    std::string bytes = CodePageText(static_cast<ULONG>(codePage)).fromUtf8(std::string_view(text, size), &exact);
    return Answer(exact ? std::move(bytes) : Refused("the text has characters that code page " + std::to_string(codePage) + " cannot hold"));
}

EMSCRIPTEN_KEEPALIVE const char* qv7resp_fix(const char* bytes, std::size_t size, int index, int codePage)
{
    return Answer(Fix(std::string(bytes, size), index, codePage));
}

}  // extern "C"
