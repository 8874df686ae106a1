/*
 * Drives the mark selector with scripted keys and checks the result, the screen and the key queue
 * afterwards. The keys are queued before the call, so the selector finds each one waiting when it
 * reads. The fixture shows window 0 first, because the mark is drawn inside that window.
 */
#include "support/mark_selector.h"

#include <string>
#include <vector>

#include "support/attributes.h"
#include "tests/common/machine_fixture.h"

namespace zol {

namespace {

// Row and column inside the window; window 0 starts at screen 0,0 with its text one cell in, so
// {1, 9} is screen row 2, column 10.
constexpr MarkPlace places[3] = {{1, 2}, {1, 9}, {1, 16}};

class Selector : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        make_window(0, "", 0, 0, 24, 78, 0);
        show_window(0);
    }
    // The three mark cells of window 0's row 1, as the screen holds them.
    std::string marks() const { return row(2, 3, 1) + row(2, 10, 1) + row(2, 17, 1); }

    // Letters pair with places by index: 'c' is the third letter and picks place 2.
    MarkSelector selector{0, places, "abc", key::left, key::right};
};

struct Keys {
    const char* name;
    std::vector<std::uint16_t> keys;
    int start;
    Pick pick;
    int place;
};

void PrintTo(const Keys& keys, std::ostream* out) {
    *out << keys.name;
}

class SelectorKeys : public Selector, public ::testing::WithParamInterface<Keys> {};

TEST_P(SelectorKeys, ChooseAndMove) {
    const Keys& k = GetParam();
    for (std::uint16_t key : k.keys) {
        pc.type(key);
    }
    const Selection s = select_mark(selector, k.start);
    EXPECT_EQ(s.pick, k.pick);
    EXPECT_EQ(s.place, k.place);
    // Every queued key must have been read, so a selection that ended too early fails here.
    EXPECT_TRUE(pc.script_done());
    EXPECT_EQ(marks(), "   ");  // the mark is taken off whatever ended the selection
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectorKeys,
    ::testing::Values(
        Keys{"letter_picks_at_once", {'c'}, 0, Pick::chosen, 2},
        Keys{"capital_letter_too", {'B'}, 0, Pick::chosen, 1},
        Keys{"enter_takes_the_mark", {key::right, key::enter}, 0, Pick::chosen, 1},
        Keys{"left_wraps_to_the_last", {key::left, key::enter}, 0, Pick::chosen, 2},
        Keys{"space_wraps_to_the_first", {key::space, key::enter}, 2, Pick::chosen, 0},
        Keys{"other_characters_are_ignored", {'x', key::enter}, 1, Pick::chosen, 1},
        Keys{"escape_leaves_where_the_mark_stood", {key::right, key::escape}, 0, Pick::escape, 1},
        Keys{"a_function_key_goes_back_to_the_caller",
             {key::right, key::f1},
             0,
             Pick::other_key,
             1}),
    [](const ::testing::TestParamInfo<Keys>& param_info) {
        return std::string(param_info.param.name);
    });

TEST_F(Selector, TheMarkStandsInCyanWhileAKeyIsAwaited) {
    pc.type(key::right);
    // With no Enter queued, the second read throws and leaves the screen as it stood during that
    // wait.
    EXPECT_THROW(select_mark(selector, 0), vpc::InputExhausted);
    // What the wait for the second key shows: the mark moved to the second place.
    EXPECT_EQ(pc.row_text(2).substr(3, 15), "       X       ");
    EXPECT_EQ(pc.attribute(2, 10), attr::cyan);
}

TEST_F(Selector, WithoutEscapeEscIsIgnoredAndTheHookRunsBeforeEachKey) {
    // Static, so the hook can count without a capture; it outlives the test body, hence the reset
    // below.
    static int hook_calls;
    hook_calls = 0;
    selector.escape_ends = false;
    selector.before_key = [] { ++hook_calls; };
    pc.type(key::escape);
    pc.type('a');
    const Selection s = select_mark(selector, 2);
    EXPECT_EQ(s.pick, Pick::chosen);
    EXPECT_EQ(s.place, 0);
    EXPECT_EQ(hook_calls, 2);
}

}  // namespace

namespace {

TEST_F(Selector, AWholeChoiceGoesOnAfterTheKeysItsProgramHandles) {
    int handled = 0;
    const auto on_key = [&](int key) {
        ++handled;
        return key == key::f2 ? 42 : keep_choosing;
    };
    // Right moves 0 to 1, F1 goes to on_key, and Right moves 1 to 2. Had F1 sent the mark back to
    // the start, Enter would give 1.
    for (std::uint16_t key : {key::right, key::f1, key::right, key::enter})
        pc.type(key);
    EXPECT_EQ(choose_with_mark(selector, 0, -1, on_key), 2);  // F1 kept the mark where it was
    pc.type(key::f2);
    EXPECT_EQ(choose_with_mark(selector, 0, -1, on_key), 42);
    pc.type(key::escape);
    EXPECT_EQ(choose_with_mark(selector, 0, -1, on_key), -1);
    // Only F1 and F2 reached the handler; Escape gave the -1 passed in without calling it.
    EXPECT_EQ(handled, 2);
}

}  // namespace

}  // namespace zol
