/*
 * Parses a text dump of CPUID registers, and optionally MSR readings, into a CpuidDump with one
 * record per logical processor. ParseCpuidDump splits the text into lines and feeds them one at a
 * time to a Parser. The Parser tracks the current section and, across register lines, the last
 * leaf and subleaf so that repeated leaves get numbered subleaves. Finish then checks the last
 * section and that at least one processor was found. Sectioned files must give their processor
 * sections numbered 0, 1, 2 in order; files without sections start a processor at each blank-line
 * separated block. Malformed input throws DumpError naming the file and, where known, the line.
 */
#include "cpu/CpuidDump.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace kalvo::cpu {

namespace {

// A section header reads like "------[ Logical CPU #1 ]------": the name between these markers is
// trimmed before it is matched.
constexpr std::string_view kSectionOpen = "------[";
constexpr std::string_view kSectionClose = "]------";
constexpr std::string_view kLogicalCpu = "Logical CPU #";
constexpr std::string_view kCpuidPrefix = "CPUID ";
constexpr std::string_view kMsrPrefix = "MSR ";
constexpr std::string_view kBareBlock = "CPUID Registers (CPU #";

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Carriage returns are trimmed as well, so files with CRLF line endings parse the same as LF ones.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Reads exactly `digits` hexadecimal digits at the front of `s` and removes them.
bool TakeHex(std::string_view& s, int digits, std::uint64_t& value) {
    if (s.size() < static_cast<std::size_t>(digits)) {
        return false;
    }
    value = 0;
    for (int i = 0; i < digits; ++i) {
        if (!IsHex(s[i])) {
            return false;
        }
        const char c = s[i];
        // Setting bit 0x20 lowers an uppercase letter ('B' 0x42 becomes 'b' 0x62), so both cases
        // give the same nibble, here 11.
        const int nibble = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value << 4 | static_cast<std::uint64_t>(nibble);
    }
    s.remove_prefix(digits);
    return true;
}

bool TakeChar(std::string_view& s, char c) {
    if (s.empty() || s.front() != c) {
        return false;
    }
    s.remove_prefix(1);
    return true;
}

// Succeeds only when the whole trimmed text is one decimal number: "12" gives 12, while "12)",
// "12x" and an empty text fail.
bool TakeDecimal(std::string_view s, int& value) {
    s = Trim(s);
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && end == s.data() + s.size();
}

// "AAAAAAAA-BBBBBBBB-CCCCCCCC-DDDDDDDD" at the front of `s`.
bool TakeRegisters(std::string_view& s, CpuidRegs& regs) {
    // Registers are written in the order EAX, EBX, ECX, EDX, each exactly eight hex digits, with a
    // '-' before every one but the first.
    std::uint32_t* const order[] = {&regs.eax, &regs.ebx, &regs.ecx, &regs.edx};
    for (int i = 0; i < 4; ++i) {
        std::uint64_t value = 0;
        if ((i > 0 && !TakeChar(s, '-')) || !TakeHex(s, 8, value)) {
            return false;
        }
        *order[i] = static_cast<std::uint32_t>(value);
    }
    return true;
}

// The subleaf of a "[SL nn]" annotation at the front of the annotations, if there is one.
std::optional<std::uint32_t> SubleafAnnotation(std::string_view rest) {
    rest = Trim(rest);
    constexpr std::string_view kOpen = "[SL ";
    if (rest.substr(0, kOpen.size()) != kOpen) {
        return std::nullopt;
    }
    rest.remove_prefix(kOpen.size());
    std::uint64_t value = 0;
    if (!TakeHex(rest, 2, value) || !TakeChar(rest, ']')) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

class Parser {
  public:
    explicit Parser(const std::string& fileName) : file_(fileName) {}

    // A blank line closes a bare block and forgets the last leaf, so the same leaf after a blank
    // line starts again at subleaf 0. The checks run in this order; a line that fits none of them
    // (for example text in an Other section) is ignored.
    void Line(std::string_view line) {
        ++lineNumber_;
        line = Trim(line);
        if (line.empty()) {
            bareBlockOpen_ = false;
            lastLeaf_.reset();
            return;
        }
        if (line.substr(0, kSectionOpen.size()) == kSectionOpen) {
            SectionHeader(line);
        } else if (IsRegisterLine(line)) {
            RegisterLine(line);
        } else if (line.substr(0, kBareBlock.size()) == kBareBlock &&
                   section_ == SectionKind::None) {
            StartProcessor();
            bareBlockOpen_ = true;
        } else if (section_ == SectionKind::Msr &&
                   line.substr(0, kMsrPrefix.size()) == kMsrPrefix) {
            MsrLine(line);
        } else if (section_ == SectionKind::CpuInfo) {
            HeaderLine(line);
        }
    }

    // The last section is checked here because no further header will trigger the check for it.
    CpuidDump Finish() {
        CheckLastSectionHasRegisters();
        if (dump_.processors.empty()) {
            Fail("no CPUID register lines in the file");
        }
        return std::move(dump_);
    }

  private:
    enum class SectionKind { None, CpuInfo, Cpuid, Msr, Other };

    [[noreturn]] void Fail(const std::string& reason) const {
        throw DumpError(file_, lineNumber_, reason);
    }

    // After "CPUID " there must be eight hex digits followed by the end of the line, a colon or a
    // blank; "CPUID Manufacturer: ..." fails this and falls through to HeaderLine.
    static bool IsRegisterLine(std::string_view line) {
        if (line.substr(0, kCpuidPrefix.size()) != kCpuidPrefix) {
            return false;
        }
        line.remove_prefix(kCpuidPrefix.size());
        std::uint64_t leaf = 0;
        // "CPUID Manufacturer: ..." and the other header keys do not start with 8 hex digits.
        return TakeHex(line, 8, leaf) && (line.empty() || line.front() == ':' || IsBlank(line[0]));
    }

    // The previous section is checked before switching. The last leaf and the MSR destination are
    // reset so that neither carries over into the new section.
    void SectionHeader(std::string_view line) {
        if (line.size() < kSectionOpen.size() + kSectionClose.size() ||
            line.substr(line.size() - kSectionClose.size()) != kSectionClose) {
            Fail("unterminated section header");
        }
        CheckLastSectionHasRegisters();
        const std::string_view name = Trim(line.substr(
            kSectionOpen.size(), line.size() - kSectionOpen.size() - kSectionClose.size()));
        lastLeaf_.reset();
        msrTarget_ = nullptr;
        const std::size_t cpu = name.find(kLogicalCpu);
        const bool msr = name.substr(0, 13) == "MSR Registers";
        if (name == "CPU Info") {
            section_ = SectionKind::CpuInfo;
        } else if (!msr && (cpu == 0 || name.substr(0, 15) == "CPUID Registers")) {
            const int number = ProcessorNumber(name, cpu);
            // Each processor section must carry the next number: after sections 0 and 1 only 2 is
            // accepted, so a gap, a repeat or a wrong order fails.
            if (number != static_cast<int>(dump_.processors.size())) {
                Fail("expected the section of Logical CPU #" +
                     std::to_string(dump_.processors.size()));
            }
            StartProcessor();
            section_ = SectionKind::Cpuid;
            sectionLine_ = lineNumber_;
        } else if (msr) {
            section_ = SectionKind::Msr;
            dump_.hasMsrSection = true;
            // A plain "MSR Registers" section goes to sharedMsrs; a numbered one goes to that
            // processor, which must already have its CPUID section.
            if (name == "MSR Registers") {
                msrTarget_ = &dump_.sharedMsrs;
            } else {
                const int number = ProcessorNumber(name, cpu);
                if (number >= static_cast<int>(dump_.processors.size())) {
                    Fail("MSR section of Logical CPU #" + std::to_string(number) +
                         ", which has no CPUID section");
                }
                msrTarget_ = &dump_.processors[number].msrs;
            }
        } else {
            section_ = SectionKind::Other;
        }
    }

    // The number is the rest of the name after "Logical CPU #", which must be a whole non-negative
    // decimal: "Logical CPU #3" gives 3, and a missing marker fails.
    int ProcessorNumber(std::string_view name, std::size_t at) const {
        int number = -1;
        if (at == std::string_view::npos ||
            !TakeDecimal(name.substr(at + kLogicalCpu.size()), number) || number < 0) {
            Fail("section header without a processor number: " + std::string(name));
        }
        return number;
    }

    void StartProcessor() {
        dump_.processors.emplace_back();
        lastLeaf_.reset();
    }

    // The error carries sectionLine_, the line of the empty section's header, rather than the line
    // being read.
    void CheckLastSectionHasRegisters() const {
        if (section_ == SectionKind::Cpuid && dump_.processors.back().cpuid.Size() == 0) {
            throw DumpError(file_, sectionLine_, "the section has no CPUID register lines");
        }
    }

    // In a sectioned file, register lines are accepted only inside a CPUID section.
    void RegisterLine(std::string_view line) {
        if (section_ == SectionKind::None) {
            // A file without sections: each blank-line separated block is one processor.
            if (!bareBlockOpen_) {
                StartProcessor();
                bareBlockOpen_ = true;
            }
        } else if (section_ != SectionKind::Cpuid) {
            Fail("CPUID register line outside a processor section");
        }
        line.remove_prefix(kCpuidPrefix.size());
        std::uint64_t leaf = 0;
        // IsRegisterLine has already checked the eight digits. After the optional colon, a blank
        // must follow, so "CPUID 00000001" alone or "CPUID 00000001:00000000-..." is rejected.
        TakeHex(line, 8, leaf);
        TakeChar(line, ':');
        if (line.empty() || !IsBlank(line.front())) {
            Fail("malformed CPUID register line");
        }
        line = Trim(line);
        CpuidRegs regs;
        if (!TakeRegisters(line, regs) || (!line.empty() && !IsBlank(line.front()))) {
            Fail("malformed CPUID register line");
        }
        // Without "[SL nn]" a leaf printed again right after itself is its next subleaf.
        std::optional<std::uint32_t> subleaf = SubleafAnnotation(line);
        const bool explicitSubleaf = subleaf.has_value();
        if (!subleaf) {
            // Without annotations, three consecutive "CPUID 00000004" lines get subleaves 0, 1 and
            // 2. A repeat that follows an annotated line, or follows another leaf, restarts at 0.
            subleaf = lastLeaf_ && !lastExplicit_ && *lastLeaf_ == leaf ? lastSubleaf_ + 1 : 0;
        }
        const auto leaf32 = static_cast<std::uint32_t>(leaf);
        // A false return from Set is reported as the same leaf and subleaf given twice for this
        // processor.
        if (!dump_.processors.back().cpuid.Set(leaf32, *subleaf, regs)) {
            Fail("leaf " + Hex8(leaf32) + "h subleaf " + std::to_string(*subleaf) +
                 " is given twice for one processor");
        }
        lastLeaf_ = leaf32;
        lastSubleaf_ = *subleaf;
        lastExplicit_ = explicitSubleaf;
    }

    static std::string Hex8(std::uint32_t value) {
        char text[9];
        std::snprintf(text, sizeof text, "%08X", value);
        return text;
    }

    // The value is four groups of four hex digits joined by '-', most significant first:
    // "0000-0000-0001-0010" gives 0x10010. A "< FAILED >" reading is stored as an empty optional,
    // which keeps it apart from a register that was never listed.
    void MsrLine(std::string_view line) {
        line.remove_prefix(kMsrPrefix.size());
        std::uint64_t index = 0;
        if (!TakeHex(line, 8, index) || !TakeChar(line, ':')) {
            Fail("malformed MSR line");
        }
        line = Trim(line);
        std::optional<std::uint64_t> value;
        if (line.substr(0, 10) != "< FAILED >") {
            std::uint64_t result = 0;
            for (int group = 0; group < 4; ++group) {
                std::uint64_t part = 0;
                if ((group > 0 && !TakeChar(line, '-')) || !TakeHex(line, 4, part)) {
                    Fail("malformed MSR line");
                }
                result = result << 16 | part;
            }
            value = result;
        }
        // A register printed several times keeps its last, final reading.
        (*msrTarget_)[static_cast<std::uint32_t>(index)] = value;
    }

    // Only four keys are read; lines without a colon, other keys, and a revision or clock that
    // does not parse leave the dump unchanged.
    void HeaderLine(std::string_view line) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            return;
        }
        const std::string_view key = Trim(line.substr(0, colon));
        const std::string_view value = Trim(line.substr(colon + 1));
        if (key == "CPUID Manufacturer") {
            dump_.vendorId = QString::fromLatin1(value.data(), value.size());
        } else if (key == "CPUID CPU Name") {
            dump_.brand = QString::fromLatin1(value.data(), value.size());
        } else if (key == "CPUID Revision") {
            std::string_view digits = value;
            std::uint64_t revision = 0;
            if (TakeHex(digits, 8, revision)) {
                dump_.revision = static_cast<std::uint32_t>(revision);
            }
        } else if (key == "CPU Type") {
            // "..., 2933 MHz (11 x 267)": the number before " MHz" after the last comma.
            const std::size_t mhz = value.find(" MHz");
            // The comma is searched backwards from " MHz". In "..., 2933 MHz (11 x 267)" the text
            // between them is " 2933", which trims to 2933.
            const std::size_t comma = value.rfind(',', mhz);
            int clock = 0;
            if (mhz != std::string_view::npos && comma != std::string_view::npos &&
                TakeDecimal(value.substr(comma + 1, mhz - comma - 1), clock)) {
                dump_.statedMHz = clock;
            }
        }
    }

