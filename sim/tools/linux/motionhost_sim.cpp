// motionhost-sim: the simulated controller, and optionally a card attached over Ethernet, as a
// program of its own, so the demo or a user's own application can talk to them as to hardware.
//
// Exit status: 0 after a clean stop (the duration ran out, SIGINT or SIGTERM), 1 when a
// listener cannot be opened, 2 for a bad command line.
#include <arpa/inet.h>
#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "card/personas.h"
#include "controller/personas.h"

namespace {

using namespace mh::sim;

constexpr int kExitStopped = 0;
constexpr int kExitListener = 1;
constexpr int kExitUsage = 2;
constexpr const char* kDefaultIp = "127.0.0.1";
// The most axes a controller reports in all: its own, those beyond them and those on its bus.
constexpr unsigned kMaxTotalAxes = 64;
// Bounds the deadline arithmetic in wait_for_stop: 1e9 s is 1e18 ns, which still fits a signed
// 64-bit count (about 9.2e18).
constexpr double kMaxDurationS = 1e9;
// The 0x253 persona's firmware date: old enough for the integer command forms.
constexpr uint32_t kModel253Date = 20180101;

struct PersonaChoice {
    const char* name;
    const char* description;
    ControllerProfile (*make)();
};

// The first row is the default persona: Options points at it until --persona names another.
const PersonaChoice kPersonas[] = {
    {"standalone", "stand-alone, no fieldbus, current firmware", personas::standalone},
    {"ethercat", "EtherCAT master, axes and IO on its bus", personas::ethercat},
    {"rtex", "RTEX master, axes and IO on its bus", personas::rtex},
    {"model-253", "0x253 on older firmware (integer command forms)", [] { return personas::model_253(kModel253Date); }},
    {"without-info", "no controller-information command", personas::without_info},
};

// Axes the controller reports beside its own (as the simulated controller counts them).
unsigned axes_beyond_own(const ControllerProfile& p) {
    // Bus axes count just for bus kinds 1 and 2. With 2 extra axes, 8 bus_axes and 2 net_axes the
    // result is 12, which leaves 64 - 12 = 52 own axes.
    const bool bus_master = p.persona.bus_kind == 1 || p.persona.bus_kind == 2;
    return p.persona.extra_axis_count + (bus_master ? p.bus_axes + static_cast<unsigned>(p.net_axes) : 0);
}

unsigned max_own_axes(const ControllerProfile& p) { return kMaxTotalAxes - axes_beyond_own(p); }

struct Endpoint {
    std::string ip;
    uint16_t port = 0;
};

struct Options {
    // Unset means not asked for on the command line; parse fills in a default listener when
    // neither a controller line nor a card was named.
    std::optional<Endpoint> tcp;
    bool pty = false;
    const PersonaChoice* persona = &kPersonas[0];
    std::optional<unsigned> axes;
    std::optional<Endpoint> card;
    bool verbose = false;
    double duration_s = 0;
    bool help = false;
};

// Thrown by parse and its helpers, caught in main, which prints the message and exits with status
// 2.
struct UsageError {
    std::string message;
};

void print_usage() {
    std::printf(
        "usage: motionhost-sim [options]\n"
        "Runs a simulated controller (and a card attached over Ethernet) until stopped.\n"
        "\n"
        "  --tcp ADDR[:PORT]     controller on TCP (default 127.0.0.1:502; ports below 1024 need root\n"
        "                        or CAP_NET_BIND_SERVICE; the library connects to port 502)\n"
        "  --pty                 controller on a serial line (a pseudo terminal); set MOTIONHOST_COM<n>\n"
        "                        to the printed device path and open \"COM<n>\"\n"
        "  --persona NAME        the kind of controller (default standalone), one of:\n");
    for (const PersonaChoice& p : kPersonas) {
        // Building the profile here lets the printed axis limits come from the same max_own_axes
        // that parse enforces.
        const ControllerProfile profile = p.make();
        std::printf("      %-13s %s; %u axes, --axes 1..%u\n", p.name, p.description, profile.persona.axis_count,
                    max_own_axes(profile));
    }
    std::printf(
        "  --axes N              the controller's own axes\n"
        "  --card-eth ADDR[:PORT]\n"
        "                        a card attached over Ethernet (default port 5064)\n"
        "  --verbose             one line per request received: function, command id, length\n"
        "  --duration SECONDS    stop after this time (default 0: until SIGINT or SIGTERM)\n"
        "  --help                this text\n"
        "\n"
        "With neither --tcp nor --pty the controller listens on 127.0.0.1:502, unless --card-eth\n"
        "is given: then only the card runs.\n"
        "Prints one line per listener once it is ready. Exit status: 0 stopped, 1 a listener\n"
        "could not be opened, 2 bad options.\n");
}

unsigned long parse_number(const std::string& option, const std::string& text, unsigned long max) {
    char* end = nullptr;
    // strtoul tells an overflow from a genuine ULONG_MAX through errno and leaves it untouched on
    // success, so it has to be cleared first.
    errno = 0;
    const unsigned long v = std::strtoul(text.c_str(), &end, 10);
    // The first character must be a digit because strtoul also takes leading blanks and signs and
    // would wrap -1 to a huge value; *end catches a tail, as in 12x.
    if (text.empty() || text[0] < '0' || text[0] > '9' || *end != '\0' || errno != 0 || v > max)
        throw UsageError{option + ": '" + text + "' is not a number from 0 to " + std::to_string(max)};
    return v;
}

Endpoint parse_endpoint(const std::string& option, const std::string& text, uint16_t default_port) {
    Endpoint e{text, default_port};
    // Without a colon the whole text is the address and the default port stays. An empty address,
    // as in :502, is refused by inet_pton below, as is a host name.
    if (const size_t colon = text.rfind(':'); colon != std::string::npos) {
        e.ip = text.substr(0, colon);
        e.port = static_cast<uint16_t>(parse_number(option, text.substr(colon + 1), 65535));
    }
    in_addr addr{};
    if (inet_pton(AF_INET, e.ip.c_str(), &addr) != 1)
        throw UsageError{option + ": '" + e.ip + "' is not an IPv4 address"};
    return e;
}

double parse_seconds(const std::string& option, const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod also reads inf and nan, which isfinite refuses; fractions and exponents such as 1e3
    // pass.
    if (text.empty() || *end != '\0' || !std::isfinite(v) || v < 0 || v > kMaxDurationS)
        throw UsageError{option + ": '" + text + "' is not a number of seconds"};
    return v;
}

Options parse(int argc, char** argv) {
    Options o;
    bool persona_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        std::optional<std::string> inline_value;
        // Splits --name=value at the first equals sign, so the value may contain further ones;
        // option keeps the bare name for the comparisons and messages.
        if (const size_t eq = option.find('='); option.rfind("--", 0) == 0 && eq != std::string::npos) {
            inline_value = option.substr(eq + 1);
            option.resize(eq);
        }
        // Takes the text after the equals sign or else the next argument. In the second case it
        // moves the loop's i on, so a branch calls it just once.
        const auto value = [&]() -> std::string {
            if (inline_value) return *inline_value;
            if (i + 1 >= argc) throw UsageError{option + " needs a value"};
            return argv[++i];
        };
        const auto flag = [&] {
            if (inline_value) throw UsageError{option + " takes no value"};
            return true;
        };
        if (option == "--tcp") {
            o.tcp = parse_endpoint(option, value(), kControllerPort);
        } else if (option == "--pty") {
            o.pty = flag();
        } else if (option == "--persona") {
            const std::string name = value();
            // Cleared so that an unknown name is told apart from the default persona.
            o.persona = nullptr;
            for (const PersonaChoice& p : kPersonas)
                if (name == p.name) o.persona = &p;
            if (o.persona == nullptr) throw UsageError{"no persona '" + name + "'"};
            persona_given = true;
        } else if (option == "--axes") {
            // A coarse limit for now: the persona's own one is checked after the loop, since
            // --persona may come after --axes.
            o.axes = static_cast<unsigned>(parse_number(option, value(), kMaxTotalAxes));
        } else if (option == "--card-eth") {
            o.card = parse_endpoint(option, value(), kCardPort);
        } else if (option == "--verbose") {
            o.verbose = flag();
        } else if (option == "--duration") {
            o.duration_s = parse_seconds(option, value());
        } else if (option == "--help" || option == "-h") {
            o.help = flag();
        } else {
            throw UsageError{"unknown option '" + option + "'"};
        }
    }
    if (o.axes) {
        const unsigned max = max_own_axes(o.persona->make());
        if (*o.axes < 1 || *o.axes > max)
            throw UsageError{"--axes: persona " + std::string(o.persona->name) + " has 1 to " + std::to_string(max) +
                             " axes of its own"};
    }
    if (!o.tcp && !o.pty) {
        // A card alone builds no controller, so options that shape one would have no effect.
        // persona_given is needed because o.persona is set even by default.
        if (o.card && (persona_given || o.axes))
            throw UsageError{"--persona and --axes shape a controller: add --tcp or --pty beside --card-eth"};
        if (!o.card) o.tcp = Endpoint{kDefaultIp, kControllerPort};
    }
    return o;
}

