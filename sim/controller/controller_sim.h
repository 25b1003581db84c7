// Controller simulator: the peer at the other end of a controller link. It speaks Modbus-RTU
// frames (slave id 8, CRC-16/MODBUS with FF FF past 128 checked bytes) on a TCP listener and
// on a pseudo terminal, answers function 70 by command id, keeps coil and holding-register
// maps for functions 1, 3, 5, 6, 15 and 16, records every request it receives and can be
// scripted to misbehave in every way a real peer or line does.
//
// The same simulator stands for a card attached over Ethernet (port 5064): attach a card
// firmware model and every function-70 payload except the heartbeat (command 0) goes to it.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/net.h"
#include "step_fault.h"

namespace mh::sim {

inline constexpr uint8_t kSlaveId = 8;
inline constexpr uint16_t kControllerPort = 502;
inline constexpr uint16_t kCardPort = 5064;
inline constexpr uint16_t kCmdHeartbeat = 0;
inline constexpr uint16_t kCmdQueryAxes = 76;
// Longest frame either side puts on the wire (function 70: payload of at most 2044 bytes).
inline constexpr size_t kMaxFrame = 2048;

// What kind of controller the simulator pretends to be. Later command handlers read it.
struct ControllerPersona {
    uint16_t type_id = 0x955;
    uint8_t bus_kind = 3;  // 1 EtherCAT master, 2 RTEX master, 3 no bus
    uint32_t firmware_date = 20221117;
    int32_t hardware_version = 0;
    uint8_t axis_count = 6;        // the controller's own axes (command 76 with argument 0)
    uint8_t extra_axis_count = 0;  // axes beyond its own (command 76 with argument 255)
    uint16_t input_count = 24;
    uint16_t output_count = 18;
    uint16_t coord_count = 4;
    std::array<int32_t, 8> feature_levels{};  // controller-information words 11 to 18
};

// A controller whose profile level (information word 12) reaches 0x1001 keeps its speed and home
// profiles as f64, an older one as f32.
inline bool profiles_are_f64(const ControllerPersona& p) { return p.feature_levels[1] >= 0x1001; }

// How one answer departs from a clean, immediate reply.
struct Fault {
    uint32_t delay_ms = 0;                                   // wait before answering
    bool no_reply = false;                                   // say nothing
    bool drop_connection = false;                            // close the TCP connection instead of answering
    uint8_t exception = 0;                                   // non-zero: exception reply (function | 0x80, this code)
    std::optional<uint16_t> cmd_id;                          // function 70: echo this command id instead
    std::optional<uint8_t> slave_id;                         // answer from another slave id (CRC stays valid)
    bool bad_crc = false;                                    // corrupt the CRC field
    std::vector<uint8_t> garbage_before;                     // bytes sent ahead of the frame
    std::vector<size_t> split_at;                            // frame offsets where the frame is cut into pieces
    uint32_t split_pause_ms = 30;                            // pause between the pieces
    std::optional<std::vector<uint8_t>> unsolicited_before;  // a function-71 payload sent first
    std::optional<std::vector<uint8_t>> raw;                 // exact bytes to send instead of the built frame
};

// The answer to one function-70 request: by default a NetReply (length, echoed command id and
// sequence, i32 result, data). A whole `payload` replaces that layout (a card's CardReply).
struct Reply {
    int32_t result = 0;
    std::vector<uint8_t> data;
    std::optional<std::vector<uint8_t>> payload;
    Fault fault;

    static Reply ok(std::vector<uint8_t> data = {}) { return Reply{0, std::move(data), {}, {}}; }
    static Reply status(int32_t result, std::vector<uint8_t> data = {}) {
        return Reply{result, std::move(data), {}, {}};
    }
    static Reply whole_payload(std::vector<uint8_t> payload) {
        Reply r;
        r.payload = std::move(payload);
        return r;
    }
    static Reply none() { return Reply{}.silent(); }
    static Reply dropped() {
        Reply r;
        r.fault.drop_connection = true;
        return r;
    }
    static Reply exception(uint8_t code) {
        Reply r;
        r.fault.exception = code;
        return r;
    }
    static Reply raw_bytes(std::vector<uint8_t> bytes) {
        Reply r;
        r.fault.raw = std::move(bytes);
        return r;
    }

