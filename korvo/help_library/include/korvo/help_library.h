// A compiled help library: numbered panels, each a title and a list of blocks of text.
//
// The file is "KORVOHLP", then little-endian 32-bit words: the format version (1), the number of
// panels, and for each panel its number, its title and its block count, then each block's kind
// and text. Texts are a 32-bit length and that many bytes of UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvo {

inline constexpr char kHelpLibraryMagic[8] = {'K', 'O', 'R', 'V', 'O', 'H', 'L', 'P'};
inline constexpr std::uint32_t kHelpLibraryVersion = 1;
inline constexpr std::size_t kHelpLibraryMaxSize = 1 << 20;

struct HelpBlock {
    // A sample keeps its lines as they are, in a fixed-width font.
    enum class Kind : std::uint32_t { Paragraph = 0, Heading = 1, ListItem = 2, Sample = 3 };
    Kind kind;
    std::string text;
};

struct HelpPanel {
    std::uint32_t id;
    std::string title;
    std::vector<HelpBlock> blocks;
};

// The library's panels, or nothing when the bytes are not a whole library of this format.
std::optional<std::vector<HelpPanel>> ParseHelpLibrary(const std::string& bytes);
std::string SerializeHelpLibrary(const std::vector<HelpPanel>& panels);

// Reads and parses the file; nothing when it is missing, too large or malformed.
std::optional<std::vector<HelpPanel>> ReadHelpLibrary(const std::string& path);

}  // namespace korvo
