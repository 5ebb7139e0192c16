#pragma once

// The escaping of query values sent to the score database and the decoding of the escaped texts
// it sends back.

#include <QByteArray>
#include <QString>
#include <array>

namespace kalvo::online {

// The 185 byte values a query value never carries unescaped: 0 to 32, "#$%&", "+,", "/",
// ":;<=>?@", "[\]^", "`" and 123 to 255. Letters, digits and !"'()*-._ pass unchanged.
const std::array<bool, 256>& QueryEscapeSet();

// name + "=" + the value's bytes (UTF-8) with every byte of QueryEscapeSet written as "%HH".
// The bytes are replaced in ascending order, one value after the other, so the escapes made for
// the bytes below "%" (the control characters, the blank, "#" and "$") are escaped again: a
// blank goes out as %2520, a percent sign as %25, an at sign as %40. The name is not escaped.
QString EncodeQueryPair(const QString& name, const QString& value);

// Undoes one level of "%HH" escaping in a single pass: "%%" gives "%", "%" with two hexadecimal
// digits gives that byte, "%" with anything else drops the "%" and the two characters after
// it (or the rest of the text). The bytes are read back as UTF-8.
QString DecodeQueryText(const QString& text);

// `text` without its leading and trailing blanks and control characters (codes 0 to 32).
QString TrimControls(const QString& text);

}  // namespace kalvo::online
