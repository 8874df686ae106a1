// The bank files and the analysis table shipped in data/ must be exactly what make_bank
// assembles from data/questions, so that an edited question cannot go out in a stale bank.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "make_bank_runner.h"

namespace zol {

namespace fs = std::filesystem;

namespace {

TEST(ShippedBanks, MatchTheQuestionSourcesByteForByte) {
    const fs::path data = ZOL_DATA_DIR;
    const fs::path out = make_bank_test::fresh_folder("ShippedBanks.out");
    const auto result = make_bank_test::run_make_bank(data / "questions", out, out / "stderr.txt");
    ASSERT_EQ(result.status, 0) << result.errors;
    for (const char* name :
         {"zolm05.dat", "zolm06.dat", "zolm07.dat", "zolm08.dat", "zm_zol.dat"}) {
        ASSERT_TRUE(fs::exists(data / name)) << name << " is not shipped in " << data;
        EXPECT_TRUE(make_bank_test::read_bytes(out / name) ==
                    make_bank_test::read_bytes(data / name))
            << name << " differs from what data/questions assembles to; rebuild it with the "
            << "'banks' target";
    }
}

}  // namespace

}  // namespace zol
