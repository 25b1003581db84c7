// Plain TCP sockets on the host for applications that talk to other equipment, independent of
// any controller connection. A handle is the descriptor's number, but only handles that the two
// inits returned and that are not yet closed are accepted: any other value (the application's
// own descriptors, a controller link's socket, a closed handle) gives -1 and is left untouched.
// A close shuts the socket down first, so a call blocked on it in another thread returns, and
// frees the descriptor only once no call uses it any more.
#include <cstdint>
#include <string>
#include <vector>

#include "controller_api/export_prelude.h"
#include "motionhost/tob.h"
#include "platform/net.h"
#include "platform/process.h"
#include "platform/sync.h"

namespace mh::ctrlapi {

namespace {

using platform::kNoSocket;
using platform::SocketHandle;

// Most host sockets open at once.
constexpr size_t kMaxHostSockets = 64;
constexpr int kListenBacklog = 5;
// The local address the server binds when set; any address otherwise.
constexpr char kServerAddressVariable[] = "MOTIONHOST_ETH_SERVER_ADDR";

constexpr int32_t kStartFailed = -1;
constexpr int32_t kAcceptFailed = -3;
constexpr int32_t kSocketError = -1;

class HostSocketRegistry {
public:
    // Takes a slot for a socket about to be opened; false when every slot is taken.
    bool reserve() {
        platform::Guard guard(lock_);
        if (open_.size() + pending_ >= kMaxHostSockets) return false;
        ++pending_;
        return true;
    }
    void cancel() {
        platform::Guard guard(lock_);
        --pending_;
    }
    void add(SocketHandle fd) {
        platform::Guard guard(lock_);
        --pending_;
        open_.push_back(Entry{fd, 0, false});
    }
    // The descriptor of an open handle, marked in use until release(); kNoSocket otherwise.
    SocketHandle acquire(int32_t sock) {
        platform::Guard guard(lock_);
        Entry* e = find(sock);
        if (e == nullptr) return kNoSocket;
        ++e->users;
        return e->fd;
    }
    void release(SocketHandle fd) {
        platform::Guard guard(lock_);
        for (auto it = open_.begin(); it != open_.end(); ++it) {
            if (it->fd != fd) continue;
            --it->users;
            if (it->closing && it->users == 0) free_entry(it);
            return;
        }
    }
    bool close(int32_t sock) {
        platform::Guard guard(lock_);
        Entry* e = find(sock);
        if (e == nullptr) return false;
        e->closing = true;
        platform::socket_shutdown(e->fd);
        if (e->users == 0) free_entry(open_.begin() + (e - open_.data()));
        return true;
    }

private:
    struct Entry {
        SocketHandle fd;
        uint32_t users;
        bool closing;
    };
    Entry* find(int32_t sock) {
        for (auto& e : open_)
            if (e.fd == sock && !e.closing) return &e;
        return nullptr;
    }
    void free_entry(std::vector<Entry>::iterator it) {
        SocketHandle fd = it->fd;
        platform::socket_close(fd);
        open_.erase(it);
    }

    platform::CriticalSection lock_;
    std::vector<Entry> open_;
    size_t pending_ = 0;
};

HostSocketRegistry& registry() {
    static HostSocketRegistry r;
    return r;
}

// One use of an open handle: the descriptor, or kNoSocket for a handle the registry does not hold.
class SocketUse {
public:
    explicit SocketUse(int32_t sock) : fd_(sock < 0 ? kNoSocket : registry().acquire(sock)) {}
    ~SocketUse() {
        if (fd_ != kNoSocket) registry().release(fd_);
    }
    SocketUse(const SocketUse&) = delete;
    SocketUse& operator=(const SocketUse&) = delete;
    SocketHandle fd() const { return fd_; }

private:
    SocketHandle fd_;
};

}  // namespace

MH_API int32_t tob_eth_server_init(uint16_t port, int32_t* sock) {
    if (sock == nullptr) return kStartFailed;
    if (!registry().reserve()) return kAcceptFailed;
    const std::string address = mh::platform::environment_value(kServerAddressVariable);
    SocketHandle listener = mh::platform::tcp_listen(address.empty() ? nullptr : address.c_str(), port, kListenBacklog);
    SocketHandle client = kNoSocket;
    if (listener != kNoSocket) client = mh::platform::tcp_accept(listener, mh::platform::kInfinite, nullptr);
    mh::platform::socket_close(listener);
    if (client == kNoSocket) {
        registry().cancel();
        return kAcceptFailed;
    }
    registry().add(client);
    *sock = static_cast<int32_t>(client);  // the socket number the header hands back as an i32
    return 0;
}

MH_API int32_t tob_eth_client_init(const char* ip, uint16_t port, int32_t* sock) {
    if (ip == nullptr || sock == nullptr) return kSocketError;
    if (!registry().reserve()) return kSocketError;
    const SocketHandle s = mh::platform::tcp_connect(ip, port, mh::platform::kInfinite);
    if (s == kNoSocket) {
        registry().cancel();
        return kSocketError;
    }
    registry().add(s);
    *sock = static_cast<int32_t>(s);
    return 0;
}

MH_API int32_t tob_eth_send(int32_t sock, int32_t len, const char* data) {
    if (len < 0 || (data == nullptr && len > 0)) return kSocketError;
    SocketUse use(sock);
    if (use.fd() == kNoSocket) return kSocketError;
    return mh::platform::socket_send(use.fd(), data, static_cast<size_t>(len));
}

MH_API int32_t tob_eth_recv(int32_t sock, int32_t size, char* buf) {
    if (size < 0 || buf == nullptr) return kSocketError;
    SocketUse use(sock);
    if (use.fd() == kNoSocket) return kSocketError;
    if (size == 0) return 0;
    const int32_t n = mh::platform::socket_recv(use.fd(), buf, static_cast<size_t>(size));
    return n < 0 ? kSocketError : n;
}

MH_API int32_t tob_eth_close(int32_t sock) {
    if (sock < 0 || !registry().close(sock)) return kSocketError;
    return 0;
}

}  // namespace mh::ctrlapi
