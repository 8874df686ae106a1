/*
 * Gathers output in one buffer while another is being sent, swapping them at start_write, so new
 * bytes never disturb the message on its way.
 */
#include "server/output_queue.h"

namespace zol::server {

bool OutputQueue::push(std::string_view bytes) {
    if (dropping_)
        return false;  // the repaint to come draws all of it anyway
    if (backlog() + bytes.size() > limit_)
        return drop();
    pending_.append(bytes);
    return false;
}

bool OutputQueue::drop() {
    pending_.clear();
    // With a message still on its way, the cancel sequence and the repaint request wait for
    // finish_write.
    if (in_flight_.empty()) {
        pending_.assign(cancel_sequence);
        return true;
    }
    dropping_ = true;
    return false;
}

const std::string& OutputQueue::start_write() {
    in_flight_.swap(pending_);
    pending_.clear();
    return in_flight_;
}

bool OutputQueue::finish_write() {
    in_flight_.clear();
    if (!dropping_)
        return false;
    dropping_ = false;
    pending_.assign(cancel_sequence);
    return true;
}

}  // namespace zol::server
