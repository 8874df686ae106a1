// Parameterised tests named by what their case prints (its PrintTo), with every character but
// letters and digits made an underscore, so that ctest names are readable, stable and can be
// picked with -R.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

struct PrintedName {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& param_info) const {
        std::string name;
        for (const char c : ::testing::PrintToString(param_info.param)) {
            name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
        }
        return name;
    }
};
