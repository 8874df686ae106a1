// What waits to go out to one browser. A browser that falls behind must not make the server
// hold its student's output without end: past a limit the backlog is dropped, and once the
// message on its way has gone the program is asked for a whole new screen instead.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zol::server {

// Output held for one browser before its backlog is dropped.
constexpr std::size_t max_output_backlog = 1024 * 1024;

class OutputQueue {
  public:
    explicit OutputQueue(std::size_t limit = max_output_backlog) : limit_(limit) {}

    // Queues output; true when the caller should ask the program for a repaint now.
    bool push(std::string_view bytes);
    // Whether a message can be started: something waits and nothing is on its way.
    bool ready() const { return !pending_.empty() && in_flight_.empty(); }
    // Moves everything waiting into one message and returns it; it stays valid until
    // finish_write.
    const std::string& start_write();
    // The message has gone; true when the caller should ask for a repaint now.
    bool finish_write();
    std::size_t backlog() const { return pending_.size() + in_flight_.size(); }

  private:
    bool drop();

    std::size_t limit_;
    std::string pending_;
    std::string in_flight_;
    bool dropping_ = false;
};

// Sent ahead of a repaint after a drop: CAN ends any escape sequence or picture that was cut off.
inline constexpr std::string_view cancel_sequence = "\x18";

}  // namespace zol::server
