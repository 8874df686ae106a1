#include "shared/report/percent.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace zol::inline report {

float percent_of(int correct, int questions) {
    if (questions == 0) {
        return 0.0f;
    }
    const float share = static_cast<float>(correct) / static_cast<float>(questions);
    return share * 100.0f;
}

namespace {

std::string padded(std::string text, int width) {
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

}  // namespace

std::string one_decimal(double value, int width) {
    // Whole numbers, infinities and NaN need no rounding: the library's text is exact.
    if (!std::isfinite(value) || std::trunc(value) == value) {
        char text[400];
        std::snprintf(text, sizeof text, "%*.1f", width, value);
        return text;
    }
    // A fractional double is m / 2^k with m below 2^53 and k >= 1. When k is above 59 the
    // value is below 2^-6, so it rounds to zero; otherwise the fraction's numerator and ten
    // times it fit in 64 bits and the digits come out exactly.
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    int exponent = 0;
    const double mantissa = std::frexp(magnitude, &exponent);  // magnitude = mantissa * 2^exponent
    const int k = 53 - exponent;
    std::uint64_t whole = 0;
    int tenths = 0;
    if (k <= 59) {
        const auto m = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
        const std::uint64_t one = std::uint64_t{1} << k;
        whole = m >> k;
        const std::uint64_t scaled = (m & (one - 1)) * 10;
        tenths = static_cast<int>(scaled >> k);
        const std::uint64_t rest = scaled & (one - 1);
        if (rest >= one / 2) {
            ++tenths;
        }
        if (tenths == 10) {
            tenths = 0;
            ++whole;
        }
    }
    std::string text = negative ? "-" : "";
    text += std::to_string(whole);
    text += '.';
    text += static_cast<char>('0' + tenths);
    return padded(text, width);
}

}  // namespace zol::inline report
