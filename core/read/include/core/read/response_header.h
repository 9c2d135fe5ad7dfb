// The meaning of a response file's header, read one assignment at a time by the rules the
// installer reads it by: the first COMP names the edition by its short name, each later one a
// component of that edition by its exact name; FILE and each option once. The checker reports
// from it, the draft and the editor take their choice from it.
#pragma once

#include "core/base/types.h"
#include "core/catalog/header_words.h"
#include "core/read/response_line.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What one header assignment meant.
struct HeaderReading {
    enum class Outcome {
        Taken,             // it states the directory, the edition, a component or an option
        Repeated,          // given before, on `firstLine`: the first one holds
        UnknownEdition,    // the first COMP, naming no edition
        UnknownComponent,  // a later COMP, naming no component of the edition
        NoEdition,         // a later COMP after a first one that named no edition
        WrongWord,         // an option given neither of its two words
    };
    HeaderWord word;
    Outcome outcome = Outcome::Taken;
    std::size_t firstLine = 0;  // Repeated: where it was first given
    ULONG componentBit = 0;     // a component Taken or Repeated
};

class ResponseHeader {
public:
    ResponseHeader() = default;

    // Reads the assignment of header word `word` to `value` (as written, trailing spaces
    // included) on line `line`.
    HeaderReading read(HeaderWord word, std::string_view value, std::size_t line);

    // The row of ProductCatalog the first COMP names; nothing when it names none, or there is none.
    std::optional<ULONG> edition() const { return edition_; }
    // Whether a COMP line was read at all, and the line of the first.
    bool compSeen() const { return compLine_ != 0; }
    std::size_t compLine() const { return compLine_; }
    // The FILE value as written, trailing spaces and all; nothing without a FILE line.
    const std::optional<std::string>& directory() const { return directory_; }
    // An option's value (true: its first word), once given; and its line, 0 when not given.
    std::optional<bool> option(HeaderWord word) const { return options_[OptionIndex(word)]; }
    std::size_t optionLine(HeaderWord word) const { return optionLines_[OptionIndex(word)]; }

private:
    static std::size_t OptionIndex(HeaderWord word) { return static_cast<std::size_t>(word) - static_cast<std::size_t>(HeaderWord::Overwrite); }

    HeaderReading readComp(std::string_view name, std::size_t line);

    std::optional<ULONG> edition_;
    std::size_t compLine_ = 0;
    std::array<std::size_t, sizeof(ULONG) * 8> componentLines_{};  // by bit number
    std::optional<std::string> directory_;
    std::size_t directoryLine_ = 0;
    std::array<std::optional<bool>, 3> options_{};
    std::array<std::size_t, 3> optionLines_{};
};

// The edition the file's title names: the comment on its first line, whose text after the '*'
// and spaces is exactly an edition's long name, as the dialog writes it. Nothing for any other line.
std::optional<ULONG> EditionOfTitle(const ResponseLine& line);

// The edition whose short name is exactly `name`, as the first COMP names it.
std::optional<ULONG> EditionOfShortName(std::string_view name);
// The componentBit of the component of edition row `edition` named exactly `name`.
std::optional<ULONG> ComponentOfEdition(std::string_view name, ULONG edition);
