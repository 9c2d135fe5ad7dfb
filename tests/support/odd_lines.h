// Lines of every kind a hand-written response file has, and what each one is: the one table the
// suites of every program that reads lines agree with.
#pragma once

#include <string>
#include <vector>

struct OddLine {
    const char* name;
    std::string text;   // the line, its line end not included; it stands after a Harbor header
    enum class Is { Blank, Comment, Title, Range, CatalogueRange, Exception, Assignment, UnknownAssignment, Malformed } is;
};

inline std::vector<OddLine> OddLines()
{
    using Is = OddLine::Is;
    return {
        {"no spaces around '='", "DIAGLEVEL=3", Is::Assignment},
        {"'=' far out", "NNAME                         =   NODE1", Is::Assignment},
        {"an empty value", "QV7DBDFT = ", Is::Assignment},
        {"a header word", "SAVEBACKUP=NO", Is::Assignment},
        {"indented", "  MAXAGENTS = 40", Is::Malformed},
        {"a tab before '='", "NUMDB\t= 8", Is::UnknownAssignment},
        {"a tab alone", "\t", Is::Malformed},
        {"no keyword", "= 3", Is::Malformed},
        {"words without '='", "NOT AN ASSIGNMENT", Is::Malformed},
        {"an unknown keyword", "MAXAGENT = 3", Is::UnknownAssignment},
        {"spaces only", "    ", Is::Blank},
        {"a plain comment", "* the night shift", Is::Comment},
        {"a comment that looks like a title", "* OXM QV7 for Korvo - Harbor", Is::Comment},
        {"a keyword's range as the writer writes it", "*DIR_CACHE         = YES or NO", Is::CatalogueRange},
        {"a range of the user's own", "* DIR_CACHE = maybe", Is::Range},
        {"a keyword in small letters", "*dir_cache = YES or NO", Is::Comment},
        {"an exception", "* qv7resp-check: ignore value-range -- the lab", Is::Exception},
    };
}
