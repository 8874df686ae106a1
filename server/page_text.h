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

}  // namespace zol::server
