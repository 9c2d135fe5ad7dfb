/*
 * Finds and reads the checker's configuration. For a checked path, ConfigurationFinder starts at
 * its folder and climbs towards the root until it meets a configuration file; the nearest one
 * decides alone, with nothing merged in from those above, and the answer is remembered for each
 * folder passed. ReadConfiguration parses the text line by line into CheckSettings and stops at
 * the first fault, which comes back in place of the settings with path and line number. Number 0
 * marks a fault of the file as a whole.
 */
#include "check_configuration.h"

#include "core/base/code_page.h"
#include "core/base/files.h"
#include "core/base/text.h"
#include "core/catalog/catalog_names.h"
#include "core/catalog/keyword_catalog.h"
#include "core/catalog/nearest_name.h"
#include "core/catalog/value_rules.h"
#include "tool_support/command_line.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// The largest configuration file read: far more than one holds.
constexpr std::size_t kLargestConfiguration = 65536;

// Only A to Z change, so the result does not depend on the locale, and bytes above 0x7F pass
// unchanged.
std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return lowered;
}

std::vector<std::string> RuleNames()
{
    std::vector<std::string> names;
    for (const CheckRuleText& rule : CheckRules())
        names.emplace_back(rule.name);
    return names;
}

// "; did you mean "NAME"?" for a name near one of `names`, else nothing.
std::string Nearest(std::string_view misspelt, const std::vector<std::string>& names)
{
    const std::optional<std::string> near = NearestName(misspelt, names);
    return near ? "; did you mean " + Quoted(*near) + "?" : "";
}

// The whole text must be digits: "12" gives 12, while "12x", "-1", empty text and a number too
// large for size_t give nothing.
std::optional<std::size_t> ParseCount(std::string_view text)
{
    std::size_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return count;
}

// The folder `path` lies in, made absolute so that every file of one folder shares its answer.
std::string AbsoluteFolderOf(const std::string& path)
{
    // The path "-" names no folder, so the working directory stands for it.
    const std::string folder = path == "-" ? std::string(".") : FolderOf(path);
    char resolved[PATH_MAX];
    // When realpath fails the folder is used as given; the climb from a relative one ends once no
    // '/' is left in it.
    return realpath(folder.c_str(), resolved) != nullptr ? std::string(resolved) : folder;
}

// Why a configuration that others may write, or another user's, is not used: its owner and mode,
// and the ways on.
std::string ForeignConfigurationMessage(const struct stat& status)
{
    std::string owner = "uid " + std::to_string(status.st_uid);
    // getpwuid_r keeps the strings of `entry` in this buffer, so it must live until pw_name is
    // copied. When the lookup fails or finds no one, the bare "uid N" stays.
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r(status.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        owner = std::string(found->pw_name) + " (" + owner + ")";
    char mode[8];
    // The file type bits are masked off: octal 0100664, a regular file, shows as "0664".
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    return "not used: it is " + owner + "'s, of mode " + mode +
           ", and only a file of your own or root's that no one else may write is used (make it so: chown, chmod go-w; or check "
           "without it: --no-config)";
}

}  // namespace

// Applies `action` to each rule of the comma-separated list, left to right, and returns what is
// wrong, or nothing. Rules before a faulty name are already changed by then, so a caller that gets
// a fault holds partly changed levels. An empty item is looked up as a name, not skipped.
std::optional<std::string> ApplyRuleList(RuleLevels& levels, std::string_view list, RuleAction action)
{
    for (;;) {
        const std::size_t comma = list.find(',');
        const std::string name = Lowered(TrimSpaces(list.substr(0, comma)));
        const std::optional<CheckRule> rule = CheckRuleNamed(name);
        if (!rule)
            return "no rule is named " + Quoted(name) + Nearest(name, RuleNames()) + " (qv7resp-check --list-rules lists them)";
        if (rule == CheckRule::TooManyProblems)
            return std::string("the limit of problems is no rule to change; --max-problems sets it");
        switch (action) {
        case RuleAction::Ignore: levels.turnOff(*rule); break;
        case RuleAction::Warn:   levels.setSeverity(*rule, Severity::Warning); break;
        case RuleAction::Error:  levels.setSeverity(*rule, Severity::Error); break;
        }
        if (comma == std::string_view::npos)
            return std::nullopt;
        list.remove_prefix(comma + 1);
    }
}

