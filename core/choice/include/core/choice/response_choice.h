// A choice of edition, components, directory and options, and the response file that states it.
// The dialog gathers a choice from its controls and the generator from its command line; both
// write it here, so the two write the same bytes for the same choice.
#pragma once

#include "core/base/types.h"

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Comment lines (without line ends) a file carries before some of its assignments, such as the
// checker's exception comments, by ExceptionKey of the assignment.
using ExceptionComments = std::map<std::string, std::vector<std::string>>;

// The key of an assignment in ExceptionComments: its keyword, and for COMP the name it gives, as
// a file has one COMP line per name.
std::string ExceptionKey(std::string_view keyword, std::string_view value);

struct ResponseChoice {
    ULONG edition;                     // row of ProductCatalog
    ULONG components;                  // the componentBit of every component chosen
    BOOL hasDirectory;                 // FALSE: no FILE line
    char directory[CCHMAXPATH];        // the FILE value, in the code page, written as it stands
    BOOL cfgUpdate;                    // CFGUPDATE = AUTO, else MANUAL
    BOOL saveBackup;                   // SAVEBACKUP = YES, else NO
    const PCSZ* keywordValues;         // by row of KeywordCatalog; null, or a null entry: the
                                       // keyword's comment line, else an assignment with this value
    const ExceptionComments* exceptions = nullptr;  // written before their assignments; null: none
};

// Writes the response file for `choice` to `stream`: the header, then a line for every keyword of
// the edition in catalogue order. Stops at the first line that cannot be written; answers whether
// every line reached the file, the final flush included.
bool WriteResponseChoice(const ResponseChoice& choice, FILE* stream);