    Reply delayed(uint32_t ms) const {
        return with([&](Fault& f) { f.delay_ms = ms; });
    }
    Reply silent() const {
        return with([](Fault& f) { f.no_reply = true; });
    }
    Reply with_cmd_id(uint16_t id) const {
        return with([&](Fault& f) { f.cmd_id = id; });
    }
    Reply from_slave(uint8_t id) const {
        return with([&](Fault& f) { f.slave_id = id; });
    }
    Reply with_bad_crc() const {
        return with([](Fault& f) { f.bad_crc = true; });
    }
    Reply garbage_first(std::vector<uint8_t> bytes) const {
        return with([&](Fault& f) { f.garbage_before = std::move(bytes); });
    }
    Reply split(std::vector<size_t> offsets, uint32_t pause_ms = 30) const {
        return with([&](Fault& f) {
            f.split_at = std::move(offsets);
            f.split_pause_ms = pause_ms;
        });
    }
    Reply unsolicited_first(std::vector<uint8_t> payload) const {
        return with([&](Fault& f) { f.unsolicited_before = std::move(payload); });
    }

private:
    template <class F>
    Reply with(F&& change) const {
        Reply r = *this;
        change(r.fault);
        return r;
    }
};

// One frame received from the host, whole and with a valid CRC.
struct Request {
    uint32_t connection = 0;  // which connection it came on (1, 2, ... in accept order; pty 0)
    uint32_t tick = 0;        // tick count (ms) when it was complete
    std::vector<uint8_t> frame;

    uint8_t slave_id() const { return frame.size() > 0 ? frame[0] : 0; }
    uint8_t function() const { return frame.size() > 1 ? frame[1] : 0; }
    // Function 70: the NetCommand (or CardPacket) between function code and CRC.
    std::span<const uint8_t> payload() const;
    uint16_t cmd_id() const;  // payload bytes 2-3, 0 for other functions
    uint16_t seq() const;     // payload bytes 4-5
    // Payload from byte 6 on (the command's arguments).
    std::span<const uint8_t> args() const;
};

using CommandHandler = std::function<Reply(const Request&)>;
// Picks how the answer to one function-70 request departs from a clean reply, after the answer
// was built (so a model has already acted on the request); a default Fault leaves it clean.
using FaultPicker = std::function<Fault(const Request&)>;
using RequestObserver = std::function<void(const Request&)>;
// A raw Modbus request (functions 1, 3, 5, 6, 15, 16) as a model behind the register maps sees
// it: once before it is answered, so a read finds what the model put into the maps, and once
// after a write has changed them (after = true).
struct ModbusAccess {
    uint8_t function = 0;
    uint16_t start = 0;
    uint16_t quantity = 0;  // 1 for functions 5 and 6
    bool after = false;
};
using ModbusObserver = std::function<void(const ModbusAccess&)>;
// A card firmware model: takes a card request packet (function-70 payload), gives the whole
// reply packet back. An empty result means the card does not answer.
using CardFirmware = std::function<std::vector<uint8_t>(std::span<const uint8_t> packet)>;

class ControllerSim {
public:
    explicit ControllerSim(ControllerPersona persona = {});
    ~ControllerSim();
    ControllerSim(const ControllerSim&) = delete;
    ControllerSim& operator=(const ControllerSim&) = delete;

    // --- transports ---------------------------------------------------------------------
    // Listens on ip:port (port 0 picks a free one); false when the address cannot be bound.
    bool listen_tcp(const std::string& ip, uint16_t port = kControllerPort);
    uint16_t tcp_port() const { return tcp_port_; }
    // Opens a pseudo terminal and serves its master side; returns the device path of the
    // other side, for the host to open as its serial port (empty on failure, and always on
    // Windows, which has no pseudo terminals).
    std::string open_pty();
    // Stops every transport and joins its threads; the recorder and maps stay readable.
    void stop();
    // Closes every TCP connection now (the peer sees the connection closed).
    void drop_connections();
    // Sends a function-71 frame with this payload on every open connection.
    void send_unsolicited(std::span<const uint8_t> payload);

