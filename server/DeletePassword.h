#pragma once

// Delete passwords: random, long enough that guessing is hopeless, kept only as a salted hash.

#include <string>

namespace kalvo::server {

inline constexpr std::size_t kDeletePasswordLength = 32;

// kDeletePasswordLength letters and digits from libsodium's random source.
std::string NewDeletePassword();

// "salt:hash" in hexadecimal: a fresh 16-byte random salt and the keyed BLAKE2b-256 hash of
// the password under it. The passwords are random with about 190 bits, so a fast hash cannot
// be searched; a slow password hash would add nothing but time.
std::string HashDeletePassword(const std::string& password);

// True when `password` hashes to `stored` under its salt (compared in constant time).
bool CheckDeletePassword(const std::string& password, const std::string& stored);

}  // namespace kalvo::server
