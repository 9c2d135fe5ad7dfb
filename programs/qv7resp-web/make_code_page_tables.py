#!/usr/bin/python3
"""Writes the code pages' tables for the WebAssembly build, read off the C library the desktop
tools convert with (glibc's iconv, through ctypes), so that the page turns bytes into text, and
text into bytes, exactly as they do: every single byte and every two-byte sequence decoded, and
every character of the Basic Multilingual Plane encoded, the encodings that are not the
reverse of a decoding kept as exceptions.

    make_code_page_tables.py OUTPUT.cpp
"""
import ctypes
import sys

libc = ctypes.CDLL("libc.so.6", use_errno=True)
libc.iconv_open.restype = ctypes.c_void_p
libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.iconv.restype = ctypes.c_size_t
libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t),
                       ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)]
libc.iconv_close.argtypes = [ctypes.c_void_p]
EILSEQ, EINVAL = 84, 22
FAILED = ctypes.c_size_t(-1).value

# Each character set the core opens, by the name it opens it by, and the two-byte codes its table
# covers (the extension of 950 is used for its own range alone).
CHARSETS = [
    ("IBM437", None),
    ("CP932", None),
    ("CP949", None),
    ("CP936", None),
    ("CP950", None),
    ("BIG5-HKSCS", (0xC6A1, 0xC7FC)),
]
FIRST_TRAIL, LAST_TRAIL = 0x40, 0xFE


class Converter:
    def __init__(self, to, source):
        self.cd = libc.iconv_open(to.encode(), source.encode())
        if self.cd in (None, FAILED):
            sys.exit("the C library cannot convert %s to %s" % (source, to))

    def __call__(self, data):
        """(output, bytes consumed, errno or 0) of one conversion of `data` from its start."""
        libc.iconv(self.cd, None, None, None, None)
        source = ctypes.create_string_buffer(data, len(data))
        source_pointer = ctypes.c_char_p(ctypes.addressof(source))
        source_left = ctypes.c_size_t(len(data))
        target = ctypes.create_string_buffer(64)
        target_pointer = ctypes.c_char_p(ctypes.addressof(target))
        target_left = ctypes.c_size_t(64)
        done = libc.iconv(self.cd, ctypes.byref(source_pointer), ctypes.byref(source_left), ctypes.byref(target_pointer), ctypes.byref(target_left))
        error = ctypes.get_errno() if done == FAILED else 0
        return target.raw[:64 - target_left.value], len(data) - source_left.value, error


def one_character(utf8):
    text = utf8.decode("utf-8")
    return ord(text) if len(text) == 1 and ord(text) <= 0xFFFF else None


def tables(charset, covered):
    decode = Converter("UTF-8", charset)
    singles = [0] * 128  # 0x80..0xFF: its character, 0 none, 0xFFFF a lead byte
    pairs = {}           # two-byte code: its character
    for byte in range(0x80, 0x100):
        output, used, error = decode(bytes([byte]))
        if error == 0 and used == 1:
            singles[byte - 0x80] = one_character(output) or 0
        elif error == EINVAL:
            singles[byte - 0x80] = 0xFFFF
    for lead in [b for b in range(0x80, 0x100) if singles[b - 0x80] == 0xFFFF]:
        for trail in range(0x100):
            code = lead << 8 | trail
            if covered and not covered[0] <= code <= covered[1]:
                continue
            output, used, error = decode(bytes([lead, trail]))
            if error == 0 and used == 2:
                character = one_character(output)
                if character is None or not FIRST_TRAIL <= trail <= LAST_TRAIL:
                    sys.exit("%s %04X decodes beyond what the table holds" % (charset, code))
                pairs[code] = character
    # The encoder as the table's reverse (the first code of a character, in order), and what the
    # C library does otherwise.
    reverse = {}
    for byte in range(0x80, 0x100):
        if singles[byte - 0x80] not in (0, 0xFFFF):
            reverse.setdefault(singles[byte - 0x80], byte)
    for code in sorted(pairs):
        reverse.setdefault(pairs[code], code)
    encode = Converter(charset, "UTF-8")
    exceptions = []
    for character in range(0x80, 0x10000):
        if 0xD800 <= character <= 0xDFFF:
            continue
        output, used, error = encode(chr(character).encode("utf-8"))
        encoded = None
        if error == 0 and output:
            encoded = output[0] if len(output) == 1 else output[0] << 8 | output[1]
            if len(output) > 2:
                sys.exit("%s encodes U+%04X in more than two bytes" % (charset, character))
        if covered and encoded is not None and not (encoded < 0x100 or covered[0] <= encoded <= covered[1]):
            encoded = None
        if encoded != reverse.get(character):
            exceptions.append((character, encoded or 0))
    return singles, pairs, exceptions


def main():
    out = ["// Made by make_code_page_tables.py from the C library the desktop tools convert with; do not edit.",
           '#include "code_page_tables.h"', "", "namespace {", ""]
    rows = []
    for number, (charset, covered) in enumerate(CHARSETS):
        singles, pairs, exceptions = tables(charset, covered)
        leads = sorted({code >> 8 for code in pairs})
        out.append("constexpr std::uint16_t kSingles%d[128] = {%s};" % (number, ", ".join(map(str, singles))))
        out.append("constexpr std::uint8_t kLeads%d[] = {%s};" % (number, ", ".join(map(str, leads)) or "0"))
        pair_table = []
        for lead in leads:
            pair_table += [pairs.get(lead << 8 | trail, 0) for trail in range(FIRST_TRAIL, LAST_TRAIL + 1)]
        out.append("constexpr std::uint16_t kPairs%d[] = {%s};" % (number, ", ".join(map(str, pair_table)) or "0"))
        out.append("constexpr EncodingException kExceptions%d[] = {%s};" % (
            number, ", ".join("{%d, %d}" % e for e in exceptions) or "{0, 0}"))
        rows.append('    {"%s", kSingles%d, kLeads%d, %d, kPairs%d, kExceptions%d, %d},' % (
            charset, number, number, len(leads), number, number, len(exceptions)))
    out += ["", "}  // namespace", "", "const CodePageTable kCodePageTables[] = {"] + rows + ["};", "",
            "const std::size_t kCodePageTableCount = %d;" % len(CHARSETS), ""]
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out))


main()
