/*
 * Runs window calls that must end the program and checks the exit status and the error line, which
 * names the failing call. Each table row holds a call and its expected line. The test body first
 * prepares a hidden window 7 and a shown window 8 without interior rows, which several rows of the
 * table rely on.
 */
#include <functional>
#include <string>

#include "platform/vpc.h"
#include "tests/common/machine_fixture.h"

namespace zol {

namespace {

struct Failure {
    const char* what;
    // Stored rather than called, so that the failing call happens inside exit_status_of.
    std::function<void()> run;
    const char* line;
};

// GoogleTest finds this by overload and prints the description instead of the object's raw bytes.
void PrintTo(const Failure& f, std::ostream* os) {
    *os << f.what;
}

class WindowFailures : public MachineTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(WindowFailures, EndTheProgramWithCodeAndLabel) {
    make_window(7, "", 5, 5, 10, 30, 1);  // made, never shown
    make_window(8, "", 5, 5, 6, 30, 1);   // no interior rows
    show_window(8);
    // Error lines start at the cursor. Homing it after the window is shown puts them on rows 0 to
    // 22, where the checks look.
    vpc::bios_set_cursor(0, 0);
    const Failure& f = GetParam();
    EXPECT_EQ(exit_status_of(f.run), 99);
    // Compares all 80 columns, so leftovers to the right of the message would fail too.
    EXPECT_EQ(pc.row_text(0), f.line + std::string(80 - std::string(f.line).size(), ' '));
    EXPECT_EQ(pc.row_text(22), pc.row_text(0));
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowFailures,
    ::testing::Values(
        Failure{"window 11", [] { make_window(11, "", 0, 0, 5, 5, 0); },
                "ERROR : too many windows MAKE_WINDOW"},
        Failure{"top 25", [] { make_window(1, "", 25, 0, 24, 5, 0); },
                "ERROR : range error MAKE_WINDOW"},
        Failure{"top -1", [] { make_window(1, "", -1, 0, 24, 5, 0); },
                "ERROR : range error MAKE_WINDOW"},
        Failure{"left 79", [] { make_window(1, "", 0, 79, 24, 79, 0); },
                "ERROR : range error MAKE_WINDOW"},
        Failure{"bottom 25", [] { make_window(1, "", 0, 0, 25, 5, 0); },
                "ERROR : window won't fit MAKE_WINDOW"},
        Failure{"right 80", [] { make_window(1, "", 0, 0, 5, 80, 0); },
                "ERROR : window won't fit MAKE_WINDOW"},
        Failure{"puts to a hidden window", [] { window_puts(7, "x", 7); },
                "ERROR : window not active WINDOW_PUTS"},
        Failure{"putchar to a hidden window", [] { window_putchar(7, 'x', 7); },
                "ERROR : window not active WINDOW_PUTCHAR"},
        Failure{"getchx on a hidden window", [] { window_getchx(7); },
                "ERROR : window not active WINDOW_GETCHX"},
        Failure{"getche on a hidden window", [] { window_getche(7); },
                "ERROR : window not active WINDOW_GETCHE"},
        Failure{"negative row", [] { window_xy(7, -1, 0); }, "ERROR : range error WINDOW_XY"},
        Failure{"negative column", [] { window_xy(7, 0, -1); }, "ERROR : range error WINDOW_XY"},
        Failure{"no interior", [] { window_xy(8, 0, 0); }, "ERROR : range error WINDOW_XY"},
        Failure{"a released window",
                [] {
                    // The 1 releases the window. Showing it again neither revives it nor ends the
                    // program, so the error comes from window_puts and carries that label.
                    close_window(7, 1);
                    show_window(7);
                    window_puts(7, "x", 7);
                },
                "ERROR : window not active WINDOW_PUTS"},
        Failure{"a number outside the table", [] { window_puts(12, "x", 7); },
                "ERROR : window not active WINDOW_PUTS"}),
    [](const ::testing::TestParamInfo<Failure>& param) {
        // Test names may not contain spaces, which the descriptions have, so the index is used:
        // case0, case1 and so on.
        return "case" + std::to_string(param.index);
    });

}  // namespace

}  // namespace zol
