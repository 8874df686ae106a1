// Where the question programs show a record's lines: the question text in all three, the
// solution in Explanation and Tutorial Mode, the hint in Tutorial Mode. Each window is as tall
// as its lines and as wide as its program makes it; a line that reaches a window's right edge
// loses its line end, and with it every later line of the window, so the content checker renders
// every text in each of these.
#pragma once

namespace zol::inline shared {

struct TextWindowBox {
    int top;
    int left;
    int bottom;
    int right;
};

// The solution and hint windows stand on the answer brackets' row, growing upwards.
constexpr int text_window_floor = 20;

constexpr TextWindowBox question_text_box(int text_lines) {
    return {4, 1, text_lines + 5, 77};
}
constexpr TextWindowBox explanation_solution_box(int solution_lines) {
    return {text_window_floor - 1 - solution_lines, 1, text_window_floor, 77};
}
// One column narrower on each side than Explanation Mode's.
constexpr TextWindowBox tutorial_solution_box(int solution_lines) {
    return {text_window_floor - 1 - solution_lines, 2, text_window_floor, 76};
}
constexpr TextWindowBox tutorial_hint_box(int hint_lines) {
    return {text_window_floor - 1 - hint_lines, 1, text_window_floor, 77};
}

}  // namespace zol::inline shared
