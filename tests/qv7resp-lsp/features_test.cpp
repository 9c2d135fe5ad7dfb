// What the language server offers at a position: completion, hover, code actions, symbols and
// formatting, on the real program over pipes.
#include "child_process.h"
#include "server_session.h"
#include "temporary_directory.h"

#include "odd_lines.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Checks the language server's replies from outside: requests go out as JSON, and the results are
// held against written tables or against what the generator program prints for the same input. The
// fixture tests share the text of kDocument, opened under kUri, so the line numbers in At and
// Range count its lines from 0; the plain tests start a ServerSession of their own with their own
// text. In either case initialize comes first, then open, then the requests. Edits are judged by
// the text they leave, through Applied, and semantic tokens are decoded from relative numbers to
// absolute places before they are compared.
const std::string kUri = "file:///nowhere/features.rsp";

// A Harbor file being written: a keyword begun (line 10), a value to choose (11), a component
// begun (12), a misspelt keyword (13), and a keyword still a range comment (9).
const std::string kDocument =
    "* OXM QV7 for Korvo - Harbor\r\n"          // 0
    "\r\n"                                      // 1
    "FILE              = C:\\ROZAVA\r\n"        // 2
    "COMP              = Harbor\r\n"            // 3
    "COMP              = Manuals\r\n"           // 4
    "OVERWRITE         = YES\r\n"               // 5
    "CFGUPDATE         = AUTO\r\n"              // 6
    "\r\n"                                      // 7
    "DIAGLEVEL          = 3\r\n"                // 8
    "*AGENT_STACK_SZ    = 8 - 1000\r\n"         // 9
    "AGENT_\r\n"                                // 10
    "DFT_MON_LOCK       = \r\n"                 // 11
    "COMP              = Ca\r\n"                // 12
    "MAXAGENT           = 3\r\n";               // 13

// Both numbers count from 0, and the document is fixed to kUri; a test that opens another document
// writes the same parameters out with its own uri.
json At(std::size_t line, std::size_t character)
{
    // The JSON library turns a braced list into an object when each element is a pair that starts
    // with a string, and into an array otherwise. A brace pair too many or too few therefore still
    // compiles, but sends a different message.
    return {{"textDocument", {{"uri", kUri}}}, {"position", {{"line", line}, {"character", character}}}};
}

// Stays within one line, with the end exclusive. Range(9, 0, 29) covers the whole of
// "*AGENT_STACK_SZ    = 8 - 1000": 19 characters before the '=', 2 for "= " and 8 for the range.
json Range(std::size_t line, std::size_t start, std::size_t end)
{
    return {{"start", {{"line", line}, {"character", start}}}, {"end", {{"line", line}, {"character", end}}}};
}

// Needs the object form of a reply, with its "items". The labels keep the order of the reply, and
// duplicates stay.
std::vector<std::string> Labels(const json& completion)
{
    std::vector<std::string> labels;
    for (const json& item : completion["items"])
        labels.push_back(item["label"]);
    return labels;
}

// The pointer leads into `completion` itself, so it holds only while that object lives and is not
// changed. It is null when no item has the label, so callers establish that the item is there
// before they dereference it.
const json* ItemLabelled(const json& completion, const std::string& label)
{
    // The loop variable has to be a reference: with a copy, the address returned would be that of
    // a local already gone.
    for (const json& item : completion["items"]) {
        if (item["label"] == label)
            return &item;
    }
    return nullptr;
}

bool Has(const std::vector<std::string>& words, const std::string& word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The keywords the generator lists for an edition: what completion may offer.
std::vector<std::string> GeneratorKeywords(const std::string& edition)
{
    const ChildResult listed = RunChild({QV7RESP_MAKE, "--list=keywords", edition}, {});
    std::vector<std::string> names;
    std::istringstream lines(listed.standardOutput);
    for (std::string line; std::getline(lines, line);)
        names.push_back(line.substr(0, line.find('\t')));
    return names;
}

// `text` with the edits of one document applied; positions in UTF-16, the text being ASCII.
std::string Applied(std::string text, json edits)
{
    // Entry n is the offset where line n starts: "ab\ncd" gives 0 and 3. A text that ends in a
    // newline has one more entry, equal to its size, so a position on the empty last line is
    // valid.
    std::vector<std::size_t> starts = {0};
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\n')
            starts.push_back(at + 1);
    }
    // Turns a line and character into an offset. A line past the last one means the end of the
    // text, and a long character count is cut at the end of the text, not at the end of its line.
    const auto offset = [&](const json& position) {
        const std::size_t line = position["line"];
        return line >= starts.size() ? text.size() : std::min(starts[line] + position["character"].get<std::size_t>(), text.size());
    };
    // The last first, so that the earlier positions hold.
    std::sort(edits.begin(), edits.end(), [&](const json& a, const json& b) { return offset(a["range"]["start"]) > offset(b["range"]["start"]); });
    for (const json& edit : edits) {
        // `starts` was measured before any edit, so these offsets are true only while the text
        // before them is untouched. An edit whose start and end are equal replaces nothing and is
        // a pure insertion.
        const std::size_t start = offset(edit["range"]["start"]);
        text.replace(start, offset(edit["range"]["end"]) - start, edit["newText"].get<std::string>());
    }
    return text;
}

