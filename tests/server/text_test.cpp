// The parsers of what a browser sends: form bodies, the Cookie header, the Origin header and the
// WebSocket's control words.
#include <gtest/gtest.h>

#include "server/control_message.h"
#include "server/forwarded.h"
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
    // The four are name, password, empty and bare: neither the blank piece in && nor the second
    // name adds an entry.
    EXPECT_EQ(form->size(), 4u);

    // One bad escape fails the whole form, not just its field: a % with fewer than two digits
    // after it, digits that are not hexadecimal, or an encoded NUL in a name or value.
    for (const char* broken : {"name=%", "name=%4", "name=%zz", "a%00b=c", "name=x%00"})
        EXPECT_FALSE(parse_form(broken)) << broken;
    EXPECT_EQ(percent_decode("%c3%A9"), "\xc3\xa9");
}

TEST(Form, RefusesMoreFieldsThanAnyPageSends) {
    std::string body;
    for (std::size_t i = 0; i < max_form_fields; ++i)
        body += "f" + std::to_string(i) + "=1&";
    // Each field ends in &, so the body closes with an empty piece; it does not count, and exactly
    // max_form_fields fields still pass. The next line puts a real field there, and the whole form
    // is refused rather than cut short.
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
    // The name must match whole, so xzol_session and zol_sessionx are passed over, and a name
    // without an equals sign gives no value. Blanks around name and value, and the value's quotes,
    // are taken off.
    for (const Case& c : cases)
        EXPECT_EQ(find_cookie(c.header, "zol_session"), c.value) << c.header;
}

// A folder name, a page address or a form field names an account only as a plain positive
// number: no sign, blank, second part or overflow.
TEST(AccountId, OnlyAPlainPositiveNumber) {
    EXPECT_EQ(parse_account_id("17"), 17);
    // The largest signed 64-bit value still parses; the last string in the list below is one more
    // and must give nothing instead of wrapping round to a negative number.
    EXPECT_EQ(parse_account_id("9223372036854775807"), INT64_MAX);
    for (const char* other :
         {"", "0", "-3", "+3", " 3", "3 ", "3/", "3x", "0x10", "1e3", "9223372036854775808"})
        EXPECT_EQ(parse_account_id(other), std::nullopt) << other;
}

