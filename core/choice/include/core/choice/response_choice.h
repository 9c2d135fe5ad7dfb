// A choice of edition, components, directory and options, and the response file that states it.
// The dialog gathers a choice from its controls and the generator from its command line; both
// write it here, so the two write the same bytes for the same choice.
#pragma once

#include "core/base/types.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// A comment line of an earlier file, written again where it stood.
struct KeptComment {
    std::string text;        // the line without its line end, bytes of the code page
    bool exception = false;  // an exception comment, which applies to the assignment after it
    std::size_t line = 0;    // in the file it was read from, from 1; 0 when it was not read
};

// The comment lines a file carries: before an assignment, by its AssignmentKey, and after the
// last one. Before a keyword that has no value, the plain comments stand before its range
// line and the exception comments are not written, as they would apply to the next assignment
// instead; comments before an assignment the file no longer has are written at its end, the
// exception comments among them not.
struct KeptComments {
    std::map<std::string, std::vector<KeptComment>> before;
    std::vector<KeptComment> atEnd;
};

// The key of an assignment in KeptComments: its keyword, and for a component's COMP the name it
// gives, as a file has one COMP line per component.
std::string AssignmentKey(std::string_view keyword, std::string_view value);
// The key of the first COMP, which names the edition: the same whichever edition it names, so that
// its comments stay with it when the edition changes.
std::string EditionKey();

struct ResponseChoice {
    ULONG edition;                     // row of ProductCatalog
    ULONG components;                  // the componentBit of every component chosen
    BOOL hasDirectory;                 // FALSE: no FILE line
    char directory[CCHMAXPATH];        // the FILE value, in the code page, written as it stands
    BOOL cfgUpdate;                    // CFGUPDATE = AUTO, else MANUAL
    BOOL saveBackup;                   // SAVEBACKUP = YES, else NO
    const PCSZ* keywordValues;         // by row of KeywordCatalog; null, or a null entry: the
                                       // keyword's comment line, else an assignment with this value
    const KeptComments* comments = nullptr;  // written where they stood; null: none
};

// The width a line's name is padded to before "= ": a header word's 18, a keyword's 19, so that the
// '=' of a keyword's assignment stands where it does in the keyword's range comment ('*' and 18).
inline constexpr int kHeaderWordWidth = 18;
inline constexpr int kKeywordWidth = 19;

// A line as the writer lays it out, line end not included: the assignment of `name` (a header word
// or a keyword) to `value`; a keyword's range comment, which stands where it has no value.
std::string AssignmentLine(std::string_view name, std::string_view value);
std::string RangeCommentLine(ULONG keywordRow);

// Writes the response file for `choice` to `stream`: the header, then a line for every keyword of
// the edition in catalogue order. Stops at the first line that cannot be written; answers whether
// every line reached the file, the final flush included.
bool WriteResponseChoice(const ResponseChoice& choice, FILE* stream);