// GoogleTest builds a new fixture object for each test, so each one gets its own server session
// with kDocument freshly opened, and nothing a test sends can reach the next.
class LanguageFeatures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The protocol wants initialize as the first request, before any document is opened.
        server.initialize();
        server.open(kUri, kDocument);
    }
    ServerSession server{{"--code-page=437"}};
};

}  // namespace

// The cursor stands at the end of the begun word "AGENT_". The offers are held against the
// generator's own keyword list, so the test follows the catalogue without a copy of it here.
TEST_F(LanguageFeatures, CompleteKeywordsOfTheEditionNotYetFilledInTheGeneratorsLayout)
{
    const json completion = server.request("textDocument/completion", At(10, 6))["result"];
    const std::vector<std::string> labels = Labels(completion);
    const std::vector<std::string> harbor = GeneratorKeywords("Harbor");
    for (const std::string& label : labels) {
        // These three are header words and are excused from the comparison with the edition's
        // keywords.
        if (label != "FILE" && label != "COMP" && label != "SAVEBACKUP") {
            EXPECT_TRUE(Has(harbor, label)) << label << " is no keyword of Harbor";
        }
    }
    EXPECT_FALSE(Has(labels, "DIAGLEVEL")) << "filled in already";
    EXPECT_FALSE(Has(labels, "OVERWRITE")) << "given already";
    // This has to stop the test on failure, because the next line dereferences what ItemLabelled
    // returns.
    ASSERT_TRUE(Has(labels, "SAVEBACKUP"));
    // Header words have their '=' in column 18: 10 letters and 8 spaces here. Edition keywords
    // have it in column 19, as in the 14 letters and 5 spaces of AGENT_STACK_SZ below.
    EXPECT_EQ((*ItemLabelled(completion, "SAVEBACKUP"))["textEdit"]["newText"], "SAVEBACKUP        = ");
    const json* stack = ItemLabelled(completion, "AGENT_STACK_SZ");
    ASSERT_NE(stack, nullptr);
    // The edit covers columns 0 to 6, the letters already typed. An insertion at the cursor would
    // leave "AGENT_AGENT_STACK_SZ".
    EXPECT_EQ((*stack)["textEdit"], json({{"range", Range(10, 0, 6)}, {"newText", "AGENT_STACK_SZ     = "}}));
    EXPECT_EQ((*stack)["detail"], "8 - 1000");
    EXPECT_NE((*stack)["documentation"]["value"].get<std::string>().find("Harbor"), std::string::npos);
}

// COMP is offered while the edition has a component not listed yet, and not once every one is.
TEST(LanguageServerCompletion, OffersCompWhileAComponentIsLeft)
{
    ServerSession server({"--code-page=437"});
    server.initialize();
    // The first pass leaves Chart Studio unlisted, so COMP is expected; the second lists it too,
    // and COMP must be gone. Each pass has its own uri, so one session can hold both documents.
    for (const bool every : {false, true}) {
        const std::string uri = std::string("file:///nowhere/kit") + (every ? "-every" : "") + ".rsp";
        server.open(uri, std::string("COMP = Client Kit\r\nCOMP = Manuals\r\n") + (every ? "COMP = Chart Studio\r\n" : "") + "\r\n");
        const json completion = server.request("textDocument/completion", {{"textDocument", {{"uri", uri}}}, {"position", {{"line", every ? 3 : 2}, {"character", 0}}}})["result"];
        EXPECT_EQ(Has(Labels(completion), "COMP"), !every) << completion.dump();
    }
}

