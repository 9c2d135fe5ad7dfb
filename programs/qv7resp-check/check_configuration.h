// What a run of the checker is set to: the rules turned off or given a severity of their own, the
// code page and the limit of problems. A configuration file (.qv7resp-check, found in the checked
// file's folder or the nearest one above it) sets them for the files below it, and the command
// line over that.
#pragma once

#include "core/base/types.h"
#include "core/check/response_checker.h"
#include "core/read/check_rules.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

inline constexpr const char* kConfigurationName = ".qv7resp-check";

struct CheckSettings {
    RuleLevels levels;
    std::optional<ULONG> codePage;
    std::optional<std::size_t> problemLimit;
    std::vector<std::size_t> unique;    // keyword rows whose values no two files checked together share
    std::vector<std::size_t> required;  // keyword rows every file of an edition that has them fills in
    std::vector<ULONG> editions;        // the edition rows a file may be of; none: every one
    std::vector<ResponseChecker::SiteLimit> limits;  // whole-number keywords narrowed
};

// What a list of rules is made: off, warnings or errors.
enum class RuleAction { Ignore, Warn, Error };

// Applies `action` to each rule of the comma-separated `list` (names in any case); answers what is
// wrong with the list, naming the nearest rule to an unknown name.
std::optional<std::string> ApplyRuleList(RuleLevels& levels, std::string_view list, RuleAction action);

// A fault of a configuration file, reported as compilers report one of a source file.
struct ConfigurationFault {
    std::string path;
    std::size_t line;
    std::string message;
};

// `text`, the content of the configuration file `path`: "key = value" lines, '#' comment lines
// and empty lines. Keys: ignore, warn and error (lists of rules), code-page, max-problems, unique
// (a list of keywords).
std::variant<CheckSettings, ConfigurationFault> ReadConfiguration(const std::string& path, std::string_view text);

// Finds and reads the configuration file of each checked file once per folder.
class ConfigurationFinder {
public:
    // The settings for the file `path` ("-": standard input, from the current folder): those of
    // the first configuration file in its folder or above, or the defaults when there is none.
    std::variant<CheckSettings, ConfigurationFault> settingsFor(const std::string& path);

private:
    std::variant<CheckSettings, ConfigurationFault> settingsOfFolder(const std::string& folder);

    std::map<std::string, std::variant<CheckSettings, ConfigurationFault>> folders_;
};
