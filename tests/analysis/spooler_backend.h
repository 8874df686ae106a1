// A headless virtual PC whose printer port is the real one: the file that ZOL_PRINTER names or
// the CUPS default destination, as on the terminal.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/headless.h"
#include "platform/printer.h"

namespace zol::analysis {

class SpoolerBackend : public vpc::HeadlessBackend {
  public:
    std::uint8_t printer_status() override { return vpc::printer_port_status(); }
    bool printer_write(std::string_view bytes) override { return vpc::printer_port_write(bytes); }
};

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedSetting {
  public:
    ScopedSetting(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
            had_ = true;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedSetting() {
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

  private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

}  // namespace zol::analysis
