// Semantic tokens: what each part of each line is, as the reader types it, for the editor's
// colours: header words, keywords, values (a password's apart), comments, keywords' ranges, and the
// checker's exceptions with the rules they name.
#include "language_features.h"

#include "core/base/text.h"
#include "core/catalog/keyword_catalog.h"
#include "core/catalog/value_rules.h"
#include "core/read/response_reader.h"

#include <array>
#include <string_view>

using nlohmann::json;

namespace {

// The legend, in the order the tokens name them by.
enum TokenType { kComment, kKeyword, kProperty, kString, kNumber, kMacro, kEnumMember };
// Must follow the order of TokenType, because a token carries only its index: kNumber is 4 and
// stands for "number".
constexpr std::array<const char*, 7> kTokenTypes = {"comment", "keyword", "property", "string", "number", "macro", "enumMember"};
// Bit values, not indexes: bit 0 stands for the first name in kTokenModifiers and bit 1 for the
// second, so a further modifier would be 4.
enum TokenModifier { kDocumentation = 1, kSecret = 2 };
constexpr std::array<const char*, 2> kTokenModifiers = {"documentation", "secret"};

// Tokens of one document, relative to the one before, as the protocol encodes them.
class TokenWriter {
public:
    TokenWriter(const FeatureContext& context) : context_(context) {}

    // A token over bytes `from` to `to` (of the code page) of line `line`, whose text is `utf8` and
    // `inCodePage`.
    void add(std::size_t line, std::string_view utf8, std::string_view inCodePage, std::size_t from, std::size_t to, TokenType type,
             unsigned modifiers = 0)
    {
        // Lets callers pass empty stretches, such as a missing value or no text before a marker,
        // without testing for them. previous_ stays as it was.
        if (to <= from)
            return;
        const Document& document = context_.document;
        const std::size_t lineStart = document.lineStart(line);
        // Columns go from code page bytes to UTF-8 offsets to the client's units. After one Korean
        // character, in code page 949 with a UTF-16 client, column 2 becomes offset 3 and then
        // character 1.
        const std::size_t start = lineStart + Utf8OffsetOfColumn(utf8, inCodePage, from, context_.codePage);
        const std::size_t end = lineStart + Utf8OffsetOfColumn(utf8, inCodePage, to, context_.codePage);
        const TextPosition first = document.lines().positionOf(document.text(), start, context_.encoding);
        const TextPosition last = document.lines().positionOf(document.text(), end, context_.encoding);
        // The subtractions are unsigned, so tokens must be added in document order, by line and
        // then from left to right; an earlier one would wrap to a huge number.
        const std::size_t deltaLine = first.line - previous_.line;
        const std::size_t deltaStart = deltaLine == 0 ? first.character - previous_.character : first.character;
        data_.insert(data_.end(), {deltaLine, deltaStart, last.character - first.character, static_cast<std::size_t>(type), modifiers});
        // The next token is measured from the start of this one, not from its end.
        previous_ = first;
    }

    // Moves the numbers out, so it is called once, after the last add().
    json take() { return {{"data", std::move(data_)}}; }

private:
    const FeatureContext& context_;
    TextPosition previous_{0, 0};
    std::vector<std::size_t> data_;
};

bool IsNumber(std::string_view value)
{
    // Looks at the text alone, so digits given to a text keyword are coloured as a number too.
    return ParseInteger(value) || ParseReal(value);
}

// Covers the whole line with tokens from left to right, as TokenWriter needs. `comment` marks
// where the text not yet covered begins; it is written out as a comment when a rule name is found,
// and once more at the end.
void ExceptionTokens(TokenWriter& tokens, std::size_t line, std::string_view utf8, std::string_view text)
{
    // The result is used without a test, so this may be called only for a line that contains the
    // marker, as one of kind ExceptionComment does.
    const std::size_t marker = text.find(kExceptionMarker);
    tokens.add(line, utf8, text, 0, marker, kComment);
    tokens.add(line, utf8, text, marker, marker + kExceptionMarker.size(), kMacro);
    // The rules named, between "ignore" and "--"; the rest is the comment's.
    std::size_t at = marker + kExceptionMarker.size();
    // Without "--" the rules may run to the end of the line. An "ignore" found after the "--"
    // belongs to the explanation and starts no list.
    const std::size_t reason = std::min(text.find("--", at), text.size());
    const std::size_t ignore = text.find("ignore", at);
    std::size_t comment = at;
    if (ignore != std::string_view::npos && ignore < reason) {
        at = ignore + 6;
        while (at < reason) {
            const std::size_t start = text.find_first_not_of(" ,", at);
            if (start == std::string_view::npos || start >= reason)
                break;
            // Counting from the end of the marker, " ignore x,y -- z" gives the words 8 to 9 and
            // 10 to 11; the next start, 12, is where "--" stands and ends the loop.
            const std::size_t end = std::min(text.find_first_of(" ,", start), reason);
            // A word that names no rule leaves `comment` where it is, so it is coloured as part of
            // the surrounding comment.
            if (CheckRuleNamed(text.substr(start, end - start))) {
                tokens.add(line, utf8, text, comment, start, kComment);
                tokens.add(line, utf8, text, start, end, kEnumMember);
                comment = end;
            }
            at = end;
        }
    }
    tokens.add(line, utf8, text, comment, text.size(), kComment);
}

}  // namespace

json SemanticTokensLegend()
{
    return {{"tokenTypes", kTokenTypes}, {"tokenModifiers", kTokenModifiers}};
}

json SemanticTokens(const FeatureContext& context)
{
    const Document& document = context.document;
    // One writer serves the whole document, because each token is relative to the one before it,
    // even across lines.
    TokenWriter tokens(context);
    for (std::size_t line = 0; line < document.lines().lineCount(); ++line) {
        const std::string_view utf8 = document.line(line);
        // The line is read in the code page because the columns of `typed` count its bytes; the
        // UTF-8 text goes along so that add() can convert them back.
        const std::string inCodePage = context.codePage.fromUtf8(utf8);
        const ResponseLine typed = ReadResponseLine(inCodePage, line + 1, context.codePage);
        switch (typed.kind) {
        case LineKind::Comment:
            tokens.add(line, utf8, inCodePage, 0, inCodePage.size(), kComment, typed.commentKind == CommentKind::Range ? kDocumentation : 0);
            break;
        case LineKind::ExceptionComment:
            ExceptionTokens(tokens, line, utf8, inCodePage);
            break;
        case LineKind::Assignment: {
            // A header word takes precedence over a catalogue keyword. A name that is neither gets
            // no token, though its value is still coloured.
            if (typed.headerWord)
                tokens.add(line, utf8, inCodePage, 0, typed.keyword.size(), kKeyword);
            else if (typed.keywordRow)
                tokens.add(line, utf8, inCodePage, 0, typed.keyword.size(), kProperty);
            // Trailing spaces are left out of the token; a value of nothing but spaces becomes
            // empty and add() drops it.
            const std::string_view value = TrimTrailingSpaces(typed.value);
            const bool secret = typed.keywordRow && IsSecretKeyword(KeywordCatalog[*typed.keywordRow]);
            // valueColumn counts from 1 and add() from 0: a value in column 3 starts at byte 2.
            const std::size_t start = typed.valueColumn - 1;
            tokens.add(line, utf8, inCodePage, start, start + value.size(), IsNumber(value) ? kNumber : kString, secret ? kSecret : 0);
            break;
        }
        case LineKind::Blank:
        // Lines without tokens need no entry; the line difference of the next token steps over
        // them.
        case LineKind::Malformed:
            break;
        }
    }
    return tokens.take();
}
