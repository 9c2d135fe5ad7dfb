// The document's history on its own, no window: long runs of random changes of every kind, each
// recorded as the document makes it, then undone one by one back to the file as opened and made
// again to the end. Every state on the way back and forth must be the very one the run went
// through: the bytes it would save and the lines without a field, with their reasons.
#include "editor_driver.h"

#include "core/catalog/product_catalog.h"

#include "temporary_directory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

struct DocumentState {
    std::string bytes;
    std::vector<std::string> lines;
    bool operator==(const DocumentState&) const = default;
};

DocumentState StateOf(const EditDocument& document)
{
    DocumentState state{document.bytes(), {}};
    for (const LineWithoutField& line : document.linesWithoutField())
        state.lines.push_back(std::to_string(line.line) + ": " + line.text + " (" + line.why + ")" + line.suggestion.value_or(""));
    return state;
}

// A file with something of everything the history has to carry: comments, lines that are no
// assignment, misspelt keywords and components, another edition's keyword, an exception comment.
std::string MixedFile()
{
    std::string file = ReadFile(kExamples + "harbor-mistakes.rsp");
    for (int i = 0; i < 12; ++i)
        file += "* comment " + std::to_string(i) + "\r\nJUNK " + std::to_string(i) + "\r\n";
    file += "* qv7resp-check: ignore unknown-keyword -- kept on purpose\r\nDIAGLEVL = 2\r\nCOMP = Manual\r\nBROWSER_NAME = x\r\n";
    return file;
}

// One random change the user could make.
void RandomChange(EditDocument& document, std::mt19937& random)
{
    const auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    const std::vector<std::size_t> rows = document.keywordRows();
    switch (pick(8)) {
    case 0:
        if (!rows.empty())
            document.setValue(rows[pick(rows.size())], pick(3) == 0 ? std::string() : std::to_string(pick(5)));
        break;
    case 1:
        document.setComponent(1u << pick(10), pick(2) == 0);
        break;
    case 2: {
        const char* directories[] = {"C:\\ROZAVA", "D:\\OXM\\QV7", "E:\\X"};
        if (pick(4) == 0)
            document.setDirectory(std::nullopt);
        else
            document.setDirectory(std::string(directories[pick(3)]));
        break;
    }
    case 3:
        document.setCfgUpdate(pick(2) == 0);
        break;
    case 4:
        document.setSaveBackup(pick(2) == 0);
        break;
    case 5: {
        ULONG editions = 0;
        while (ProductCatalog[editions].longNameId != 0)
            ++editions;
        document.setEdition(static_cast<ULONG>(pick(editions)));
        break;
    }
    case 6:
        if (document.countLinesWithoutField() > 0)
            document.acceptSuggestion(pick(document.countLinesWithoutField()));
        break;
    case 7:
        if (document.countLinesWithoutField() > 0) {
            std::vector<std::size_t> chosen;
            for (std::size_t i = 0; i < document.countLinesWithoutField(); ++i) {
                if (pick(3) == 0)
                    chosen.push_back(i);
            }
            if (!chosen.empty())
                document.removeLines(chosen);
        }
        break;
    }
}

TEST(DocumentHistory, RandomRunsAreUndoneAndMadeAgainThroughEveryState)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("mixed.rsp");
    std::ofstream(path, std::ios::binary) << MixedFile();
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::variant<EditDocument, std::string> opened = EditDocument::Open(path, 437);
        ASSERT_TRUE(std::holds_alternative<EditDocument>(opened));
        EditDocument& document = std::get<EditDocument>(opened);
        std::vector<DocumentEdit> history;
        document.setEditRecorder([&](DocumentEdit edit) { history.push_back(std::move(edit)); });
        std::vector<DocumentState> states = {StateOf(document)};
        std::mt19937 random(seed);
        for (int change = 0; change < 60; ++change) {
            const std::size_t before = history.size();
            RandomChange(document, random);
            if (history.size() == before) {
                EXPECT_EQ(StateOf(document), states.back()) << "a change that changed nothing went unrecorded, or the other way";
                continue;
            }
            states.push_back(StateOf(document));
            ASSERT_NE(states.back(), states[states.size() - 2]) << "an edit recorded for no change: " << history.back().description;
        }
        for (std::size_t back = history.size(); back > 0; --back) {
            document.undo(history[back - 1]);
            ASSERT_EQ(StateOf(document), states[back - 1]) << "undoing " << history[back - 1].description << " (change " << back << ")";
        }
        for (std::size_t forward = 0; forward < history.size(); ++forward) {
            document.redo(history[forward]);
            ASSERT_EQ(StateOf(document), states[forward + 1]) << "making again " << history[forward].description;
        }
    }
}

}  // namespace
