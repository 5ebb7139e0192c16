#pragma once

// An upload query as the program sends it, built independently of the client's code: the
// server's tests and the load client (bench/ScoreLoad) send these.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "server/UploadCheck.h"

namespace kalvo::server::testing {

// The program's query escaping: the bytes of its escape set replaced in ascending order, so
// the escapes of the bytes below "%" are escaped once more.
inline std::string ProgramEscape(std::string value) {
    const auto escaped = [](int b) {
        return b <= 32 || (b >= 35 && b <= 38) || b == 43 || b == 44 || b == 47 ||
               (b >= 58 && b <= 64) || (b >= 91 && b <= 94) || b == 96 || b >= 123;
    };
    for (int b = 0; b < 256; ++b) {
        if (!escaped(b)) {
            continue;
        }
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", b);
        std::string out;
        for (const char c : value) {
            out += static_cast<unsigned char>(c) == b ? std::string(hex) : std::string(1, c);
        }
        value = out;
    }
    return value;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// A valid submission as the program sends it; `change` edits fields before the id is made.
inline Fields SubmissionFields() {
    return {{"user", "Ann Lee"}, {"mail", "ann@example.org"},
            {"vendor", "1"},     {"cores", "4"},
            {"threads", "8"},    {"kalvo", "1.2.0.7"},
            {"host", "lab-pc"},  {"cpu", "AMD Ryzen 7 1700 Eight-Core Processor"},
            {"score", "42000"},  {"ht", "1"},
            {"ghz", "3.70"},     {"speed", "3700"},
            {"time", "46000.25"}};
}

// The query of `fields` plus the id the program computes (over the ten lines from "vendor"
// to "speed", with `checksumHost` for the host line when given).
inline std::string UploadQuery(const Fields& fields, const std::string* checksumHost = nullptr) {
    std::string lines;
    std::string query;
    for (const auto& [name, value] : fields) {
        if (name != "user" && name != "mail" && name != "time") {
            lines += name + "=" + (name == "host" && checksumHost ? *checksumHost : value) + "\r\n";
        }
        query += (query.empty() ? "" : "&") + name + "=" + ProgramEscape(value);
    }
    return query + "&id=" + std::to_string(SubmissionChecksum(lines));
}

}  // namespace kalvo::server::testing
