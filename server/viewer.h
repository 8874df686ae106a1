// The browser page a student session is shown in, as the session sees it: somewhere to send
// the terminal's bytes and a few words of control.
#pragma once

#include <string_view>

namespace zol::server {

class Viewer {
  public:
    virtual ~Viewer() = default;
    virtual void send_output(std::string_view bytes) = 0;
    virtual void send_control(std::string_view text) = 0;
    // Sends `reason` as a control message, then closes the connection.
    virtual void close_with(std::string_view reason) = 0;
};

}  // namespace zol::server
