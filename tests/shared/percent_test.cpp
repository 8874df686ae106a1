#include "shared/report/percent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace zol {

namespace {

std::string library_text(double value, int width) {
    char text[400];
    std::snprintf(text, sizeof text, "%*.1f", width, value);
    return text;
}

TEST(Percent, TheReportsValuesShowWithOneDecimalRoundedHalfUp) {
    struct Case {
        int correct, questions, width;
        const char* shown;
    };
    const Case cases[] = {
        {1, 16, 5, "  6.3"},  // 6.25: the C library shows 6.2
        {3, 16, 5, " 18.8"},  // 18.75: the C library shows 18.8 too, from 18.75 going to even
        {20, 60, 4, "33.3"}, {40, 60, 4, "66.7"},  {60, 60, 4, "100.0"},
        {0, 60, 4, " 0.0"},  {0, 9, 5, "  0.0"},   {9, 9, 5, "100.0"},
        {1, 40, 5, "  2.5"}, {7, 8, 5, " 87.5"},   {1, 80, 5, "  1.3"},  // 1.25
        {4, 24, 5, " 16.7"}, {12, 21, 5, " 57.1"}, {10, 15, 5, " 66.7"},
        {1, 3, 4, "33.3"},   {2, 3, 4, "66.7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(one_decimal(percent_of(c.correct, c.questions), c.width), c.shown)
            << c.correct << " of " << c.questions;
    }
}

TEST(Percent, IsComputedInSinglePrecision) {
    // 20 / 60 rounds to the float 0.333333343..., and times 100 to the float 33.33333588.
    EXPECT_EQ(percent_of(20, 60), 33.33333588f);
    EXPECT_EQ(static_cast<double>(percent_of(20, 60)), 33.333335876464844);
    EXPECT_EQ(percent_of(1, 16), 6.25f);
    EXPECT_EQ(percent_of(60, 60), 100.0f);
}

TEST(Percent, ARowWithoutQuestionsShowsZero) {
    EXPECT_EQ(percent_of(0, 0), 0.0f);
    EXPECT_EQ(one_decimal(percent_of(0, 0), 5), "  0.0");
}

// Every value the report can show: only exact ties may differ from the C library, and those
// always go up.
TEST(Percent, AgreesWithTheLibraryExceptThatTiesGoUp) {
    int ties = 0;
    for (int questions = 1; questions <= 60; ++questions) {
        for (int correct = 0; correct <= questions; ++correct) {
            const double value = percent_of(correct, questions);
            const double twenty = value * 20;  // exact: a float times 20 fits a double
            const bool tie = twenty == std::floor(twenty) && std::fmod(twenty, 2.0) == 1.0;
            const std::string expected =
                library_text(tie ? std::nextafter(value, 1000.0) : value, 5);
            EXPECT_EQ(one_decimal(value, 5), expected) << correct << " of " << questions;
            ties += tie ? 1 : 0;
        }
    }
    EXPECT_GT(ties, 10);  // 6.25, 18.75, 37.5 ... were among them
}

TEST(Percent, WorksOnTheExactExpansionOfAnyDouble) {
    struct Case {
        double value;
        int width;
        std::string shown;
    };
    const Case cases[] = {
        {0.25, 1, "0.3"},
        {0.05, 1, "0.1"},  // the double 0.05 is a little above 0.05
        {0.15, 1, "0.1"},  // and 0.15 a little below
        {0.049999999999, 1, "0.0"},
        {9.95, 1, "9.9"},   // 9.949999...
        {9.96, 1, "10.0"},  // the carry into the whole part
        {99.96, 5, "100.0"},
        {2.5e-20, 4, " 0.0"},
        {-6.25, 1, "-6.3"},
        {-0.01, 1, "-0.0"},
        {4503599627370495.5, 1, "4503599627370495.5"},  // the largest fraction a double has
        {1e300, 1, library_text(1e300, 1)},
        {12345.675, 9, "  12345.7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(one_decimal(c.value, c.width), c.shown) << c.value;
    }
    EXPECT_EQ(one_decimal(INFINITY, 5), library_text(INFINITY, 5));
}

}  // namespace

}  // namespace zol