namespace {

// The keyword rows of the comma-separated `list` of keyword names, added to `rows`; or what is
// wrong with it, naming the nearest keyword to an unknown name.
std::optional<std::string> ReadKeywordList(std::string_view list, std::vector<std::size_t>& rows)
{
    std::vector<std::string> names;
    for (const KeywordEntry* entry = KeywordCatalog; entry->name != nullptr; ++entry)
        names.emplace_back(entry->name);
    // Unlike ApplyRuleList, this loop accepts an empty list, and a comma at the very end adds no
    // item, since nothing is left after it. Rows found before an unknown name stay in `rows`.
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string name(TrimSpaces(list.substr(0, comma)));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        const std::optional<std::size_t> row = FindKeyword(name);
        if (!row)
            return "unknown keyword " + Quoted(name) + Nearest(name, names);
        rows.push_back(*row);
    }
    return std::nullopt;
}

// The range "LOW - HIGH" `range` that keyword `name` is narrowed to, within the catalogue's.
std::optional<std::string> ReadLimit(const std::string& name, std::string_view range, std::vector<ResponseChecker::SiteLimit>& limits)
{
    const std::optional<std::size_t> row = FindKeyword(name);
    if (!row)
        return "limit of an unknown keyword " + Quoted(name);
    const KeywordEntry& entry = KeywordCatalog[*row];
    // No agent count is known here, so the bounds are taken for the largest one.
    const std::optional<IntegerBounds> bounds = IntegerBoundsOf(entry, {LargestMaxAgents()});
    if (!bounds)
        return "limit " + name + ": its value is no whole number";
    // The separator is a dash between spaces, so a minus sign is not taken for it: "-5 - 10"
    // splits into "-5" and "10". "5-10" has no separator and is refused.
    const std::size_t dash = range.find(" - ");
    const std::optional<std::int32_t> low = dash == std::string_view::npos ? std::nullopt : ParseInteger(TrimSpaces(range.substr(0, dash)));
    const std::optional<std::int32_t> high = dash == std::string_view::npos ? std::nullopt : ParseInteger(TrimSpaces(range.substr(dash + 3)));
    if (!low || !high || *low > *high)
        return "invalid limit " + name + " = " + Quoted(range) + ": use LOW - HIGH";
    // Equal ends are allowed, so a limit can fix one value: within catalogue bounds of 1 - 100, "5
    // - 5" passes and "5 - 101" is refused.
    if (*low < bounds->low || *high > bounds->high)
        return "limit " + name + " = " + std::string(range) + " is wider than the catalogue's " + std::to_string(bounds->low) + " - " +
               std::to_string(bounds->high) + ": a limit only narrows";
    // A second limit for the same keyword is added beside the first, not in its place.
    limits.push_back({*row, *low, *high});
    return std::nullopt;
}

// The edition rows of the comma-separated `list` of editions, by short or long name.
std::optional<std::string> ReadEditionList(std::string_view list, std::vector<ULONG>& rows)
{
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string name(TrimSpaces(list.substr(0, comma)));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        const std::optional<ULONG> row = FindEdition(name);
        if (!row)
            return "unknown edition " + Quoted(name) + Nearest(name, EditionShortNames(~0u));
        rows.push_back(*row);
    }
    return std::nullopt;
}

}  // namespace

