// The masters the slave tests put opposite the slave: libmodbus, mbpoll run as a program, and a
// plain TCP client that can misbehave.
#pragma once

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <modbus.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "modbus_slave/slave_fixture.h"

extern char** environ;

namespace mh::test {

// A libmodbus master made by modbus_new_tcp or modbus_new_rtu, addressing unit 8, connected.
inline modbus_t* connect_master(modbus_t* m) {
    EXPECT_NE(m, nullptr);
    if (m == nullptr) return nullptr;
    modbus_set_slave(m, 8);
    modbus_set_response_timeout(m, 2, 0);
    EXPECT_EQ(modbus_connect(m), 0) << modbus_strerror(errno);
    return m;
}
inline void free_master(modbus_t* m) {
    modbus_close(m);
    modbus_free(m);
}

// A plain TCP client of the slave.
class Client {
public:
    explicit Client(uint16_t port, int rcvbuf = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (rcvbuf > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        inet_pton(AF_INET, loopback_ip().c_str(), &a.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Client() { close(); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return connected_; }
    int fd() const { return fd_; }
    bool send(const std::vector<uint8_t>& b) {
        return ::send(fd_, b.data(), b.size(), MSG_NOSIGNAL) == ssize_t(b.size());
    }
    // Up to n bytes within ms; fewer when the time runs out or the slave closes.
    std::vector<uint8_t> recv(size_t n, int ms) {
        std::vector<uint8_t> out;
        while (out.size() < n) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, ms) <= 0) break;
            uint8_t buf[512];
            const ssize_t r = ::recv(fd_, buf, std::min(sizeof buf, n - out.size()), 0);
            if (r <= 0) {
                closed_by_peer_ = true;
                break;
            }
            out.insert(out.end(), buf, buf + r);
        }
        return out;
    }
    // True once the slave has closed the connection (within ms).
    // Replies still queued for the client are read and dropped on the way, however many.
    bool closed_by_slave(int ms) {
        while (!closed_by_peer_ && !recv(1 << 16, ms).empty()) {}
        return closed_by_peer_;
    }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    // Closes with a reset instead of an orderly close.
    void reset() {
        linger l{1, 0};
        setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        close();
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closed_by_peer_ = false;
};

// socat between two addresses, with a scratch directory of its own for the ptys it makes;
// stopped by its pid.
class Socat {
public:
    Socat() {
        dir_ = scratch_dir() + "/socat" + std::to_string(counter_++);
        std::filesystem::create_directories(dir_);
    }
    ~Socat() { stop(); }
    Socat(const Socat&) = delete;
    Socat& operator=(const Socat&) = delete;

    const std::string& dir() const { return dir_; }
    bool start(const std::string& a, const std::string& b) {
        const char* argv[] = {"socat", "-d", "-d", a.c_str(), b.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, "socat", &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid_ > 0;
    }
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

private:
    static inline int counter_ = 0;
    std::string dir_;
    pid_t pid_ = -1;
};

// A pty that socat joins to the slave's TCP port: an RTU master on the pty frames RTU over TCP.
// socat connects when it starts, so each PtyToTcp is one new client of the slave.
class PtyToTcp {
public:
    explicit PtyToTcp(uint16_t port) {
        socat_.start("pty,raw,echo=0,link=" + path(), "tcp:" + loopback_ip() + ":" + std::to_string(port));
        for (int i = 0; i < 100 && !std::filesystem::exists(path()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    bool ready() const { return std::filesystem::exists(path()); }
    std::string path() const { return socat_.dir() + "/pty"; }

private:
    Socat socat_;
};

// Runs a command line and returns its output (stdout and stderr) and exit status.
inline std::string run(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* f = popen((command + " 2>&1").c_str(), "r");
    if (!f) return out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    const int rc = pclose(f);
    if (status) *status = rc;
    return out;
}

// The values of mbpoll's "[n]: value" lines, in order.
inline std::vector<int32_t> mbpoll_values(const std::string& output) {
    std::vector<int32_t> values;
    size_t pos = 0;
    while ((pos = output.find('[', pos)) != std::string::npos) {
        int index = 0;
        int value = 0;
        if (std::sscanf(output.c_str() + pos, "[%d]: %d", &index, &value) == 2) values.push_back(value);
        ++pos;
    }
    return values;
}

}  // namespace mh::test
