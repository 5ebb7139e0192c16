/*
 * Cleans processor brand texts. ReplaceUntilGone repeats a whole-string replacement until the
 * pattern is gone, first as given and then with the pattern's capitals lowered. CleanProcessorName
 * runs it on double blanks and the three marks, then cuts at the first " @ ".
 */
#include "engine/ProcessorName.h"

namespace kalvo {

namespace {

// Only A to Z are lowered, so ReplaceUntilGone's second pass also removes "(r)" and "(tm)", but a
// mixed-case form such as "(Tm)" stays.
QString AsciiLower(const QString& text) {
    QString lower = text;
    for (QChar& c : lower) {
        if (c >= u'A' && c <= u'Z') {
            c = QChar(c.unicode() + ('a' - 'A'));
        }
    }
    return lower;
}

// Callers pass fixed patterns whose replacement does not contain them, so this ends.
void ReplaceAll(const QString& pattern, const QString& replacement, QString& text) {
    while (text.contains(pattern)) {
        text.replace(pattern, replacement);
    }
}

}  // namespace

QString ReplaceUntilGone(const QString& pattern, const QString& replacement, QString text) {
    if (pattern.isEmpty()) {
        return text;
    }
    ReplaceAll(pattern, replacement, text);
    ReplaceAll(AsciiLower(pattern), replacement, text);
    return text;
}

QString CleanProcessorName(const QString& text) {
    // Repeating the replacement shrinks any run of blanks: four blanks become two, then one.
    QString name = ReplaceUntilGone(QStringLiteral("  "), QStringLiteral(" "), text);
    for (const char* mark : {"(R)", "(C)", "(TM)"}) {
        name = ReplaceUntilGone(QLatin1String(mark), QString(), name);
    }
    const qsizetype at = name.indexOf(QLatin1String(" @ "));
    if (at >= 0) {
        name.truncate(at);
    }
    return name;
}

}  // namespace kalvo
