#include "markup/EntityTable.h"

#include <optional>

namespace kalvo::markup {

const std::array<NamedEntity, 100> EntityTable = {{
    // name          code
    {"&quot;", 34},    {"&amp;", 38},     {"&lt;", 60},      {"&gt;", 62},      {"&nbsp;", 160},
    {"&iexcl;", 161},  {"&cent;", 162},   {"&pound;", 163},  {"&curren;", 164}, {"&yen;", 165},
    {"&brvbar;", 166}, {"&sect;", 167},   {"&uml;", 168},    {"&copy;", 169},   {"&ordf;", 170},
    {"&laquo;", 171},  {"&not;", 172},    {"&shy;", 173},    {"&reg;", 174},    {"&macr;", 175},
    {"&deg;", 176},    {"&plusmn;", 177}, {"&sup2;", 178},   {"&sup3;", 179},   {"&acute;", 180},
    {"&micro;", 181},  {"&para;", 182},   {"&middot;", 183}, {"&cedil;", 184},  {"&sup1;", 185},
    {"&ordm;", 186},   {"&raquo;", 187},  {"&frac14;", 188}, {"&frac12;", 189}, {"&frac34;", 190},
    {"&iquest;", 191}, {"&Agrave;", 192}, {"&Aacute;", 193}, {"&Acirc;", 194},  {"&Atilde;", 195},
    {"&Auml;", 196},   {"&Aring;", 197},  {"&AElig;", 198},  {"&Ccedil;", 199}, {"&Egrave;", 200},
    {"&Eacute;", 201}, {"&Ecirc;", 202},  {"&Euml;", 203},   {"&Igrave;", 204}, {"&Iacute;", 205},
    {"&Icirc;", 206},  {"&Iuml;", 207},   {"&ETH;", 208},    {"&Ntilde;", 209}, {"&Ograve;", 210},
    {"&Oacute;", 211}, {"&Ocirc;", 212},  {"&Otilde;", 213}, {"&Ouml;", 214},   {"&times;", 215},
    {"&Oslash;", 216}, {"&Ugrave;", 217}, {"&Uacute;", 218}, {"&Ucirc;", 219},  {"&Uuml;", 220},
    {"&Yacute;", 221}, {"&THORN;", 222},  {"&szlig;", 223},  {"&agrave;", 224}, {"&aacute;", 225},
    {"&acirc;", 226},  {"&atilde;", 227}, {"&auml;", 228},   {"&aring;", 229},  {"&aelig;", 230},
    {"&ccedil;", 231}, {"&egrave;", 232}, {"&eacute;", 233}, {"&ecirc;", 234},  {"&euml;", 235},
    {"&igrave;", 236}, {"&iacute;", 237}, {"&icirc;", 238},  {"&iuml;", 239},   {"&eth;", 240},
    {"&ntilde;", 241}, {"&ograve;", 242}, {"&oacute;", 243}, {"&ocirc;", 244},  {"&otilde;", 245},
    {"&ouml;", 246},   {"&divide;", 247}, {"&oslash;", 248}, {"&ugrave;", 249}, {"&uacute;", 250},
    {"&ucirc;", 251},  {"&uuml;", 252},   {"&yacute;", 253}, {"&thorn;", 254},  {"&yuml;", 255},
}};

char16_t NumericCharMap(int code) {
    if (code < 32 || code == 160) {
        return u' ';
    }
    // Three digits reach 999 (decimal) or 0xFFF (hexadecimal); such a reference shows the
    // Unicode character of its number, none of which is a surrogate.
    return static_cast<char16_t>(code);
}

namespace {

// 0 to 15 for the ASCII digits and letters a to f in either case, else -1.
int DigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

// The number of a numeric reference body (what follows "&#", terminator removed): one to three
// decimal digits, or "x" and one to three hexadecimal digits.
std::optional<int> NumericReference(QStringView body) {
    int base = 10;
    if (!body.isEmpty() && (body.front() == u'x' || body.front() == u'X')) {
        base = 16;
        body = body.mid(1);
    }
    if (body.isEmpty() || body.size() > 3) {
        return std::nullopt;
    }
    int value = 0;
    for (const QChar c : body) {
        const int digit = DigitValue(c);
        if (digit < 0 || digit >= base) {
            return std::nullopt;
        }
        value = value * base + digit;
    }
    return value;
}

// The character an entity (from "&" to its terminator, inclusive) stands for, if any.
std::optional<QChar> DecodeEntity(QStringView entity) {
    if (entity.startsWith(u"&#")) {
        QStringView body = entity.mid(2);
        if (body.endsWith(u';') || body.endsWith(u' ')) {
            body.chop(1);
        }
        const std::optional<int> code = NumericReference(body);
        if (!code) {
            return std::nullopt;
        }
        return QChar(NumericCharMap(*code));
    }
    for (const NamedEntity& named : EntityTable) {
        if (entity == QLatin1StringView(named.name)) {
            return QChar(NumericCharMap(named.code));
        }
    }
    return std::nullopt;
}

}  // namespace

QString DecodeEntities(const QString& text) {
    QString decoded;
    decoded.reserve(text.size());
    const qsizetype length = text.size();
    qsizetype i = 0;
    while (i < length) {
        if (text[i] != u'&') {
            decoded += text[i++];
            continue;
        }
        qsizetype end = i + 1;
        while (end < length && text[end] != u';' && text[end] != u' ') {
            ++end;
        }
        if (end < length) {
            ++end;  // the terminator belongs to the entity
        }
        if (const std::optional<QChar> c = DecodeEntity(QStringView(text).mid(i, end - i))) {
            decoded += *c;
            i = end;
        } else {
            // Not an entity: the "&" stays, and the scan goes on right after it, so that an
            // entity inside the rejected stretch is still found.
            decoded += text[i++];
        }
    }
    return decoded;
}

}  // namespace kalvo::markup
