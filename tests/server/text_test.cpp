// The parsers of what a browser sends: form bodies, the Cookie header, the Origin header and the
// WebSocket's control words.
#include <gtest/gtest.h>

#include "server/control_message.h"
#include "server/http_text.h"
#include "server/origin.h"

using namespace zol::server;

TEST(Form, DecodesFieldsAndRefusesBrokenOnes) {
    const auto form = parse_form("name=Pat+Lee&password=a%26b%3Dc&&empty=&bare&name=second");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->at("name"), "Pat Lee");  // the first of a repeated name wins
    EXPECT_EQ(form->at("password"), "a&b=c");
    EXPECT_EQ(form->at("empty"), "");
    EXPECT_EQ(form->at("bare"), "");
    EXPECT_EQ(form->size(), 4u);

    for (const char* broken : {"name=%", "name=%4", "name=%zz", "a%00b=c", "name=x%00"})
        EXPECT_FALSE(parse_form(broken)) << broken;
    EXPECT_EQ(percent_decode("%c3%A9"), "\xc3\xa9");
}

TEST(Form, RefusesMoreFieldsThanAnyPageSends) {
    std::string body;
    for (std::size_t i = 0; i < max_form_fields; ++i)
        body += "f" + std::to_string(i) + "=1&";
    EXPECT_TRUE(parse_form(body));
    EXPECT_FALSE(parse_form(body + "one=more"));
}

TEST(Cookie, FindsTheNamedCookieOnly) {
    struct Case {
        const char* header;
        std::optional<std::string> value;
    } cases[] = {
        {"zol_session=abc", "abc"},
        {"other=1; zol_session=abc; more=2", "abc"},
        {"  zol_session = \"abc\"  ", "abc"},
        {"zol_session=first; zol_session=second", "first"},
        {"xzol_session=abc; zol_sessionx=def", std::nullopt},
        {"zol_session", std::nullopt},
        {"", std::nullopt},
        {";;;=;", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find_cookie(c.header, "zol_session"), c.value) << c.header;
}

TEST(Origin, AcceptsOnlyThisServerOrANamedProxy) {
    const std::vector<std::string> proxy = {"https://maths.school.example"};
    struct Case {
        const char* origin;
        const char* host;
        bool tls;
        bool allowed;
    } cases[] = {
        {"http://127.0.0.1:8080", "127.0.0.1:8080", false, true},
        {"HTTP://LocalHost:8080", "localhost:8080", false, true},
        {"http://school", "school:80", false, true},
        {"https://school:443", "school", true, true},
        {"http://[::1]:8080", "[::1]:8080", false, true},
        {"https://maths.school.example", "10.0.0.5:8443", true, true},
        // Another page, another port, another scheme, nothing or junk.
        {"http://evil.example", "127.0.0.1:8080", false, false},
        {"http://127.0.0.1:8081", "127.0.0.1:8080", false, false},
        {"https://127.0.0.1:8080", "127.0.0.1:8080", false, false},
        {"http://127.0.0.1:8080", "127.0.0.1:8080", true, false},
        {"null", "127.0.0.1:8080", false, false},
        {"", "127.0.0.1:8080", false, false},
        {"http://", "", false, false},
        {"http://a b", "a b", false, false},
        {"http://127.0.0.1:8080/path", "127.0.0.1:8080/path", false, false},
        {"http://user@127.0.0.1:8080", "user@127.0.0.1:8080", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(origin_allowed(c.origin, c.host, c.tls, proxy), c.allowed)
            << c.origin << " for " << c.host;
}

TEST(ControlMessage, KnowsRepaintAndPingAndIgnoresTheRest) {
    EXPECT_EQ(parse_control_message("repaint"), ControlMessage::repaint);
    EXPECT_EQ(parse_control_message("ping\r\n"), ControlMessage::ping);
    using namespace std::string_view_literals;
    for (std::string_view other : {""sv, "Ping"sv, "repaint now"sv, "pong"sv, "\0ping"sv})
        EXPECT_EQ(parse_control_message(other), ControlMessage::unknown) << other;
}