// Semantic tokens name what each part of a line is, in the legend the server announced: decoded,
// they are the table below, in UTF-16 units and in UTF-8 bytes alike.
TEST(LanguageServerColours, SemanticTokensNameEachPartOfEachLine)
{
    const std::string document = "* OXM QV7 for Korvo - Harbor\r\n"                      // 0
                                 "FILE              = C:\\Caf\xC3\xA9\r\n"               // 1
                                 "* qv7resp-check: ignore value-range,repeated -- lab\r\n"  // 2
                                 "DIAGLEVEL          = 9\r\n"                             // 3
                                 "*DIR_CACHE         = YES or NO\r\n"                     // 4
                                 "ZARO_PASSWORD = s3cret\r\n"                             // 5
                                 "MAXAGENT = 3\r\n"                                       // 6
                                 "  INDENTED = 1\r\n";                                    // 7
    // The encoding is agreed on in initialize, so each one needs a new session.
    for (const std::string encoding : {"utf-16", "utf-8"}) {
        SCOPED_TRACE(encoding);
        ServerSession server({"--code-page=437"});
        const json result = server.initialize({{"general", {{"positionEncodings", {encoding}}}}});
        // Tokens carry numbers that index this legend. Looking the names up here leaves the server
        // free to order its legend as it likes. The reference points into `result`, which must
        // stay alive as long as it is used.
        const json& legend = result["capabilities"]["semanticTokensProvider"]["legend"];
        server.open(kUri, document);
        const json data = server.request("textDocument/semanticTokens/full", {{"textDocument", {{"uri", kUri}}}})["result"]["data"];
        // Each token is five numbers: lines since the previous token, characters, length, type and
        // a set of modifier bits.
        ASSERT_EQ(data.size() % 5, 0u);
        std::vector<std::string> tokens;
        std::size_t line = 0, character = 0;
        for (std::size_t i = 0; i < data.size(); i += 5) {
            line += data[i].get<std::size_t>();
            character = data[i].get<std::size_t>() == 0 ? character + data[i + 1].get<std::size_t>() : data[i + 1].get<std::size_t>();
            std::string token = std::to_string(line) + ":" + std::to_string(character) + "+" + std::to_string(data[i + 2].get<std::size_t>()) + " " +
                                legend["tokenTypes"][data[i + 3].get<std::size_t>()].get<std::string>();
            // Bit n stands for the n-th modifier of the legend, and several may be set at once;
            // each one set is appended after a dot, as in "string.secret".
            for (std::size_t bit = 0; bit < legend["tokenModifiers"].size(); ++bit) {
                if ((data[i + 4].get<unsigned>() >> bit & 1u) != 0)
                    token += "." + legend["tokenModifiers"][bit].get<std::string>();
            }
            tokens.push_back(token);
        }
        // The value "C:\Café" is 7 UTF-16 units, but 8 bytes in UTF-8, where the accented letter
        // takes two. It is the one length in the table that depends on the encoding.
        const std::string cafe = encoding == "utf-8" ? "8" : "7";
        EXPECT_EQ(tokens, (std::vector<std::string>{
                              "0:0+28 comment", "1:0+4 keyword", "1:20+" + cafe + " string", "2:0+2 comment", "2:2+14 macro", "2:16+8 comment",
                              "2:24+11 enumMember", "2:35+1 comment", "2:36+8 enumMember", "2:44+7 comment", "3:0+9 property",
                              "3:21+1 number", "4:0+30 comment.documentation", "5:0+13 property", "5:16+6 string.secret", "6:11+1 number"}));
    }
}

