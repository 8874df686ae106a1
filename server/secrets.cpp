/*
 * Makes and checks passwords and session tokens with libsodium. secrets_ready() has to succeed
 * before the rest is used. Passwords go through a deliberately slow, salted hash, while tokens are
 * random enough for one fast SHA-256, whose fixed result can serve as a lookup key.
 */
#include "server/secrets.h"

#include <sodium.h>

#include <array>

namespace zol::server {
namespace {

constexpr std::size_t token_bytes = 32;
// 32 characters give 5 bits each, so the 16 drawn make 80 bits.
constexpr std::string_view password_alphabet = "abcdefghijkmnpqrstuvwxyz23456789";
constexpr int password_groups = 4;
constexpr int group_length = 4;

std::string to_hex(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex also writes a closing NUL: 32 bytes need 65 characters, cut back to 64
    // afterwards.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.resize(size * 2);
    return hex;
}

}  // namespace

bool secrets_ready() {
    // sodium_init() returns 1 when it has already run, which counts as ready too.
    return sodium_init() >= 0;
}

std::string hash_password(std::string_view password) {
    std::array<char, crypto_pwhash_STRBYTES> out{};
    if (crypto_pwhash_str(out.data(), password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return std::string(out.data());
}

bool verify_password(const std::string& hash, std::string_view password) {
    // hash_password() returns an empty hash on failure, and no password matches that.
    if (hash.empty() || password.size() > max_password_length)
        return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string one_time_password() {
    std::string password;
    for (int group = 0; group < password_groups; ++group) {
        if (group > 0)
            password.push_back('-');
        // randombytes_uniform() picks each character with equal chance. With the three hyphens the
        // password is 19 characters long.
        for (int i = 0; i < group_length; ++i)
            password.push_back(password_alphabet[randombytes_uniform(
                static_cast<std::uint32_t>(password_alphabet.size()))]);
    }
    return password;
}

std::string new_token() {
    std::array<unsigned char, token_bytes> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    return to_hex(bytes.data(), bytes.size());
}

std::string token_hash(std::string_view token) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    // The hash is taken over the token's hex text, not over the 32 bytes behind it.
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(token.data()),
                       token.size());
    return to_hex(digest.data(), digest.size());
}

bool token_well_formed(std::string_view token) {
    if (token.size() != token_bytes * 2)
        return false;
    for (char c : token) {
        // Capitals are refused, since to_hex() writes lower case.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

}  // namespace zol::server
