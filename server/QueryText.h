#pragma once

// The texts of the score server's queries. The program escapes a value once more than URL
// escaping needs for the control characters, the blank, "#" and "$" (a blank arrives as
// %2520); the server decodes each query value once and stores it in that form, which is also
// the form the program reads back and decodes. FullText takes off the second level where the
// server needs the text as the user wrote it (checksum, e-mail address, the item page).

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kalvo::server {

// The parameters of a raw query string ("a=1&b=2"), each value decoded once: "%HH" with two
// hexadecimal digits is that byte, anything else stays as written ("+" too). Returns nothing,
// and names the offending parameter in `error`, when a name is empty or given twice.
std::optional<std::map<std::string, std::string>> ParseQuery(std::string_view query,
                                                             std::string& error);

// A stored value as the user wrote it: "%HH" for the bytes 00 to 24 (those the program escapes
// twice) becomes the byte; everything else stays.
std::string FullText(std::string_view stored);

// True when `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);
// True when `text` holds a byte below 32 or the byte 127.
bool HasControlCharacters(std::string_view text);
// The number of characters of well-formed UTF-8 text.
std::size_t Utf8Length(std::string_view text);

// `text` with "&", "<", ">", the double quote and the apostrophe written as character
// entities.
std::string HtmlEscape(std::string_view text);

}  // namespace kalvo::server
