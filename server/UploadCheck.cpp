/*
 * Turns an upload's query parameters into the StoredItem to insert, or throws BadRequest naming
 * the first problem found. CheckUpload first rejects any parameter name outside kRules. It then
 * walks kRules in order: each value must be valid UTF-8 and free of control characters, and the
 * text FullText gives must fit the rule's length and kind. The value as received is what gets
 * stored, while the FullText version feeds the checks and the checksum. Unless host is "NONE", the
 * ten covered lines are rebuilt from those texts and their SubmissionChecksum must equal the id.
 */
#include "server/UploadCheck.h"

#include <zlib.h>

#include <charconv>
#include <cstdlib>
#include <regex>

#include "server/QueryText.h"

namespace kalvo::server {

namespace {

enum class Kind { Text, Mail, Integer, Decimal, Version };

// min and max are read only for Integer rules; other kinds leave them 0.
struct FieldRule {
    const char* name;
    Kind kind;
    std::size_t maxChars;  // of the text as the user wrote it
    std::int64_t min;      // whole numbers only
    std::int64_t max;
    std::string StoredItem::*member;  // nullptr: the checksum
};

// The largest value a signed 32-bit integer can hold.
constexpr std::int64_t kInt32Max = 2147483647;

// The upload's parameters in the order the program sends them.
const FieldRule kRules[] = {
    // name     kind           chars  min  max             stored in
    {"user", Kind::Text, 32, 0, 0, &StoredItem::user},
    {"mail", Kind::Mail, 64, 0, 0, &StoredItem::mail},
    {"vendor", Kind::Integer, 1, 0, 9, &StoredItem::vendor},
    {"cores", Kind::Integer, 5, 1, 65535, &StoredItem::cores},
    {"threads", Kind::Integer, 5, 1, 65535, &StoredItem::threads},
    {"kalvo", Kind::Version, 43, 0, 0, &StoredItem::kalvo},
    {"host", Kind::Text, 255, 0, 0, &StoredItem::host},
    {"cpu", Kind::Text, 128, 0, 0, &StoredItem::cpu},
    {"score", Kind::Integer, 10, 0, kInt32Max, &StoredItem::score},
    {"ht", Kind::Integer, 1, 0, 1, &StoredItem::ht},
    {"ghz", Kind::Decimal, 16, 0, 0, &StoredItem::ghz},
    {"speed", Kind::Integer, 10, 0, kInt32Max, &StoredItem::speed},
    {"time", Kind::Decimal, 24, 0, 0, &StoredItem::time},
    {"id", Kind::Integer, 11, -kInt32Max - 1, kInt32Max, nullptr},
};

// The lines the checksum covers, by parameter name.
const char* const kChecksumLines[] = {"vendor", "cores", "threads", "kalvo", "host",
                                      "cpu",    "score", "ht",      "ghz",   "speed"};

bool MatchesKind(Kind kind, const std::string& text, const FieldRule& rule) {
    static const std::regex decimal(R"([0-9]{1,15}(\.[0-9]{1,15})?)");
    static const std::regex version(R"([0-9]{1,10}\.[0-9]{1,10}\.[0-9]{1,10}\.[0-9]{1,10})");
    // One "@"; letters, digits and the usual marks in the local part, a dotted domain.
    static const std::regex mail(
        R"([A-Za-z0-9.!#$&'*+/=?^_`{|}~-]+@[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)*)");
    switch (kind) {
        case Kind::Text:
            return true;
        case Kind::Mail:
            return text.empty() || std::regex_match(text, mail);
        case Kind::Decimal:
            return std::regex_match(text, decimal);
        case Kind::Version:
            return std::regex_match(text, version);
        case Kind::Integer: {
            std::int64_t value = 0;
            const char* end = text.data() + text.size();
            // Only the checksum may be negative: -2147483648 has no positive counterpart.
            const std::size_t digits = rule.min < 0 && text.starts_with('-') ? 1 : 0;
            if (text.size() <= digits ||
                text.find_first_not_of("0123456789", digits) != std::string::npos) {
                return false;
            }
            const auto [ptr, error] = std::from_chars(text.data(), end, value);
            // A value that overflows int64 sets an error. Ten digits such as "9999999999" fit
            // int64 but exceed kInt32Max, so the range test refuses them.
            return error == std::errc() && ptr == end && value >= rule.min && value <= rule.max;
        }
    }
    // Reached only for a value outside the enumeration; it is treated as a mismatch.
    return false;
}

// Supplies the wording for the refusal message built in CheckUpload.
std::string KindText(Kind kind) {
    switch (kind) {
        case Kind::Mail:
            return "a valid e-mail address";
        case Kind::Integer:
            return "a whole number in its range";
        case Kind::Decimal:
            return "a decimal number";
        case Kind::Version:
            return "a version of four numbers";
        case Kind::Text:
            break;
    }
    return "text";
}

}  // namespace

// crc32(0, Z_NULL, 0) gives zlib's starting value. The unsigned CRC is read as signed and then
// made positive: 0xFFFFFFFF reads as -1 and becomes 1. 0x80000000 reads as INT32_MIN, which
// std::abs cannot negate, so it stays negative, which is why the "id" rule reaches down to
// -2147483648.
std::int64_t SubmissionChecksum(const std::string& lines) {
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(lines.data()),
                            static_cast<uInt>(lines.size()));
    const auto asSigned = static_cast<std::int32_t>(static_cast<std::uint32_t>(crc));
    return asSigned == INT32_MIN ? asSigned : std::abs(asSigned);
}