TEST_F(LanguageFeatures, CompleteValuesAfterTheEqualsSign)
{
    struct Case {
        const char* name;
        std::size_t line, character;
        std::vector<std::string> offered;
        std::vector<std::string> notOffered;
        json range;  // of the first item's edit
    };
    const Case cases[] = {
        {"a keyword's words", 11, 21, {"ON", "OFF"}, {}, Range(11, 21, 21)},
        {"the first COMP: editions", 3, 22, {"Harbor", "Solo", "Client Kit"}, {"Manuals"}, Range(3, 20, 26)},
        {"a later COMP: the components not chosen", 12, 22, {"Catalog Console", "Load Gauge"}, {"Manuals", "Harbor"}, Range(12, 20, 22)},
        {"an option's words", 6, 20, {"AUTO", "MANUAL"}, {}, Range(6, 20, 24)},
        {"a number: its range as a hint", 8, 21, {"0 - 4"}, {}, json()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json completion = server.request("textDocument/completion", At(c.line, c.character))["result"];
        const std::vector<std::string> labels = Labels(completion);
        for (const std::string& word : c.offered)
            EXPECT_TRUE(Has(labels, word)) << word << " in " << completion.dump();
        for (const std::string& word : c.notOffered)
            EXPECT_FALSE(Has(labels, word)) << word;
        // A null range in the table leaves the edit unchecked, as for the number, whose offer is a
        // hint.
        if (!c.range.is_null()) {
            EXPECT_EQ(completion["items"][0]["textEdit"]["range"], c.range);
        }
    }
    // An indented line is no assignment to the reader, and so has no value to complete.
    const std::string indented = "file:///nowhere/indented.rsp";
    server.open(indented, "COMP = Harbor\r\n  DFT_MON_LOCK = \r\n");
    // Character 17 is the end of the indented line: 2 spaces, 12 letters and " = ".
    const json none = server.request("textDocument/completion", {{"textDocument", {{"uri", indented}}}, {"position", {{"line", 1}, {"character", 17}}}})["result"];
    // Nothing to offer comes back as a bare empty array, not as an object with "items", so Labels
    // would not fit this reply.
    EXPECT_TRUE(none.is_array() && none.empty()) << none.dump();
}

// Completion and the code action are two ways to the same result: the whole comment line, star and
// range included, gives way to an assignment without a value. The star's column becomes a space,
// so the '=' stays in column 19.
TEST_F(LanguageFeatures, TurnARangeCommentIntoItsAssignment)
{
    const json completion = server.request("textDocument/completion", At(9, 3))["result"];
    ASSERT_EQ(completion["items"].size(), 1u);
    EXPECT_EQ(completion["items"][0]["textEdit"], json({{"range", Range(9, 0, 29)}, {"newText", "AGENT_STACK_SZ     = "}}));

    // An empty range at the start of the line is enough to select it, and the fix is offered
    // although no diagnostics are sent along.
    const json actions = server.request("textDocument/codeAction",
                                        {{"textDocument", {{"uri", kUri}}}, {"range", Range(9, 0, 0)}, {"context", {{"diagnostics", json::array()}}}})["result"];
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]["title"], "Fill in AGENT_STACK_SZ");
    EXPECT_EQ(Applied("*AGENT_STACK_SZ    = 8 - 1000", {{{"range", Range(0, 0, 29)}, {"newText", actions[0]["edit"]["changes"][kUri][0]["newText"]}}}),
              "AGENT_STACK_SZ     = ");
}

