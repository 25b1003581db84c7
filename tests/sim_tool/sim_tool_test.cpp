// motionhost-sim as a user runs it: a child process whose ready lines say where to connect,
// opened through the library, stopped by a signal or its duration, refusing bad options.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "controller/controller_sim.h"
#include "motionhost/kar.h"
#include "motionhost/tob.h"
#include "support/test_env.h"

// Each test starts the simulator through SimProcess, waits for a ready line, talks to it through
// the library in this process, then signals it and checks its exit code. SimProcess gathers output
// as a side effect of waiting: wait_for and exit_code read through line, which keeps what it
// returns, and has_line looks only at what was kept. A check on output therefore comes after the
// wait that read it. The listening cases end with code 0, refused options with 2 and an endpoint
// that cannot be opened with 1.
extern char** environ;
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using Clock = std::chrono::steady_clock;

// Generous: the program may start slowly under the sanitizers.
constexpr int kStartMs = 30000;
constexpr int kStopMs = 30000;

const std::string& ip() { return mh::test::loopback_ip(); }

// The program as a child process, its standard output read line by line.
class SimProcess {
public:
    // The strings in args need to live only until posix_spawn returns, since argv points into them
    // and the child gets its own copy.
    explicit SimProcess(const std::vector<std::string>& args) {
        int out[2] = {-1, -1};
        int err[2] = {-1, -1};
        // Close-on-exec keeps the original pipe ends out of the child; the copies adddup2 makes as
        // its standard output and error stay open across the exec.
        EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(err, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(MOTIONHOST_SIM_PATH)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, MOTIONHOST_SIM_PATH, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its write ends, or its reads would never see the end of the output
        // after the child exits.
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }

    ~SimProcess() {
        // A set status_ means the child was already reaped and its pid may belong to another
        // process, so only an unreaped child is killed. The waitpid then leaves no zombie behind.
        if (!status_ && pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
        close(err_);
    }

    // The next line of output, or nothing when none comes within timeout_ms or the output ends.
    std::optional<std::string> line(int timeout_ms) {
        // The deadline is fixed once, so output that trickles in without a newline cannot extend
        // the wait.
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            // One read may bring several lines. The first is cut off and the rest stays in
            // pending_ for later calls: "a\nb\nc" gives "a", then "b", while "c" waits for its
            // newline and is not returned without one.
            if (const size_t nl = pending_.find('\n'); nl != std::string::npos) {
                std::string l = pending_.substr(0, nl);
                pending_.erase(0, nl + 1);
                lines_.push_back(l);
                return l;
            }
            // Past the deadline, what is already in the pipe still counts.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (!read_some(out_, pending_, left > 0 ? static_cast<int>(left) : 0)) return std::nullopt;
        }
    }

    // Waits for a line that starts with `prefix`; false when the program ends or is silent.
    bool wait_for(const std::string& prefix, std::string* found = nullptr) {
        // The time limit starts anew with each line. Lines passed over on the way stay in lines_,
        // so has_line can still find them.
        while (auto l = line(kStartMs)) {
            if (l->rfind(prefix, 0) == 0) {
                if (found) *found = *l;
                return true;
            }
        }
        return false;
    }

    // Its exit code after at most timeout_ms (reading its output meanwhile); -1 while it runs.
    int exit_code(int timeout_ms = kStopMs) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
        while (!status_) {
            int status = 0;
            // WNOHANG makes this a poll: it returns 0 while the child runs and the pid once it has
            // ended, which reaps it.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = status;
                break;
            }
            if (Clock::now() > deadline) return -1;
            // Draining standard output keeps the child from blocking on a full pipe and never
            // exiting. The 20 ms wait for each line also paces the loop while the child is silent.
            while (line(20)) {}
        }
        // Output written just before the exit may still be in the pipe; this moves its whole lines
        // into lines_ for the checks that follow.
        while (line(0)) {}
        // Death by a signal is reported the way a shell does: SIGTERM, 15, gives 143, so a program
        // that does not handle the signal cannot pass for a clean exit with 0.
        return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : 128 + WTERMSIG(*status_);
    }

    // Only sends the signal; exit_code does the waiting. Call it before exit_code has reaped the
    // child, while the pid is still its own.
    void signal(int sig) { kill(pid_, sig); }

    // Every whole line of output read so far.
    const std::vector<std::string>& lines() const { return lines_; }
    // What it wrote to standard error (once it has ended).
    std::string errors() {
        // A zero timeout takes only what is already in the pipe. The text accumulates in errors_,
        // so a second call returns all of it again.
        while (read_some(err_, errors_, 0)) {}
        return errors_;
    }

