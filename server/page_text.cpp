#include "server/page_text.h"

namespace zol::server {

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
        if (close == std::string_view::npos) {
            out.append(page);
            return out;
        }
        out.append(page.substr(0, open));
        const std::string key(page.substr(open + 2, close - open - 2));
        if (const auto found = values.find(key); found != values.end())
            out += html_escape(found->second);
        else if (const auto built = markup.find(key); built != markup.end())
            out += built->second;
        page.remove_prefix(close + 2);
    }
}

}  // namespace zol::server