TEST_F(LanguageFeatures, HoverNamesWhatAKeywordAnEditionAndAComponentAre)
{
    // `says` lists pieces the hover text must contain; wording around them is free to change.
    struct Case {
        const char* name;
        std::size_t line, character;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {"a keyword", 8, 3, {"DIAGLEVEL", "0 - 4", "whole number", "Editions: Harbor"}},
        {"a range comment", 9, 5, {"AGENT_STACK_SZ", "8 - 1000"}},
        {"an edition", 3, 22, {"OXM QV7 for Korvo - Harbor"}},
        {"a component", 4, 22, {"Manuals", "a component of"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json hover = server.request("textDocument/hover", At(c.line, c.character))["result"];
        // A place with nothing to say answers null, so the kind is checked before the contents are
        // read.
        ASSERT_TRUE(hover.is_object()) << hover.dump();
        for (const std::string& text : c.says)
            EXPECT_NE(hover["contents"]["value"].get<std::string>().find(text), std::string::npos) << text << " in " << hover.dump();
    }
    EXPECT_EQ(server.request("textDocument/hover", At(1, 0))["result"], nullptr) << "nothing on an empty line";
}

// The request carries no diagnostics, yet the actions name one: the server relies on its own
// findings for the line, not on what the client sends back.
TEST_F(LanguageFeatures, OfferTheSuggestionAndAnExceptionAsQuickFixes)
{
    const json actions = server.request("textDocument/codeAction",
                                        {{"textDocument", {{"uri", kUri}}}, {"range", Range(13, 0, 3)}, {"context", {{"diagnostics", json::array()}}}})["result"];
    ASSERT_EQ(actions.size(), 2u) << actions.dump(1);
    EXPECT_EQ(actions[0]["title"], "Change to \"MAXAGENTS\"");
    EXPECT_EQ(actions[0]["kind"], "quickfix");
    EXPECT_EQ(actions[0]["diagnostics"][0]["code"], "unknown-keyword");
    // The word grows by a letter and one space goes: 8 letters and 11 spaces become 9 and 10, and
    // the '=' stays in column 19.
    EXPECT_TRUE(Applied(kDocument, actions[0]["edit"]["changes"][kUri]).ends_with("\r\nMAXAGENTS          = 3\r\n")) << "the word mended, its '=' kept in its column";
    EXPECT_EQ(actions[1]["title"], "Ignore unknown-keyword on this line");
    // The exception goes in as a line of its own above the misspelt one, which stays as it was,
    // with nothing yet after the "--".
    EXPECT_TRUE(Applied(kDocument, actions[1]["edit"]["changes"][kUri]).ends_with("\r\n* qv7resp-check: ignore unknown-keyword -- \r\nMAXAGENT           = 3\r\n"));
}

TEST_F(LanguageFeatures, ListTheChoiceAndTheFilledInKeywordsAsSymbols)
{
    const json symbols = server.request("textDocument/documentSymbol", {{"textDocument", {{"uri", kUri}}}})["result"];
    std::vector<std::string> names;
    for (const json& symbol : symbols)
        names.push_back(symbol["name"].get<std::string>() + "=" + symbol["detail"].get<std::string>());
    // The symbols follow the order of the file. An assignment without a value is listed with an
    // empty detail, and so is the misspelt keyword; comments, the range comment and "AGENT_",
    // which has no '=', are not.
    EXPECT_EQ(names, (std::vector<std::string>{"FILE=C:\\ROZAVA", "COMP=Harbor", "COMP=Manuals", "OVERWRITE=YES", "CFGUPDATE=AUTO", "DIAGLEVEL=3",
                                               "DFT_MON_LOCK=", "COMP=Ca", "MAXAGENT=3"}));
}

// Each feature of the server sees each line as the reader types it: a symbol for every assignment,
// a description over a keyword's range comment and a known name, nothing on the other lines.
TEST(LanguageServerLines, EveryFeatureSeesEachLineAsTheReaderDoes)
{
    using Is = OddLine::Is;
    const std::string header = "* OXM QV7 for Korvo - Harbor\r\n\r\nCOMP              = Harbor\r\nOVERWRITE         = YES\r\n"
                               "CFGUPDATE         = AUTO\r\n";
    ServerSession server({"--code-page=437"});
    server.initialize();
    int version = 0;
    for (const OddLine& c : OddLines()) {
        SCOPED_TRACE(c.name);
        const std::string uri = "file:///nowhere/odd" + std::to_string(++version) + ".rsp";
        server.open(uri, header + c.text + "\r\n");
        // Character 1 lies past a leading '*', on the keyword of a range comment.
        const json position = {{"textDocument", {{"uri", uri}}}, {"position", {{"line", 5}, {"character", 1}}}};
        const json hover = server.request("textDocument/hover", position)["result"];
        // An assignment of an unknown word is the case that parts the two features: it has a
        // symbol, but no description.
        EXPECT_EQ(!hover.is_null(), c.is == Is::Assignment || c.is == Is::Range || c.is == Is::CatalogueRange) << hover.dump();

        const json symbols = server.request("textDocument/documentSymbol", {{"textDocument", {{"uri", uri}}}})["result"];
        const bool listed = std::any_of(symbols.begin(), symbols.end(), [](const json& s) { return s["range"]["start"]["line"] == 5; });
        EXPECT_EQ(listed, c.is == Is::Assignment || c.is == Is::UnknownAssignment);
    }
}

// Formatting gives the bytes the generator writes from the same file; a file it cannot write so is
// refused with the reason, never written with a line dropped.
TEST(LanguageServerFormatting, WritesWhatTheGeneratorWritesOrSaysWhyNot)
{
    TemporaryDirectory directory;
    const std::string written = RunChild({QV7RESP_MAKE, "-e", "Harbor", "-c", "Manuals", "-s", "DIAGLEVEL=3", "-s", "MAXAGENTS=40"}, {}).standardOutput;
    std::string byHand = written;
    // Spoils the spacing of one edition keyword and one header line, so that formatting has
    // something to restore. The check that each piece is there comes first, because replace throws
    // on npos.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"DIAGLEVEL          = 3", "DIAGLEVEL=3"},
                                   {"SAVEBACKUP        = NO", "SAVEBACKUP =   NO"}}) {
        ASSERT_NE(byHand.find(from), std::string::npos);
        byHand.replace(byHand.find(from), from.size(), to);
    }
    byHand.insert(byHand.find("MAXAGENTS"), "* agents for the night shift\r\n");
    const std::string path = directory.file("by-hand.rsp");
    std::ofstream(path, std::ios::binary) << byHand;
    const std::string expected = RunChild({QV7RESP_MAKE, "--code-page=437", "--reformat", "--from=" + path}, {}).standardOutput;
    // Makes sure the expected text itself keeps the comment. Otherwise an empty output, or one
    // without the comment, could be matched by a formatter that loses it too.
    ASSERT_NE(expected.find("* agents for the night shift"), std::string::npos);

    ServerSession server({"--code-page=437"});
    server.initialize();
    server.open(kUri, byHand);
    const json edits = server.request("textDocument/formatting", {{"textDocument", {{"uri", kUri}}}, {"options", {{"tabSize", 4}, {"insertSpaces", true}}}})["result"];
    // Comparing the resulting text, not the edits, lets the server send one large edit or many
    // small ones.
    EXPECT_EQ(Applied(byHand, edits), expected);

    struct Refusal {
        const char* name;
        std::string text;
        const char* reason;
    };
    // Both texts start from the generator's own output and differ from it by one appended line, so
    // that line alone is the cause of the refusal. The value 9 lies outside DIAGLEVEL's range of 0
    // - 4.
    const Refusal refusals[] = {
        {"an error", written + "DIAGLEVEL          = 9\r\n", "line "},
        {"a line without a place", written + "COMP              = Manuals\r\n", "has no place"},
    };
    int version = 2;
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        // A change without a range replaces the whole document, so the second case does not
        // inherit the line of the first. The version has to rise with each change.
        server.notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", version++}}}, {"contentChanges", {{{"text", r.text}}}}});
        const json response = server.request("textDocument/formatting", {{"textDocument", {{"uri", kUri}}}, {"options", json::object()}});
        ASSERT_TRUE(response.contains("error")) << response.dump();
        EXPECT_EQ(response["error"]["code"], -32803);
        EXPECT_NE(response["error"]["message"].get<std::string>().find(r.reason), std::string::npos) << response.dump();
    }
}

