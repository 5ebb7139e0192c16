/*
 * Reads the INI text once, in the constructor, into sections in file order, each holding its
 * entries in order. A case-folded index points at the first section of each name. Value uses that
 * index, then scans the entries for the first key that matches regardless of case.
 */
#include "online/IniDocument.h"

#include <QList>

namespace kalvo::online {

namespace {

// Strips one matching pair of outer quotes: "'x'" gives x, while "\"x'" and a lone quote are left
// as written.
bool Unquoted(QStringView value, QString& inner) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front()) {
        inner = value.mid(1, value.size() - 2).toString();
        return true;
    }
    return false;
}

}  // namespace

IniDocument::IniDocument(const QByteArray& text) {
    Section* open = nullptr;
    // A "\r\n" line end leaves a carriage return, which trimmed() then removes.
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray& rawLine : lines) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u';')) {
            continue;
        }
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // A "[" line without "]" is skipped and leaves the open section as it was; "[]" opens
            // a section with an empty name.
            if (close > 0) {
                sections_.push_back({line.mid(1, close - 1).trimmed(), {}});
                // Taking the address again after each push_back keeps open valid even when the
                // vector reallocates.
                open = &sections_.back();
                const QString folded = open->name.toCaseFolded();
                // A repeated section name is stored but never indexed, so its entries cannot be
                // found.
                if (!firstSection_.contains(folded)) {
                    firstSection_.insert(folded, sections_.size() - 1);
                }
            }
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Skips lines before any section, lines without "=", and lines that start with "=" (empty
        // key).
        if (open == nullptr || equals <= 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        QString value = line.mid(equals + 1).trimmed();
        QString inner;
        if (Unquoted(value, inner)) {
            value = inner;
        }
        // The cut to kMaxValueLength comes after unquoting, so the quotes do not count toward it.
        open->entries.push_back({key, value.left(kMaxValueLength)});
    }
}

QString IniDocument::Value(const QString& section, const QString& key,
                           const QString& fallback) const {
    const auto found = firstSection_.constFind(section.toCaseFolded());
    if (found == firstSection_.constEnd()) {
        return fallback;
    }
    for (const Entry& entry : sections_[*found].entries) {
        if (entry.key.compare(key, Qt::CaseInsensitive) == 0) {
            return entry.value;
        }
    }
    return fallback;
}

}  // namespace kalvo::online
