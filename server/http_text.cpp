/*
 * Reads the small text formats requests arrive in: form bodies, cookie headers, account ids and
 * UTF-8. The parsers cut views off the front of the input and copy only what they return.
 * parse_form splits before it decodes, so an encoded & or = inside a value cannot be taken for a
 * separator. Malformed input gives nullopt, or 0 from utf8_sequence, which valid_utf8 calls step
 * by step across the text.
 */
#include "server/http_text.h"

#include <charconv>
#include <cstdint>

namespace zol::server {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string_view trim_spaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::optional<std::string> percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            c = ' ';
        } else if (c == '%') {
            // Two characters must follow the %. In "a%4" i is 1 and the size 3, so it is refused;
            // "%41" passes and gives 4 * 16 + 1 = 65, the letter A.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = hex_value(text[i + 1]);
            const int low = hex_value(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        // Catches a raw zero byte as well as %00, so the result never ends early when used as a C
        // string.
        if (c == '\0')
            return std::nullopt;
        out.push_back(c);
    }
    return out;
}

std::optional<std::map<std::string, std::string>> parse_form(std::string_view body) {
    std::map<std::string, std::string> fields;
    std::size_t count = 0;
    while (!body.empty()) {
        const std::size_t amp = body.find('&');
        const std::string_view pair = body.substr(0, amp);
        // The view moves on before any continue below, so "a=1&&b=2" skips its empty middle pair
        // and the loop still ends.
        body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
        if (pair.empty())
            continue;
        // Counts pairs, not distinct names, so repeating one name uses up the limit too; empty
        // pairs are free.
        if (++count > max_form_fields)
            return std::nullopt;
        // Only the first = separates: "a=b=c" gives a the value "b=c". Without one the whole pair
        // is the name and the value is empty.
        const std::size_t equals = pair.find('=');
        auto name = percent_decode(pair.substr(0, equals));
        auto value = percent_decode(equals == std::string_view::npos ? std::string_view()
                                                                     : pair.substr(equals + 1));
        if (!name || !value)
            return std::nullopt;
        // emplace leaves an existing entry alone, so the first of several fields with the same
        // name wins.
        fields.emplace(std::move(*name), std::move(*value));
    }
    return fields;
}

std::optional<std::string> find_cookie(std::string_view header, std::string_view name) {
    while (!header.empty()) {
        const std::size_t semicolon = header.find(';');
        const std::string_view pair = trim_spaces(header.substr(0, semicolon));
        header =
            semicolon == std::string_view::npos ? std::string_view() : header.substr(semicolon + 1);
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            continue;
        if (trim_spaces(pair.substr(0, equals)) != name)
            continue;
        std::string_view value = trim_spaces(pair.substr(equals + 1));
        // The size check keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

std::string form_field(const std::map<std::string, std::string>& form, const std::string& name) {
    const auto found = form.find(name);
    return found == form.end() ? std::string() : found->second;
}

std::optional<std::int64_t> parse_account_id(std::string_view text) {
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // from_chars reports overflow as an error and stops at the first character that is no digit,
    // so "12x" is refused by the end check and empty text by the error.
    if (error != std::errc() || end != text.data() + text.size() || id <= 0)
        return std::nullopt;
    return id;
}

std::size_t character_count(std::string_view text) {
    std::size_t count = 0;
    for (const unsigned char c : text)
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// The length of the character that starts at `at`, or 0 when the bytes there are not valid UTF-8.
// `at` must lie inside the text, as the first byte is read unchecked.
std::size_t utf8_sequence(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint32_t code = 0;
    // C0 and C1 could only start overlong forms, and F5 and above would pass U+10FFFF, so they
    // fall to the refusal with the stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u)
            return 0;
        // Each further byte adds six bits: for C3 A9, 0x03 shifted by six and joined with 0x29
        // gives 0xE9.
        code = (code << 6) | (byte(at + i) & 0x3Fu);
    }
    // The smallest code that needs each length, indexed by that length. E0 80 80 decodes to 0,
    // below 0x800, and is refused as overlong; the surrogates D800 to DFFF are refused too.
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

bool valid_utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8_sequence(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

}  // namespace zol::server