// Every edit the server sends is in the buffer's line ends: an editor that holds a CR LF file as
// LF lines (and puts the CR back when it saves) gets no CR from formatting, a quick fix or a
// completion, so the saved file has no CR CR LF; a buffer of CR LF lines gets no bare LF.
TEST(LanguageServerEdits, EveryEditIsInTheBuffersLineEnds)
{
    const std::string written = RunChild({QV7RESP_MAKE, "-e", "Harbor", "-c", "Manuals", "-s", "DIAGLEVEL=3"}, {}).standardOutput;
    std::string byHand = written;
    // 22 is the length of the text found: 9 letters, 10 spaces, "= " and the digit.
    byHand.replace(byHand.find("DIAGLEVEL          = 3"), 22, "DIAGLEVEL=3");
    // Removes a CR only where an LF follows. The search goes on from the LF and does not look
    // back, so CR CR LF still leaves one CR behind, which the check below then finds.
    const auto lineFeedsAlone = [](std::string text) {
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
            text.erase(at, 1);
        return text;
    };
    // The positions reach the different kinds of completion: a begun keyword, a value to choose, a
    // component, a range comment, an edition, an option, an empty line and a misspelt word.
    const json completionAt[] = {At(10, 6), At(11, 21), At(12, 22), At(9, 3), At(3, 22), At(6, 20), At(7, 0), At(13, 3)};
    for (const bool crLf : {true, false}) {
        SCOPED_TRACE(crLf ? "a buffer of CR LF lines" : "a buffer of LF lines");
        const std::string document = crLf ? kDocument : lineFeedsAlone(kDocument);
        const std::string formattable = crLf ? byHand : lineFeedsAlone(byHand);
        ServerSession server({"--code-page=437"});
        server.initialize();
        const json diagnostics = server.open(kUri, document)["diagnostics"];
        const std::string other = "file:///nowhere/formattable.rsp";
        server.open(other, formattable);

        // `text` is a reference, so it must name a string that outlives the list. `document` and
        // `formattable` do, being declared before it in the same pass; a temporary would not.
        struct Sent {
            std::string what;
            const std::string& text;
            json edits;
        };
        std::vector<Sent> sent;
        sent.push_back({"formatting", formattable,
                        server.request("textDocument/formatting", {{"textDocument", {{"uri", other}}}, {"options", {{"tabSize", 4}, {"insertSpaces", true}}}})["result"]});
        // 14 is the number of lines in kDocument, and has to grow with it for the last lines to be
        // asked about.
        for (std::size_t line = 0; line < 14; ++line) {
            const json actions = server.request("textDocument/codeAction", {{"textDocument", {{"uri", kUri}}},
                                                                            {"range", Range(line, 0, 0)},
                                                                            {"context", {{"diagnostics", diagnostics}}}})["result"];
            for (const json& action : actions)
                sent.push_back({"quick fix \"" + action["title"].get<std::string>() + "\"", document, action["edit"]["changes"][kUri]});
        }
        for (const json& position : completionAt) {
            const json completion = server.request("textDocument/completion", position)["result"];
            for (const json& item : completion.is_array() ? completion : completion["items"]) {
                // Does what an editor does on accepting an item: its additional edits and its main
                // edit go in together. An item without a textEdit inserts its insertText, or
                // failing that its label, at the cursor.
                json edits = item.value("additionalTextEdits", json::array());
                if (item.contains("textEdit"))
                    edits.push_back(item["textEdit"]);
                else
                    edits.push_back({{"range", {{"start", position["position"]}, {"end", position["position"]}}}, {"newText", item.value("insertText", item["label"])}});
                sent.push_back({"completion \"" + item["label"].get<std::string>() + "\"", document, edits});
            }
        }
        // The checks below pass on an empty list, so this makes sure that the requests did bring
        // edits.
        ASSERT_GT(sent.size(), 40u);
        for (const Sent& s : sent) {
            ASSERT_TRUE(s.edits.is_array()) << s.what << ": " << s.edits.dump();
            const std::string applied = Applied(s.text, s.edits);
            // A CR is only ever the CR of a CR LF, and only in a buffer of CR LF lines.
            EXPECT_EQ((crLf ? lineFeedsAlone(applied) : applied).find('\r'), std::string::npos) << s.what << " brings a CR of its own";
            if (crLf) {
                // Counts each LF that is first in the text or has no CR before it: "a\r\nb\n"
                // gives 1.
                std::size_t bare = 0;
                for (std::size_t at = 0; at < applied.size(); ++at)
                    bare += applied[at] == '\n' && (at == 0 || applied[at - 1] != '\r');
                EXPECT_EQ(bare, 0u) << s.what << " brings an LF without its CR";
            }
        }
    }
}

