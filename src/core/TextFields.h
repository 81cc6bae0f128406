#pragma once
// Reading fields and numbers from the text lines of the area's data files, and the
// small text helpers the records use.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace verno {

// Takes the text up to the first "," (if there is none, up to the first "/", else the
// rest of the line), removes it and its separator from the front of line, and returns it
// without the "~" characters at its start. The field is a view into line's text.
std::string_view NextField(std::string_view& line);

// Decimal number after trimming blanks, with an optional sign. A text of exactly two
// characters whose first character is a letter reads as (first - 55) x 10 + (second - 48):
// "A0" = 100, "C0" = 120. Empty or malformed text has no value.
std::optional<std::int64_t> TryParseNumber(std::string_view text);

// TryParseNumber with 0 for a text that is not a number.
std::int32_t ParseNumber(std::string_view text);

// The last four characters as a number plus 10000 times the number before them
// ("12345" = 12345, "A01234" = 1001234); shorter texts are read whole.
std::int32_t ParseLongNumber(std::string_view text);

std::string_view Trim(std::string_view text);

// text with A-Z made a-z; other bytes are kept (file names and extensions are compared so).
std::string AsciiLower(std::string_view text);

// text left-padded with fill to width characters (longer texts are kept whole).
std::string PadLeft(std::string_view text, std::size_t width, char fill = ' ');

// value as decimal text with leading zeros to width digits ("007").
std::string ZeroPadded(std::int64_t value, std::size_t width);

// text in double quotes, as messages show a value they quote ("\"2460\"").
std::string Quoted(std::string_view text);

}  // namespace verno
