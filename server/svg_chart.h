// Bar charts drawn by the server as SVG: every label escaped, sizes fixed, nothing loaded.
#pragma once

#include <string>
#include <vector>

namespace zol::server {

struct Bar {
    std::string label;       // under or beside the bar; any text, escaped here
    double percent = 0;      // 0-100, clamped
    std::string value_text;  // shown at the bar's end, e.g. "66.7"
};

// Horizontal bars, one row each, labels on the left: the class's percent right per topic.
std::string horizontal_bar_chart(const std::vector<Bar>& bars, const std::string& title);

// Small vertical bars side by side with their labels under them: a student's attempts in turn.
std::string column_chart(const std::vector<Bar>& bars, const std::string& title);

}  // namespace zol::server
