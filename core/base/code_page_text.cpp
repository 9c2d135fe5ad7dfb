/*
 * Converts text between a code page and UTF-8 through iconv, putting '?' for what cannot be
 * converted and remembering where that first happened. Pure ASCII is copied without a converter;
 * other text goes through Convert, or through ConvertAsciiOnly when iconv has no such conversion.
 * CodePageText opens its converters on first need and keeps them until it is destroyed. For a code
 * page with an extension it also sends single characters to a second character set and joins the
 * results in their original order.
 */
#include "core/base/code_page_text.h"

#include <algorithm>
#include <cerrno>

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Runs one conversion; a character that has no form in the target becomes '?'. Answers where in
// `in` the first such character starts, or nothing when every one converted. `sourceIsUtf8` tells
// how far to skip over such a character.
std::optional<std::size_t> Convert(iconv_t converter, std::string_view in, std::string& out, bool sourceIsUtf8)
{
    out.clear();
    // The converter is reused from call to call; this puts it back in its initial state, so
    // nothing left from an earlier text affects this one.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::optional<std::size_t> firstFailure;
    char* source = const_cast<char*>(in.data());
    std::size_t sourceLeft = in.size();
    char chunk[256];
    while (sourceLeft > 0) {
        char* target = chunk;
        std::size_t targetLeft = sizeof chunk;
        // iconv moves source and target forward even when it fails, so the converted part is
        // appended before the error is looked at.
        const std::size_t done = iconv(converter, &source, &sourceLeft, &target, &targetLeft);
        out.append(chunk, static_cast<std::size_t>(target - chunk));
        // errno means something only after a result of -1. E2BIG says just that the chunk is full:
        // the next round goes on from source with an empty one.
        if (done != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        // EILSEQ or EINVAL: skip the character that has no form in the target.
        if (!firstFailure)
            firstFailure = static_cast<std::size_t>(source - in.data());
        out.push_back('?');
        // From UTF-8 the lead byte gives the length, so 0xE3 skips 3 bytes and the whole character
        // yields one '?'. Other sources move on by one byte.
        std::size_t skip = 1;
        if (sourceIsUtf8) {
            const auto lead = static_cast<unsigned char>(*source);
            skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        }
        // A character cut off at the end may claim more bytes than are left; without this limit
        // sourceLeft, being unsigned, would wrap around and the loop would run past the text.
        skip = std::min(skip, sourceLeft);
        source += skip;
        sourceLeft -= skip;
    }
    return firstFailure;
}

// Without a converter nothing outside ASCII can be told apart: each such byte becomes '?'.
std::optional<std::size_t> ConvertAsciiOnly(std::string_view in, std::string& out)
{
    std::optional<std::size_t> firstFailure;
    out.assign(in);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (static_cast<unsigned char>(out[i]) >= 0x80) {
            out[i] = '?';
            if (!firstFailure)
                firstFailure = i;
        }
    }
    return firstFailure;
}

// ASCII is the same in every code page and needs no converter.
template <typename Converter>
std::string ConvertWith(Converter converterOf, std::string_view bytes, bool sourceIsUtf8, bool* exact)
{
    std::string converted;
    std::optional<std::size_t> failure;
    // Checked before converterOf is called, as that call may open a converter.
    if (IsAscii(bytes)) {
        converted.assign(bytes);
        if (exact != nullptr)
            *exact = true;
        return converted;
    }
    const iconv_t converter = converterOf();
    if (converter == kNoConverter)
        failure = ConvertAsciiOnly(bytes, converted);
    else
        failure = Convert(converter, bytes, converted, sourceIsUtf8);
    if (exact != nullptr)
        *exact = !failure;
    return converted;
}

}  // namespace

bool IsAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::optional<std::string> ConvertText(PCSZ from, PCSZ to, std::string_view text)
{
    const iconv_t converter = iconv_open(to, from);
    if (converter == kNoConverter)
        return std::nullopt;
    std::string converted;
    // A failed conversion's text is thrown away below, so the '?' marks in it never reach the
    // caller.
    const std::optional<std::size_t> failure = Convert(converter, text, converted, false);
    iconv_close(converter);
    if (failure)
        return std::nullopt;
    return converted;
}

CodePageText::CodePageText(ULONG codePage)
    : codePage_(codePage), leadBytes_(LeadByteRangesOf(codePage)), extension_(DoubleByteExtensionOf(codePage))
{
}

CodePageText::~CodePageText()
{
    // An empty optional was never opened and kNoConverter is a failed open; neither may be passed
    // to iconv_close.
    for (const std::optional<iconv_t>& converter : {toUtf8_, fromUtf8_, extensionToUtf8_, extensionFromUtf8_}) {
        if (converter && *converter != kNoConverter)
            iconv_close(*converter);
    }
}

