// Pseudo terminals: the simulator's serial line, and a null-modem pair of them.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "controller/controller_sim.h"
#include "controller/sim_line.h"

namespace mh::sim {

namespace {

// Raw mode turns off echo, line buffering and character translation, so binary frames pass
// unchanged. If the settings cannot be read, the terminal is left as it is.
void set_raw(int fd) {
    termios tio{};
    if (tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
    }
}

// The master side of a pseudo terminal, holding the device side open as well.
class PtyLine final : public detail::SimLine {
public:
    // Takes ownership of both descriptors. The open device side keeps the master from reporting a
    // hang-up while no client has the device open.
    PtyLine(int master, int slave) : master_(master), slave_(slave) {}
    ~PtyLine() override { close(); }

    // Returns -1 on failure, kWoken for the wake signal, 0 on timeout and a positive number when
    // the line has an event.
    int32_t wait(const platform::WakeSignal& wake, uint32_t ms) override {
        pollfd fds[2] = {{master_, POLLIN, 0}, {static_cast<int>(wake.handle()), POLLIN, 0}};
        int r;
        do {
            // An interrupted poll starts again with the full timeout, so signals can lengthen the
            // wait.
            r = ::poll(fds, 2, ms == platform::kInfinite ? -1 : static_cast<int>(ms));
        } while (r < 0 && errno == EINTR);
        if (r < 0) return -1;
        // The wake signal wins over pending data; unread bytes stay in the terminal for a later
        // read.
        if (fds[1].revents) return kWoken;
        return r;
    }

    int32_t read(uint8_t* buf, size_t cap) override {
        const ssize_t n = ::read(master_, buf, cap);
        // -2 tells the caller to try again; -1 is a real failure.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return -2;
        return n < 0 ? -1 : static_cast<int32_t>(n);
    }

    bool write(const uint8_t* data, size_t n) override {
        // The kernel may take only part of the data, so the loop continues from the first unsent
        // byte.
        size_t done = 0;
        while (master_ >= 0 && done < n) {
            const ssize_t w = ::write(master_, data + done, n - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += static_cast<size_t>(w);
        }
        return done == n;
    }

    // Setting each descriptor to -1 makes a second close harmless, which matters because the
    // destructor closes too.
    void close() override {
        for (int* fd : {&master_, &slave_}) {
            if (*fd >= 0) ::close(*fd);
            *fd = -1;
        }
    }

private:
    int master_;
    int slave_;
};

}  // namespace

std::unique_ptr<detail::SimLine> detail::open_pty_line(std::string* device) {
    int master = -1;
    int slave = -1;
    char name[128] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) return nullptr;
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    // Done before the path is handed out, so the first client already finds raw mode.
    set_raw(slave);
    if (device) *device = name;
    return std::make_unique<PtyLine>(master, slave);
}

// ---------------------------------------------------------------------------------------------
// PtyPair

PtyPair::PtyPair() {
    char name_a[128] = {};
    char name_b[128] = {};
    if (::pipe2(wake_pipe_, O_CLOEXEC) != 0) return;
    if (::openpty(&master_a_, &slave_a_, name_a, nullptr, nullptr) != 0) return;
    if (::openpty(&master_b_, &slave_b_, name_b, nullptr, nullptr) != 0) return;
    for (int fd : {master_a_, master_b_, slave_a_, slave_b_}) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    set_raw(slave_a_);
    set_raw(slave_b_);
    path_a_ = name_a;
    path_b_ = name_b;
    ok_ = true;
    // Started last, since the thread uses both masters and the wake pipe. An earlier return leaves
    // ok_ unset and no thread running.
    thread_ = std::thread([this] { pump(); });
}

// The order matters: wake the thread, join it, and only then close the descriptors it polls.
PtyPair::~PtyPair() {
    if (wake_pipe_[1] >= 0) {
        const uint8_t b = 1;
        [[maybe_unused]] ssize_t n = ::write(wake_pipe_[1], &b, 1);
    }
    if (thread_.joinable()) thread_.join();
    for (int fd : {master_a_, master_b_, slave_a_, slave_b_, wake_pipe_[0], wake_pipe_[1]})
        if (fd >= 0) ::close(fd);
}

// Bytes a client writes to device A arrive at master A and are written to master B, where the
// client of device B reads them; the other direction works the same way.
void PtyPair::pump() {
    uint8_t buf[4096];
    for (;;) {
        pollfd fds[3] = {{master_a_, POLLIN, 0}, {master_b_, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[2].revents) return;
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) continue;
            const int to = i == 0 ? master_b_ : master_a_;
            ssize_t done = 0;
            while (done < n) {
                const ssize_t w = ::write(to, buf + done, static_cast<size_t>(n - done));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) break;
                done += w;
            }
        }
    }
}

}  // namespace mh::sim