    // --- identity ------------------------------------------------------------------------
    ControllerPersona persona() const;
    void set_persona(const ControllerPersona& p);
    // Serve as a card attached over Ethernet: payloads go to this model (command 0 stays the
    // heartbeat, answered by the simulator).
    void attach_card_firmware(CardFirmware firmware);

    // --- scripting -----------------------------------------------------------------------
    // A persistent handler for one command id (replaces the built-in answer).
    void on_command(uint16_t cmd_id, CommandHandler handler);
    // One-shot answers, used in order for the next requests with this command id; they win
    // over handlers and the card firmware.
    void script(uint16_t cmd_id, Reply reply);
    // One-shot fault for the next raw Modbus request of this function (1, 3, 5, 6, 15, 16).
    void script_modbus(uint8_t function, Fault fault);
    // Faults on top of every function-70 answer, whoever built it (script, handler, card
    // firmware or the simulator itself): what the picker sets replaces that part of the answer's
    // own fault. Runs on the connection's thread outside the simulator's lock (one; a later call
    // replaces it, an empty one removes it).
    void inject_faults(FaultPicker picker);
    // Result of commands nobody handles (0 unless changed).
    void set_default_result(int32_t result);
    // On: every later request is answered with a hollow reply, whatever scripts, handlers and an
    // attached card firmware say: function 70 with the bare 10-byte header and result 0 (a card
    // attached over Ethernet: its 12-byte header, status 0), coil and register reads (functions
    // 1 to 4) with a byte count of 0. Writes are answered as ever.
    void set_hollow(bool on);
    // On: every later request is answered in full, whatever scripts, handlers and an attached
    // card firmware say: function 70 with result 0 and kAcceptAllData bytes of data, each
    // kAcceptAllByte (a card attached over Ethernet answers for itself: its own accept-all
    // switch), coil and register reads with that byte for every byte asked. A controller that
    // takes everything, so a call runs to its last request (every word reads non-zero, so a wait
    // for room or for a flag ends at once). Hollow wins when both are on.
    void set_accept_all(bool on);
    // The k-th request from now (1: the next one; function 70 and the register and coil
    // functions, the link heartbeats left out) is answered as `how` says, whatever the other
    // switches, scripts, handlers and an attached card firmware say; every other request is
    // answered as ever. kStatus: function 70 with result kStepFailureStatus and no data, the
    // register and coil functions with exception 4. kShort: function 70 with the bare header
    // (10 bytes, a card's 12), result 0; reads with a byte count of 0; writes with no data at
    // all. 0 turns it off. step_failed() counts the requests answered so.
    void fail_request(size_t k, StepFault how);
    size_t step_failed() const;
    static constexpr size_t kAcceptAllData = 1000;
    static constexpr uint8_t kAcceptAllByte = 1;
    // A partial frame older than this is thrown away (a line gap ends a frame).
    void set_frame_gap_ms(uint32_t ms);

    // --- Modbus maps ---------------------------------------------------------------------
    // Installs the model that watches raw Modbus requests (one; a later call replaces it). It
    // runs on the connection's thread outside the simulator's lock and may use the accessors.
    void on_modbus(ModbusObserver observer);
    bool coil(uint16_t address) const;
    void set_coil(uint16_t address, bool on);
    uint16_t holding_register(uint16_t address) const;
    void set_holding_register(uint16_t address, uint16_t value);

