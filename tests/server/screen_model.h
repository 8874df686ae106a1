// Enough of a terminal to read back what the suite draws for xterm-256color: text at the
// cursor, cursor moves, erasing and repeating; colours and pictures are passed over.
#pragma once

#include <array>
#include <string>
#include <string_view>

class ScreenModel {
  public:
    void feed(std::string_view bytes);
    std::string row(int r) const;
    // Every row, spaces left out, rows joined by '|': for finding words wherever they stand.
    std::string words() const;

  private:
    void put(std::string glyph);
    void control_sequence(char final, std::string_view parameters);
    void erase(int row, int from, int to);

    std::array<std::array<std::string, 80>, 25> cells_{};
    int row_ = 0;
    int column_ = 0;
    std::string last_glyph_ = " ";
    // What is left of a sequence or character cut off at the end of the last message.
    std::string partial_;
};
