/*
 * Decodes and checks query text. ParseQuery splits pairs on "&" and "=", decodes names and values
 * one level and refuses empty or repeated names. FullText removes the second escape level for low
 * bytes only, and both share EscapeAt as the "%HH" recogniser. The UTF-8, control-character and
 * length checks test decoded values, and HtmlEscape prepares them for pages.
 */
#include "server/QueryText.h"

namespace kalvo::server {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// The byte of "%HH" at `pos`, or -1.
int EscapeAt(std::string_view text, std::size_t pos) {
    // Both hex digits must lie inside the text, so a "%" in the last two positions stays literal;
    // "%41" gives 4*16+1 = 65.
    if (text[pos] != '%' || pos + 2 >= text.size()) {
        return -1;
    }
    const int high = HexValue(text[pos + 1]);
    const int low = HexValue(text[pos + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

std::string DecodeOnce(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int byte = EscapeAt(text, i);
        if (byte >= 0) {
            out.push_back(static_cast<char>(byte));
            // Skipping the two digits means decoded output is never decoded again: "%2520" becomes
            // "%20", not a blank.
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace

std::optional<std::map<std::string, std::string>> ParseQuery(std::string_view query,
                                                             std::string& error) {
    std::map<std::string, std::string> params;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // The last pair leaves an empty view, which ends the loop.
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) {
            // Empty pairs, as in "a=1&&b=2" or after a trailing "&", are skipped.
            continue;
        }
        const std::size_t equals = pair.find('=');
        const std::string name = DecodeOnce(pair.substr(0, equals));
        // A pair without "=" is a name with an empty value.
        const std::string value =
            equals == std::string_view::npos ? std::string() : DecodeOnce(pair.substr(equals + 1));
        if (name.empty()) {
            error = "A query parameter has no name";
            return std::nullopt;
        }
        // Duplicates are found after decoding, so "a=1&%61=2" is refused as well.
        if (!params.emplace(name, value).second) {
            error = "The parameter '" + name + "' is given more than once";
            return std::nullopt;
        }
    }
    return params;
}

std::string FullText(std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const int byte = EscapeAt(stored, i);
        // Only bytes 0x00 to 0x24 are decoded: "a%20b" becomes "a b", while "%41" stays as
        // written.
        if (byte >= 0 && byte <= 0x24) {
            out.push_back(static_cast<char>(byte));
            i += 2;
        } else {
            out.push_back(stored[i]);
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            // The lead byte's payload bits start the code point, and the minimum catches overlong
            // forms: C0 80 decodes to 0, below 0x80, and is refused.
            length = 2, code = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused.
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

bool HasControlCharacters(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 128 up are not flagged, so UTF-8 text passes.
        if (byte < 32 || byte == 127) {
            return true;
        }
    }
    return false;
}

std::size_t Utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        // Each byte that is not a continuation byte (10xxxxxx) starts a character, so "é" as C3 A9
        // counts once.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                // With both quote characters escaped, the result also fits inside quoted attribute
                // values.
                out += "&#39;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

}  // namespace kalvo::server
