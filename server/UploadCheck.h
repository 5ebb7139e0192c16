#pragma once

// The checks of an upload before anything is stored: all fourteen parameters present and no
// other, each value well-formed UTF-8 without raw control characters, within its length, of its
// kind (whole number, decimal number, four-part version, e-mail address), and the id equal to
// the checksum of the ten data lines it covers.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

#include "server/ScoreStore.h"

namespace kalvo::server {

// A request the server refuses; the text says why.
class BadRequest : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

using QueryParams = std::map<std::string, std::string>;

// The item to store, or BadRequest.
StoredItem CheckUpload(const QueryParams& params);

// The checksum of a submission's first ten lines ("vendor=..." to "speed=..."), each followed by
// CR LF: CRC-32 read as a signed 32-bit number and made positive.
std::int64_t SubmissionChecksum(const std::string& lines);

}  // namespace kalvo::server
