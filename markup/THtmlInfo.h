#pragma once

#include <QString>
#include <vector>

#include "markup/THtmlParameter.h"

namespace kalvo::markup {

// One run of a parsed mark-up text: plain text, or a tag with its attributes.
class THtmlInfo {
  public:
    bool IsTag = false;
    // For a tag, its first word in upper case ("A", "/A", "BR"); for a comment, a text
    // starting with "!--".
    QString TagName;
    std::vector<THtmlParameter> Params;
    // Plain run: the text after entity decoding. Tag: the characters between the brackets.
    QString Text;

    // The value of the first attribute whose name equals `name` regardless of case; empty
    // when there is none.
    QString GetParam(QStringView name) const;

    // Fills TagName and Params from Text (the characters between "<" and ">").
    void ParseTag();
};

}  // namespace kalvo::markup
