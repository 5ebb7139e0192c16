// The INI reader of the downloaded score database.

#include <cstddef>
#include <cstdint>

#include "online/IniDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const kalvo::online::IniDocument document(text);
    // Look up every "[section]" and "key" the input names, plus the ones the program reads.
    QString section = QStringLiteral("Main");
    for (const QByteArray& rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(u'[')) {
            section = line.mid(1, line.indexOf(u']') - 1);
        }
        const QString value =
            document.Value(section, line.section(u'=', 0, 0).trimmed(), QStringLiteral("?"));
        if (value.size() > kalvo::online::IniDocument::kMaxValueLength && value != u"?") {
            __builtin_trap();
        }
    }
    (void)document.Value(QStringLiteral("Main"), QStringLiteral("Count"), QString());
    return 0;
}
