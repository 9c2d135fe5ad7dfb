// A 64-bit FNV-1a hash of bytes fed in pieces of any size: the same for the same bytes, to tell
// contents apart (a file changed on disk, a report's problems), not to keep anyone out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class ByteHash {
public:
    void feed(const char* bytes, std::size_t size);
    void feed(std::string_view bytes) { feed(bytes.data(), bytes.size()); }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};
