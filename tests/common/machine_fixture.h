// A headless virtual PC for tests that call the support routines directly, outside a program.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/vpc.h"
#include "support/keys.h"
#include "support/screen.h"
#include "support/windows.h"

namespace zol {

class MachineTest : public ::testing::Test {
  protected:
    void SetUp() override { start(plain_windows); }
    void TearDown() override {
        reset_window_library(plain_windows);
        vpc::attach(nullptr);
    }

    void start(WindowVariant variant, int mode = 3) {
        pc.mode = mode;
        vpc::attach(&pc);
        reset_window_library(variant);
        if (mode == 2 || mode == 3 || mode == 7) {
            start_screen(false);
        }
    }

    // The screen as it is in video memory now, without waiting for a present.
    std::string row(int r) const {
        std::string text;
        for (int c = 0; c < 80; ++c)
            text += static_cast<char>(screen_base[r * 160 + c * 2]);
        return text;
    }
    std::string row(int r, int c, int length) const { return row(r).substr(c, length); }
    int attr(int r, int c) const { return screen_base[r * 160 + c * 2 + 1]; }

    // Runs code that must end the program, and gives its exit status.
    template <typename F>
    int exit_status_of(F&& code) {
        try {
            code();
        } catch (const vpc::ProgramExit& end) {
            return end.status;
        }
        ADD_FAILURE() << "the program did not end";
        return 0;
    }

    vpc::HeadlessBackend pc;
};

}  // namespace zol
