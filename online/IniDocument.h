#pragma once

// The downloaded score database: an INI document of "[Section]" lines and "key=value" lines.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

namespace kalvo::online {

class IniDocument {
  public:
    // Longest value read, in characters; the rest of a longer value is left out.
    static constexpr qsizetype kMaxValueLength = 2047;

    IniDocument() = default;
    // Reads `text` (UTF-8): "[name]" opens a section; "key=value" gives a value of the section
    // open at the time; lines starting with ";" and every other line are ignored. Blanks
    // around names and values are dropped, and a value in a matching pair of double or single
    // quotes loses them.
    explicit IniDocument(const QByteArray& text);

    // The value of `key` in `section`, both matched without regard to case; the first such
    // value when there are several; `fallback` when there is none.
    QString Value(const QString& section, const QString& key, const QString& fallback) const;

  private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };
    std::vector<Section> sections_;
    // Case-folded name -> the first section of that name; later ones are never read.
    QHash<QString, std::size_t> firstSection_;
};

}  // namespace kalvo::online
