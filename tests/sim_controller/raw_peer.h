// A raw client of the controller simulator, knowing nothing of the library: it writes bytes and
// reads what arrives within a time, over a TCP connection or (on Linux) a device.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "controller/controller_sim.h"
#include "platform/net.h"
#include "support/test_env.h"

namespace mh::test {

class RawPeer {
public:
    using Bytes = std::vector<uint8_t>;

    // The byte stream under the peer.
    class Stream {
    public:
        virtual ~Stream() = default;
        // Writes all n bytes; false on an error.
        virtual bool write(const uint8_t* data, size_t n) = 0;
        // One read of at most cap bytes: the count, 0 when nothing came within ms, -1 when the
        // other side closed or the stream failed.
        virtual int32_t read(uint8_t* buf, size_t cap, uint32_t ms) = 0;
    };

    explicit RawPeer(std::unique_ptr<Stream> stream) : stream_(std::move(stream)) {}

    // A client connected to the simulator's port on this process's loopback address.
    static RawPeer tcp(uint16_t port) {
        platform::OsError error = platform::OsError::none;
        platform::SocketHandle s = platform::tcp_connect(loopback_ip().c_str(), port, 3000, &error);
        EXPECT_NE(s, platform::kNoSocket) << "connect failed, error " << static_cast<int>(error);
        return RawPeer(std::make_unique<TcpStream>(s));
    }

    void send(const Bytes& b) { ASSERT_TRUE(stream_->write(b.data(), b.size())); }
    // Reads until `n` bytes came or `ms` passed without any; returns what came.
    Bytes read(size_t n, uint32_t ms = 3000) {
        Bytes out;
        uint8_t buf[4096];
        while (out.size() < n) {
            const int32_t r = stream_->read(buf, sizeof buf, ms);
            if (r == 0) break;
            if (r < 0) {
                closed_ = true;
                break;
            }
            out.insert(out.end(), buf, buf + r);
        }
        return out;
    }
    // Counts the separate reads it takes to get n bytes.
    int reads_for(size_t n) {
        int reads = 0;
        size_t got = 0;
        uint8_t buf[4096];
        while (got < n) {
            const int32_t r = stream_->read(buf, sizeof buf, 3000);
            if (r <= 0) break;
            got += static_cast<size_t>(r);
            ++reads;
        }
        return reads;
    }
    bool closed() const { return closed_; }

private:
    class TcpStream final : public Stream {
    public:
        explicit TcpStream(platform::SocketHandle s) : s_(s) {}
        ~TcpStream() override { platform::socket_close(s_); }
        bool write(const uint8_t* data, size_t n) override {
            return platform::socket_send(s_, data, n) == static_cast<int32_t>(n);
        }
        int32_t read(uint8_t* buf, size_t cap, uint32_t ms) override {
            if (platform::socket_wait_readable(s_, ms) <= 0) return 0;
            const int32_t r = platform::socket_recv(s_, buf, cap);
            return r > 0 ? r : -1;
        }

    private:
        platform::SocketHandle s_;
    };

    std::unique_ptr<Stream> stream_;
    bool closed_ = false;
};

// A function-70 request (NetCommand) and the simulator's clean answer to it (NetReply), whole.
inline std::vector<uint8_t> net_command(uint16_t cmd, uint16_t seq, const std::vector<uint8_t>& args = {}) {
    std::vector<uint8_t> p = {static_cast<uint8_t>(6 + args.size()), 0,
                              static_cast<uint8_t>(cmd & 0xFF),      static_cast<uint8_t>(cmd >> 8),
                              static_cast<uint8_t>(seq & 0xFF),      static_cast<uint8_t>(seq >> 8)};
    p.insert(p.end(), args.begin(), args.end());
    return sim::rtu_frame(8, 70, p);
}

inline std::vector<uint8_t> net_reply(uint16_t cmd, uint16_t seq, int32_t result,
                                      const std::vector<uint8_t>& data = {}) {
    std::vector<uint8_t> p = {static_cast<uint8_t>(10 + data.size()), 0,
                              static_cast<uint8_t>(cmd & 0xFF),       static_cast<uint8_t>(cmd >> 8),
                              static_cast<uint8_t>(seq & 0xFF),       static_cast<uint8_t>(seq >> 8)};
    for (int i = 0; i < 4; ++i) p.push_back(static_cast<uint8_t>(static_cast<uint32_t>(result) >> (8 * i)));
    p.insert(p.end(), data.begin(), data.end());
    return sim::rtu_frame(8, 70, p);
}

}  // namespace mh::test