    // The last* fields describe the previous register line; sectionLine_ is the line of the
    // current CPUID section's header, and msrTarget_ is where MSR lines of the current section go.
    std::string file_;
    int lineNumber_ = 0;
    int sectionLine_ = 0;
    SectionKind section_ = SectionKind::None;
    bool bareBlockOpen_ = false;
    std::optional<std::uint32_t> lastLeaf_;
    std::uint32_t lastSubleaf_ = 0;
    bool lastExplicit_ = false;
    MsrValues* msrTarget_ = nullptr;
    CpuidDump dump_;
};

}  // namespace

// A processor's own MSRs take precedence. A processor with none, or a number outside the list,
// gets the shared ones when any exist; otherwise the result is null.
const MsrValues* CpuidDump::MsrsOf(int processor) const {
    if (processor >= 0 && processor < static_cast<int>(processors.size()) &&
        !processors[processor].msrs.empty()) {
        return &processors[processor].msrs;
    }
    return hasMsrSection && !sharedMsrs.empty() ? &sharedMsrs : nullptr;
}

DumpError::DumpError(const std::string& file, int line, const std::string& reason)
    : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                         reason),
      line_(line) {}

CpuidDump ParseCpuidDump(std::string_view text, const std::string& fileName) {
    Parser parser(fileName);
    // A last line without a newline is still parsed, and a final newline adds no empty line.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        parser.Line(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return parser.Finish();
}

CpuidDump LoadCpuidDump(const std::string& path) {
    // Binary mode keeps any carriage returns unchanged; the parser's trimming removes them.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw DumpError(path, 0, std::string("cannot open the file: ") + std::strerror(errno));
    }
    std::ostringstream content;
    // The whole file is read into memory before parsing, and a read failure is reported separately
    // from a failed open.
    content << in.rdbuf();
    if (in.bad()) {
        throw DumpError(path, 0, "cannot read the file");
    }
    return ParseCpuidDump(content.str(), path);
}

}  // namespace kalvo::cpu
