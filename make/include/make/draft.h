// What qv7resp-make builds a response file from: the choice on its way from an earlier file and
// the command line to the writer, with every value checked by the checker's rules.
#pragma once

#include "catalog/catalog_names.h"
#include "check/response_checker.h"
#include "korvo/types.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct Draft {
    std::optional<ULONG> edition;           // row of ProductCatalog
    ULONG components = 0;                   // componentBit of each component chosen
    std::optional<std::string> directory;   // the FILE value in the code page; none: no FILE line
    bool cfgUpdate = true;
    bool saveBackup = false;
    std::map<std::size_t, std::string> values;  // by row of KeywordCatalog, in the code page
};

// The draft a new file starts from: no edition yet, the dialog's directory C:\ROZAVA, CFGUPDATE
// AUTO, SAVEBACKUP NO.
Draft DefaultDraft();

// An earlier response file, read back. `problems` holds the checker's diagnostics; when one is
// an error the draft is not to be used.
struct ReadBack {
    Draft draft;
    std::vector<Diagnostic> problems;
    bool usable = false;
};
ReadBack ReadDraft(const std::string& bytes, ULONG codePage);

// Why a directory is refused by the install-directory rules; nothing when it is accepted.
std::optional<std::string> DirectoryRefusal(const std::string& directory);
// Why a value is refused for keyword row `row` in the draft's edition; nothing when it is accepted.
std::optional<std::string> ValueRefusal(const Draft& draft, std::size_t row, const std::string& value);
