/*
 * Turns templates into HTML. PageParts copies a file's parts into a map once, and fill hands the
 * chosen part to fill_page, which escapes what comes from values and inserts markup untouched.
 */
#include "server/page_text.h"

#include <stdexcept>

namespace zol::server {

// Both kinds of quote are escaped too, so a value can also stand inside a quoted attribute.
std::string html_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

std::string fill_page(std::string_view page, const std::map<std::string, std::string>& values,
                      const std::map<std::string, std::string>& markup) {
    std::string out;
    out.reserve(page.size());
    for (;;) {
        const std::size_t open = page.find("{{");
        const std::size_t close = open == std::string_view::npos ? open : page.find("}}", open + 2);
        // Covers both a missing "{{" and one that is not closed: the rest is copied as it stands.
        if (close == std::string_view::npos) {
            out.append(page);
            return out;
        }
        out.append(page.substr(0, open));
        const std::string key(page.substr(open + 2, close - open - 2));
        // A key in both maps takes the escaped value. Inserted text is not scanned again, so
        // braces inside a value stay literal.
        if (const auto found = values.find(key); found != values.end())
            out += html_escape(found->second);
        else if (const auto built = markup.find(key); built != markup.end())
            out += built->second;
        // For "a{{b}}c", open is 1 and close is 4: the key is "b", and dropping 6 characters
        // leaves "c".
        page.remove_prefix(close + 2);
    }
}

PageParts::PageParts(std::string_view file) {
    constexpr std::string_view marker = "<!--part ";
    std::size_t at = file.find(marker);
    while (at != std::string_view::npos) {
        const std::size_t name_end = file.find("-->", at);
        // The text begins on the line after the marker, so anything else on the marker's line is
        // left out.
        const std::size_t text_start = file.find('\n', at);
        if (name_end == std::string_view::npos || text_start == std::string_view::npos)
            break;
        const std::string name(file.substr(at + marker.size(), name_end - at - marker.size()));
        const std::size_t next = file.find(marker, text_start);
        std::string_view text = file.substr(
            text_start + 1, (next == std::string_view::npos ? file.size() : next) - text_start - 1);
        // Just one line end goes; a blank line before the next marker keeps its own.
        if (!text.empty() && text.back() == '\n')
            text.remove_suffix(1);
        // With a repeated name, emplace keeps the first part.
        parts_.emplace(name, std::string(text));
        at = next;
    }
}

std::string PageParts::fill(std::string_view part, const std::map<std::string, std::string>& values,
                            const std::map<std::string, std::string>& markup) const {
    const auto found = parts_.find(part);
    if (found == parts_.end())
        throw std::logic_error("no template part " + std::string(part));
    return fill_page(found->second, values, markup);
}

}  // namespace zol::server