iconv_t CodePageText::converterToUtf8() const
{
    // A failed open is stored as well, so it is not tried again. The const methods change these
    // members and the converter's state without a lock, so threads must not share one object.
    if (!toUtf8_)
        toUtf8_ = iconv_open("UTF-8", CodePageCharset(codePage_));
    return *toUtf8_;
}

iconv_t CodePageText::converterFromUtf8() const
{
    if (!fromUtf8_)
        fromUtf8_ = iconv_open(CodePageCharset(codePage_), "UTF-8");
    return *fromUtf8_;
}

iconv_t CodePageText::extensionToUtf8() const
{
    // Callers check that extension_.charset is not null before they come here.
    if (!extensionToUtf8_)
        extensionToUtf8_ = iconv_open("UTF-8", extension_.charset);
    return *extensionToUtf8_;
}

iconv_t CodePageText::extensionFromUtf8() const
{
    if (!extensionFromUtf8_)
        extensionFromUtf8_ = iconv_open(extension_.charset, "UTF-8");
    return *extensionFromUtf8_;
}

bool CodePageText::inExtension(std::string_view twoBytes) const
{
    if (twoBytes.size() != 2)
        return false;
    // The first byte is the high one: 0xC6 followed by 0xA1 gives 0xC6A1, the first code of 950's
    // extension.
    const unsigned code = static_cast<unsigned>(static_cast<unsigned char>(twoBytes[0])) << 8 | static_cast<unsigned char>(twoBytes[1]);
    return extension_.first <= code && code <= extension_.last;
}

std::string CodePageText::toUtf8(std::string_view bytes, bool* exact) const
{
    const auto main = [this] { return converterToUtf8(); };
    // The order matters: the null test keeps extensionToUtf8 from opening a null name, and the
    // ASCII test avoids opening anything.
    if (extension_.charset == nullptr || IsAscii(bytes) || extensionToUtf8() == kNoConverter)
        return ConvertWith(main, bytes, false, exact);
    // The characters of the extension from the character set that has them, the rest as usual.
    std::string out;
    bool whole = true;
    // Start of the bytes not yet converted; flush sends everything from here up to `end` through
    // the main converter.
    std::size_t run = 0;
    const auto flush = [&](std::size_t end) {
        bool converted = true;
        out += ConvertWith(main, bytes.substr(run, end - run), false, &converted);
        whole = whole && converted;
    };
    for (std::size_t at = 0; at < bytes.size();) {
        // The walk goes character by character from the start, because a second byte can itself
        // lie in the lead-byte range. A lead byte with nothing after it is stepped over alone and
        // left to the main converter.
        if (!IsLeadByte(leadBytes_, static_cast<unsigned char>(bytes[at])) || at + 1 == bytes.size()) {
            ++at;
            continue;
        }
        std::string character;
        if (inExtension(bytes.substr(at, 2)) && !Convert(extensionToUtf8(), bytes.substr(at, 2), character, false)) {
            // What came before goes out first to keep the order. For 'A' 0xC6 0xA1 'B' this
            // converts "A", then the pair's character is added, run becomes 3 and the last flush
            // converts "B".
            flush(at);
            out += character;
            run = at + 2;
        }
        at += 2;
    }
    flush(bytes.size());
    if (exact != nullptr)
        *exact = whole;
    return out;
}

std::string CodePageText::fromUtf8(std::string_view utf8, bool* exact) const
{
    const auto main = [this] { return converterFromUtf8(); };
    bool converted = true;
    // The whole text is tried at once; the slower walk by character is needed only when something
    // failed and there is an extension to ask.
    std::string out = ConvertWith(main, utf8, true, &converted);
    if (converted || extension_.charset == nullptr || extensionFromUtf8() == kNoConverter) {
        if (exact != nullptr)
            *exact = converted;
        return out;
    }
    // A character the C library's set lacks may be one of the extension's.
    out.clear();
    bool whole = true;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const std::size_t size = std::min<std::size_t>(lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1, utf8.size() - at);
        const std::string_view character = utf8.substr(at, size);
        bool one = true;
        std::string bytes = ConvertWith(main, character, true, &one);
        if (!one) {
            std::string extended;
            // The second set may hold characters outside the extension; only a two-byte code
            // within its range is taken, otherwise the '?' stays.
            if (!Convert(extensionFromUtf8(), character, extended, true) && inExtension(extended)) {
                bytes = std::move(extended);
                one = true;
            }
        }
        out += bytes;
        whole = whole && one;
        at += size;
    }
    if (exact != nullptr)
        *exact = whole;
    return out;
}

std::optional<std::size_t> CodePageText::firstNonText(std::string_view bytes) const
{
    if (IsAscii(bytes))
        return std::nullopt;
    std::string ignored;
    const iconv_t converter = converterToUtf8();
    // Only the position counts, the converted text is dropped. The extension's set is not asked,
    // so its codes pass if the main converter accepts them.
    return converter == kNoConverter ? ConvertAsciiOnly(bytes, ignored) : Convert(converter, bytes, ignored, false);
}
