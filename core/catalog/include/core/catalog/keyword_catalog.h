// The configuration keywords the response file lists, the editions each applies to, and the
// text that states each one's valid range.
#pragma once

#include "core/base/types.h"

#include <cstddef>
#include <string_view>

enum class ValueKind : SHORT {
    Integer = 0,  // minimum and maximum are the smallest and largest value
    Real = 1,
    Text = 2,     // minimum and maximum are the shortest and longest length
};

// Which text states a keyword's range. KindDefault derives it from the value kind and bounds;
// every other rule has a text of its own.
enum class RangeRule : SHORT {
    KindDefault,
    SystemOrLevels,
    MinusOneOrRealRange,
    OnOff,
    YesNo,
    AccessOrRestart,
    HexWord,
    MinusOneOrOneToMaxAgents,
    MinimumToMaxAgents,
    AtLeastMinimum,
    ProtocolList,
    NumberList0To15,
    RepeatedRange1To10,
    RepeatedRange1To99,
    RepeatedRange5To254,
    CsRrOrUr,
    ExclusiveOrShare,
};

struct KeywordEntry {
    PCSZ name;           // as written in the response file; null ends the table
    RangeRule rangeRule;
    ValueKind valueKind;
    double minimum;
    double maximum;      // the largest double where the keyword has no upper bound
    USHORT editionMask;  // the keywordBit of every edition the keyword applies to
};

// In the order of the response file's keyword lines.
extern const KeywordEntry KeywordCatalog[];

// True when the keyword applies to the edition whose ProductEntry::keywordBit is `keywordBit`.
bool AppliesToEdition(const KeywordEntry& entry, ULONG keywordBit);

// True for a keyword whose value is a secret (a password): a file that holds one is kept from
// other users, and a preview on a terminal hides it.
bool IsSecretKeyword(const KeywordEntry& entry);
bool IsSecretKeywordName(std::string_view name);

// What messages and previews show in place of a secret value.
inline constexpr const char* kHiddenValue = "********";

// The keyword's range text, "or" words replaced by `orWord` as it stands, ending with the line
// end CR LF; written into `buffer` as snprintf does. Answers the text's length.
int RangeText(const KeywordEntry& entry, PCSZ orWord, char* buffer, std::size_t size);

// The buffer the joining word is loaded into, and room for the longest range text with the
// longest joining word that buffer holds.
inline constexpr std::size_t kOrWordSize = 16;
inline constexpr std::size_t kRangeTextSize = 128;