StoredItem CheckUpload(const QueryParams& params) {
    for (const auto& [name, value] : params) {
        bool known = false;
        for (const FieldRule& rule : kRules) {
            known = known || name == rule.name;
        }
        if (!known) {
            throw BadRequest("Unknown parameter '" + name + "'");
        }
    }
    StoredItem item;
    // Holds the FullText version of every value by name, for the host test and the checksum lines.
    std::map<std::string, std::string> fullText;
    for (const FieldRule& rule : kRules) {
        const auto found = params.find(rule.name);
        if (found == params.end()) {
            throw BadRequest("Missing parameter '" + std::string(rule.name) + "'");
        }
        const std::string& stored = found->second;
        const std::string field = "The value of '" + std::string(rule.name) + "'";
        if (!IsValidUtf8(stored)) {
            throw BadRequest(field + " is not valid UTF-8");
        }
        if (HasControlCharacters(stored)) {
            throw BadRequest(field + " holds control characters");
        }
        const std::string full = FullText(stored);
        // The length is counted in characters, not bytes: "Jürgen" counts 6 although it takes 7
        // bytes in UTF-8.
        if (Utf8Length(full) > rule.maxChars) {
            throw BadRequest(field + " is longer than " + std::to_string(rule.maxChars) +
                             " characters");
        }
        if (!MatchesKind(rule.kind, full, rule)) {
            throw BadRequest(field + " is not " + KindText(rule.kind));
        }
        fullText[rule.name] = full;
        if (rule.member != nullptr) {
            // The member keeps the value as received, not the FullText version that was checked.
            item.*rule.member = stored;
        } else {
            item.checksum = stored;
        }
    }
    // The checksum covers the real host name; an upload that leaves it out ("NONE") cannot be
    // checked.
    if (fullText["host"] != "NONE") {
        // Builds "vendor=...\r\ncores=...\r\n" and so on up to "speed=...\r\n", with CR LF after
        // the last line too.
        std::string lines;
        for (const char* name : kChecksumLines) {
            lines += std::string(name) + "=" + fullText[name] + "\r\n";
        }
        // The comparison is between decimal texts, so an id written "0042" fails here even though
        // it passed the integer rule.
        if (std::to_string(SubmissionChecksum(lines)) != fullText["id"]) {
            throw BadRequest("The id does not match the submitted data");
        }
    }
    return item;
}

}  // namespace kalvo::server
