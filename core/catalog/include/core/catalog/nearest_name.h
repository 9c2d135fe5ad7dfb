// The name a misspelt one was most likely meant to be, as the checker and the generator suggest.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The name of `names` nearest to `misspelt`, counting edits without regard to the case of A to Z,
// when it is near enough to be meant: at most a third of the misspelt name's length, and at
// least 1 and at most 3 edits. Of names equally near, the first.
std::optional<std::string> NearestName(std::string_view misspelt, const std::vector<std::string>& names);
