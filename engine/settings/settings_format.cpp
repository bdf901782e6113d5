/*
 * Turns a map of settings into checksummed text and back. SerializeSettings writes a header, one
 * entry per key and an "end" line; ParseSettings walks the same layout with a Reader, which keeps
 * a position in the text and advances as pieces match. The first mismatch stops the parse, and
 * Fail turns the reader's position into the error message. Values reach the result only after the
 * entry count and the CRC-32 have been checked too, so a caller gets either the complete map or an
 * error with no values.
 */
#include "engine/settings/settings_format.h"

#include <array>
#include <charconv>
#include <limits>

#include <fmt/format.h>

namespace engine {

namespace {

constexpr std::string_view Header = "spelldash-settings ";
constexpr int FormatVersion = 1;

// Each entry is the CRC step for one byte value, worked out bit by bit, so that Crc32 can handle a
// whole byte with one lookup. For 128, seven shifts give 1, and the eighth step then gives
// 0xEDB88320.
std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

// Reads the file front to back; every failure names the byte offset where it was found.
class Reader {
public:
    explicit Reader(std::string_view text) : _text(text) {}

    size_t Offset() const { return _pos; }
    bool AtEnd() const { return _pos >= _text.size(); }
    bool StartsWith(std::string_view s) const { return _text.substr(_pos).starts_with(s); }
    std::string_view Consumed() const { return _text.substr(0, _pos); }

    // Moves forward only on a match, so after a failure Offset() still points at the place where
    // the text was expected.
    bool Expect(std::string_view s) {
        if (!StartsWith(s)) {
            return false;
        }
        _pos += s.size();
        return true;
    }

    bool Char(char& c) {
        if (AtEnd()) {
            return false;
        }
        c = _text[_pos++];
        return true;
    }

    // An unsigned decimal of at most `maxDigits` digits.
    bool Unsigned(uint64_t& value, int maxDigits) {
        // Reaching the digit limit ends the loop, and a further digit then makes the call fail:
        // with maxDigits 9, "1234567890" is refused rather than read as 123456789. No digits at
        // all is a failure too.
        size_t start = _pos;
        value = 0;
        while (!AtEnd() && _text[_pos] >= '0' && _text[_pos] <= '9' &&
               static_cast<int>(_pos - start) < maxDigits) {
            value = value * 10 + static_cast<uint64_t>(_text[_pos] - '0');
            ++_pos;
        }
        return _pos > start && (AtEnd() || _text[_pos] < '0' || _text[_pos] > '9');
    }

    bool Int32(int32_t& value) {
        // from_chars accepts a leading '-' but no '+' or blanks, and reports 2147483648 as out of
        // range. It stops at the first character that is not a digit, so the caller must check
        // what follows the number.
        const char* begin = _text.data() + _pos;
        const char* end = _text.data() + _text.size();
        auto [ptr, ec] = std::from_chars(begin, end, value);
        if (ec != std::errc() || ptr == begin) {
            return false;
        }
        _pos += static_cast<size_t>(ptr - begin);
        return true;
    }