std::mutex g_stdout;

// A line of the program's output, whole even when connection threads print at once.
__attribute__((format(printf, 1, 2))) void say(const char* format, ...) {
    std::lock_guard lock(g_stdout);
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    // stdout to a pipe or file is buffered in blocks; without the flush a program waiting for the
    // ready line would not see it in time.
    std::fflush(stdout);
}

void show_request(const char* who, const Request& r) {
    if (r.function() == 70) say("%s: function 70, command %u, length %zu\n", who, unsigned{r.cmd_id()}, r.frame.size());
    else say("%s: function %u, length %zu\n", who, unsigned{r.function()}, r.frame.size());
}

// Runs on the simulators' behalf: they keep no history (it would grow for as long as the
// program runs) and show each request when asked to.
void serve_quietly(ControllerSim& link, const char* who, bool verbose) {
    link.set_recording(false);
    // Captures the bare pointer, so the text must outlive the hook; main passes string literals.
    if (verbose) link.on_request([who](const Request& r) { show_request(who, r); });
}

// Takes errno as an argument so that the value is read before the output here can change it, and
// returns the exit status for main to pass on.
int listen_failed(const char* who, const Endpoint& e, int error) {
    std::fprintf(stderr, "motionhost-sim: the %s cannot listen on %s:%u: %s%s\n", who, e.ip.c_str(), unsigned{e.port},
                 std::strerror(error),
                 error == EACCES && e.port < 1024 ? " (ports below 1024 need root or CAP_NET_BIND_SERVICE)" : "");
    return kExitListener;
}