namespace {

// A token decoded: its line, where it starts and ends in the line's UTF-8 bytes, and its type.
struct ByteToken {
    std::size_t line, start, end;
    std::string type;
    // Compares all four members, so that the token lists of two encodings can be compared whole.
    bool operator==(const ByteToken&) const = default;
};

// The UTF-8 byte of `text` that `units` code units of `encoding` reach.
std::size_t ByteAt(const std::string& text, std::size_t units, const std::string& encoding)
{
    std::size_t at = 0;
    while (units > 0 && at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The first byte of a UTF-8 character tells its length. The walk starts at a character's
        // start and moves by whole characters, so `at` stays on such a byte as long as the text is
        // valid UTF-8.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // What one character costs in the encoding: its bytes in UTF-8, 1 in UTF-32, and in UTF-16
        // 2 for a four-byte character, a surrogate pair, or else 1. Three ASCII characters, two
        // kanji and one such pair are 7 units in UTF-16 and reach byte 3 + 6 + 4 = 13.
        const std::size_t counted = encoding == "utf-8" ? length : encoding == "utf-32" ? 1 : length == 4 ? 2 : 1;
        // Without min, a count that ends inside a character would wrap round below zero and run on
        // to the end of the text. With it, the whole character is included.
        units -= std::min(units, counted);
        at += length;
    }
    return at;
}

// Starts a server for each call, as the code page is given on its command line and the encoding at
// initialize. The places come back in bytes whatever the encoding, and modifiers are left out.
std::vector<ByteToken> TokensOf(const std::string& document, const std::string& encoding, const std::string& codePage)
{
    ServerSession server({"--code-page=" + codePage});
    const json legend = server.initialize({{"general", {{"positionEncodings", {encoding}}}}})["capabilities"]["semanticTokensProvider"]["legend"];
    server.open(kUri, document);
    const json data = server.request("textDocument/semanticTokens/full", {{"textDocument", {{"uri", kUri}}}})["result"]["data"];
    std::vector<std::string> lines;
    std::istringstream split(document);
    for (std::string line; std::getline(split, line);)
        lines.push_back(line.substr(0, line.find('\r')));
    std::vector<ByteToken> tokens;
    std::size_t line = 0, character = 0;
    for (std::size_t i = 0; i + 4 < data.size(); i += 5) {
        line += data[i].get<std::size_t>();
        character = data[i].get<std::size_t>() == 0 ? character + data[i + 1].get<std::size_t>() : data[i + 1].get<std::size_t>();
        // A token past the last line ends the decoding, since there is no text to measure it in.
        if (line >= lines.size())
            break;
        const std::size_t start = ByteAt(lines[line], character, encoding);
        // The end is walked from the line's start as well: the length is in the encoding's units
        // and cannot be added to a byte offset.
        const std::size_t end = ByteAt(lines[line], character + data[i + 2].get<std::size_t>(), encoding);
        tokens.push_back({line, start, end, legend["tokenTypes"][data[i + 3].get<std::size_t>()]});
    }
    return tokens;
}

}  // namespace

