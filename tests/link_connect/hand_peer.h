// A controller written by hand for the wire tests: it listens on port 502 of this process's
// loopback address, records every byte the library sends, cuts them into request frames by the
// request layouts and answers each request with the bytes the test lays out (in pieces, with
// pauses, or not at all). It knows no command and computes no CRC: every reply byte is the
// test's.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net.h"
#include "support/test_env.h"

namespace linktest {

class HandPeer {
public:
    using Bytes = std::vector<uint8_t>;
    // One piece of an answer, sent after a pause.
    struct Piece {
        Bytes bytes;
        uint32_t pause_ms = 0;
    };
    using Answer = std::vector<Piece>;

    explicit HandPeer(uint16_t port = 502) {
        listener_ = mh::platform::tcp_listen(mh::test::loopback_ip().c_str(), port, 4);
        if (listener_ != mh::platform::kNoSocket) thread_ = std::thread([this] { run(); });
    }
    ~HandPeer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        mh::platform::socket_close(listener_);
    }
    HandPeer(const HandPeer&) = delete;
    HandPeer& operator=(const HandPeer&) = delete;

    bool listening() const { return listener_ != mh::platform::kNoSocket; }

    // The answer to the next request frame (heartbeats are not answered and take none). A
    // request with no answer queued is left unanswered.
    void answer(Answer a) {
        std::lock_guard lock(mutex_);
        answers_.push_back(std::move(a));
    }
    void answer(Bytes whole) { answer(Answer{{std::move(whole), 0}}); }
    // Closes the connection once the next request frame has come in, without answering it.
    void close_at_next_request() { close_next_ = true; }

    // Every byte received so far, in order.
    Bytes received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    // The request frames received so far, heartbeats included, in order.
    std::vector<Bytes> frames() const {
        std::lock_guard lock(mutex_);
        return frames_;
    }
    // Waits until `n` frames have come in (at most `ms`).
    bool wait_frames(size_t n, uint32_t ms = 5000) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return frames_.size() >= n; });
    }
    static bool is_heartbeat(const Bytes& f) {
        return f.size() == 10 && f[1] == 70 && f[2] == 6 && f[3] == 0 && f[4] == 0 && f[5] == 0;
    }

private:
    // Length of the request frame at the start of `b`: 0 while not yet known.
    static size_t frame_length(const Bytes& b) {
        if (b.size() < 2) return 0;
        switch (b[1]) {
            case 1:
            case 3:
            case 5:
            case 6: return 8;
            case 15:
            case 16: return b.size() >= 7 ? size_t{b[6]} + 9 : 0;
            case 70: return b.size() >= 4 ? size_t(b[2] | (b[3] << 8)) + 4 : 0;
            default: return 1;  // an unknown byte is taken alone
        }
    }

    // One connection after the other, until the peer is destroyed.
    void run() {
        while (!stop_) {
            mh::platform::SocketHandle s = mh::platform::tcp_accept(listener_, 50, nullptr);
            if (s != mh::platform::kNoSocket) serve(s);
        }
    }

    void serve(mh::platform::SocketHandle s) {
        using namespace mh::platform;
        Bytes pending;
        while (!stop_ && s != kNoSocket) {
            if (socket_wait_readable(s, 20) <= 0) continue;
            uint8_t buf[4096];
            const int32_t n = socket_recv(s, buf, sizeof buf);
            if (n <= 0) break;
            std::vector<Answer> to_send;
            bool close_now = false;
            {
                std::lock_guard lock(mutex_);
                received_.insert(received_.end(), buf, buf + n);
                pending.insert(pending.end(), buf, buf + n);
                for (size_t len = frame_length(pending); len != 0 && pending.size() >= len;
                     len = frame_length(pending)) {
                    Bytes f(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(len));
                    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(len));
                    const bool beat = is_heartbeat(f);
                    frames_.push_back(std::move(f));
                    if (beat) continue;
                    if (close_next_.exchange(false)) {
                        close_now = true;
                    } else if (!answers_.empty()) {
                        to_send.push_back(std::move(answers_.front()));
                        answers_.pop_front();
                    }
                }
                changed_.notify_all();
            }
            if (close_now) break;
            for (const Answer& a : to_send)
                for (const Piece& p : a) {
                    if (p.pause_ms) std::this_thread::sleep_for(std::chrono::milliseconds(p.pause_ms));
                    socket_send(s, p.bytes.data(), p.bytes.size());
                }
        }
        socket_close(s);
    }

    mh::platform::SocketHandle listener_ = mh::platform::kNoSocket;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> close_next_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<Answer> answers_;
    Bytes received_;
    std::vector<Bytes> frames_;
};

}  // namespace linktest
