// The fields of a multipart/form-data body, the form a browser sends with a file in it (the
// roster upload). Bounded like the urlencoded forms: a hostile body costs no more than its size.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zol::server {

// The boundary a Content-Type of multipart/form-data names, or nullopt for another type.
std::optional<std::string> multipart_boundary(std::string_view content_type);

// Each part's field name and its bytes as sent (a file's too, whatever its encoding). The first
// of repeated names wins; nullopt for a malformed body or more than max_form_fields parts.
std::optional<std::map<std::string, std::string>> parse_multipart(std::string_view body,
                                                                  std::string_view boundary);

}  // namespace zol::server