// Parses `text`; `path` only names the file in a fault. Repeated unique, require, editions and
// limit lines add up, a repeated code-page or max-problems replaces the earlier value, and rule
// lines are applied in file order.
std::variant<CheckSettings, ConfigurationFault> ReadConfiguration(const std::string& path, std::string_view text)
{
    // An editor may have begun the file with a byte-order mark; it is no part of the first key.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    static const std::vector<std::string> kKeys = {"ignore", "warn", "error", "code-page", "max-problems", "unique", "require", "editions"};
    CheckSettings settings;
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        line = TrimSpaces(line);
        if (line.empty() || line.starts_with('#'))
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return ConfigurationFault{path, number, "expected \"key = value\""};
        std::string key = Lowered(TrimSpaces(line.substr(0, equals)));
        // "limit KEYWORD": the key, and the keyword it names, as written.
        std::string limited;
        if (key.starts_with("limit ")) {
            // Cut from the line as written, not from the lowered key, so "Limit MAXAGENTS" hands
            // MAXAGENTS on unchanged; 6 is the length of "limit ". A bare "limit" goes on with an
            // empty keyword.
            limited = std::string(TrimSpaces(TrimSpaces(line.substr(0, equals)).substr(6)));
            key = "limit";
        }
        const std::string_view value = TrimSpaces(line.substr(equals + 1));
        std::optional<std::string> fault;
        if (key == "ignore" || key == "warn" || key == "error") {
            const RuleAction action = key == "ignore" ? RuleAction::Ignore : key == "warn" ? RuleAction::Warn : RuleAction::Error;
            fault = ApplyRuleList(settings.levels, value, action);
        } else if (key == "code-page") {
            const ULONG codePage = CodePageNamed(value);
            if (codePage == 0)
                fault = "invalid code-page " + Quoted(value) + ": use 437, 932, 936, 949 or 950";
            // On a fault this stores 0, but the settings are then dropped by the return below.
            settings.codePage = codePage;
        } else if (key == "max-problems") {
            // Being optional, the limit tells a written 0, which means no limit, from a file that
            // sets none.
            settings.problemLimit = ParseCount(value);
            if (!settings.problemLimit)
                fault = "invalid max-problems " + Quoted(value) + ": use a number, 0 for no limit";
        } else if (key == "unique") {
            fault = ReadKeywordList(value, settings.unique);
        } else if (key == "require") {
            fault = ReadKeywordList(value, settings.required);
        } else if (key == "editions") {
            fault = ReadEditionList(value, settings.editions);
        } else if (key == "limit") {
            fault = ReadLimit(limited, value, settings.limits);
        } else {
            fault = "unknown key " + Quoted(key) + Nearest(key, kKeys) + "; the keys are ignore, warn, error, code-page, max-problems, unique, require, editions and limit KEYWORD";
        }
        if (fault)
            return ConfigurationFault{path, number, *fault};
    }
    return settings;
}

std::variant<CheckSettings, ConfigurationFault> ConfigurationFinder::settingsFor(const std::string& path)
{
    return settingsOfFolder(AbsoluteFolderOf(path));
}

// A folder without a configuration takes the answer of its parent. From "/a/b" the search goes to
// "/a" and then "/", and stores the answer for each, so a later "/a/c" looks in its own folder and
// then finds "/a" known. Faults are stored and returned like settings.
std::variant<CheckSettings, ConfigurationFault> ConfigurationFinder::settingsOfFolder(const std::string& folder)
{
    if (const auto known = folders_.find(folder); known != folders_.end())
        return known->second;
    std::variant<CheckSettings, ConfigurationFault> settings = CheckSettings{};
    const std::string path = (folder == "/" ? "" : folder) + "/" + kConfigurationName;
    // The checks below use the open descriptor, so they concern the very file that is read, even
    // if its name comes to point elsewhere. When the open fails, errno is read further down with
    // no call in between; one added there could overwrite it.
    const int fd = OpenWithoutWaiting(path.c_str(), O_RDONLY, 0);
    struct stat status {};
    if (fd >= 0 && (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
        settings = ConfigurationFault{path, 0, "not a regular file"};
        close(fd);
    } else if (fd >= 0 && ((status.st_uid != geteuid() && status.st_uid != 0) || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)) {
        // Another user's file above a checked one (in a shared folder such as /tmp) must not turn
        // the checker's rules off: it is refused, and says why and how to go on.
        settings = ConfigurationFault{path, 0, ForeignConfigurationMessage(status)};
        close(fd);
    } else if (fd >= 0) {
        std::string text;
        bool tooLong = false;
        // The size is tested before the piece is added, so `text` never grows past the limit: with
        // 65000 bytes held, a piece of 600 is refused whole. The false returned asks for the
        // reading to stop.
        const int error = ReadInPieces(fd, [&](const char* bytes, std::size_t size) {
            tooLong = text.size() + size > kLargestConfiguration;
            if (!tooLong)
                text.append(bytes, size);
            return !tooLong;
        });
        close(fd);
        if (error != 0)
            settings = ConfigurationFault{path, 0, std::strerror(error)};
        else if (tooLong)
            settings = ConfigurationFault{path, 0, "larger than " + std::to_string(kLargestConfiguration) + " bytes"};
        else
            settings = ReadConfiguration(path, text);
    } else if (errno != ENOENT && errno != ENOTDIR) {
        // A configuration that is there but cannot be read is no configuration to pass over.
        settings = ConfigurationFault{path, 0, std::strerror(errno)};
    } else if (folder != "/" && folder.find('/') != std::string::npos) {
        // Cuts off the last name: "/a/b" gives "/a", while "/a" has its slash at 0 and must give
        // "/" instead of an empty folder.
        const std::size_t slash = folder.rfind('/');
        settings = settingsOfFolder(slash == 0 ? "/" : folder.substr(0, slash));
    }
    folders_[folder] = settings;
    return settings;
}
