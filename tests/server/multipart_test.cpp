// The roster upload's multipart/form-data body as browsers send it, and bodies that are not.
#include "server/multipart.h"

#include <gtest/gtest.h>

#include "server/http_text.h"

using namespace zol::server;

namespace {

std::string part(const std::string& disposition, const std::string& content) {
    return "--b0\r\nContent-Disposition: form-data; " + disposition +
           "\r\nContent-Type: text/csv\r\n\r\n" + content + "\r\n";
}

TEST(Multipart, TheBoundaryComesFromTheContentType) {
    EXPECT_EQ(multipart_boundary("multipart/form-data; boundary=----WebKitFormBoundaryA1"),
              "----WebKitFormBoundaryA1");
    EXPECT_EQ(multipart_boundary("Multipart/Form-Data; charset=utf-8; boundary=\"a b\""), "a b");
    EXPECT_FALSE(multipart_boundary("application/x-www-form-urlencoded"));
    EXPECT_FALSE(multipart_boundary("multipart/form-data"));
    EXPECT_FALSE(multipart_boundary("multipart/form-data; boundary=" + std::string(71, 'x')));
}

TEST(Multipart, FieldsAndAFileKeepTheirBytes) {
    // A Latin-1 file with a line that looks like a delimiter without its CR LF before it.
    const std::string file = "Name\r\nAndr\xE9\r\nx--b0\r\n";
    const std::string body = part("name=\"csrf\"", "t0k") +
                             part("name=\"roster\"; filename=\"a;b.csv\"", file) +
                             part("name=\"csrf\"", "second") + "--b0--\r\n";
    const auto form = parse_multipart(body, "b0");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->at("csrf"), "t0k");  // the first of repeated names wins
    EXPECT_EQ(form->at("roster"), file);
}

TEST(Multipart, MalformedBodiesAreRefused) {
    const std::string good = part("name=\"a\"", "1");
    std::string many;
    for (std::size_t i = 0; i <= max_form_fields; ++i)
        many += part("name=\"f" + std::to_string(i) + "\"", "x");
    const std::string bodies[] = {
        "",
        good,                                                                 // never ended
        "--other\r\n" + good.substr(6) + "--b0--",                            // another boundary
        "--b0\r\nContent-Disposition: form-data\r\n\r\nx\r\n--b0--",          // no name
        "--b0\r\nContent-Disposition: form-data; name=\"a\"\r\nx\r\n--b0--",  // no blank line
        "--b0\r\nContent-Disposition: form-data; name=\"a\r\n\r\nx\r\n--b0--",
        many + "--b0--",
    };
    for (const std::string& body : bodies)
        EXPECT_FALSE(parse_multipart(body, "b0")) << body.substr(0, 60);
    EXPECT_TRUE(parse_multipart(good + "--b0--", "b0"));
}

}  // namespace
