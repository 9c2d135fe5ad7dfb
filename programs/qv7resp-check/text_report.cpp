#include "text_report.h"

#include <cstdio>
#include <string>

namespace {

const char* const kBold = "\033[1m";
const char* const kErrorColor = "\033[1;31m";
const char* const kWarningColor = "\033[1;35m";
const char* const kCaretColor = "\033[1;32m";
const char* const kReset = "\033[m";

// The line as a terminal may show it: a control byte could move the cursor or change the
// terminal's state, so each shows as '?' (one column, as it takes one byte).
std::string Printable(std::string_view source, const CodePageText& codePage)
{
    std::string safe(source);
    for (char& byte : safe) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x20 || value == 0x7F)
            byte = '?';
    }
    return codePage.toUtf8(safe);
}

// A file name as one line of the report: a control byte in it (a line end above all, which would
// split the line in two) shown as C escapes it.
std::string OneLineName(const std::string& name)
{
    std::string shown;
    for (const char byte : name) {
        const auto value = static_cast<unsigned char>(byte);
        if (byte == '\n') {
            shown += "\\n";
        } else if (byte == '\r') {
            shown += "\\r";
        } else if (byte == '\t') {
            shown += "\\t";
        } else if (value < 0x20 || value == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", value);
            shown += escaped;
        } else {
            shown += byte;
        }
    }
    return shown;
}

std::string Counted(std::size_t count, const char* what)
{
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

}  // namespace

void PrintText(const std::string& file, const Diagnostic& d, const CodePageText& codePage, const TextStyle& style)
{
    const std::string name = OneLineName(ShownName(file));
    const char* severityColor = d.severity == Severity::Error ? kErrorColor : kWarningColor;
    const char* on = style.color ? severityColor : "";
    const char* off = style.color ? kReset : "";
    std::printf("%s%s:%zu:%zu:%s %s%s:%s %s [%s%s%s]\n", style.color ? kBold : "", name.c_str(), d.line, d.column, off, on,
                SeverityName(d.severity), off, d.message.c_str(), on, TextOf(d.rule).name, off);
    if (!style.showSource || d.source.empty())
        return;
    // A code page's characters take as many columns on a terminal as they have bytes, so the
    // caret stands under the byte column.
    const std::string number = std::to_string(d.line);
    std::printf(" %5s | %s\n", number.c_str(), Printable(d.source, codePage).c_str());
    std::printf(" %5s | %s%s^%s\n", "", std::string(d.column - 1, ' ').c_str(), style.color ? kCaretColor : "", off);
}

void PrintCount(std::size_t errors, std::size_t warnings, const TextStyle& style)
{
    if (errors == 0 && warnings == 0)
        return;
    std::string count;
    if (errors != 0)
        count = Counted(errors, "error");
    if (warnings != 0)
        count += (count.empty() ? "" : " and ") + Counted(warnings, "warning");
    std::printf("%s%s%s\n", style.color ? kBold : "", count.c_str(), style.color ? kReset : "");
}
