// A headless virtual PC whose program dies on the spot, as under SIGKILL, the first time the
// screen it is about to show holds a text: nothing the program would do next (a save at Esc,
// a hang-up routine) runs.
#pragma once

#include <string>

#include "platform/headless.h"

struct Killed {};

class KilledAt : public vpc::HeadlessBackend {
  public:
    explicit KilledAt(std::string text) : text_(std::move(text)) {}
    void present(const vpc::Machine& machine) override {
        HeadlessBackend::present(machine);
        if (screen_text().find(text_) != std::string::npos) {
            throw Killed{};
        }
    }

  private:
    std::string text_;
};
