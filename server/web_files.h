// The files the pages are made of, read once at start from the web folder. Only the files in
// this fixed table are ever served, so no part of a URL becomes a path.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "server/page_text.h"

namespace zol::server {

struct WebFile {
    std::string content;
    std::string type;
};

class WebFiles {
  public:
    // Reads every file of the table from `folder`; throws std::runtime_error naming a missing one.
    explicit WebFiles(const std::string& folder);

    // The file served at `target` ("/static/terminal.js"), or nullptr.
    const WebFile* find(std::string_view target) const;
    // A page template by its file name ("signin.html").
    const std::string& page(std::string_view name) const;
    // The teacher's pages' parts (teacher-parts.html).
    const PageParts& teacher_parts() const { return teacher_parts_; }

  private:
    std::map<std::string, WebFile, std::less<>> served_;
    std::map<std::string, std::string, std::less<>> pages_;
    PageParts teacher_parts_;
};

}  // namespace zol::server
