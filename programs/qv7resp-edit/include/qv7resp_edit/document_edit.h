// One change of a document as the user made it, kept as the steps it took, so that it can be
// undone and made again exactly: each step knows the state before it and after it.
#pragma once

#include "core/base/types.h"
#include "core/choice/response_choice.h"
#include "core/draft/draft.h"

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// A line of the file as opened that has no field, and what resolving it does.
struct StrayLine {
    enum class Kind { Unplaced, OtherEdition };
    Kind kind = Kind::Unplaced;
    std::size_t line = 0;  // in the file as opened
    std::string why;
    UnplacedLine unplaced;  // Unplaced: the line as the reader gave it, comments and all
    std::size_t row = 0;    // OtherEdition: the keyword row whose value it holds
    bool namedComponent = false;  // Unplaced: a component's COMP, listed for the name it gives:
                                  // why is judged against the edition chosen now
    std::size_t id = 0;     // the same for the line's whole life, undone and made again
};

// What a change of the document touched, for the views that show it.
enum class DocumentChange {
    Value,       // a keyword's value
    Components,  // the components chosen
    Header,      // the install directory or an option
    Edition,     // the edition, and with it the keywords
    Lines,       // a line without a field resolved, and what it went to
};

// The header's part of a draft: small enough to keep whole before and after a change.
struct DraftHeader {
    std::optional<ULONG> edition;
    ULONG components = 0;
    std::optional<std::string> directory;
    bool cfgUpdate = true;
    bool saveBackup = false;
    bool cfgUpdateStated = true;
    bool saveBackupStated = true;
    bool operator==(const DraftHeader&) const = default;
};

struct DocumentEdit {
    struct HeaderStep {
        DraftHeader before, after;
    };
    struct ValueStep {
        std::size_t row = 0;
        std::optional<std::string> before, after;  // nothing: no value
    };
    // A stray line put in at `index` of the list, or taken out of it.
    struct StrayStep {
        std::size_t index = 0;
        StrayLine line;
        bool inserted = false;
    };
    // Comments put in before an assignment (by its AssignmentKey; nothing: at the file's end) at
    // `at`.
    struct CommentsStep {
        std::optional<std::string> key;
        std::size_t at = 0;
        std::vector<KeptComment> comments;
    };
    // A line of the file as opened mended where it stands (a suggestion used): `text` in place of
    // its bytes.
    struct MendStep {
        std::size_t line = 0;
        std::string text;
    };
    using Step = std::variant<HeaderStep, ValueStep, StrayStep, CommentsStep, MendStep>;

    DocumentChange change = DocumentChange::Value;
    std::string description;  // what the user did, for the Edit menu: "Change DIAGLEVEL"
    std::vector<Step> steps;  // in the order they were made
    bool typing = false;      // a key typed into a text: a run of them is undone at once
};
