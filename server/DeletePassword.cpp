/*
 * Creates, hashes and checks delete passwords with libsodium. HashDeletePassword stores a fresh
 * salt and the hash keyed by it as "salt:hash" in hex. CheckDeletePassword splits that text,
 * recomputes the hash under the stored salt and compares. Each entry point calls sodium_init first
 * and throws when the library cannot start.
 */
#include "server/DeletePassword.h"

#include <sodium.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace kalvo::server {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;

void EnsureSodium() {
    if (sodium_init() < 0) {
        throw std::runtime_error("The random source could not be initialised");
    }
}

std::string ToHex(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex writes a terminating NUL, so the buffer has one extra byte, which pop_back
    // removes; 16 bytes give 32 hex characters.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

bool FromHex(const std::string& hex, unsigned char* bytes, std::size_t size) {
    std::size_t length = 0;
    // Succeeds only when decoding succeeds and yields exactly `size` bytes, so a part of any other
    // length is refused.
    return sodium_hex2bin(bytes, size, hex.data(), hex.size(), nullptr, &length, nullptr) == 0 &&
           length == size;
}

std::array<unsigned char, kHashBytes> Hash(const std::string& password, const unsigned char* salt) {
    std::array<unsigned char, kHashBytes> hash{};
    // The salt is the hash key, so one password under two salts gives unrelated hashes.
    crypto_generichash(hash.data(), hash.size(),
                       reinterpret_cast<const unsigned char*>(password.data()), password.size(),
                       salt, kSaltBytes);
    return hash;
}

}  // namespace

std::string NewDeletePassword() {
    EnsureSodium();
    std::string password;
    for (std::size_t i = 0; i < kDeletePasswordLength; ++i) {
        // sizeof counts the terminating NUL, so the index covers the 62 letters and digits only.
        password.push_back(kAlphabet[randombytes_uniform(sizeof(kAlphabet) - 1)]);
    }
    return password;
}

std::string HashDeletePassword(const std::string& password) {
    EnsureSodium();
    std::array<unsigned char, kSaltBytes> salt{};
    randombytes_buf(salt.data(), salt.size());
    const auto hash = Hash(password, salt.data());
    return ToHex(salt.data(), salt.size()) + ':' + ToHex(hash.data(), hash.size());
}

bool CheckDeletePassword(const std::string& password, const std::string& stored) {
    EnsureSodium();
    const std::size_t colon = stored.find(':');
    std::array<unsigned char, kSaltBytes> salt{};
    std::array<unsigned char, kHashBytes> expected{};
    // A missing colon or a part of the wrong length makes the stored text unusable, and the check
    // fails.
    if (colon == std::string::npos || !FromHex(stored.substr(0, colon), salt.data(), salt.size()) ||
        !FromHex(stored.substr(colon + 1), expected.data(), expected.size())) {
        return false;
    }
    const auto actual = Hash(password, salt.data());
    return sodium_memcmp(actual.data(), expected.data(), expected.size()) == 0;
}

}  // namespace kalvo::server
