// The catalogues, and what a response file says, as JSON: data for templates and other tools.
#pragma once

#include "core/base/code_page_text.h"
#include "core/base/types.h"
#include "core/draft/draft.h"

#include <nlohmann/json.hpp>

// Every edition: its short name (the one COMP and -e take) and its long name.
nlohmann::json EditionsJson(const CodePageText& codePage);
// The components edition row `edition` offers, in the catalogue's order.
nlohmann::json ComponentsJson(ULONG edition, const CodePageText& codePage);
// The keywords edition row `edition` has: name, range as the file writes it, kind, the words or
// items a value is made of, every edition that has it, and whether it is a secret.
nlohmann::json KeywordsJson(ULONG edition, const CodePageText& codePage);
// What `draft` says: edition, components, directory, options and values, a secret's value as
// kHiddenValue unless `showSecrets`.
nlohmann::json DraftJson(const Draft& draft, const CodePageText& codePage, bool showSecrets);