TEST(Origin, HostsAreTheListenAddressLoopbackAndTheConfiguredNames) {
    // The listen address counts at port 8080 only. A configured name without a port is good at
    // 8080 and at the scheme's default port, one with a port at that port alone: room12.school
    // passes with :8080, :80 or none, zol.school only with :9000. Letter case does not matter.
    const std::vector<std::string> proxy = {"https://maths.school.example"};
    const auto names =
        own_host_names("10.0.0.5", 8080, {"Room12.school", "zol.school:9000"}, proxy, false);
    struct Case {
        const char* host;
        bool allowed;
    } cases[] = {
        {"10.0.0.5:8080", true},
        {"localhost:8080", true},
        {"127.0.0.1:8080", true},
        {"[::1]:8080", true},
        {"ROOM12.school:8080", true},
        {"room12.school", true},  // a proxy or port 80 in front
        {"room12.school:80", true},
        {"zol.school:9000", true},
        {"maths.school.example", true},
        // Another name pointed at this address, another port, nothing or junk.
        {"evil.example:8080", false},
        {"10.0.0.5", false},
        {"127.0.0.1:8081", false},
        {"zol.school:8080", false},
        {"zol.school", false},
        {"", false},
        {":8080", false},
        {"room12.school/x", false},
        {"user@room12.school", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host_allowed(c.host, names, false), c.allowed) << c.host;
    // A wildcard address is no name; IPv6 listen addresses are bracketed.
    EXPECT_FALSE(
        host_allowed("0.0.0.0:8080", own_host_names("0.0.0.0", 8080, {}, {}, false), false));
    EXPECT_TRUE(
        host_allowed("[fd00::5]:8443", own_host_names("fd00::5", 8443, {}, {}, true), true));
    // With TLS the default port is 443, so a configured school:443 matches a Host that leaves the
    // port out.
    EXPECT_TRUE(host_allowed("school", own_host_names("::", 443, {"school:443"}, {}, true), true));
}

TEST(Origin, AcceptsOnlyThisServersNamesOrANamedProxy) {
    const std::vector<std::string> proxy = {"https://maths.school.example"};
    const auto plain = own_host_names("127.0.0.1", 8080, {"room12.school"}, proxy, false);
    const auto encrypted = own_host_names("127.0.0.1", 443, {"room12.school"}, proxy, true);
    struct Case {
        const char* origin;
        bool tls;
        bool allowed;
    } cases[] = {
        {"http://127.0.0.1:8080", false, true},
        {"HTTP://LocalHost:8080", false, true},
        {"http://[::1]:8080", false, true},
        {"http://room12.school:8080", false, true},
        {"https://room12.school", true, true},
        {"https://room12.school:443", true, true},
        {"https://maths.school.example", false, true},
        // A page whose name was pointed at this machine, another port, another scheme, junk.
        {"http://evil.example:8080", false, false},
        {"http://127.0.0.1:8081", false, false},
        {"https://127.0.0.1:8080", false, false},
        {"http://room12.school", true, false},
        {"null", false, false},
        {"", false, false},
        {"http://", false, false},
        {"http://a b", false, false},
        {"http://127.0.0.1:8080/path", false, false},
        {"http://user@127.0.0.1:8080", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(origin_allowed(c.origin, c.tls ? encrypted : plain, c.tls, proxy), c.allowed)
            << c.origin;
}

TEST(ControlMessage, KnowsRepaintAndPingAndIgnoresTheRest) {
    EXPECT_EQ(parse_control_message("repaint"), ControlMessage::repaint);
    EXPECT_EQ(parse_control_message("ping\r\n"), ControlMessage::ping);
    using namespace std::string_view_literals;
    // The sv suffix keeps the length: the last word is five characters starting with a NUL. As a
    // plain C string it would end at once and only repeat the empty case.
    for (std::string_view other : {""sv, "Ping"sv, "repaint now"sv, "pong"sv, "\0ping"sv})
        EXPECT_EQ(parse_control_message(other), ControlMessage::unknown) << other;
}

TEST(Text, CountsCharactersAndTrimsSpaces) {
    EXPECT_EQ(character_count("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"), 4u);  // "éééé"
    // The literal is split because a hex escape takes in every hex digit after it: with the 2
    // joined on, the last escape would be too large for a char. Seven bytes, three of them the
    // root sign, give five characters.
    EXPECT_EQ(character_count("pat\xe2\x88\x9a"
                              "2"),
              5u);  // "pat√2"
    EXPECT_EQ(character_count(""), 0u);
    EXPECT_EQ(trim_spaces("  Pat Lee \t"), "Pat Lee");
    EXPECT_EQ(trim_spaces("   "), "");
}

TEST(Origin, ARefererGivesTheOriginOfItsPage) {
    struct Case {
        const char* referer;
        const char* origin;
    } cases[] = {
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
        {"https://maths.school.example/teacher/?sort=1", "https://maths.school.example"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://host#frag", "http://host"},
        {"ftp://127.0.0.1/", ""},
        {"/teacher/", ""},
        {"http:///", ""},
        {"", ""},
    };
    // Path, query and fragment are cut off and a port is kept. Another scheme, a bare path or a
    // missing host gives the empty string, which origin_allowed refuses in the cases above.
    for (const Case& c : cases)
        EXPECT_EQ(referer_origin(c.referer), c.origin) << c.referer;
}

TEST(Forwarded, TheClientIsBelievedOnlyFromATrustedProxyAndOnlyAsItAppendedIt) {
    const std::vector<std::string> proxies = {"10.0.0.5", "10.0.0.6"};
    struct Case {
        std::string peer;
        std::vector<std::string_view> values;
        std::string client;
    };
    const std::vector<Case> cases = {
        // Straight from a browser: its own header is nothing but words.
        {"192.0.2.7", {"198.51.100.1"}, "192.0.2.7"},
        {"10.0.0.5", {}, "10.0.0.5"},
        {"10.0.0.5", {"198.51.100.1"}, "198.51.100.1"},
        // A browser's own entry comes first; the proxy's is the last.
        {"10.0.0.5", {"203.0.113.9, 198.51.100.1"}, "198.51.100.1"},
        {"10.0.0.5", {"203.0.113.9", "198.51.100.1"}, "198.51.100.1"},
        // Through both proxies: the walk passes the inner one.
        {"10.0.0.5", {"198.51.100.1, 10.0.0.6"}, "198.51.100.1"},
        {"10.0.0.5", {"198.51.100.1", "10.0.0.6"}, "198.51.100.1"},
        // What no proxy of ours writes leaves the last trusted hop.
        {"10.0.0.5", {"198.51.100.1, unknown"}, "10.0.0.5"},
        {"10.0.0.5", {"198.51.100.1, 10.0.0.6, "}, "10.0.0.5"},
        {"10.0.0.5", {"", ""}, "10.0.0.5"},
        {"10.0.0.5", {"1.2.3.4.5"}, "10.0.0.5"},
        // Ports and IPv6 as proxies write them, in one form.
        {"10.0.0.5", {"198.51.100.1:51000"}, "198.51.100.1"},
        {"10.0.0.5", {"[2001:DB8::1]:443"}, "2001:db8::1"},
        {"10.0.0.5", {"2001:db8:0:0::1"}, "2001:db8::1"},
        {"10.0.0.5", {"::ffff:198.51.100.1"}, "198.51.100.1"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (auto value : c.values)
            shown += "[" + std::string(value) + "]";
        EXPECT_EQ(forwarded_client(c.peer, c.values, proxies), c.client) << c.peer << shown;
    }
    // An IPv4 address mapped into IPv6 becomes plain IPv4, so both spellings of one machine
    // compare equal.
    EXPECT_EQ(canonical_address("::ffff:10.0.0.5"), "10.0.0.5");
    EXPECT_EQ(canonical_address("10.0.0.5 "), std::nullopt);
    EXPECT_EQ(canonical_address(std::string(100, '1')), std::nullopt);
}
