#pragma once

// Character entities of the mark-up: the named entities of HTML 4 for the ISO 8859-1 range and
// the numeric references "&#65;" / "&#x41;".

#include <QString>
#include <array>

namespace kalvo::markup {

struct NamedEntity {
    const char* name;  // as written, with its ";" ("&amp;")
    int code;          // the numeric reference it stands for
};

// "&quot;", "&amp;", "&lt;", "&gt;", "&nbsp;" and the 95 entities of the codes 161 to 255.
extern const std::array<NamedEntity, 100> EntityTable;

// The character shown for a numeric reference of `code` (0 to 255): the control codes 0 to 31
// and the no-break space 160 become a blank, so that word wrapping may break there; every other
// code stands for itself.
char16_t NumericCharMap(int code);

// Replaces the entities of `text`. An entity runs from "&" to the next ";" or blank, the
// terminator included. A numeric reference with one to three decimal digits (or hexadecimal
// after "x") becomes its character; a named entity of the table (case-sensitive, ";" needed)
// becomes the character of its code; anything else stays as written.
QString DecodeEntities(const QString& text);

}  // namespace kalvo::markup
