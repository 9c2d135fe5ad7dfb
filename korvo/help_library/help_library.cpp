/*
 * Converts help panels between their in-memory form and the bytes of a library file. Reading runs
 * from the file through a size limit into one string, which a cursor then walks field by field;
 * the first field that fails abandons the whole parse, so callers get every panel or nothing.
 * Writing appends the same fields in the same order, so a change to the layout must be made on
 * both sides.
 */
#include "korvo/help_library.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace korvo {
namespace {

// Reads the library front to back; every read is checked against what is left, so a cut or
// damaged file is refused instead of read past its end.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}

    bool word(std::uint32_t& value)
    {
        // position_ never passes the end, so this subtraction cannot wrap.
        if (bytes_.size() - position_ < 4)
            return false;
        value = 0;
        // Starts at the highest byte: 01 02 00 00 gives 0x0201, which is 513. The unsigned cast
        // keeps a byte of 0x80 or more from sign-extending over the bits above it.
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(bytes_[position_ + static_cast<std::size_t>(i)]);
        position_ += 4;
        return true;
    }

    bool text(std::string& value)
    {
        std::uint32_t length = 0;
        // On failure the length word may already be consumed, so the reader is not to be used
        // further.
        if (!word(length) || bytes_.size() - position_ < length)
            return false;
        value.assign(bytes_, position_, length);
        position_ += length;
        return true;
    }

    bool skip(std::size_t count)
    {
        if (bytes_.size() - position_ < count)
            return false;
        position_ += count;
        return true;
    }

    bool atEnd() const { return position_ == bytes_.size(); }

private:
    const std::string& bytes_;
    std::size_t position_ = 0;
};

void AppendWord(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void AppendText(std::string& out, const std::string& text)
{
    AppendWord(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

}  // namespace

std::optional<std::vector<HelpPanel>> ParseHelpLibrary(const std::string& bytes)
{
    if (bytes.size() < sizeof kHelpLibraryMagic || std::memcmp(bytes.data(), kHelpLibraryMagic, sizeof kHelpLibraryMagic) != 0)
        return std::nullopt;
    Reader reader(bytes);
    reader.skip(sizeof kHelpLibraryMagic);
    std::uint32_t version = 0;
    std::uint32_t panelCount = 0;
    if (!reader.word(version) || version != kHelpLibraryVersion || !reader.word(panelCount))
        return std::nullopt;
    // Nothing is reserved from panelCount: a huge count in a short file fails at the first missing
    // field instead of allocating for it.
    std::vector<HelpPanel> panels;
    for (std::uint32_t p = 0; p < panelCount; ++p) {
        HelpPanel panel;
        std::uint32_t blockCount = 0;
        if (!reader.word(panel.id) || !reader.text(panel.title) || !reader.word(blockCount))
            return std::nullopt;
        for (std::uint32_t b = 0; b < blockCount; ++b) {
            std::uint32_t kind = 0;
            HelpBlock block;
            // The range is checked before the cast below, so only declared kinds reach a
            // HelpBlock.
            if (!reader.word(kind) || kind > static_cast<std::uint32_t>(HelpBlock::Kind::Sample) || !reader.text(block.text))
                return std::nullopt;
            block.kind = static_cast<HelpBlock::Kind>(kind);
            panel.blocks.push_back(std::move(block));
        }
        panels.push_back(std::move(panel));
    }
    // Bytes left after the last counted panel also make the library malformed.
    if (!reader.atEnd())
        return std::nullopt;
    return panels;
}

std::string SerializeHelpLibrary(const std::vector<HelpPanel>& panels)
{
    // The magic has no terminating NUL, so its length is given explicitly.
    std::string out(kHelpLibraryMagic, sizeof kHelpLibraryMagic);
    AppendWord(out, kHelpLibraryVersion);
    AppendWord(out, static_cast<std::uint32_t>(panels.size()));
    for (const HelpPanel& panel : panels) {
        AppendWord(out, panel.id);
        AppendText(out, panel.title);
        AppendWord(out, static_cast<std::uint32_t>(panel.blocks.size()));
        for (const HelpBlock& block : panel.blocks) {
            AppendWord(out, static_cast<std::uint32_t>(block.kind));
            AppendText(out, block.text);
        }
    }
    return out;
}

std::optional<std::vector<HelpPanel>> ReadHelpLibrary(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes;
    char chunk[4096];
    // A short last chunk makes read fail but leaves gcount above 0, so it is still appended.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        // Checked per chunk, so an oversized file is dropped early; exactly 1048576 bytes still
        // passes.
        if (bytes.size() > kHelpLibraryMaxSize)
            return std::nullopt;
    }
    return ParseHelpLibrary(bytes);
}

}  // namespace korvo
