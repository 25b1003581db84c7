// A first program with motionhost: open a controller, see what it is, move one axis, close.
//
// Every call of the library takes the connection number first and returns a status: 0 on
// success, anything else names what went wrong (9: connection not open, 4: axis still moving,
// ...). Results come back through pointers. Positions are in the axis's user units.
//
// No controller at hand? The demo plays one itself: the controller simulator the library's
// tests use listens where a controller would (port 502 of a loopback address), and the library
// cannot tell it from hardware. With a real controller (or a motionhost-sim running elsewhere),
// name it on the command line: its IP address (TCP, port 502) or the COM port it is wired to.
//
//   demo                  the demo's own simulated controller
//   demo 192.168.0.11     a controller at this address
//   demo COM3             a controller on this serial port (115200 baud)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "controller/personas.h"  // the simulator: not part of the library
#include "motionhost/tob.h"       // the library's controller interface

namespace {

// Ends the demo when a call fails.
void check(uint16_t status, const char* call) {
    if (status == 0) return;
    std::fprintf(stderr, "%s failed with status %u\n", call, status);
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    // 1. A controller to talk to: the one named on the command line, or else a simulated
    //    stand-alone controller with 4 axes.
    uint16_t link_type = 2;  // 2: TCP to the address in the link text, port 502; 1: a COM port
    std::string link_text = "127.0.0.1";
    std::optional<mh::sim::SimulatedController> controller;
    if (argc > 1) {
        link_text = argv[1];
        const bool com = (link_text.rfind("COM", 0) == 0 || link_text.rfind("com", 0) == 0);
        link_type = com ? 1 : 2;
        std::printf("Controller on %s (%s)\n", link_text.c_str(), com ? "serial" : "TCP");
    } else {
        controller.emplace();
        if (!controller->sim.listen_tcp(link_text, 502)) {
            // Ports below 1024 need privileges. Without them the simulator offers a serial line
            // instead (a pseudo terminal), which the library opens as "COM1".
            const std::string device = controller->sim.open_pty();
            if (device.empty()) {
                std::fprintf(stderr,
                             "no simulated controller: port 502 is taken and there is no serial line; "
                             "name a controller's address or COM port\n");
                return 1;
            }
#if !defined(_WIN32)
            setenv("MOTIONHOST_COM1", device.c_str(), 1);
#endif
            link_type = 1;
            link_text = "COM1";
        }
        std::printf("Simulated controller on %s\n", link_type == 2 ? "127.0.0.1:502 (TCP)" : "a serial line (COM1)");
    }

    // 2. Open connection 0. The library checks that a controller answers and asks it for its
    //    identity, firmware and counts; every later call relies on them.
    const uint16_t conn = 0;
    check(tob_board_init(conn, link_type, link_text.c_str(), 115200), "tob_board_init");
    // Log every call from here on, to demo-calls.log beside this program.
    check(tob_set_debug_mode(1, "demo-calls.log"), "tob_set_debug_mode");

    // 3. What is it?
    char release[100];
    int32_t model = 0;
    int32_t firmware_date = 0;
    int32_t axes = 0;
    int32_t coordinate_systems = 0;
    check(tob_get_release_version(conn, release), "tob_get_release_version");
    check(tob_get_card_soft_version(conn, &model, &firmware_date), "tob_get_card_soft_version");
    check(tob_get_total_axes(conn, &axes), "tob_get_total_axes");
    check(tob_get_total_liners(conn, &coordinate_systems), "tob_get_total_liners");
    std::printf("Controller: model 0x%X, release %s, firmware dated %d\n", static_cast<unsigned>(model), release,
                firmware_date);
    std::printf("Counts: %d axes, %d coordinate systems\n", axes, coordinate_systems);

    // 4. Move axis 0 by 10 units (posi_mode 0: relative) with its current speed profile.
    double start = 0.0;
    check(tob_get_position_unit(conn, 0, &start), "tob_get_position_unit");
    check(tob_pmove_unit(conn, 0, 10.0, 0), "tob_pmove_unit");
    std::printf("Axis 0 moves from %.3f by 10 units", start);

    // 5. Wait until the controller reports the axis idle again (at most 10 s).
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (tob_check_done(conn, 0) == 0) {
        if (std::chrono::steady_clock::now() > give_up) {
            std::fprintf(stderr, "\naxis 0 did not come to rest\n");
            return 1;
        }
        std::printf(".");
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::printf(" done\n");

    // 6. Where every axis is now: axis 255 means all axes, one value each.
    double positions[64] = {};
    check(tob_get_position_unit(conn, 255, positions), "tob_get_position_unit");
    for (int32_t axis = 0; axis < axes; ++axis) std::printf("  axis %d at %.3f\n", axis, positions[axis]);

    // 7. Close the connection.
    check(tob_board_close(conn), "tob_board_close");

    uint16_t log_mode = 0;
    char log_path[256] = {};
    tob_get_debug_mode(&log_mode, log_path);
    std::printf("The library logged its calls to %s\n", log_path);
    return 0;
}