    // --- recorder ------------------------------------------------------------------------
    // Sees every whole request as it arrives, on the connection's thread and outside the
    // simulator's lock (one; a later call replaces it).
    void on_request(RequestObserver observer);
    // Off: requests are no longer kept, so a simulator that runs for hours does not grow
    // without bound; the observer still sees them. On unless changed.
    void set_recording(bool on);
    std::vector<Request> requests() const;
    std::vector<Request> requests_for(uint16_t cmd_id) const;  // function-70 requests only
    size_t request_count() const;
    size_t count_for(uint16_t cmd_id) const;
    void clear_requests();
    // Waits until at least n requests (of this command id, when given) are recorded.
    bool wait_requests(size_t n, uint32_t timeout_ms, std::optional<uint16_t> cmd_id = std::nullopt) const;
    // Frames dropped for a bad CRC or an unknown function, and bytes skipped before a slave id.
    size_t bad_frames() const;
    size_t skipped_bytes() const;
    size_t accepted_connections() const;
    size_t open_connections() const;
    // Threads the simulator holds (the acceptor's, those of the connections being served and
    // those of ended connections not yet joined).
    size_t threads_held() const;
    bool wait_connections(size_t accepted, uint32_t timeout_ms) const;
    bool wait_open_connections(size_t open, uint32_t timeout_ms) const;

private:
    struct Connection;
    enum class Outcome { kKeep, kDrop };

    void accept_loop();
    // Serves a new connection on a thread of its own (the caller holds the lock).
    void start_serving(std::shared_ptr<Connection> conn);
    void serve(std::shared_ptr<Connection> conn);
    Outcome handle_frame(Connection& conn, std::vector<uint8_t> frame);
    Reply answer_command(const Request& req);
    void add_injected_fault(Fault& fault, const Request& req);
    Reply answer_builtin(const Request& req);
    // Built-in command handlers (the caller holds the lock).
    Reply answer_heartbeat(const Request& req);
    Reply answer_query_axes(const Request& req);
    std::optional<std::vector<uint8_t>> answer_modbus(const Request& req, uint8_t& exception);
    Outcome deliver(Connection& conn, uint8_t function, std::vector<uint8_t> body, const Fault& fault);
    bool pause(uint32_t ms);  // false when stopping
    void record(const Request& req);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    ControllerPersona persona_;
    CardFirmware card_firmware_;
    std::map<uint16_t, CommandHandler> handlers_;
    std::map<uint16_t, std::deque<Reply>> scripts_;
    std::map<uint8_t, std::deque<Fault>> modbus_faults_;
    ModbusObserver modbus_observer_;
    RequestObserver request_observer_;
    FaultPicker fault_picker_;
    bool recording_ = true;
    int32_t default_result_ = 0;
    bool hollow_ = false;
    bool accept_all_ = false;
    StepFaultSwitch step_fault_;
    uint32_t frame_gap_ms_ = 1000;
    std::vector<uint8_t> coils_;       // one byte per coil, 65536
    std::vector<uint16_t> registers_;  // 65536
    std::vector<Request> requests_;
    size_t bad_frames_ = 0;
    size_t skipped_bytes_ = 0;
    size_t accepted_ = 0;
    size_t open_ = 0;

    std::vector<std::shared_ptr<Connection>> connections_;  // the connections being served
    std::thread accept_thread_;
    // The thread of each connection being served; an ended connection moves its own thread to
    // finished_, which the next accepted connection (or stop) joins: a simulator that serves
    // connection after connection keeps no thread, stack or connection of the ended ones.
    std::map<const Connection*, std::thread> serving_;
    std::vector<std::thread> finished_;
    platform::SocketHandle listener_ = platform::kNoSocket;
    uint16_t tcp_port_ = 0;
    platform::WakeSignal wake_;  // signalled once by stop(), never drained
    bool pty_open_ = false;
    bool stopping_ = false;
};

// Builds a whole RTU frame: id, function, body, CRC (FF FF when id, function and body pass
// 128 bytes).
std::vector<uint8_t> rtu_frame(uint8_t slave_id, uint8_t function, std::span<const uint8_t> body);

// Two pseudo terminals joined back to back, like a null-modem cable: what is written on one
// device path comes out of the other. For putting a standard Modbus peer opposite the library.
// Linux only (sim/controller/linux/).
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return ok_; }
    const std::string& path_a() const { return path_a_; }
    const std::string& path_b() const { return path_b_; }

private:
    void pump();

    bool ok_ = false;
    int master_a_ = -1, master_b_ = -1, slave_a_ = -1, slave_b_ = -1;
    int wake_pipe_[2] = {-1, -1};
    std::string path_a_, path_b_;
    std::thread thread_;
};

}  // namespace mh::sim