// Over every example file, as it is and with text outside ASCII in its directory, in each code
// page's own text: the tokens fall on the same bytes in every position encoding, lie within their
// lines one after the other, and name each line as the file has it: a header word or a catalogue
// keyword at an assignment's start, a comment over a comment line.
TEST(LanguageServerColours, SemanticTokensOverTheExamplesAgreeInEveryEncoding)
{
    // The keywords of the three editions go into one list, as the examples are not all of the same
    // edition. Duplicates do no harm to a search.
    std::vector<std::string> keywords;
    for (const char* edition : {"Harbor", "Solo", "Relay Hub"}) {
        for (const std::string& name : GeneratorKeywords(edition))
            keywords.push_back(name);
    }
    const std::vector<std::string> headerWords = {"FILE", "COMP", "OVERWRITE", "CFGUPDATE", "SAVEBACKUP"};
    for (const std::string name : {"harbor.rsp", "harbor-mistakes.rsp", "relay-hub.rsp", "solo.rsp"}) {
        const std::string example = ReadFile(std::string(QV7RESP_SOURCE_DIR) + "/examples/" + name);
        struct Variant {
            std::string what, text, codePage;
        };
        std::string cafe = example, kanji = example;
        // 9 is the length of "C:\ROZAVA". An example without that directory keeps its text
        // unchanged in both variants.
        if (const std::size_t at = example.find("C:\\ROZAVA"); at != std::string::npos) {
            cafe.replace(at, 9, "C:\\Caf\xC3\xA9");
            kanji.replace(at, 9, "C:\\\xE6\x97\xA5\xE6\x9C\xAC\xF0\x9D\x84\x9E");  // two kanji, and a character outside the BMP
        }
        for (const Variant& v : {Variant{"as it is", example, "437"}, Variant{"with an accent", cafe, "437"}, Variant{"with kanji", kanji, "932"}}) {
            SCOPED_TRACE(name + " " + v.what);
            const std::vector<ByteToken> utf8 = TokensOf(v.text, "utf-8", v.codePage);
            // UTF-8 positions are bytes already, so its tokens serve as the measure for the other
            // two encodings.
            EXPECT_EQ(TokensOf(v.text, "utf-16", v.codePage), utf8);
            EXPECT_EQ(TokensOf(v.text, "utf-32", v.codePage), utf8);
            std::vector<std::string> lines;
            std::istringstream split(v.text);
            for (std::string line; std::getline(split, line);)
                lines.push_back(line.substr(0, line.find('\r')));
            // Marks the lines that have a token at their first byte. The loop over tokens fills it
            // in, and the loop over lines afterwards finds those that should have had one.
            std::vector<bool> named(lines.size());
            for (std::size_t i = 0; i < utf8.size(); ++i) {
                const ByteToken& t = utf8[i];
                ASSERT_LT(t.line, lines.size());
                EXPECT_LT(t.start, t.end) << t.line;
                EXPECT_LE(t.end, lines[t.line].size()) << t.line;
                // Comparing neighbours is enough, since the decoded line numbers never go down.
                if (i > 0 && utf8[i - 1].line == t.line) {
                    EXPECT_LE(utf8[i - 1].end, t.start) << "tokens overlap on line " << t.line;
                }
                const std::string text = lines[t.line].substr(t.start, t.end - t.start);
                if (t.start == 0 && !named[t.line]) {
                    named[t.line] = true;
                    if (lines[t.line][0] == '*') {
                        // With a position of 0, rfind looks only at the start of the string, so
                        // this asks whether the type begins with "comment".
                        EXPECT_EQ(t.type.rfind("comment", 0), 0u) << lines[t.line] << " is " << t.type;
                    } else if (t.type == "keyword") {
                        EXPECT_TRUE(Has(headerWords, text)) << text;
                    } else if (t.type == "property") {
                        EXPECT_TRUE(Has(keywords, text)) << text;
                    }
                }
            }
            for (std::size_t line = 0; line < lines.size(); ++line) {
                // An assignment of a word the catalogue has; an unknown word is left uncoloured.
                const std::string word = lines[line].substr(0, lines[line].find_first_of(" ="));
                // The word ends at the first space or '=', so "DIAGLEVEL=3" and the spaced layout
                // give the same one. An indented line gives an empty word and is no assignment
                // here.
                const bool assignment = lines[line].find('=') != std::string::npos && (Has(keywords, word) || Has(headerWords, word));
                if (lines[line].empty() || lines[line][0] == '*' || assignment) {
                    // Works both ways: a comment or a known assignment must have a token at its
                    // start, and an empty line must have none.
                    EXPECT_EQ(named[line], !lines[line].empty()) << "line " << line << ": " << lines[line];
                }
            }
        }
    }
}
