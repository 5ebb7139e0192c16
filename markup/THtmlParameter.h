#pragma once

#include <QString>

namespace kalvo::markup {

// One attribute of a tag, as in href="#help".
struct THtmlParameter {
    QString Raw;    // the attribute as written; for a comment, the comment's text
    QString Name;   // before the first "=" (the whole token when there is none)
    QString Value;  // after the first "=", every double quote removed
};

}  // namespace kalvo::markup
