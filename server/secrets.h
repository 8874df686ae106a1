// Passwords and session tokens. Passwords are kept only as Argon2id hashes (libsodium's
// crypto_pwhash_str); a token is 256 random bits, and the server keeps only its SHA-256, so a
// copy of the database opens no session.
#pragma once

#include <string>
#include <string_view>

namespace zol::server {

// Longest password taken at all; anything longer is refused before hashing.
constexpr std::size_t max_password_length = 128;
// Shortest password a student or teacher may choose.
constexpr std::size_t min_password_length = 8;

// Makes libsodium ready; false when it cannot start (no random source).
bool secrets_ready();

// The crypto_pwhash_str string for `password`; empty when hashing failed (out of memory).
std::string hash_password(std::string_view password);
bool verify_password(const std::string& hash, std::string_view password);

// A password for one first sign-in: 16 letters and digits without look-alikes (0/O, 1/l/I),
// about 80 bits, in groups of four for reading aloud.
std::string one_time_password();

// A new session token as 64 hex digits, and the hash under which it is stored.
std::string new_token();
std::string token_hash(std::string_view token);

// Whether `token` looks like one of ours (64 hex digits), before any lookup.
bool token_well_formed(std::string_view token);

}  // namespace zol::server