    bool Bytes(size_t count, std::string& out) {
        // _pos never passes the end, so this subtraction cannot wrap. A damaged length is refused
        // here, before any memory is set aside for it.
        if (count > _text.size() - _pos) {
            return false;
        }
        out.assign(_text.substr(_pos, count));
        _pos += count;
        return true;
    }

private:
    std::string_view _text;
    size_t _pos = 0;
};

SettingsParseResult Fail(const Reader& reader, std::string_view what) {
    SettingsParseResult result;
    result.Error = fmt::format("byte {}: {}", reader.Offset(), what);
    return result;
}

// Lengths are bounded well below what a size_t holds, so a damaged digit run cannot overflow.
constexpr int MaxLengthDigits = 10;

}  // namespace

uint32_t Crc32(std::string_view bytes) {
    static const std::array<uint32_t, 256> table = MakeCrcTable();
    // Starting with all ones and inverting at the end belong to this CRC; empty input gives 0.
    uint32_t crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        crc = table[(crc ^ static_cast<uint8_t>(ch)) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

// The values level = 12 and name = "Bob" become the lines "i 5 level 12" and "s 4 name 3 Bob",
// followed by "end 2" and the checksum.
std::string SerializeSettings(const SettingsValues& values) {
    std::string out = fmt::format("{}{}\n", Header, FormatVersion);
    for (const auto& [key, value] : values) {
        if (const int32_t* number = std::get_if<int32_t>(&value)) {
            out += fmt::format("i {} ", key.size());
            out += key;
            out += fmt::format(" {}\n", *number);
        } else {
            const std::string& text = std::get<std::string>(value);
            out += fmt::format("s {} ", key.size());
            out += key;
            out += fmt::format(" {} ", text.size());
            out += text;
            out += '\n';
        }
    }
    // The checksum is computed before the line is appended, so it covers the header and entries
    // only. ParseSettings has to take its own at the same point.
    out += fmt::format("end {} {:08x}\n", values.size(), Crc32(out));
    return out;
}

SettingsParseResult ParseSettings(std::string_view text) {
    Reader reader(text);
    if (text.empty()) {
        return Fail(reader, "the file is empty");
    }
    if (!reader.Expect(Header)) {
        return Fail(reader, "not a settings file (it does not start with \"spelldash-settings\")");
    }
    uint64_t version = 0;
    if (!reader.Unsigned(version, 9) || !reader.Expect("\n")) {
        return Fail(reader, "the format version is not a number");
    }
    if (version != FormatVersion) {
        return Fail(reader, fmt::format("format version {} is not supported (this build reads {})", version,
                                        FormatVersion));
    }

    SettingsValues values;
    size_t entry = 0;
    // Keys and texts are consumed by length, so an "end " inside one is never tested here. An
    // entry starts with 'i' or 's' and cannot be mistaken for the last line.
    while (!reader.StartsWith("end ")) {
        ++entry;
        if (reader.AtEnd()) {
            return Fail(reader,
                        fmt::format("the file ends after {} entries without its \"end\" line (cut short?)",
                                    entry - 1));
        }
        char kind = 0;
        reader.Char(kind);
        if (kind != 'i' && kind != 's') {
            return Fail(reader, fmt::format("entry {} starts with neither 'i' nor 's'", entry));
        }
        uint64_t keyLength = 0;
        std::string key;
        if (!reader.Expect(" ") || !reader.Unsigned(keyLength, MaxLengthDigits) || !reader.Expect(" ") ||
            !reader.Bytes(keyLength, key) || !reader.Expect(" ")) {
            return Fail(reader, fmt::format("entry {} has a malformed or cut-short key", entry));
        }
        SettingValue value;
        if (kind == 'i') {
            int32_t number = 0;
            if (!reader.Int32(number)) {
                return Fail(reader, fmt::format("entry {} has no 32-bit integer value", entry));
            }
            value = number;
        } else {
            uint64_t textLength = 0;
            std::string textValue;
            if (!reader.Unsigned(textLength, MaxLengthDigits) || !reader.Expect(" ") ||
                !reader.Bytes(textLength, textValue)) {
                return Fail(reader, fmt::format("entry {} has a malformed or cut-short text", entry));
            }
            value = std::move(textValue);
        }
        // Catches a length that is too small: "s 1 k 2 abc" reads "ab" and then finds 'c' instead
        // of the line end.
        if (!reader.Expect("\n")) {
            return Fail(reader, fmt::format("entry {} does not end where its lengths say", entry));
        }
        if (!values.emplace(std::move(key), std::move(value)).second) {
            return Fail(reader, fmt::format("entry {} repeats a key", entry));
        }
    }

    const uint32_t actualCrc = Crc32(reader.Consumed());
    reader.Expect("end ");
    uint64_t count = 0;
    if (!reader.Unsigned(count, MaxLengthDigits) || !reader.Expect(" ")) {
        return Fail(reader, "the \"end\" line has no entry count");
    }
    uint32_t storedCrc = 0;
    for (int i = 0; i < 8; ++i) {
        char c = 0;
        if (!reader.Char(c)) {
            return Fail(reader, "the \"end\" line is cut short");
        }
        // Only lowercase digits are accepted, matching the {:08x} that SerializeSettings writes.
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) {
            return Fail(reader, "the checksum is not 8 hex digits");
        }
        storedCrc = storedCrc << 4 | static_cast<uint32_t>(digit);
    }
    if (!reader.Expect("\n")) {
        return Fail(reader, "the \"end\" line is malformed");
    }
    if (!reader.AtEnd()) {
        return Fail(reader, "unexpected bytes after the \"end\" line");
    }
    if (count != values.size()) {
        return Fail(reader, fmt::format("the \"end\" line counts {} entries but the file holds {}", count,
                                        values.size()));
    }
    // Tested last, so damage that breaks the layout is reported by its own, more exact message
    // first.
    if (storedCrc != actualCrc) {
        return Fail(reader,
                    fmt::format("checksum mismatch (stored {:08x}, computed {:08x}): the file is damaged",
                                storedCrc, actualCrc));
    }
    SettingsParseResult result;
    result.Values = std::move(values);
    return result;
}

}  // namespace engine
