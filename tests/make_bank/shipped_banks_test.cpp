// The bank files and the analysis table shipped in each form's folder must be exactly what
// make_bank assembles from its questions/, so that an edited question cannot go out in a stale
// bank.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "make_bank_runner.h"

namespace zol {

namespace fs = std::filesystem;

namespace {

class ShippedBanks : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedBanks, MatchTheQuestionSourcesByteForByte) {
    const fs::path data = fs::path(ZOL_DATA_DIR) / GetParam();
    if (!fs::exists(data / "questions" / "q60.txt"))
        GTEST_SKIP() << data << " does not hold its sixty questions yet";
    const fs::path out = make_bank_test::fresh_folder(std::string("ShippedBanks.out") + GetParam());
    const auto result = make_bank_test::run_make_bank(data / "questions", out, out / "stderr.txt");
    ASSERT_EQ(result.status, 0) << result.errors;
    for (const char* name :
         {"zolm05.dat", "zolm06.dat", "zolm07.dat", "zolm08.dat", "zm_zol.dat"}) {
        ASSERT_TRUE(fs::exists(data / name)) << name << " is not shipped in " << data;
        EXPECT_TRUE(make_bank_test::read_bytes(out / name) ==
                    make_bank_test::read_bytes(data / name))
            << name << " differs from what " << data / "questions"
            << " assembles to; rebuild it with the 'banks' target";
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, ShippedBanks, ::testing::Values("", "test2", "test3"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return "test" + std::to_string(param.index + 1);
                         });

}  // namespace

}  // namespace zol
