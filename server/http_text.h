// Parsing the few pieces of outside text the server reads from a request: urlencoded form bodies
// and the Cookie header. Both are bounded, so a hostile request costs no more than its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zol::server {

// Fields kept from one form; a body with more is refused.
constexpr std::size_t max_form_fields = 16;

// Decodes one urlencoded component ('+' is a space, %XX a byte); nullopt when a % escape is
// broken or the text holds a NUL, which no field of ours may carry.
std::optional<std::string> percent_decode(std::string_view text);

// The fields of an application/x-www-form-urlencoded body. The first of repeated names wins.
// nullopt for a malformed body or one with too many fields.
std::optional<std::map<std::string, std::string>> parse_form(std::string_view body);

// The form's field `name`, or empty when the form has none.
std::string form_field(const std::map<std::string, std::string>& form, const std::string& name);

// The value of the cookie `name` in a Cookie header (the first one when sent twice), or nullopt.
std::optional<std::string> find_cookie(std::string_view header, std::string_view name);

// The length of the valid UTF-8 sequence at `at`, or 0: no overlong forms, no surrogates,
// nothing past U+10FFFF.
std::size_t utf8_sequence(std::string_view text, std::size_t at);
bool valid_utf8(std::string_view text);

// The number of characters in UTF-8 text (a byte that does not continue a character starts one).
std::size_t character_count(std::string_view text);

// `text` without its outer spaces and tabs.
std::string_view trim_spaces(std::string_view text);

// An account id as the server writes it (a student's folder name, a page address, a form field):
// a positive decimal number and nothing else, or nullopt.
std::optional<std::int64_t> parse_account_id(std::string_view text);

}  // namespace zol::server
