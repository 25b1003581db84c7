// The reachability test of a controller address: ICMP echo, three tries of 100 ms each.
#include "controller_commands/generic.h"
#include "controller_commands/icmp_packet.h"
#include "platform/clock.h"
#include "platform/net.h"
#include "platform/process.h"

namespace mh::ctrlcmd {

namespace {
constexpr int kTries = 3;
constexpr uint32_t kTryTimeoutMs = 100;
constexpr size_t kReceiveSize = 1024;
}  // namespace

int QXTOB_System_PingIp(const char* address) {
    uint32_t ip = 0;
    if (address == nullptr || !platform::parse_ipv4(address, &ip)) return 0;
    platform::SocketHandle s = platform::icmp_open();
    if (s == platform::kNoSocket) return 0;

    const auto identifier = wire::low_bits<16>(platform::current_process_id());
    int answered = 0;
    bool failed = false;
    for (int attempt = 0; attempt < kTries && !answered && !failed; ++attempt) {
        uint8_t request[kEchoRequestSize];
        build_echo_request(request, identifier, wire::low_bits<16>(attempt), platform::tick_count());
        if (!platform::icmp_send_to(s, address, request, sizeof request)) {
            failed = true;
            break;
        }
        // Within the try, every other datagram (another process's echo, our own request seen on
        // loopback) is skipped until our reply comes or the try's time is up.
        const uint32_t start = platform::tick_count();
        for (;;) {
            const uint32_t elapsed = platform::ticks_since(start);
            if (elapsed >= kTryTimeoutMs) break;
            uint8_t datagram[kReceiveSize];
            const int32_t n = platform::icmp_recv(s, datagram, sizeof datagram, kTryTimeoutMs - elapsed, nullptr);
            if (n < 0) {
                failed = true;
                break;
            }
            if (n == 0) break;
            if (is_echo_reply_for(datagram, static_cast<size_t>(n), identifier)) {
                answered = 1;
                break;
            }
        }
    }
    platform::socket_close(s);
    return answered;
}

}  // namespace mh::ctrlcmd