// Waits for SIGINT or SIGTERM, or until the duration is over (0: no limit).
void wait_for_stop(const sigset_t& stop_signals, double duration_s) {
    using clock = std::chrono::steady_clock;
    // A steady clock keeps a change of the system time from shortening or stretching the run. With
    // duration 0 the deadline goes unused.
    const auto deadline =
        clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(duration_s));
    for (;;) {
        if (duration_s == 0) {
            // Returns -1 when a handled signal interrupts the wait, hence the loop. Both waits
            // need the stop signals blocked beforehand, as main does.
            if (sigwaitinfo(&stop_signals, nullptr) > 0) return;
            continue;
        }
        // Recomputed on each round, so an interrupted wait does not start the whole duration
        // again.
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - clock::now());
        if (left.count() <= 0) return;
        // 2.5 s left gives tv_sec 2 and tv_nsec 500000000; tv_nsec has to stay below 1000000000.
        const timespec ts{static_cast<time_t>(left.count() / 1000000000), static_cast<long>(left.count() % 1000000000)};
        if (sigtimedwait(&stop_signals, nullptr, &ts) > 0) return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    try {
        opt = parse(argc, argv);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "motionhost-sim: %s (see --help)\n", e.message.c_str());
        return kExitUsage;
    }
    // Comes after the whole command line was parsed, so --help beside a bad option still ends with
    // status 2.
    if (opt.help) {
        print_usage();
        return kExitStopped;
    }

    // The stop signals are taken by waiting for them, not by a handler. Blocked before any
    // simulator thread starts, they stay blocked in every thread.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    // A stop signal that arrives while the listeners open stays pending, and wait_for_stop takes
    // it at once.
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    signal(SIGPIPE, SIG_IGN);  // a reader of our output that goes away is not a reason to die

    std::unique_ptr<SimulatedController> controller;
    if (opt.tcp || opt.pty) {
        ControllerProfile profile = opt.persona->make();
        // The cast loses nothing: parse has limited the count to at most 64.
        if (opt.axes) profile.persona.axis_count = static_cast<uint8_t>(*opt.axes);
        controller = std::make_unique<SimulatedController>(profile);
        // Done before listening, so that the first request already finds recording off and the
        // hook in place.
        serve_quietly(controller->sim, "controller", opt.verbose);
        if (opt.tcp) {
            if (!controller->sim.listen_tcp(opt.tcp->ip, opt.tcp->port))
                return listen_failed("controller", *opt.tcp, errno);
            // Prints the port the simulator reports, not the one asked for, which parse lets be 0.
            say("controller listening on %s:%u\n", opt.tcp->ip.c_str(), unsigned{controller->sim.tcp_port()});
        }
        if (opt.pty) {
            const std::string device = controller->sim.open_pty();
            if (device.empty()) {
                std::fprintf(stderr, "motionhost-sim: the controller cannot open a pseudo terminal: %s\n",
                             std::strerror(errno));
                return kExitListener;
            }
            say("controller serial line on %s\n", device.c_str());
        }
    }

    std::unique_ptr<SimPersonaEthernetCard> card;
    if (opt.card) {
        card = std::make_unique<SimPersonaEthernetCard>();
        // The card's firmware has a recording switch of its own beside the one of its link, which
        // serve_quietly turns off.
        card->firmware().set_recording(false);
        serve_quietly(card->card().link(), "card", opt.verbose);
        // A failure here ends the program although the controller may already be listening; its
        // unique_ptr destroys it on return.
        if (!card->listen(opt.card->ip, opt.card->port)) return listen_failed("card", *opt.card, errno);
        say("card listening on %s:%u\n", opt.card->ip.c_str(), unsigned{card->card().link().tcp_port()});
    }

    wait_for_stop(stop_signals, opt.duration_s);
    if (card) card->card().link().stop();
    if (controller) controller->sim.stop();
    return kExitStopped;
}
