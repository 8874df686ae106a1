// Filling in the numbers of a terminfo string (a cursor move, a colour).
#pragma once

#include <string>

namespace vpc {

// A terminfo string with its numbers filled in, as the terminfo library's tiparm fills it;
// empty when there is none.
std::string fill_capability(const std::string& text, int first);
std::string fill_capability(const std::string& text, int first, int second);

}  // namespace vpc
