// Percentages as Score & Analysis computes and shows them, and the teacher's reports with it.
#pragma once

#include <string>

namespace zol::inline report {

// correct / questions * 100 in single precision, each step rounded to float; 0 for a row
// without questions.
float percent_of(int correct, int questions);

// "%*.1f" of the value, except that the last digit is rounded half up on the value's exact
// decimal expansion: 6.25 gives "6.3" where the C library gives "6.2".
std::string one_decimal(double value, int width);

}  // namespace zol::inline report
