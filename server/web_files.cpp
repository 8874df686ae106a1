/*
 * Reads the web files listed below into memory at construction and hands them out from there: find
 * by request target, page by template name. A missing file throws, so no half-filled object is
 * ever built. A file changed on disk later shows only in a new WebFiles.
 */
#include "server/web_files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zol::server {
namespace {

struct Entry {
    const char* target;
    const char* file;
    const char* type;
};

// A request's target is only looked up among these, never joined to a path, so a new file in the
// folder is not served until it has a row.
constexpr Entry served_files[] = {
    {"/static/terminal.js", "terminal.js", "text/javascript; charset=utf-8"},
    {"/static/terminal.css", "terminal.css", "text/css; charset=utf-8"},
    {"/static/site.css", "site.css", "text/css; charset=utf-8"},
    {"/static/teacher.js", "teacher.js", "text/javascript; charset=utf-8"},
    {"/static/teacher.css", "teacher.css", "text/css; charset=utf-8"},
    {"/static/xterm.js", "vendor/xterm.js", "text/javascript; charset=utf-8"},
    {"/static/xterm.css", "vendor/xterm.css", "text/css; charset=utf-8"},
    {"/static/addon-image.js", "vendor/addon-image.js", "text/javascript; charset=utf-8"},
    // Browsers ask every page's site for its icon: the suite's own, drawn small.
    {"/favicon.ico", "favicon.svg", "image/svg+xml"},
};

constexpr const char* page_files[] = {"signin.html", "password.html", "terminal.html",
                                      "teacher.html", "message.html"};

std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("the web file " + path + " is missing");
    // An empty file sets failbit on content, yet str() still gives the empty text.
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

}  // namespace

WebFiles::WebFiles(const std::string& folder)
    : teacher_parts_(read_file(folder + "/teacher-parts.html")) {
    for (const Entry& entry : served_files)
        served_.emplace(entry.target, WebFile{read_file(folder + "/" + entry.file), entry.type});
    for (const char* name : page_files)
        pages_.emplace(name, read_file(folder + "/" + name));
}

// The match is exact, so a target with a query finds nothing. The pointer leads into served_ and
// must not outlive this object.
const WebFile* WebFiles::find(std::string_view target) const {
    const auto found = served_.find(target);
    return found == served_.end() ? nullptr : &found->second;
}

const std::string& WebFiles::page(std::string_view name) const {
    const auto found = pages_.find(name);
    // Page names come from the code, so one outside page_files is a programming mistake and throws
    // logic_error.
    if (found == pages_.end())
        throw std::logic_error("no page template " + std::string(name));
    return found->second;
}

}  // namespace zol::server
