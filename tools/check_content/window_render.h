// A record's lines as a question program shows them: written through the window library into a
// window of the program's size on the checker's headless screen, and read back row by row.
#pragma once

#include <string>
#include <vector>

#include "formats/question_bank.h"
#include "shared/text_windows.h"

namespace zol {

// The interior rows of `box` after lines `first` to `first + count - 1` of the loaded bank were
// written from its top-left corner, one string of the interior's width per row.
std::vector<std::string> rendered_rows(const BankLine* buffer, int first, int count,
                                       const TextWindowBox& box);

// The same lines in a window wide and tall enough for any record, as they are meant to show.
std::vector<std::string> intended_rows(const BankLine* buffer, int first, int count);

// Where the intended rows and a window's rows part: the first row of the text that the window
// does not show whole (-1 when it shows every row).
int first_lost_row(const std::vector<std::string>& intended, const std::vector<std::string>& shown);

}  // namespace zol