private:
    // Appends one chunk of at most 4096 bytes. False covers a timeout, an error and the end of the
    // output alike, so callers cannot tell them apart.
    static bool read_some(int fd, std::string& into, int timeout_ms) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) return false;
        char buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        into.append(buf, static_cast<size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    // The raw status from waitpid, empty until the child has been reaped.
    std::optional<int> status_;
    std::string pending_;
    std::string errors_;
    std::vector<std::string> lines_;
};

// Reads nothing itself: a line still in the pipe counts as absent.
bool has_line(const SimProcess& p, const std::string& prefix) {
    for (const std::string& l : p.lines())
        if (l.rfind(prefix, 0) == 0) return true;
    return false;
}

// What the library learns of a controller through tob_* calls.
struct Seen {
    int32_t model = 0;
    int32_t firmware_date = 0;
    int32_t axes = 0;
    std::string release;
};

Seen identify(uint16_t conn) {
    Seen s;
    char release[100] = {};
    EXPECT_EQ(tob_get_card_soft_version(conn, &s.model, &s.firmware_date), 0);
    EXPECT_EQ(tob_get_total_axes(conn, &s.axes), 0);
    EXPECT_EQ(tob_get_release_version(conn, release), 0);
    s.release = release;
    return s;
}

TEST(SimTool, ControllerOnPort502AnswersTheLibraryAsItsPersona) {
    struct Case {
        std::vector<std::string> options;
        int32_t model;
        int32_t firmware_date;
        int32_t axes;
        const char* release;
    } cases[] = {
        {{}, 0x955, 20221117, 4, "V2.4.5"},
        {{"--persona", "ethercat", "--axes", "8"}, 0x957 * 16 + 14, 20221117, 8, "V2.4.5"},  // an EtherCAT id
        {{"--persona=model-253", "--axes=2"}, 0x253, 20180101, 2, "V1.3.7"},
    };
    // The controller's ready line carries the endpoint, so waiting for it ensures the port is open
    // before the library connects.
    const std::string listening = "controller listening on " + ip() + ":502";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "default persona" : c.options[0] + " " + c.options[1]);
        std::vector<std::string> args{"--tcp", ip() + ":502", "--verbose"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        SimProcess sim(args);
        // Exit code 1 means the listener could not be opened, as happens where low ports need
        // privileges, and skips the whole test, later cases included. Any other ending is a
        // failure.
        if (!sim.wait_for(listening)) {
            ASSERT_EQ(sim.exit_code(), 1) << sim.errors();
            GTEST_SKIP() << "port 502 cannot be bound here: " << sim.errors();
        }
        ASSERT_EQ(tob_board_init(2, 2, ip().c_str(), 0), 0);
        const Seen seen = identify(2);
        EXPECT_EQ(seen.model, c.model);
        EXPECT_EQ(seen.firmware_date, c.firmware_date);
        EXPECT_EQ(seen.axes, c.axes);
        EXPECT_EQ(seen.release, c.release);
        EXPECT_EQ(tob_board_close(2), 0);

        sim.signal(SIGTERM);
        EXPECT_EQ(sim.exit_code(), 0) << sim.errors();
        // One line per request: the type query (a 10-byte frame) is among them.
        EXPECT_TRUE(has_line(sim, "controller: function 70, command 73, length 10"));
    }
}

TEST(SimTool, ControllerOnASerialLineAnswersTheLibrary) {
    SimProcess sim({"--pty", "--persona", "rtex"});
    std::string ready;
    ASSERT_TRUE(sim.wait_for("controller serial line on /dev/", &ready)) << sim.errors();
    // The device path is what follows the last space: "controller serial line on /dev/pts/3" gives
    // "/dev/pts/3".
    const std::string device = ready.substr(ready.rfind(' ') + 1);
    // Ties the name COM9 to the pseudo-terminal, so it has to be set before the board is opened by
    // that name.
    setenv("MOTIONHOST_COM9", device.c_str(), 1);
    ASSERT_EQ(tob_board_init(3, 1, "COM9", 115200), 0);
    const Seen seen = identify(3);
    EXPECT_EQ(seen.model, 0x955);
    EXPECT_EQ(seen.axes, 4);
    EXPECT_EQ(tob_board_close(3), 0);
    unsetenv("MOTIONHOST_COM9");

    sim.signal(SIGINT);
    EXPECT_EQ(sim.exit_code(), 0) << sim.errors();
    // The colon matters: the ready line begins with "controller " and does not match, while
    // request lines do.
    EXPECT_FALSE(has_line(sim, "controller:"));  // quiet without --verbose
}

