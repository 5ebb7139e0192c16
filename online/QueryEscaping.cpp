#include "online/QueryEscaping.h"

#include <algorithm>

namespace kalvo::online {

namespace {

struct ByteRange {
    int first;
    int last;
};

// The members of QueryEscapeSet.
constexpr ByteRange kEscapedRanges[] = {
    // first  last
    {0, 32},     // control characters and the blank
    {35, 38},    // # $ % &
    {43, 44},    // + ,
    {47, 47},    // /
    {58, 64},    // : ; < = > ? @
    {91, 94},    // [ \ ] ^
    {96, 96},    // `
    {123, 255},  // { | } ~, byte 127 and every byte above it
};

// Runs at compile time, marking every byte of each inclusive range.
constexpr std::array<bool, 256> MakeEscapeSet() {
    std::array<bool, 256> set{};
    for (const ByteRange& range : kEscapedRanges) {
        for (int b = range.first; b <= range.last; ++b) {
            set[static_cast<std::size_t>(b)] = true;
        }
    }
    return set;
}

constexpr std::array<bool, 256> kEscapeSet = MakeEscapeSet();

// Gives -1 for any character that is not a hexadecimal digit, in either case.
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

}  // namespace

const std::array<bool, 256>& QueryEscapeSet() {
    return kEscapeSet;
}

QString EncodeQueryPair(const QString& name, const QString& value) {
    QByteArray bytes = value.toUtf8();
    // Example for one value "a b": at byte 32 the blank becomes "%20"; at byte 37 that "%" becomes
    // "%25", leaving "a%2520b".
    for (int b = 0; b < 256; ++b) {
        // A byte that is absent is skipped, so most values need only a few replacements.
        if (kEscapeSet[static_cast<std::size_t>(b)] && bytes.contains(static_cast<char>(b))) {
            const QByteArray escape =
                '%' + QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
            bytes.replace(static_cast<char>(b), escape);
        }
    }
    // Every byte from 123 upward has been escaped, so what is left is ASCII and Latin-1 reads it
    // unchanged.
    return name + u'=' + QString::fromLatin1(bytes);
}

QString DecodeQueryText(const QString& text) {
    const QByteArray input = text.toUtf8();
    QByteArray output;
    output.reserve(input.size());
    qsizetype pos = 0;
    while (pos < input.size()) {
        const qsizetype percent = input.indexOf('%', pos);
        if (percent < 0) {
            break;
        }
        output.append(input.constData() + pos, percent - pos);
        // Checked before the hexadecimal case, so "%%41" gives "%41", not "%A".
        if (percent + 1 < input.size() && input[percent + 1] == '%') {
            output.append('%');
            pos = percent + 2;
            continue;
        }
        // Example: "a%41b%zzc" gives "aAbc", since "%zz" is dropped together with its two
        // characters.
        if (percent + 2 < input.size()) {
            const int high = HexValue(input[percent + 1]);
            const int low = HexValue(input[percent + 2]);
            if (high >= 0 && low >= 0) {
                output.append(static_cast<char>(high * 16 + low));
            }
        }
        // A "%" with fewer than two characters after it ("%4" at the end) consumes the rest of the
        // text.
        pos = std::min(percent + 3, input.size());
    }
    output.append(input.constData() + pos, input.size() - pos);
    return QString::fromUtf8(output);
}

QString TrimControls(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    // An empty text, or one made only of such characters, gives an empty string.
    while (first < last && text[first].unicode() <= 32) {
        ++first;
    }
    while (last > first && text[last - 1].unicode() <= 32) {
        --last;
    }
    return text.mid(first, last - first);
}

}  // namespace kalvo::online
