/*
 * Plays the controller's side of a Modbus RTU style line, over TCP connections or a pseudo
 * terminal. An accept thread gives each TCP connection a thread of its own, which collects bytes,
 * cuts them into CRC-checked frames and passes them on to be recorded, answered and delivered,
 * with faults mixed in on request. Function 70 carries commands, answered from scripts, handlers,
 * card firmware or built-in replies in that order; the other functions work on the coil and
 * register maps. The maps, queues, counters and recorder are shared under one mutex, while
 * observers, handlers and fault pickers are copied out and called without it. Stopping signals a
 * wake handle that the waits also watch, then joins the threads.
 */
#include "controller/controller_sim.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "command_table.h"
#include "controller/le_bytes.h"
#include "controller/sim_line.h"
#include "link/crc.h"
#include "platform/clock.h"
#include "platform/net.h"
#include "platform/sync.h"

namespace mh::sim {

namespace {

// Too short a buffer reads as 0 rather than failing, so a payload without a command id or sequence
// number reports 0 for it.
uint16_t get_u16le(std::span<const uint8_t> p, size_t at) {
    return p.size() >= at + 2 ? static_cast<uint16_t>(p[at] | (p[at + 1] << 8)) : 0;
}

uint16_t get_u16be(const std::vector<uint8_t>& p, size_t at) {
    return p.size() >= at + 2 ? static_cast<uint16_t>((p[at] << 8) | p[at + 1]) : 0;
}

void put_u16be(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
}

// Length of the request frame at the front of `rx`: 0 when more bytes are needed, SIZE_MAX
// when the front byte cannot start a frame.
constexpr size_t kNotAFrame = SIZE_MAX;

size_t request_length(const std::vector<uint8_t>& rx) {
    if (rx.size() < 2) return 0;
    switch (rx[1]) {
        // Slave id, function, two 16-bit fields and the CRC make 8 bytes.
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6: return 8;
        case 15:
        // Byte 6 is the data byte count, so it must have arrived first: 7 bytes up to and
        // including it, the data, then 2 of CRC. Two registers give a count of 4 and a frame of 13
        // bytes.
        case 16: return rx.size() < 7 ? 0 : 9u + rx[6];
        case 70:
        case 71: {
            if (rx.size() < 4) return 0;
            // The length field counts itself, the command id and the sequence number, hence at
            // least 6. Slave id, function and CRC lie outside it and add 4, so a length of 10
            // makes a frame of 14 bytes.
            const size_t len = static_cast<size_t>(rx[2] | (rx[3] << 8));
            if (len < 6 || len + 4 > kMaxFrame) return kNotAFrame;
            return len + 4;
        }
        default: return kNotAFrame;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Request

std::span<const uint8_t> Request::payload() const {
    if ((function() != 70 && function() != 71) || frame.size() < 4) return {};
    // Drops slave id and function in front and the CRC behind, so the payload starts with its
    // length field. The span points into this request's frame and must not outlive it.
    return std::span<const uint8_t>(frame.data() + 2, frame.size() - 4);
}

uint16_t Request::cmd_id() const { return get_u16le(payload(), 2); }
uint16_t Request::seq() const { return get_u16le(payload(), 4); }

// Arguments start after length, command id and sequence number, 6 bytes in; a payload with nothing
// more gives an empty span.
std::span<const uint8_t> Request::args() const {
    const auto p = payload();
    return p.size() > 6 ? p.subspan(6) : std::span<const uint8_t>{};
}

// Wraps a body into a complete frame. The CRC covers slave id, function and body and goes out low
// byte first, the opposite of the big-endian Modbus fields inside the body.
std::vector<uint8_t> rtu_frame(uint8_t slave_id, uint8_t function, std::span<const uint8_t> body) {
    std::vector<uint8_t> out;
    out.reserve(body.size() + 4);
    out.push_back(slave_id);
    out.push_back(function);
    out.insert(out.end(), body.begin(), body.end());
    const uint16_t crc = link::crc16_modbus(out.data(), out.size());
    out.push_back(static_cast<uint8_t>(crc & 0xFF));
    out.push_back(static_cast<uint8_t>(crc >> 8));
    return out;
}

// ---------------------------------------------------------------------------------------------
// Connections

struct ControllerSim::Connection {
    uint32_t id = 0;
    std::unique_ptr<detail::SimLine> line;
    bool tcp = true;
    std::mutex write_mutex;  // whole frames (and split pieces) from one writer at a time
    bool closed = false;     // the line was closed (under write_mutex)
    // The receive buffer and its tick are touched by the serving thread alone and so need no lock.
    std::vector<uint8_t> rx;
    uint32_t last_rx_tick = 0;

    // Once the line is closed the bytes are dropped silently, which lets another thread still
    // holding this connection call it late.
    void write_bytes(std::span<const uint8_t> bytes) {
        std::lock_guard lock(write_mutex);
        if (!closed && !bytes.empty()) line->write(bytes.data(), bytes.size());
    }
};

namespace detail {
namespace {

class TcpLine final : public SimLine {
public:
    explicit TcpLine(platform::SocketHandle s) : socket_(s) {}
    ~TcpLine() override { close(); }

    int32_t wait(const platform::WakeSignal& wake, uint32_t ms) override {
        platform::SocketWaitItem items[2];
        items[0].handle = socket_;
        items[1].handle = wake.handle();
        const int32_t r = platform::socket_wait_any(items, 2, ms);
        // The wake signal wins over data that is ready at the same time, so a busy host cannot
        // hold up stopping. Otherwise the result is 1 for readable, 0 for a timeout and negative
        // for a failure.
        if (items[1].ready) return kWoken;
        return r > 0 ? 1 : r;
    }
    int32_t read(uint8_t* buf, size_t cap) override { return platform::socket_recv(socket_, buf, cap); }
    bool write(const uint8_t* data, size_t n) override {
        // A send that took only part of the bytes counts as failed.
        return platform::socket_send(socket_, data, n) == static_cast<int32_t>(n);
    }
    void shutdown() override { platform::socket_shutdown(socket_); }
    void close() override { platform::socket_close(socket_); }

private:
    platform::SocketHandle socket_;
};

}  // namespace

std::unique_ptr<SimLine> tcp_line(platform::SocketHandle socket) { return std::make_unique<TcpLine>(socket); }

}  // namespace detail

// Both maps have 65536 entries, so a 16-bit address always indexes inside them without a check.
ControllerSim::ControllerSim(ControllerPersona persona) : persona_(persona), coils_(65536, 0), registers_(65536, 0) {}

ControllerSim::~ControllerSim() { stop(); }

bool ControllerSim::listen_tcp(const std::string& ip, uint16_t port) {
    // Refuses a second listener, and refuses to start without a wake handle, since the accept
    // thread could then not be told to stop.
    if (listener_ != platform::kNoSocket || wake_.handle() == platform::kNoSocket) return false;
    platform::SocketHandle s = platform::tcp_listen(ip.c_str(), port, 16);
    if (s == platform::kNoSocket) return false;
    // The port is read back from the socket because a requested port 0 lets the system choose one.
    tcp_port_ = platform::socket_local_port(s);
    // Must be set before the thread starts, as the accept loop reads it without a lock.
    listener_ = s;
    accept_thread_ = std::thread([this] { accept_loop(); });
    return true;
}

void ControllerSim::accept_loop() {
    for (;;) {
        platform::SocketWaitItem items[2];
        items[0].handle = listener_;
        items[1].handle = wake_.handle();
        if (platform::socket_wait_any(items, 2, platform::kInfinite) < 0) return;
        if (items[1].ready) return;
        if (!items[0].ready) continue;
        platform::SocketHandle s = platform::tcp_accept(listener_, 0, nullptr);
        if (s == platform::kNoSocket) continue;
        auto conn = std::make_shared<Connection>();
        conn->line = detail::tcp_line(s);
        conn->tcp = true;
        std::vector<std::thread> ended;
        {
            std::lock_guard lock(mutex_);
            // A connection accepted while stop is under way is closed here instead of getting a
            // thread.
            if (stopping_) {
                conn->line->close();
                return;
            }
            // TCP ids start at 1; id 0 is the pseudo terminal's.
            conn->id = static_cast<uint32_t>(++accepted_);
            start_serving(conn);
            // Threads of connections that ended since the last accept are collected here, then
            // joined after the lock is released so that nobody has to wait for the mutex
            // meanwhile.
            ended.swap(finished_);
            changed_.notify_all();
        }
        for (std::thread& t : ended) t.join();
    }
}

// The caller must hold the mutex. The new thread takes the same mutex first thing in serve, so it
// cannot end and look itself up in the serving map before its entry is there.
void ControllerSim::start_serving(std::shared_ptr<Connection> conn) {
    ++open_;
    connections_.push_back(conn);
    serving_.emplace(conn.get(), std::thread([this, conn] { serve(conn); }));
}

// Returns the device name for the host to open, or an empty string when one is open already, there
// is no wake handle or the terminal cannot be made. The connection is marked as not TCP, which
// exempts it from dropped connections.
std::string ControllerSim::open_pty() {
    if (pty_open_ || wake_.handle() == platform::kNoSocket) return {};
    std::string device;
    auto line = detail::open_pty_line(&device);
    if (!line) return {};
    pty_open_ = true;
    auto conn = std::make_shared<Connection>();
    conn->line = std::move(line);
    conn->tcp = false;
    conn->id = 0;
    std::lock_guard lock(mutex_);
    start_serving(conn);
    return device;
}

// Ends the threads in order: set the flag, signal the waits, join the acceptor, then join the
// connection threads. A second call returns at once, so the destructor may follow an explicit
// stop.
void ControllerSim::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
    }
    wake_.signal();
    // The acceptor is the only one that starts connection threads (open_pty aside, which the
    // owner does not call while stopping): once it has returned, no new ones appear.
    if (accept_thread_.joinable()) accept_thread_.join();
    for (;;) {
        std::thread t;
        {
            // The thread is taken out under the lock but joined outside it: a serving thread needs
            // this mutex to finish, so joining with it held would deadlock.
            std::lock_guard lock(mutex_);
            if (!finished_.empty()) {
                t = std::move(finished_.back());
                finished_.pop_back();
            } else if (!serving_.empty()) {
                t = std::move(serving_.begin()->second);
                serving_.erase(serving_.begin());
            } else {
                break;
            }
        }
        if (t.joinable()) t.join();
    }
    // Closed last, when the accept thread no longer waits on it.
    platform::socket_close(listener_);
    pty_open_ = false;
}

void ControllerSim::drop_connections() {
    std::lock_guard lock(mutex_);
    for (auto& c : connections_) {
        // The mutex comes before the write mutex here. The serving thread releases its write mutex
        // before it takes the other, so the two never wait for each other.
        std::lock_guard wl(c->write_mutex);
        // Only shut down, not closed: the serving thread remains the one that closes its line and
        // takes the connection off the list.
        if (c->tcp && !c->closed) c->line->shutdown();
    }
}

// The payload must be complete with its own length field, as only slave id, function 71 and CRC
// are added. The connections are copied first so that a slow write does not hold the mutex; one
// that closes in between ignores the bytes.
void ControllerSim::send_unsolicited(std::span<const uint8_t> payload) {
    const auto frame = rtu_frame(kSlaveId, 71, payload);
    std::vector<std::shared_ptr<Connection>> conns;
    {
        std::lock_guard lock(mutex_);
        conns = connections_;
    }
    for (auto& c : conns) c->write_bytes(frame);
}

// Sleeps on the wake handle instead of the clock, so stopping cuts a long delay short. Returns
// true when the time has passed and false when woken; an early timeout goes round again for the
// time left.
bool ControllerSim::pause(uint32_t ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return true;
        if (platform::socket_wait_readable(wake_.handle(), static_cast<uint32_t>(left.count())) > 0) return false;
    }
}

void ControllerSim::serve(std::shared_ptr<Connection> conn) {
    uint8_t buf[4096];
    for (;;) {
        uint32_t timeout = platform::kInfinite;
        uint32_t gap = 0;
        {
            std::lock_guard lock(mutex_);
            gap = frame_gap_ms_;
        }
        // With a partial frame pending, the wait lasts only for the rest of the line gap: with a
        // gap of 50 ms and 20 ms gone since the last bytes, 30 ms remain. An empty buffer waits
        // without limit.
        if (!conn->rx.empty()) {
            const uint32_t waited = platform::ticks_since(conn->last_rx_tick);
            timeout = waited >= gap ? 0 : gap - waited;
        }
        const int32_t r = conn->line->wait(wake_, timeout);
        if (r < 0 || r == detail::SimLine::kWoken) break;
        if (r == 0) {
            // A line gap: whatever partial frame there is will never be completed.
            if (!conn->rx.empty()) {
                std::lock_guard lock(mutex_);
                ++bad_frames_;
            }
            conn->rx.clear();
            continue;
        }
        const int32_t n = conn->line->read(buf, sizeof buf);
        // Nothing to read after all, so wait again; zero and the other negative results end the
        // connection.
        if (n == -2) continue;
        if (n <= 0) break;
        conn->rx.insert(conn->rx.end(), buf, buf + n);
        conn->last_rx_tick = platform::tick_count();

        bool drop = false;
        // One read may hold several requests or just part of one. Complete frames are answered in
        // order, and an unfinished tail stays in the buffer for the next read.
        while (!conn->rx.empty() && !drop) {
            auto& rx = conn->rx;
            if (rx[0] != kSlaveId) {
                rx.erase(rx.begin());
                std::lock_guard lock(mutex_);
                ++skipped_bytes_;
                continue;
            }
            const size_t need = request_length(rx);
            // SIZE_MAX has to be excluded before the size comparison, or an impossible frame would
            // look like one still waiting for bytes.
            if (need == 0 || (need != kNotAFrame && rx.size() < need)) break;
            bool good = need != kNotAFrame;
            if (good) {
                const uint16_t crc = link::crc16_modbus(rx.data(), need - 2);
                good = rx[need - 2] == (crc & 0xFF) && rx[need - 1] == (crc >> 8);
            }
            if (!good) {
                // Resynchronise one byte further on, as a slave listening on a line does.
                rx.erase(rx.begin());
                std::lock_guard lock(mutex_);
                ++bad_frames_;
                continue;
            }
            // The frame is cut out before it is handled, so what is left in the buffer already
            // starts at the next request.
            std::vector<uint8_t> frame(rx.begin(), rx.begin() + static_cast<std::ptrdiff_t>(need));
            rx.erase(rx.begin(), rx.begin() + static_cast<std::ptrdiff_t>(need));
            drop = handle_frame(*conn, std::move(frame)) == Outcome::kDrop;
        }
        if (drop) break;
    }
    {
        // Closing and setting the flag happen under the write mutex, so an unsolicited frame from
        // another thread is written either before the close or not at all.
        std::lock_guard wl(conn->write_mutex);
        conn->line->close();
        conn->closed = true;
    }
    std::lock_guard lock(mutex_);
    --open_;
    std::erase(connections_, conn);
    // A thread cannot join itself, so it leaves its handle for the next accept or for stop. If
    // stop has already taken the handle, there is no entry and nothing to pass on. The connection
    // is still held here, so its address cannot belong to a newer one.
    if (auto own = serving_.find(conn.get()); own != serving_.end()) {
        finished_.push_back(std::move(own->second));
        serving_.erase(own);
    }
    changed_.notify_all();
}

// Runs before the request is answered, so a host that has its reply finds the request already
// recorded. The observer is called without the lock and may call back into the simulator.
void ControllerSim::record(const Request& req) {
    RequestObserver observer;
    {
        std::lock_guard lock(mutex_);
        if (recording_) requests_.push_back(req);
        observer = request_observer_;
        changed_.notify_all();
    }
    if (observer) observer(req);
}

// Records the frame, then lets the first matching case answer: step fault, hollow, accept all, and
// last the regular command or Modbus path. The early answers return before the scripts and the
// queued Modbus faults are looked at, so those stay queued for later requests.
ControllerSim::Outcome ControllerSim::handle_frame(Connection& conn, std::vector<uint8_t> frame) {
    Request req;
    req.connection = conn.id;
    req.tick = platform::tick_count();
    req.frame = std::move(frame);
    record(req);

    const uint8_t function = req.function();
    bool hollow = false;
    bool accept_all = false;
    bool card = false;
    bool fail = false;
    StepFault how = StepFault::kStatus;
    // Heartbeats and function 71 frames are kept out of the step count, so background traffic does
    // not shift which request fails.
    const bool counted = function != 71 && !(function == 70 && req.cmd_id() == kCmdHeartbeat);
    {
        std::lock_guard lock(mutex_);
        hollow = hollow_;
        accept_all = accept_all_;
        card = static_cast<bool>(card_firmware_);
        fail = counted && step_fault_.fails_next();
        how = step_fault_.how();
    }
    // A command reply with a status and no data. The length is 10 for length, command id, sequence
    // number and 4 bytes of status, or 12 with the two spare bytes of a card.
    const auto bare_header = [&](int32_t result) {
        std::vector<uint8_t> body;
        put_le(body, card ? 12 : 10, 2);
        put_le(body, req.cmd_id(), 2);
        put_le(body, req.seq(), 2);
        if (card) put_le(body, 0, 2);  // a card's header: two spare bytes, then the status
        put_le(body, static_cast<uint32_t>(result), 4);
        return body;
    };
    if (fail && how == StepFault::kStatus) {
        if (function == 70) return deliver(conn, 70, bare_header(kStepFailureStatus), Fault{});
        Fault refused;
        // Modbus exception 4 is a server device failure.
        refused.exception = 4;
        return deliver(conn, function, {}, refused);
    }
    // The other kind of step fault looks like success without content: a read gets a byte count of
    // 0, a write an empty body, and a command a status of 0 without data.
    if (fail && function != 70)
        return deliver(conn, function, function <= 4 ? std::vector<uint8_t>{0} : std::vector<uint8_t>{}, Fault{});
    if ((hollow || fail) && function == 70) return deliver(conn, 70, bare_header(0), Fault{});
    // Hollow covers only the reads among the Modbus functions; writes go on to the maps as usual.
    if (hollow && function >= 1 && function <= 4) return deliver(conn, function, std::vector<uint8_t>{0}, Fault{});
    if (accept_all && !card && function == 70) {
        std::vector<uint8_t> body;
        put_le(body, 10 + kAcceptAllData, 2);
        put_le(body, req.cmd_id(), 2);
        put_le(body, req.seq(), 2);
        put_le(body, 0, 4);
        body.resize(body.size() + kAcceptAllData, kAcceptAllByte);
        return deliver(conn, 70, std::move(body), Fault{});
    }
    if (accept_all && function >= 1 && function <= 4 && req.frame.size() >= 6) {
        const size_t items = get_u16be(req.frame, 4);
        // Answers with as many bytes as were asked for: 10 coils need 2 bytes, 125 registers need
        // 250. The cap of 250 keeps the count within its single byte.
        const size_t bytes = function <= 2 ? (items + 7) / 8 : 2 * items;
        std::vector<uint8_t> body(1 + std::min<size_t>(bytes, 250), kAcceptAllByte);
        body[0] = static_cast<uint8_t>(body.size() - 1);
        return deliver(conn, function, std::move(body), Fault{});
    }
    if (function == 70) {
        Reply reply = answer_command(req);
        add_injected_fault(reply.fault, req);
        std::vector<uint8_t> body;
        if (reply.payload) {
            body = *reply.payload;
        } else {
            // The length covers the 10 header bytes plus the data, so 4 data bytes give a length
            // of 14 and, with slave id, function and CRC, a frame of 18 bytes.
            put_le(body, 10 + reply.data.size(), 2);
            put_le(body, req.cmd_id(), 2);
            put_le(body, req.seq(), 2);
            put_le(body, static_cast<uint32_t>(reply.result), 4);
            body.insert(body.end(), reply.data.begin(), reply.data.end());
        }
        return deliver(conn, 70, std::move(body), reply.fault);
    }
    if (function == 71) return Outcome::kKeep;  // unsolicited frames go the other way; a host never sends one

    Fault fault;
    {
        std::lock_guard lock(mutex_);
        // Each request takes one queued fault of its function, in the order they were scripted.
        auto it = modbus_faults_.find(function);
        if (it != modbus_faults_.end() && !it->second.empty()) {
            fault = std::move(it->second.front());
            it->second.pop_front();
        }
    }
    ModbusObserver observer;
    {
        std::lock_guard lock(mutex_);
        observer = modbus_observer_;
    }
    // Functions 5 and 6 carry a value where the others carry a quantity, so their count is fixed
    // at 1.
    ModbusAccess access{function, get_u16be(req.frame, 2),
                        static_cast<uint16_t>(function == 5 || function == 6 ? 1 : get_u16be(req.frame, 4)), false};
    // Called before the maps are read, and without the lock, so the observer can still set the
    // values this request will return.
    if (observer) observer(access);
    std::vector<uint8_t> body;
    // A scripted exception skips the access, leaving coils and registers as they were. The other
    // faults only spoil the answer: a write whose reply is lost has still taken place.
    if (fault.exception == 0) {
        uint8_t exception = 0;
        auto answer = answer_modbus(req, exception);
        if (answer) body = std::move(*answer);
        else fault.exception = exception;
    }
    // Observers hear a second time about a write that went through, when the new values are in the
    // maps.
    if (observer && fault.exception == 0 && (function == 5 || function == 6 || function == 15 || function == 16)) {
        access.after = true;
        observer(access);
    }
    return deliver(conn, function, std::move(body), fault);
}

Reply ControllerSim::answer_command(const Request& req) {
    const uint16_t cmd = req.cmd_id();
    CommandHandler handler;
    CardFirmware card;
    std::unique_ptr<Reply> scripted;
    {
        std::lock_guard lock(mutex_);
        auto it = scripts_.find(cmd);
        // A scripted reply is used once and goes ahead of everything else; when the queue is empty
        // the command falls back to its handler, the card or the built-in answer.
        if (it != scripts_.end() && !it->second.empty()) {
            scripted = std::make_unique<Reply>(std::move(it->second.front()));
            it->second.pop_front();
        } else {
            if (auto h = handlers_.find(cmd); h != handlers_.end()) handler = h->second;
            card = card_firmware_;
        }
    }
    if (scripted) return std::move(*scripted);
    if (handler) return handler(req);
    // Heartbeats do not reach the card firmware; the built-in answer gives them in the card's
    // layout.
    if (card && cmd != kCmdHeartbeat) {
        auto packet = card(req.payload());
        return packet.empty() ? Reply::none() : Reply::whole_payload(std::move(packet));
    }
    return answer_builtin(req);
}

// The simulator's own answers, after scripts, handlers and an attached card firmware; any other
// command gets the default result.
Reply ControllerSim::answer_builtin(const Request& req) {
    static constexpr CommandRow<Reply (ControllerSim::*)(const Request&)> kBuiltins[] = {
        {kCmdHeartbeat, &ControllerSim::answer_heartbeat},
        {kCmdQueryAxes, &ControllerSim::answer_query_axes},
    };
    static_assert(command_ids_unique(kBuiltins));
    // Held while the row's handler runs, so those handlers read the persona and the card without
    // locking and must not call methods that lock.
    std::lock_guard lock(mutex_);
    for (const auto& row : kBuiltins)
        if (row.id == req.cmd_id()) return (this->*row.handler)(req);
    return Reply::status(default_result_);
}

Reply ControllerSim::answer_heartbeat(const Request& req) {
    if (card_firmware_) {
        // A card answers in its own reply layout: length 12, status 0 at byte 8.
        std::vector<uint8_t> p(12, 0);
        p[0] = 12;
        p[4] = static_cast<uint8_t>(req.seq() & 0xFF);
        p[5] = static_cast<uint8_t>(req.seq() >> 8);
        return Reply::whole_payload(std::move(p));
    }
    return Reply::ok();
}

// The controller's own axes (argument 0) or the axes beyond them (argument 255).
Reply ControllerSim::answer_query_axes(const Request& req) {
    const auto args = req.args();
    // A query without an argument counts as one for the controller's own axes.
    const bool extra = !args.empty() && args[0] == 255;
    return Reply::ok({extra ? persona_.extra_axis_count : persona_.axis_count});
}

std::optional<std::vector<uint8_t>> ControllerSim::answer_modbus(const Request& req, uint8_t& exception) {
    const auto& f = req.frame;
    const uint8_t function = req.function();
    const uint16_t start = get_u16be(f, 2);
    const uint16_t quantity = get_u16be(f, 4);
    // The quantity is checked before the address. The sum is made in 32 bits, so it cannot wrap:
    // start 65535 with quantity 1 just fits, while quantity 2 gives 65537 and exception 2.
    const auto in_range = [&](uint32_t max_quantity) {
        if (quantity < 1 || quantity > max_quantity) {
            exception = 3;  // illegal data value
            return false;
        }
        if (static_cast<uint32_t>(start) + quantity > 65536) {
            exception = 2;  // illegal data address
            return false;
        }
        return true;
    };
    std::vector<uint8_t> body;
    std::lock_guard lock(mutex_);
    switch (function) {
        case 1: {
            if (!in_range(2000)) return std::nullopt;
            // Coils are packed lowest bit first after the byte count. Ten coils take 2 bytes, and
            // the tenth (i = 9) is bit 1 of body[2]; unused bits stay 0.
            body.assign(1 + (quantity + 7) / 8, 0);
            body[0] = static_cast<uint8_t>((quantity + 7) / 8);
            for (uint32_t i = 0; i < quantity; ++i)
                if (coils_[start + i]) body[1 + i / 8] |= static_cast<uint8_t>(1u << (i % 8));
            return body;
        }
        case 3:
            if (!in_range(125)) return std::nullopt;
            body.push_back(static_cast<uint8_t>(2 * quantity));
            for (uint32_t i = 0; i < quantity; ++i) put_u16be(body, registers_[start + i]);
            return body;
        case 5:
            // For this function the field holds the new state, 0xFF00 for on and 0 for off. The
            // reply echoes address and value.
            if (quantity != 0xFF00 && quantity != 0x0000) {
                exception = 3;
                return std::nullopt;
            }
            coils_[start] = quantity == 0xFF00;
            return std::vector<uint8_t>(f.begin() + 2, f.begin() + 6);
        case 6: registers_[start] = quantity; return std::vector<uint8_t>(f.begin() + 2, f.begin() + 6);
        case 15:
            if (!in_range(1968)) return std::nullopt;
            // The frame was cut to the length this byte count gives, so once it agrees with the
            // quantity the loop below stays inside the frame. Checking first also means a refused
            // write changes no coil.
            if (f[6] != (quantity + 7) / 8) {
                exception = 3;
                return std::nullopt;
            }
            for (uint32_t i = 0; i < quantity; ++i) coils_[start + i] = (f[7 + i / 8] >> (i % 8)) & 1;
            return std::vector<uint8_t>(f.begin() + 2, f.begin() + 6);
        case 16:
            if (!in_range(123)) return std::nullopt;
            // As for coils, the count must match before the data is read; 123 registers are 246
            // bytes and still fit the count byte.
            if (f[6] != 2 * quantity) {
                exception = 3;
                return std::nullopt;
            }
            for (uint32_t i = 0; i < quantity; ++i) registers_[start + i] = get_u16be(f, 7 + 2 * i);
            return std::vector<uint8_t>(f.begin() + 2, f.begin() + 6);
        // Functions 2 and 4 also end here: they are framed like the other reads, but there are no
        // maps behind them.
        default:
            exception = 1;  // illegal function
            return std::nullopt;
    }
}

// Applies the faults in a fixed order: unsolicited frame, delay, drop or silence, then the changes
// to the frame itself. A drop result makes the serving thread close the line, which is also how a
// pause cut short by stopping ends.
ControllerSim::Outcome ControllerSim::deliver(Connection& conn, uint8_t function, std::vector<uint8_t> body,
                                              const Fault& fault) {
    if (fault.unsolicited_before) conn.write_bytes(rtu_frame(kSlaveId, 71, *fault.unsolicited_before));
    if (fault.delay_ms > 0 && !pause(fault.delay_ms)) return Outcome::kDrop;
    // A pseudo terminal has no connection to drop, so there the same fault just leaves the request
    // unanswered.
    if (fault.drop_connection && conn.tcp) return Outcome::kDrop;
    if (fault.no_reply || fault.drop_connection) return Outcome::kKeep;

    std::vector<uint8_t> frame;
    if (fault.raw) {
        // Raw bytes replace the whole frame, so the changes to id, exception, command and CRC do
        // not apply; leading garbage and splitting still do.
        frame = *fault.raw;
    } else {
        const uint8_t id = fault.slave_id.value_or(kSlaveId);
        if (fault.exception != 0) {
            const uint8_t code[1] = {fault.exception};
            // An exception reply sets the top bit of the function, so 3 becomes 0x83, and carries
            // the code as its whole body.
            frame = rtu_frame(id, static_cast<uint8_t>(function | 0x80), code);
        } else {
            if (function == 70 && fault.cmd_id && body.size() >= 4) {
                // Patched before the frame is built, so the CRC is right and the host sees a
                // well-formed reply to another command.
                body[2] = static_cast<uint8_t>(*fault.cmd_id & 0xFF);
                body[3] = static_cast<uint8_t>(*fault.cmd_id >> 8);
            }
            frame = rtu_frame(id, function, body);
        }
        if (fault.bad_crc) {
            // Flipping bits with non-zero masks always changes both bytes, whatever the CRC was.
            frame[frame.size() - 2] ^= 0x5A;
            frame[frame.size() - 1] ^= 0xA5;
        }
    }
    frame.insert(frame.begin(), fault.garbage_before.begin(), fault.garbage_before.end());

    size_t from = 0;
    // Cuts are offsets into the frame with its leading garbage and should ascend; one that does
    // not move forward or lies at or past the end is ignored. With cuts 3, 3 and 8, a frame of 15
    // bytes goes out as 3, 5 and 7.
    for (size_t cut : fault.split_at) {
        if (cut <= from || cut >= frame.size()) continue;
        conn.write_bytes(std::span<const uint8_t>(frame).subspan(from, cut - from));
        from = cut;
        if (!pause(fault.split_pause_ms)) return Outcome::kDrop;
    }
    conn.write_bytes(std::span<const uint8_t>(frame).subspan(from));
    return Outcome::kKeep;
}

// ---------------------------------------------------------------------------------------------
// Identity, scripts, maps, recorder

void ControllerSim::on_modbus(ModbusObserver observer) {
    std::lock_guard lock(mutex_);
    // Replaces the earlier observer for later requests; one already copied out for a request in
    // progress may still be called after this returns.
    modbus_observer_ = std::move(observer);
}

ControllerPersona ControllerSim::persona() const {
    std::lock_guard lock(mutex_);
    return persona_;
}

void ControllerSim::set_persona(const ControllerPersona& p) {
    std::lock_guard lock(mutex_);
    persona_ = p;
}

void ControllerSim::attach_card_firmware(CardFirmware firmware) {
    std::lock_guard lock(mutex_);
    card_firmware_ = std::move(firmware);
}

void ControllerSim::on_command(uint16_t cmd_id, CommandHandler handler) {
    std::lock_guard lock(mutex_);
    // An empty handler is passed over when answering, so storing one gives the command back to the
    // card or the built-in answer.
    handlers_[cmd_id] = std::move(handler);
}

void ControllerSim::script(uint16_t cmd_id, Reply reply) {
    std::lock_guard lock(mutex_);
    scripts_[cmd_id].push_back(std::move(reply));
}

void ControllerSim::script_modbus(uint8_t function, Fault fault) {
    std::lock_guard lock(mutex_);
    modbus_faults_[function].push_back(std::move(fault));
}

void ControllerSim::inject_faults(FaultPicker picker) {
    std::lock_guard lock(mutex_);
    fault_picker_ = std::move(picker);
}

// Merges the picker's fault into the one the reply already has: the longer delay wins, flags add
// up, and optional fields override only when set. It is used for command replies, scripted ones
// included, but not for the early step fault, hollow and accept-all answers.
void ControllerSim::add_injected_fault(Fault& fault, const Request& req) {
    FaultPicker picker;
    {
        std::lock_guard lock(mutex_);
        picker = fault_picker_;
    }
    if (!picker) return;
    Fault extra = picker(req);
    fault.delay_ms = std::max(fault.delay_ms, extra.delay_ms);
    fault.no_reply = fault.no_reply || extra.no_reply;
    fault.drop_connection = fault.drop_connection || extra.drop_connection;
    fault.bad_crc = fault.bad_crc || extra.bad_crc;
    if (extra.exception != 0) fault.exception = extra.exception;
    if (extra.cmd_id) fault.cmd_id = extra.cmd_id;
    if (extra.slave_id) fault.slave_id = extra.slave_id;
    fault.garbage_before.insert(fault.garbage_before.end(), extra.garbage_before.begin(), extra.garbage_before.end());
    if (!extra.split_at.empty()) {
        // Cuts and their pause are taken over together, since the pause belongs to that set of
        // cuts.
        fault.split_at = std::move(extra.split_at);
        fault.split_pause_ms = extra.split_pause_ms;
    }
    if (extra.unsolicited_before) fault.unsolicited_before = std::move(extra.unsolicited_before);
    if (extra.raw) fault.raw = std::move(extra.raw);
}

void ControllerSim::set_hollow(bool on) {
    std::lock_guard lock(mutex_);
    hollow_ = on;
}

void ControllerSim::set_accept_all(bool on) {
    std::lock_guard lock(mutex_);
    accept_all_ = on;
}

void ControllerSim::fail_request(size_t k, StepFault how) {
    std::lock_guard lock(mutex_);
    step_fault_.arm(k, how);
}

size_t ControllerSim::step_failed() const {
    std::lock_guard lock(mutex_);
    return step_fault_.failed();
}

void ControllerSim::set_default_result(int32_t result) {
    std::lock_guard lock(mutex_);
    default_result_ = result;
}

void ControllerSim::set_frame_gap_ms(uint32_t ms) {
    std::lock_guard lock(mutex_);
    // Each serving thread reads the gap anew before it waits; a wait already running keeps the old
    // one.
    frame_gap_ms_ = ms;
}

bool ControllerSim::coil(uint16_t address) const {
    std::lock_guard lock(mutex_);
    return coils_[address] != 0;
}

void ControllerSim::set_coil(uint16_t address, bool on) {
    std::lock_guard lock(mutex_);
    coils_[address] = on ? 1 : 0;
}

uint16_t ControllerSim::holding_register(uint16_t address) const {
    std::lock_guard lock(mutex_);
    return registers_[address];
}

void ControllerSim::set_holding_register(uint16_t address, uint16_t value) {
    std::lock_guard lock(mutex_);
    registers_[address] = value;
}

void ControllerSim::on_request(RequestObserver observer) {
    std::lock_guard lock(mutex_);
    request_observer_ = std::move(observer);
}

void ControllerSim::set_recording(bool on) {
    std::lock_guard lock(mutex_);
    recording_ = on;
}

std::vector<Request> ControllerSim::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<Request> ControllerSim::requests_for(uint16_t cmd_id) const {
    std::lock_guard lock(mutex_);
    std::vector<Request> out;
    // The function is tested too because a Modbus request has no payload and its command id reads
    // as 0, which would match a search for command 0.
    for (const auto& r : requests_)
        if (r.function() == 70 && r.cmd_id() == cmd_id) out.push_back(r);
    return out;
}

size_t ControllerSim::request_count() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

size_t ControllerSim::count_for(uint16_t cmd_id) const { return requests_for(cmd_id).size(); }

void ControllerSim::clear_requests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

// Counts what is in the recorder, so requests recorded before the call count as well, while
// cleared ones or those made with recording off do not. Without a command id Modbus requests are
// included. Returns false on timeout.
bool ControllerSim::wait_requests(size_t n, uint32_t timeout_ms, std::optional<uint16_t> cmd_id) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
        if (!cmd_id) return requests_.size() >= n;
        size_t c = 0;
        for (const auto& r : requests_)
            if (r.function() == 70 && r.cmd_id() == *cmd_id) ++c;
        return c >= n;
    });
}

size_t ControllerSim::bad_frames() const {
    std::lock_guard lock(mutex_);
    return bad_frames_;
}

size_t ControllerSim::skipped_bytes() const {
    std::lock_guard lock(mutex_);
    return skipped_bytes_;
}

size_t ControllerSim::accepted_connections() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

size_t ControllerSim::open_connections() const {
    std::lock_guard lock(mutex_);
    return open_;
}

// The thread of an ended connection still counts until the next accept or stop joins it.
size_t ControllerSim::threads_held() const {
    std::lock_guard lock(mutex_);
    return (accept_thread_.joinable() ? 1 : 0) + serving_.size() + finished_.size();
}

bool ControllerSim::wait_connections(size_t accepted, uint32_t timeout_ms) const {
    std::unique_lock lock(mutex_);
    // Accepted connections only grow, so at least this many is enough; the pseudo terminal is not
    // among them.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return accepted_ >= accepted; });
}

bool ControllerSim::wait_open_connections(size_t open, uint32_t timeout_ms) const {
    std::unique_lock lock(mutex_);
    // Waits for the exact number, the pseudo terminal included. A number held only briefly can be
    // missed, because it is compared when the waiting thread gets to run.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return open_ == open; });
}

}  // namespace mh::sim
