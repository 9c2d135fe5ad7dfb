// The words of a response file's header: the assignments the unattended installer reads before
// the configuration keywords, and the two words each option takes. Every reader and writer of a
// response file spells them from this table.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

enum class HeaderWord { File, Comp, Overwrite, CfgUpdate, SaveBackup };

struct HeaderWordEntry {
    HeaderWord word;
    const char* name;  // as written in the file
    const char* yes;   // an option's word for "on"; null for FILE and COMP
    const char* no;    // and for "off"
};

inline constexpr HeaderWordEntry kHeaderWords[] = {
    // word                    name          yes       no
    {HeaderWord::File,       "FILE",       nullptr,  nullptr},
    {HeaderWord::Comp,       "COMP",       nullptr,  nullptr},
    {HeaderWord::Overwrite,  "OVERWRITE",  "YES",    "NO"},
    {HeaderWord::CfgUpdate,  "CFGUPDATE",  "AUTO",   "MANUAL"},
    {HeaderWord::SaveBackup, "SAVEBACKUP", "YES",    "NO"},
};

inline constexpr const HeaderWordEntry& HeaderWordOf(HeaderWord word)
{
    return kHeaderWords[static_cast<std::size_t>(word)];
}

// Whether `word` is one of the three options, which take one of two words each.
inline constexpr bool IsOption(HeaderWord word)
{
    return HeaderWordOf(word).yes != nullptr;
}

// The header word spelled exactly `name`; nothing for any other name.
std::optional<HeaderWord> HeaderWordNamed(std::string_view name);
