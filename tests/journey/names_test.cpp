// Names with the code page's accented letters, typed as a student types them: kept in the score
// file in code page 437 and shown on the menu as typed, in UTF-8 and in a Latin-1 terminal.

#include <string>

#include "tests/journey/journey_fixture.h"

namespace zol {

namespace {

struct NameCase {
    const char* terminal;
    std::string wrapper;  // before the launcher
    std::string typed;    // UTF-8, as tmux sends it on
    std::string in_file;  // code page 437
};

TEST_F(Journey, AccentedNamesAreKeptAndShownAsTyped) {
    const NameCase cases[] = {
        {"UTF-8", "", "Jos\u00e9 N\u00fa\u00f1ez",
         "Jos\x82 N\xA3\xA4"
         "ez"},
        // luit turns the typed UTF-8 into Latin-1 bytes, all of them in one write, as fast as
        // a student types: the ë must not take the blank and the S after it along. (LC_ALL,
        // as the session's tmux has it, would override LANG.)
        {"Latin-1 through luit", "luit -encoding ISO-8859-1 -- env LC_ALL=en_US.ISO-8859-1",
         "Zo\u00eb Smith", "Zo\x89 Smith"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.terminal);
        std::filesystem::remove(home_ / "sm_zol.dat");
        start("none", c.wrapper);
        ASSERT_NO_FATAL_FAILURE(see(22, 18, "Enter Student Name: ", 7));
        terminal().type(c.typed);
        terminal().keys("Enter");
        ASSERT_NO_FATAL_FAILURE(title_screen());
        EXPECT_EQ(score_file(), score_bytes(c.in_file, 3600, 0, std::string(60, '0')));
        ASSERT_TRUE(terminal().wait_until([&](const TerminalScreen& s) {
            return s.text(4, 10, static_cast<int>(c.in_file.size())) == c.typed;
        })) << "expected the menu to name "
            << c.typed << ":" << screen().dump();
        EXPECT_EQ(screen().attribute(4, 10), 3);
        terminal().keys("Escape");
        ASSERT_TRUE(terminal().wait_until([&](const TerminalScreen&) {
            return !launcher_status().empty();
        })) << screen().dump();
    }
}

}  // namespace

}  // namespace zol
