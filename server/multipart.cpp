/*
 * Splits a multipart/form-data body into a map from field name to value. The boundary comes from
 * the Content-Type header through multipart_boundary and goes with the body to parse_multipart,
 * which walks from delimiter to delimiter; both read parameters with header_parameter. A part
 * without a name or a body that breaks off gives nullopt, not the fields read so far. Results are
 * copies, so the input need not outlive the call.
 */
#include "server/multipart.h"

#include <algorithm>
#include <cctype>

#include "server/http_text.h"

namespace zol::server {
namespace {

// RFC 2046 allows 1 to 70 characters.
constexpr std::size_t max_boundary_length = 70;

std::string lowered(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because std::tolower is undefined for the negative values a
    // plain char may hold.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The value of `parameter` in a header's "; name=value" list, quoted or not.
std::optional<std::string> header_parameter(std::string_view header, std::string_view parameter) {
    std::size_t at = header.find(';');
    while (at != std::string_view::npos) {
        std::string_view rest = header.substr(at + 1);
        const std::size_t equals = rest.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        // Only the header's side is lowered, so callers must pass `parameter` in lower case.
        const std::string name = lowered(trimmed(rest.substr(0, equals)));
        rest = trimmed(rest.substr(equals + 1));
        std::string value;
        std::size_t used = 0;
        // A quoted value may hold semicolons, as in "a;b", so the search for the next parameter
        // resumes after the closing quote.
        if (!rest.empty() && rest.front() == '"') {
            const std::size_t close = rest.find('"', 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            value = std::string(rest.substr(1, close - 1));
            used = close + 1;
        } else {
            used = std::min(rest.find(';'), rest.size());
            value = std::string(trimmed(rest.substr(0, used)));
        }
        if (name == parameter)
            return value;
        const std::size_t next = rest.find(';', used);
        if (next == std::string_view::npos)
            return std::nullopt;
        // `next` counts from the start of the trimmed `rest`, so the pointer difference turns it
        // back into a place in `header`. In "form-data; name=a; b=c" `rest` starts at 16 and
        // `next` is 1, giving the semicolon at 17.
        at = static_cast<std::size_t>(rest.data() - header.data()) + next;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> multipart_boundary(std::string_view content_type) {
    const std::size_t semicolon = std::min(content_type.find(';'), content_type.size());
    if (lowered(trimmed(content_type.substr(0, semicolon))) != "multipart/form-data")
        return std::nullopt;
    // The boundary keeps its case, since it is matched byte for byte against the body.
    auto boundary = header_parameter(content_type, "boundary");
    if (!boundary || boundary->empty() || boundary->size() > max_boundary_length)
        return std::nullopt;
    return boundary;
}

std::optional<std::map<std::string, std::string>> parse_multipart(std::string_view body,
                                                                  std::string_view boundary) {
    const std::string delimiter = "--" + std::string(boundary);
    // The line break before a delimiter belongs to the delimiter; otherwise each value would end
    // in a stray CRLF.
    const std::string next_delimiter = "\r\n" + delimiter;
    if (body.substr(0, delimiter.size()) != delimiter)
        return std::nullopt;
    std::size_t at = delimiter.size();
    std::map<std::string, std::string> fields;
    std::size_t parts = 0;
    for (;;) {
        // `at` stands just past a delimiter and within the body, so substr cannot throw. Two
        // dashes here mark the last one, and what follows them is ignored.
        if (body.substr(at, 2) == "--")
            return fields;
        // Parts are counted, not map entries, so repeated names use up the limit too: the 17th
        // part is refused.
        if (body.substr(at, 2) != "\r\n" || ++parts > max_form_fields)
            return std::nullopt;
        at += 2;
        const std::size_t headers_end = body.find("\r\n\r\n", at);
        if (headers_end == std::string_view::npos)
            return std::nullopt;
        std::optional<std::string> name;
        for (std::string_view headers = body.substr(at, headers_end - at); !headers.empty();) {
            const std::size_t end = std::min(headers.find("\r\n"), headers.size());
            const std::string_view header = headers.substr(0, end);
            // The last header has no CRLF of its own, so the min keeps remove_prefix within the
            // view.
            headers.remove_prefix(std::min(end + 2, headers.size()));
            const std::size_t colon = header.find(':');
            if (colon != std::string_view::npos &&
                lowered(trimmed(header.substr(0, colon))) == "content-disposition")
                name = header_parameter(header, "name");
        }
        const std::size_t content = headers_end + 4;
        // An empty value is found as well: the delimiter then starts right at `content` and the
        // length is 0.
        const std::size_t end = body.find(next_delimiter, content);
        if (!name || end == std::string_view::npos)
            return std::nullopt;
        // emplace leaves an existing entry alone, so the first of repeated names wins, as in
        // parse_form.
        fields.emplace(*name, std::string(body.substr(content, end - content)));
        at = end + next_delimiter.size();
    }
}

}  // namespace zol::server
