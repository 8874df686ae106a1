// Filling the page templates: every value is HTML-escaped on its way in.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace zol::server {

std::string html_escape(std::string_view text);

// Replaces each {{key}} of `page` by the escaped value, or by the value of `markup` as it is
// (HTML the server built itself from escaped parts); a key without a value becomes empty.
std::string fill_page(std::string_view page, const std::map<std::string, std::string>& values,
                      const std::map<std::string, std::string>& markup = {});

// A template file of named parts: each part runs from its marker line `<!--part NAME-->` to the
// next marker (its last line end left out); anything before the first marker is a comment.
class PageParts {
  public:
    explicit PageParts(std::string_view file);

    // The part filled as fill_page fills a page; throws std::logic_error for an unknown part.
    std::string fill(std::string_view part, const std::map<std::string, std::string>& values = {},
                     const std::map<std::string, std::string>& markup = {}) const;
    // The same, followed by a line end: a row or a block of its own.
    std::string line(std::string_view part, const std::map<std::string, std::string>& values = {},
                     const std::map<std::string, std::string>& markup = {}) const {
        return fill(part, values, markup) + "\n";
    }

  private:
    std::map<std::string, std::string, std::less<>> parts_;
};

}  // namespace zol::server
