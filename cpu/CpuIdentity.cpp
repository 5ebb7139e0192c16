/*
 * Turns one processor's raw CPUID record into its identification texts: the leaf 0 vendor string,
 * the 48-character brand string of the extended leaves, that brand trimmed for display, and a
 * serial text made from the signature and leaf 3. Brand and serial first check the maximum leaf
 * they need and give an empty text when it is missing.
 */
#include "cpu/CpuIdentity.h"

#include "cpu/CpuVendor.h"

namespace kalvo::cpu {

namespace {

// Each byte becomes one character, lowest byte first, so a zero byte gives a NUL character.
void AppendChars(QString& text, std::uint32_t reg) {
    for (int b = 0; b < 4; ++b) {
        text += QChar(static_cast<char16_t>((reg >> (8 * b)) & 0xFFu));
    }
}

// For example, 0x000306A9 becomes "0003-06A9".
QString GroupedHex(std::uint32_t value) {
    const QString hex = QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
    return hex.left(4) + QLatin1Char('-') + hex.mid(4);
}

bool IsBlankOrControl(QChar c) {
    return c.unicode() <= 0x20 || c.unicode() == 0x7F;
}

}  // namespace

QString VendorIdText(const CpuidRecord& regs) {
    char buffer[kVendorIdLength];
    const std::string_view id = VendorIdOf(regs.Leaf(0), buffer);
    return QString::fromLatin1(id.data(), static_cast<qsizetype>(id.size()));
}

QString BrandStringText(const CpuidRecord& regs) {
    QString brand;
    // EAX of leaf 80000000h holds the highest extended leaf; below the last brand leaf there is no
    // brand string.
    if (regs.Leaf(kExtendedBase).eax < kExtendedBrandLast) {
        return brand;
    }
    for (std::uint32_t leaf = kExtendedBrandFirst; leaf <= kExtendedBrandLast; ++leaf) {
        const CpuidRegs r = regs.Leaf(leaf);
        for (const std::uint32_t reg : {r.eax, r.ebx, r.ecx, r.edx}) {
            AppendChars(brand, reg);
        }
    }
    // Only one trailing NUL is removed; any other NULs and padding stay for DisplayName to trim.
    if (brand.endsWith(QChar(0))) {
        brand.chop(1);
    }
    return brand;
}

QString DisplayName(const QString& brand) {
    qsizetype first = 0;
    qsizetype last = brand.size();
    while (first < last && IsBlankOrControl(brand[first])) {
        ++first;
    }
    while (last > first && IsBlankOrControl(brand[last - 1])) {
        --last;
    }
    return brand.mid(first, last - first);
}

QString SerialNumberText(const CpuidRecord& regs) {
    if (regs.Leaf(0).eax < 3) {
        return {};
    }
    const CpuidRegs leaf3 = regs.Leaf(3);
    return GroupedHex(regs.Leaf(1).eax) + QLatin1Char('-') + GroupedHex(leaf3.edx) +
           QLatin1Char('-') + GroupedHex(leaf3.ecx);
}

}  // namespace kalvo::cpu