TEST(SimTool, EthernetCardOnItsDefaultPortAnswersTheLibrary) {
    SimProcess sim({"--card-eth", ip()});
    ASSERT_TRUE(sim.wait_for("card listening on " + ip() + ":5064")) << sim.errors();
    ASSERT_EQ(kar_board_init_eth(2, ip().c_str()), 0);
    int32_t liners = 0;
    EXPECT_EQ(kar_get_total_liners(2, &liners), 0);
    EXPECT_EQ(liners, 8);
    EXPECT_EQ(kar_board_close(), 0);

    sim.signal(SIGTERM);
    EXPECT_EQ(sim.exit_code(), 0) << sim.errors();
    EXPECT_FALSE(has_line(sim, "controller listening"));  // a card alone starts no controller
}

TEST(SimTool, StopsCleanlyOnEachSignalAndWhenItsDurationEnds) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        // Port 0 lets the system pick a free port, so the checks below stop at the colon.
        SimProcess sim({"--tcp", ip() + ":0", "--pty", "--card-eth", ip() + ":0"});
        ASSERT_TRUE(sim.wait_for("card listening on ")) << sim.errors();
        // Nothing more is read after the card's line, so both controller lines must have been
        // printed before it.
        EXPECT_TRUE(has_line(sim, "controller listening on " + ip() + ":"));
        EXPECT_TRUE(has_line(sim, "controller serial line on /dev/"));
        sim.signal(sig);
        EXPECT_EQ(sim.exit_code(), 0) << sim.errors();
    }
    // No signal is sent here; exit_code both waits out the 0.2 seconds and collects the ready
    // line.
    SimProcess timed({"--tcp", ip() + ":0", "--duration", "0.2"});
    EXPECT_EQ(timed.exit_code(), 0) << timed.errors();
    EXPECT_TRUE(has_line(timed, "controller listening on " + ip() + ":"));
}

TEST(SimTool, BadOptionsExitWith2BeforeListening) {
    // Limits are tried just outside: port 65536 is one past the largest, 0 and 65 axes surround
    // the accepted range, and 62 axes are refused for the ethercat persona in particular.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"extra"},
        {"--tcp"},
        {"--tcp", "localhost:502"},
        {"--tcp", "127.0.0.1:65536"},
        {"--tcp", "127.0.0.1:-1"},
        {"--tcp", "127.0.0.1:"},
        {"--card-eth", "1.2.3"},
        {"--persona", "nosuch"},
        {"--axes", "0"},
        {"--axes", "65"},
        {"--persona", "ethercat", "--axes", "62"},
        {"--axes", "four"},
        {"--duration", "-1"},
        {"--duration", "soon"},
        {"--duration", "nan"},
        {"--verbose=yes"},
        {"--card-eth", "127.0.0.1", "--persona", "rtex"},  // no controller to shape
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        SimProcess sim(args);
        EXPECT_EQ(sim.exit_code(), 2);
        EXPECT_TRUE(sim.lines().empty());
        EXPECT_NE(sim.errors().find("motionhost-sim: "), std::string::npos);
    }
}

TEST(SimTool, HelpListsThePersonas) {
    SimProcess sim({"--help"});
    EXPECT_EQ(sim.exit_code(), 0);
    for (const char* persona : {"standalone", "ethercat", "rtex", "model-253", "without-info"}) {
        bool listed = false;
        // The spaces on both sides make the name match as a whole word, not as part of a longer
        // one.
        for (const std::string& l : sim.lines())
            listed = listed || l.find(std::string(" ") + persona + " ") != std::string::npos;
        EXPECT_TRUE(listed) << persona;
    }
}

TEST(SimTool, ListenerThatCannotBeOpenedExitsWith1AndSaysWhich) {
    // This listener holds its port until the test ends, so both options below meet an endpoint
    // already in use.
    mh::sim::ControllerSim taken;
    ASSERT_TRUE(taken.listen_tcp(ip(), 0));
    const std::string endpoint = ip() + ":" + std::to_string(taken.tcp_port());
    for (const char* option : {"--tcp", "--card-eth"}) {
        SCOPED_TRACE(option);
        SimProcess sim({option, endpoint});
        EXPECT_EQ(sim.exit_code(), 1);
        EXPECT_NE(sim.errors().find("cannot listen on " + endpoint), std::string::npos) << sim.errors();
    }
}

}  // namespace MH_TEST_UNIT
}  // namespace
