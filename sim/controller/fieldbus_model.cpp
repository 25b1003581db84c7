/*
 * Answers the controller's fieldbus commands from tables held in memory. The constructor hands the
 * simulator a list that ties command numbers to handlers; a request then reaches its handler,
 * which decodes the little-endian arguments, reads or changes the shared state and builds the
 * reply. The public methods work on that same state from the test's side, seeding what the
 * commands will answer and showing what they stored. Handlers and public methods that touch the
 * state run under one mutex, so a test may call them while the host is talking to the simulator.
 */
#include "controller/fieldbus_model.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

#include "command_table.h"
#include "controller/le_bytes.h"

namespace mh::sim {

namespace {

constexpr uint16_t kCmdSetManagerOd = 101;
constexpr uint16_t kCmdGetManagerOd = 102;
constexpr uint16_t kCmdSetNodeOd = 103;
constexpr uint16_t kCmdGetNodeOd = 104;
constexpr uint16_t kCmdErrcodeOld = 106;
constexpr uint16_t kCmdLostHeartbeat = 108;
constexpr uint16_t kCmdEmergency = 109;
constexpr uint16_t kCmdWriteOut = 222;
constexpr uint16_t kCmdReadOut = 223;
constexpr uint16_t kCmdReadIn = 224;
constexpr uint16_t kCmdSetDa = 225;
constexpr uint16_t kCmdGetDa = 226;
constexpr uint16_t kCmdGetAd = 227;
constexpr uint16_t kCmdAnalogCounts = 228;
constexpr uint16_t kCmdPdoEnter = 714;
constexpr uint16_t kCmdPdoStop = 715;
constexpr uint16_t kCmdPdoClear = 716;
constexpr uint16_t kCmdPdoRunState = 717;
constexpr uint16_t kCmdPdoStartMulti = 718;
constexpr uint16_t kCmdPdoPauseMulti = 719;
constexpr uint16_t kCmdPdoStopMulti = 720;
constexpr uint16_t kCmdPdoAdd = 721;
constexpr uint16_t kCmdPdoAddMulti = 722;
constexpr uint16_t kCmdAxisStateMachine = 1007;
constexpr uint16_t kCmdAxisType = 1009;
constexpr uint16_t kCmdGetErrcode = 1010;
constexpr uint16_t kCmdClearErrcode = 1011;
constexpr uint16_t kCmdStatusWord = 1013;
constexpr uint16_t kCmdAxisEnable = 1015;
constexpr uint16_t kCmdAxisDisable = 1017;
constexpr uint16_t kCmdTotalSlaves = 1021;
constexpr uint16_t kCmdNodeAddress = 1022;
constexpr uint16_t kCmdAxisErrcode = 1031;
constexpr uint16_t kCmdClearAxisErrcode = 1032;
constexpr uint16_t kCmdWriteRxExtra = 1034;
constexpr uint16_t kCmdReadRxExtra = 1035;
constexpr uint16_t kCmdReadTxExtra = 1036;
constexpr uint16_t kCmdScan = 1037;
constexpr uint16_t kCmdVendorInfo = 1039;
constexpr uint16_t kCmdTypeInfo = 1040;
constexpr uint16_t kCmdNameInfo = 1041;
constexpr uint16_t kCmdVersionInfo = 1042;
constexpr uint16_t kCmdSetOffset = 1056;
constexpr uint16_t kCmdGetOffset = 1057;
constexpr uint16_t kCmdStartTrace = 1061;
constexpr uint16_t kCmdGetTrace = 1062;
constexpr uint16_t kCmdTraceData = 1067;
constexpr uint16_t kCmdTraceNum = 1068;
constexpr uint16_t kCmdSetNodeBytes = 1075;
constexpr uint16_t kCmdGetNodeBytes = 1076;
constexpr uint16_t kCmdBitOffset = 1080;
constexpr uint16_t kCmdScanEx = 1089;
constexpr uint16_t kCmdReadRegister = 1096;
constexpr uint16_t kCmdWriteRegister = 1097;

// Status with which the axis error query answers while a test has marked that command as not
// known.
constexpr int32_t kUnknown = 17;
constexpr uint16_t kAllAxes = 255;
// Status word and control word of the CiA 402 drive profile. Bit 7 of the control word asks for a
// fault reset, and bit 3 of the status word reports a fault.
constexpr uint16_t kStatusWord = 0x6041;
constexpr uint16_t kControlWord = 0x6040;
constexpr uint32_t kFaultReset = 0x80;
constexpr uint32_t kFaultBit = 1u << 3;
constexpr size_t kScanRecord = 24;
// Cap for the plain scan: 84 records of 24 bytes and the two-byte count make a reply of at most
// 2018 bytes. Longer lists are read in packets through `scan_ex`.
constexpr size_t kScanReplyRecords = 84;
constexpr size_t kScanPacketRecords = 32;
constexpr size_t kRegisterSpace = 4096;

// A reply carrying one little-endian value of n bytes.
Reply word_reply(uint64_t value, size_t n) {
    // The lowest byte comes first and anything above n bytes is dropped: 0x0237 in two bytes goes
    // out as 37 02.
    std::vector<uint8_t> d;
    put_le(d, value, n);
    return Reply::ok(d);
}

// The fields add up to 24 bytes: five 4-byte values, the station and a 2-byte filler. Both scan
// commands use this layout, so a change here alters both replies.
void put_record(std::vector<uint8_t>& d, const ScannedSlave& s) {
    put_le(d, 0, 4);
    put_le(d, s.vendor_id, 4);
    put_le(d, s.product_code, 4);
    put_le(d, s.revision, 4);
    put_le(d, 0, 4);
    put_le(d, s.station, 2);
    put_le(d, 0, 2);
}

}  // namespace

// State shared by the command handlers and the test's methods. Most tables are maps in which a
// missing entry means zero or empty; handlers that look up with operator[] add that default entry
// on the way, which does not change later answers.
struct ControllerFieldbusModel::State {
    using NodeKey = std::tuple<uint8_t, uint32_t, uint16_t, uint8_t>;
    using IoKey = std::tuple<uint8_t, uint16_t, uint16_t, bool>;
    using OffsetKey = std::tuple<uint16_t, uint16_t, uint16_t, uint16_t>;

    // Taken by the dispatching lambda before a handler runs, and by the public methods. Code
    // inside this struct already runs with it held and must not lock it again.
    mutable std::mutex mutex;
    // Keyed by port, node, index and subindex. Status words seen through this dictionary are
    // separate from `status_words`, which the bus axis query uses; setting one does not change the
    // other.
    std::map<NodeKey, uint32_t> objects;
    std::map<std::tuple<uint8_t, uint16_t, uint8_t>, uint32_t> manager_objects;
    std::map<NodeKey, std::vector<uint8_t>> byte_objects;
    // The bool in the key tells a whole port from a single bit, so bit 3 and port 3 of one node
    // are separate entries and writing one does not show up in the other.
    std::map<IoKey, uint32_t> outputs;
    std::map<IoKey, uint32_t> inputs;
    std::map<std::tuple<uint8_t, uint16_t, uint8_t>, uint32_t> analog_out;
    std::map<std::tuple<uint8_t, uint16_t, uint8_t>, uint16_t> analog_in;
    std::map<uint8_t, std::pair<uint8_t, uint8_t>> analog_counts;
    std::map<uint8_t, int32_t> port_errcodes;
    std::map<uint16_t, std::vector<uint32_t>> axis_errcodes;
    bool axis_errcode_known = true;
    std::vector<uint8_t> lost_heartbeat;
    std::vector<uint8_t> emergency;
    std::vector<ScannedSlave> slaves;
    std::map<uint16_t, std::pair<uint16_t, std::string>> texts;
    uint32_t trace_records = 0;
    uint32_t trace_record_size = 0;
    // Tail of the last accepted trace request, kept as raw bytes so that it can be sent back
    // unchanged.
    std::vector<uint8_t> trace_items;
    std::map<uint32_t, uint16_t> pdo_extra;
    std::map<uint16_t, std::vector<uint8_t>> registers;
    std::map<OffsetKey, uint32_t> bit_offsets;
    uint16_t axes = 6;
    std::map<uint16_t, bool> enabled;
    std::map<uint16_t, uint16_t> status_words;
    std::map<uint16_t, int64_t> offsets;
    std::map<uint16_t, PdoBufferState> pdo;

    // The 4096 bytes of a slave are created, zeroed, at the first access. The size never changes
    // afterwards, so callers must check offset and length against it before they index.
    std::vector<uint8_t>& slave_registers(uint16_t slave) {
        auto& r = registers[slave];
        if (r.empty()) r.assign(kRegisterSpace, 0);
        return r;
    }

    // ---- object dictionaries ----
    Reply set_manager_od(const Request& req) {
        ArgReader in(req.args());
        const uint8_t port = in.u8();
        const uint16_t index = in.u16();
        const uint8_t sub = in.u8();
        // One byte between the subindex and the value is skipped, which makes the request 9 bytes
        // long: port, two for the index, subindex, the skipped byte and four for the value.
        in.u8();
        const uint32_t value = static_cast<uint32_t>(in.le(4));
        // The check stands after the last read and before the store, so a request that is too
        // short leaves the table as it was. Other setters here follow the same order.
        if (!in.ok()) return Reply::status(kRefused);
        manager_objects[{port, index, sub}] = value;
        return Reply::ok();
    }
    Reply get_manager_od(const Request& req) {
        ArgReader in(req.args());
        const uint8_t port = in.u8();
        const uint16_t index = in.u16();
        const uint8_t sub = in.u8();
        if (!in.ok()) return Reply::status(kRefused);
        return word_reply(manager_objects[{port, index, sub}], 4);
    }
    // Stores the value, then imitates the drive's reaction: writing 0x80 to object 0x6040,
    // subindex 0, clears bit 3 in object 0x6041 of the same port and node, so 0x0218 becomes
    // 0x0210. A value set through `set_node_object` has no such effect.
    Reply set_node_od(const Request& req) {
        ArgReader in(req.args());
        const uint8_t port = in.u8();
        const uint16_t node = in.u16();
        const uint16_t index = in.u16();
        const uint8_t sub = in.u8();
        in.u8();
        const uint32_t value = static_cast<uint32_t>(in.le(4));
        if (!in.ok()) return Reply::status(kRefused);
        objects[{port, node, index, sub}] = value;
        // The drive acts on a fault reset at once.
        if (index == kControlWord && sub == 0 && (value & kFaultReset) != 0)
            objects[{port, node, kStatusWord, 0}] &= ~kFaultBit;
        return Reply::ok();
    }
    Reply get_node_od(const Request& req) {
        ArgReader in(req.args());
        const uint8_t port = in.u8();
        const uint16_t node = in.u16();
        const uint16_t index = in.u16();
        const uint8_t sub = in.u8();
        if (!in.ok()) return Reply::status(kRefused);
        return word_reply(objects[{port, node, index, sub}], 4);
    }
    // Takes a 15-byte header, of which three bytes are skipped and the last four give the data
    // length, followed by the data. The node number is 32 bits wide here, against 16 in
    // `set_node_od`.
    Reply set_node_bytes(const Request& req) {
        ArgReader in(req.args());
        const uint8_t port = in.u8();
        const uint32_t node = static_cast<uint32_t>(in.le(4));
        const uint16_t index = in.u16();
        const uint8_t sub = in.u8();
        in.bytes(3);
        const uint32_t n = static_cast<uint32_t>(in.le(4));
        const auto data = in.bytes(n);
        // The length must match the data exactly: a shorter request fails in the reader, and a
        // longer one leaves bytes over.
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        byte_objects[{port, node, index, sub}] = std::vector<uint8_t>(data.begin(), data.end());
        return Reply::ok();
    }
    Reply get_node_bytes(const Request& req) {
        ArgReader in(req.args());
        const uint8_t port = in.u8();
        const uint32_t node = static_cast<uint32_t>(in.le(4));
        const uint16_t index = in.u16();
        const uint8_t sub = in.u8();
        in.bytes(3);
        const uint32_t n = static_cast<uint32_t>(in.le(4));
        if (!in.ok()) return Reply::status(kRefused);
        // A copy on purpose, because the cut to the requested length must not shorten the stored
        // object. With 10 bytes stored, a request for 4 gets 4 and a request for 20 gets 10,
        // without padding.
        auto bytes = byte_objects[{port, node, index, sub}];
        if (bytes.size() > n) bytes.resize(n);
        return Reply::ok(bytes);
    }

    // ---- node IO and analog channels ----
    // u8 port (bit 7: a whole port), u16 node, u16 bit or port number.
    static IoKey io_key(ArgReader& in) {
        const uint8_t port = in.u8();
        const uint16_t node = in.u16();
        const uint16_t number = in.u16();
        // Bit 7 of the port byte moves into the flag and the rest stays the port: 0x82 becomes
        // port 2 with the whole-port flag set. Reads and writes both build their key here, so they
        // always agree.
        return {static_cast<uint8_t>(port & 0x7F), node, number, (port & 0x80) != 0};
    }
    // u8 port, u16 node, u8 channel.
    static std::tuple<uint8_t, uint16_t, uint8_t> channel_key(ArgReader& in) {
        const uint8_t port = in.u8();
        const uint16_t node = in.u16();
        return {port, node, in.u8()};
    }
    Reply write_out(const Request& req) {
        ArgReader in(req.args());
        const IoKey key = io_key(in);
        const uint32_t value = static_cast<uint32_t>(in.le(4));
        if (!in.ok()) return Reply::status(kRefused);
        outputs[key] = value;
        return Reply::ok();
    }
    // Serves outputs and inputs alike; the caller picks the table. An entry that was never set
    // reads as 0 and, since the table is const, is not created.
    Reply read_io(const Request& req, const std::map<IoKey, uint32_t>& table) {
        ArgReader in(req.args());
        const IoKey key = io_key(in);
        if (!in.ok()) return Reply::status(kRefused);
        const auto it = table.find(key);
        return word_reply(it == table.end() ? 0 : it->second, 4);
    }
    Reply read_out(const Request& req) { return read_io(req, outputs); }
    Reply read_in(const Request& req) { return read_io(req, inputs); }
    Reply set_da(const Request& req) {
        ArgReader in(req.args());
        const auto key = channel_key(in);
        const uint32_t value = static_cast<uint32_t>(in.le(4));
        if (!in.ok()) return Reply::status(kRefused);
        analog_out[key] = value;
        return Reply::ok();
    }
    Reply analog_read(const Request& req, bool output) {
        ArgReader in(req.args());
        const auto key = channel_key(in);
        if (!in.ok()) return Reply::status(kRefused);
        // Two bytes go out although an output is stored with 32 bits, so an output written as
        // 0x12345 is answered as 0x2345. `analog_output` shows the test the full value.
        return word_reply(output ? analog_out[key] : analog_in[key], 2);
    }
    Reply get_da(const Request& req) { return analog_read(req, true); }
    Reply get_ad(const Request& req) { return analog_read(req, false); }
    Reply counts(const Request& req) {
        ArgReader in(req.args());
        const uint8_t node = in.u8();
        if (!in.ok()) return Reply::status(kRefused);
        const auto c = analog_counts[node];
        // The order is the one `set_analog_counts` stores: the ADC count first, then the DAC
        // count.
        return Reply::ok({c.first, c.second});
    }

    // ---- error codes and node lists ----
    Reply get_errcode(const Request& req) {
        ArgReader in(req.args());
        const uint8_t port = in.u8();
        if (!in.ok()) return Reply::status(kRefused);
        // The signed code goes out as its two's complement bits, so -1 becomes four bytes of 0xFF.
        return word_reply(static_cast<uint32_t>(port_errcodes[port]), 4);
    }
    Reply clear_errcode(const Request& req) {
        ArgReader in(req.args());
        port_errcodes[in.u8()] = 0;
        return in.ok() ? Reply::ok() : Reply::status(kRefused);
    }
    Reply axis_errcode(const Request& req) {
        // Tested before the arguments are read, so even a malformed request gets this status while
        // the command counts as unknown.
        if (!axis_errcode_known) return Reply::status(kUnknown);
        ArgReader in(req.args());
        const int32_t axis = in.i32();
        if (!in.ok()) return Reply::status(kRefused);
        const auto& codes = axis_errcodes[static_cast<uint16_t>(axis)];
        std::vector<uint8_t> d;
        // The count comes first, then four bytes per code: two codes make 12 bytes, and an axis
        // without errors answers with a count of 0 alone.
        put_le(d, codes.size(), 4);
        for (uint32_t c : codes) put_le(d, c, 4);
        return Reply::ok(d);
    }
    // Older form of the error query, with a single result. Argument 255 selects the error of port
    // 255; another value is an axis number, for which only the first code in its list is reported,
    // or 0 if the list is empty.
    Reply errcode_old(const Request& req) {
        ArgReader in(req.args());
        const uint8_t arg = in.u8();
        if (!in.ok()) return Reply::status(kRefused);
        uint32_t code = 0;
        if (arg == 255) {
            code = static_cast<uint32_t>(port_errcodes[255]);
        } else {
            const auto& codes = axis_errcodes[arg];
            code = codes.empty() ? 0 : codes.front();
        }
        // Just the low 16 bits fit in this reply; `axis_errcode` gives the same code in full.
        return word_reply(code, 2);
    }
    Reply clear_axis_errcode(const Request& req) {
        ArgReader in(req.args());
        axis_errcodes[in.u16()].clear();
        return in.ok() ? Reply::ok() : Reply::status(kRefused);
    }
    Reply lost_heartbeat_nodes(const Request&) { return Reply::ok(lost_heartbeat); }
    Reply emergency_nodes(const Request&) { return Reply::ok(emergency); }

    // ---- scans and slave information ----
    Reply total_slaves(const Request&) { return word_reply(slaves.size(), 2); }
    // Answers with a count and the records in one reply. Without slaves the reply is empty and has
    // no count, and with 100 slaves it stops at 84, while `total_slaves` still reports 100.
    Reply scan(const Request&) {
        if (slaves.empty()) return Reply::ok();
        std::vector<uint8_t> d;
        const size_t n = std::min(slaves.size(), kScanReplyRecords);
        put_le(d, n, 2);
        for (size_t i = 0; i < n; ++i) put_record(d, slaves[i]);
        return Reply::ok(d);
    }
    // Reads the slave list in pieces. Packet 0 answers with just the total in two bytes; packets
    // from 1 on carry a 4-byte header, with the count in its first half, and up to 32 records.
    Reply scan_ex(const Request& req) {
        ArgReader in(req.args());
        in.u16();
        const uint16_t packet = in.u16();
        if (!in.ok()) return Reply::status(kRefused);
        std::vector<uint8_t> d;
        if (packet == 0) {
            put_le(d, slaves.size(), 2);
            return Reply::ok(d);
        }
        const size_t first = (packet - 1) * kScanPacketRecords;
        // With 70 slaves, packet 3 starts at 64 and holds 6 records, while packet 4 starts at 96
        // and holds none. The comparison has to come before the subtraction, which is unsigned and
        // would wrap past the end of the list.
        const size_t n = first < slaves.size() ? std::min(kScanPacketRecords, slaves.size() - first) : 0;
        put_le(d, n, 2);
        put_le(d, 0, 2);
        for (size_t i = 0; i < n; ++i) put_record(d, slaves[first + i]);
        return Reply::ok(d);
    }
    // One handler for four commands: the command number itself is the key, so a text is found only
    // if `set_info_text` stored it under that number. Otherwise the reply is successful but empty.
    Reply info_text(const Request& req) {
        const auto it = texts.find(req.cmd_id());
        if (it == texts.end()) return Reply::ok();
        std::vector<uint8_t> d;
        put_le(d, it->second.first, 2);
        d.insert(d.end(), it->second.second.begin(), it->second.second.end());
        return Reply::ok(d);
    }

    // ---- PDO trace ----
    Reply start_trace(const Request& req) {
        ArgReader in(req.args());
        in.u8();
        in.u16();
        const uint16_t n = in.u16();
        in.le(4);
        in.bytes(size_t{n} * 4);
        // The request has 9 fixed bytes and four for each of its n items, so n = 2 needs exactly
        // 17 bytes.
        if (!in.ok() || in.remaining() != 0) return Reply::status(kRefused);
        // The first three bytes are left out so that the stored copy begins with n, the layout
        // `get_trace` sends back.
        trace_items.assign(req.args().begin() + 3, req.args().end());
        return Reply::ok();
    }
    Reply get_trace(const Request&) {
        std::vector<uint8_t> d(trace_items.begin(), trace_items.end());
        // Before any trace was started the copy is empty; filling it to six zero bytes gives the
        // host a full header that says n = 0.
        if (d.size() < 6) d.resize(6, 0);
        // The stored request: n at 0, option at 2, items from 6.
        return Reply::ok(d);
    }
    Reply trace_num(const Request&) {
        std::vector<uint8_t> d;
        put_le(d, 0, 4);
        put_le(d, trace_records, 4);
        put_le(d, trace_record_size, 4);
        return Reply::ok(d);
    }
    // Sends n records from `start`, preceded by their total length in bytes. The contents are
    // computed by `trace_byte` while the reply is built, so no trace has to be stored or even
    // started.
    Reply trace_data(const Request& req) {
        ArgReader in(req.args());
        in.u8();
        in.u16();
        const int32_t start = in.i32();
        const int32_t n = in.i32();
        // Negative values are ruled out first, so the unsigned sum cannot wrap. With 10 records,
        // start 8 and n = 2 is accepted, while start 9 and n = 2 is refused.
        if (!in.ok() || start < 0 || n < 0 || static_cast<uint32_t>(start) + static_cast<uint32_t>(n) > trace_records)
            return Reply::status(kRefused);
        std::vector<uint8_t> d;
        put_le(d, static_cast<uint32_t>(n) * trace_record_size, 4);
        for (int32_t i = 0; i < n; ++i)
            for (uint32_t j = 0; j < trace_record_size; ++j)
                d.push_back(trace_byte(static_cast<uint32_t>(start + i), j));
        return Reply::ok(d);
    }

    // ---- PDO extra words, registers, bit offsets ----
    Reply write_rx_extra(const Request& req) {
        ArgReader in(req.args());
        in.u8();
        const uint32_t address = static_cast<uint32_t>(in.le(4));
        const uint16_t words = in.u16();
        // The word count decides how much is read: two bytes for a count of 0 or 1, otherwise
        // four.
        const uint32_t value = static_cast<uint32_t>(in.le(words <= 1 ? 2 : 4));
        if (!in.ok()) return Reply::status(kRefused);
        pdo_extra[address] = static_cast<uint16_t>(value);
        // The low word goes to the given address and the high word to the next: 0x00020001 at
        // address 100 stores 1 at 100 and 2 at 101. Counts above 2 still store two words.
        if (words >= 2) pdo_extra[address + 1] = static_cast<uint16_t>(value >> 16);
        return Reply::ok();
    }
    // Handles both the receive and the transmit query from one table, so a word written with
    // `write_rx_extra` can also be read back through the transmit command. Addresses never written
    // read as 0.
    Reply read_extra(const Request& req) {
        ArgReader in(req.args());
        in.u8();
        const uint32_t address = static_cast<uint32_t>(in.le(4));
        const uint16_t words = in.u16();
        if (!in.ok()) return Reply::status(kRefused);
        std::vector<uint8_t> d;
        for (uint32_t i = 0; i < words; ++i) put_le(d, pdo_extra[address + i], 2);
        return Reply::ok(d);
    }
    Reply read_register(const Request& req) {
        ArgReader in(req.args());
        const uint16_t slave = in.u16();
        const uint16_t offset = in.u16();
        const uint16_t len = in.u16();
        // The end may touch the limit but not pass it: offset 4095 with length 1 is accepted and
        // with length 2 refused. The sum is made in size_t, so it does not wrap at 16 bits.
        if (!in.ok() || size_t{offset} + len > kRegisterSpace) return Reply::status(kRefused);
        const auto& r = slave_registers(slave);
        return Reply::ok(std::vector<uint8_t>(r.begin() + offset, r.begin() + offset + len));
    }
    // Odd lengths must come with one padding byte, so that the data fills whole words: length 3
    // needs four data bytes, of which the last is checked for but not stored.
    Reply write_register(const Request& req) {
        ArgReader in(req.args());
        const uint16_t slave = in.u16();
        const uint16_t offset = in.u16();
        const uint16_t len = in.u16();
        const auto data = in.bytes(len);
        // Whole words only.
        if (!in.ok() || in.remaining() != len % 2 || size_t{offset} + len > kRegisterSpace)
            return Reply::status(kRefused);
        std::copy(data.begin(), data.end(), slave_registers(slave).begin() + offset);
        return Reply::ok();
    }
    // Answers with an offset that a test set for this station, index, subindex and type, or else
    // with a computed one.
    Reply bit_offset(const Request& req) {
        ArgReader in(req.args());
        const uint16_t port = in.u16();
        const uint16_t station = in.u16();
        const uint16_t index = in.u16();
        const uint16_t sub = in.u16();
        const uint16_t type = in.u16();
        if (!in.ok() || port != 2) return Reply::status(kRefused);
        const auto it = bit_offsets.find({station, index, sub, type});
        // For station 1001, subindex 1 and type 0 the default is 16016 + 1 + 8 = 16025. The index
        // does not enter into it, so objects that differ only by index share a default unless a
        // test sets their offsets.
        const uint32_t offset = it != bit_offsets.end() ? it->second : station * 16u + sub + (type == 0 ? 8u : 0u);
        return word_reply(offset, 4);
    }

    // ---- bus axes ----
    Reply axis_enable(const Request& req) {
        ArgReader in(req.args());
        const uint16_t axis = in.u16();
        if (!in.ok() || axis >= axes) return Reply::status(kRefused);
        // Enable and disable share this handler, and the command number decides which value is
        // stored. `status_word` and `axis_words` derive their answers from this flag.
        enabled[axis] = req.cmd_id() == kCmdAxisEnable;
        return Reply::ok();
    }
    Reply status_word(const Request& req) {
        ArgReader in(req.args());
        const uint16_t axis = in.u16();
        if (!in.ok() || axis >= axes) return Reply::status(kRefused);
        const auto it = status_words.find(axis);
        // A word set by the test wins and no longer follows enable and disable. Without one, the
        // answers are typical CiA 402 values: 0x0237 for operation enabled and 0x0250 for switch
        // on disabled.
        const uint16_t word = it != status_words.end() ? it->second : (enabled[axis] ? 0x0237 : 0x0250);
        return word_reply(word, 2);
    }
    // Per-axis words: the type (1009) is 1 for every bus axis, the state machine (1007) 8 when
    // enabled else 2, the node address (1022) 1000 + axis with the second word 0.
    Reply axis_words(const Request& req) {
        ArgReader in(req.args());
        const uint16_t axis = in.u16();
        // 255 asks for all axes and must be let through although it normally lies beyond the axis
        // count.
        if (!in.ok() || (axis >= axes && axis != kAllAxes)) return Reply::status(kRefused);
        const auto word = [&](uint16_t a) -> uint16_t {
            if (req.cmd_id() == kCmdAxisType) return 1;
            if (req.cmd_id() == kCmdAxisStateMachine) return enabled[a] ? 8 : 2;
            return static_cast<uint16_t>(1000 + a);
        };
        // All words of one kind come together. With 6 axes, a node address query for 255 gives six
        // addresses, 1000 to 1005, and then six zero words, 24 bytes in total; the pairs are not
        // interleaved.
        std::vector<uint8_t> d;
        const uint16_t first = axis == kAllAxes ? 0 : axis;
        const uint16_t end = axis == kAllAxes ? axes : static_cast<uint16_t>(axis + 1);
        for (uint16_t a = first; a < end; ++a) put_le(d, word(a), 2);
        if (req.cmd_id() == kCmdNodeAddress)
            for (uint16_t a = first; a < end; ++a) put_le(d, 0, 2);
        return Reply::ok(d);
    }
    // The offset comes before the axis, and the axis is one byte, whereas `get_offset` takes it as
    // two. Neither compares the axis with the axis count, and an offset never set reads as 0.
    Reply set_offset(const Request& req) {
        ArgReader in(req.args());
        const int64_t offset = in.i64();
        const uint8_t axis = in.u8();
        if (!in.ok()) return Reply::status(kRefused);
        offsets[axis] = offset;
        return Reply::ok();
    }
    Reply get_offset(const Request& req) {
        ArgReader in(req.args());
        const uint16_t axis = in.u16();
        if (!in.ok()) return Reply::status(kRefused);
        return word_reply(static_cast<uint64_t>(offsets[axis]), 8);
    }

    // ---- PDO buffers ----
    Reply pdo_single(const Request& req) {
        ArgReader in(req.args());
        const uint16_t axis = in.u16();
        // The limit is 64 rather than the axis count because the multi-axis commands address
        // buffers through a 64-bit mask.
        if (!in.ok() || axis >= 64) return Reply::status(kRefused);
        auto& b = pdo[axis];
        // Each command touches one part only: entering keeps run state and words, stopping keeps
        // the axis in buffer mode with its words, and clearing leaves the run state as it is.
        if (req.cmd_id() == kCmdPdoEnter) b.entered = true;
        if (req.cmd_id() == kCmdPdoStop) b.run = 0;
        if (req.cmd_id() == kCmdPdoClear) b.words.clear();
        return Reply::ok();
    }
    Reply pdo_run_state(const Request& req) {
        ArgReader in(req.args());
        const uint32_t axis = static_cast<uint32_t>(in.le(4));
        // The axis arrives with 32 bits and is checked before it is narrowed; otherwise 65536
        // would pass for axis 0.
        if (!in.ok() || axis >= 64) return Reply::status(kRefused);
        const auto& b = pdo[static_cast<uint16_t>(axis)];
        std::vector<uint8_t> d;
        // The reply is five 4-byte values; the second to fourth carry the buffer mode flag, the
        // run state and the number of words held.
        put_le(d, 4, 4);
        put_le(d, b.entered ? 1 : 0, 4);
        put_le(d, b.run, 4);
        put_le(d, b.words.size(), 4);
        put_le(d, 0, 4);
        return Reply::ok(d);
    }
    Reply pdo_add(const Request& req) {
        ArgReader in(req.args());
        const uint32_t head = static_cast<uint32_t>(in.le(4));
        // One 4-byte value holds both numbers: 0x00030002 means axis 2 with 3 words, so exactly 12
        // more bytes must follow.
        const uint16_t axis = static_cast<uint16_t>(head & 0xFFFF);
        const uint32_t n = head >> 16;
        if (!in.ok() || axis >= 64 || in.remaining() != size_t{n} * 4) return Reply::status(kRefused);
        // Words are appended behind those already held, whether or not the axis has entered buffer
        // mode.
        for (uint32_t i = 0; i < n; ++i) pdo[axis].words.push_back(in.i32());
        return Reply::ok();
    }
    // Acts on every masked axis in buffer mode and answers the mask of those.
    Reply pdo_multi(const Request& req) {
        ArgReader in(req.args());
        const uint64_t mask = in.le(8);
        if (!in.ok()) return Reply::status(kRefused);
        uint64_t done = 0;
        for (uint16_t a = 0; a < 64; ++a) {
            // Axes outside buffer mode are passed over without an error; the host learns of them
            // from the reply. With mask 7 and only axes 0 and 2 entered, the answer is 5.
            if ((mask >> a & 1) == 0 || !pdo[a].entered) continue;
            pdo[a].run = req.cmd_id() == kCmdPdoStartMulti ? 1 : req.cmd_id() == kCmdPdoPauseMulti ? 2 : 0;
            // The 64-bit constant is needed because a plain int cannot be shifted up to bit 63.
            done |= uint64_t{1} << a;
        }
        return word_reply(done, 8);
    }
    Reply pdo_add_multi(const Request& req) {
        ArgReader in(req.args());
        const uint64_t mask = in.le(8);
        const uint32_t n = static_cast<uint32_t>(in.le(4));
        if (!in.ok() || in.remaining() != size_t{n} * 4) return Reply::status(kRefused);
        // The reader can go through the words only once, so they are collected first and then
        // appended to each masked axis. Unlike `pdo_multi`, this does not require buffer mode and
        // answers with no mask.
        std::vector<int32_t> words;
        for (uint32_t i = 0; i < n; ++i) words.push_back(in.i32());
        for (uint16_t a = 0; a < 64; ++a)
            if ((mask >> a & 1) != 0) pdo[a].words.insert(pdo[a].words.end(), words.begin(), words.end());
        return Reply::ok();
    }
};

// Builds the command table and registers it with the simulator. A handler listed under several
// numbers tells them apart by the request's command number, so a new row for such a handler also
// needs a look at its branches.
ControllerFieldbusModel::ControllerFieldbusModel(ControllerSim& sim) : state_(std::make_shared<State>()) {
    using Handler = Reply (State::*)(const Request&);
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdSetManagerOd, &State::set_manager_od},
        {kCmdGetManagerOd, &State::get_manager_od},
        {kCmdSetNodeOd, &State::set_node_od},
        {kCmdGetNodeOd, &State::get_node_od},
        {kCmdSetNodeBytes, &State::set_node_bytes},
        {kCmdGetNodeBytes, &State::get_node_bytes},
        {kCmdWriteOut, &State::write_out},
        {kCmdReadOut, &State::read_out},
        {kCmdReadIn, &State::read_in},
        {kCmdSetDa, &State::set_da},
        {kCmdGetDa, &State::get_da},
        {kCmdGetAd, &State::get_ad},
        {kCmdAnalogCounts, &State::counts},
        {kCmdGetErrcode, &State::get_errcode},
        {kCmdClearErrcode, &State::clear_errcode},
        {kCmdAxisErrcode, &State::axis_errcode},
        {kCmdErrcodeOld, &State::errcode_old},
        {kCmdClearAxisErrcode, &State::clear_axis_errcode},
        {kCmdLostHeartbeat, &State::lost_heartbeat_nodes},
        {kCmdEmergency, &State::emergency_nodes},
        {kCmdTotalSlaves, &State::total_slaves},
        {kCmdScan, &State::scan},
        {kCmdScanEx, &State::scan_ex},
        {kCmdVendorInfo, &State::info_text},
        {kCmdTypeInfo, &State::info_text},
        {kCmdNameInfo, &State::info_text},
        {kCmdVersionInfo, &State::info_text},
        {kCmdStartTrace, &State::start_trace},
        {kCmdGetTrace, &State::get_trace},
        {kCmdTraceNum, &State::trace_num},
        {kCmdTraceData, &State::trace_data},
        {kCmdWriteRxExtra, &State::write_rx_extra},
        {kCmdReadRxExtra, &State::read_extra},
        {kCmdReadTxExtra, &State::read_extra},
        {kCmdReadRegister, &State::read_register},
        {kCmdWriteRegister, &State::write_register},
        {kCmdBitOffset, &State::bit_offset},
        {kCmdAxisEnable, &State::axis_enable},
        {kCmdAxisDisable, &State::axis_enable},
        {kCmdStatusWord, &State::status_word},
        {kCmdAxisType, &State::axis_words},
        {kCmdAxisStateMachine, &State::axis_words},
        {kCmdNodeAddress, &State::axis_words},
        {kCmdSetOffset, &State::set_offset},
        {kCmdGetOffset, &State::get_offset},
        {kCmdPdoEnter, &State::pdo_single},
        {kCmdPdoStop, &State::pdo_single},
        {kCmdPdoClear, &State::pdo_single},
        {kCmdPdoRunState, &State::pdo_run_state},
        {kCmdPdoAdd, &State::pdo_add},
        {kCmdPdoStartMulti, &State::pdo_multi},
        {kCmdPdoPauseMulti, &State::pdo_multi},
        {kCmdPdoStopMulti, &State::pdo_multi},
        {kCmdPdoAddMulti, &State::pdo_add_multi},
    };
    static_assert(command_ids_unique(kCommands));
    // The copy captured below shares ownership, so the handlers still have their state if the
    // model object goes away first.
    auto s = state_;
    // Single place where commands take the lock. It is held until the reply is complete, so a test
    // never sees a request half applied.
    register_commands(sim, kCommands, [s](Handler h, const Request& r) {
        std::lock_guard lock(s->mutex);
        return ((*s).*h)(r);
    });
}

// Looks up with find, so a test's query for an object nobody wrote returns 0 without creating it.
uint32_t ControllerFieldbusModel::node_object(uint8_t port, uint16_t node, uint16_t index, uint8_t sub) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->objects.find({port, node, index, sub});
    return it == state_->objects.end() ? 0 : it->second;
}
void ControllerFieldbusModel::set_node_object(uint8_t port, uint16_t node, uint16_t index, uint8_t sub,
                                              uint32_t value) {
    std::lock_guard lock(state_->mutex);
    state_->objects[{port, node, index, sub}] = value;
}
std::vector<uint8_t> ControllerFieldbusModel::node_bytes(uint8_t port, uint32_t node, uint16_t index,
                                                         uint8_t sub) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->byte_objects.find({port, node, index, sub});
    return it == state_->byte_objects.end() ? std::vector<uint8_t>{} : it->second;
}
void ControllerFieldbusModel::set_node_bytes(uint8_t port, uint32_t node, uint16_t index, uint8_t sub,
                                             std::vector<uint8_t> bytes) {
    std::lock_guard lock(state_->mutex);
    state_->byte_objects[{port, node, index, sub}] = std::move(bytes);
}
void ControllerFieldbusModel::set_node_input(uint8_t port, uint16_t node, uint16_t number, bool whole_port,
                                             uint32_t value) {
    std::lock_guard lock(state_->mutex);
    state_->inputs[{port, node, number, whole_port}] = value;
}
uint32_t ControllerFieldbusModel::node_output(uint8_t port, uint16_t node, uint16_t number, bool whole_port) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->outputs.find({port, node, number, whole_port});
    return it == state_->outputs.end() ? 0 : it->second;
}
void ControllerFieldbusModel::set_analog_input(uint8_t port, uint16_t node, uint8_t channel, uint16_t value) {
    std::lock_guard lock(state_->mutex);
    state_->analog_in[{port, node, channel}] = value;
}
uint32_t ControllerFieldbusModel::analog_output(uint8_t port, uint16_t node, uint8_t channel) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->analog_out.find({port, node, channel});
    return it == state_->analog_out.end() ? 0 : it->second;
}
void ControllerFieldbusModel::set_analog_counts(uint8_t node, uint8_t adc, uint8_t dac) {
    std::lock_guard lock(state_->mutex);
    state_->analog_counts[node] = {adc, dac};
}
void ControllerFieldbusModel::set_port_errcode(uint8_t port, int32_t code) {
    std::lock_guard lock(state_->mutex);
    state_->port_errcodes[port] = code;
}
void ControllerFieldbusModel::set_axis_errcodes(uint16_t axis, std::vector<uint32_t> codes) {
    std::lock_guard lock(state_->mutex);
    state_->axis_errcodes[axis] = std::move(codes);
}
// While false, the newer axis error query is answered as unknown, so a test can drive the host to
// `errcode_old`, which keeps working.
void ControllerFieldbusModel::set_axis_errcode_known(bool known) {
    std::lock_guard lock(state_->mutex);
    state_->axis_errcode_known = known;
}
void ControllerFieldbusModel::set_node_lists(std::vector<uint8_t> lost_heartbeat, std::vector<uint8_t> emergency) {
    std::lock_guard lock(state_->mutex);
    state_->lost_heartbeat = std::move(lost_heartbeat);
    state_->emergency = std::move(emergency);
}
void ControllerFieldbusModel::set_slaves(std::vector<ScannedSlave> slaves) {
    std::lock_guard lock(state_->mutex);
    state_->slaves = std::move(slaves);
}
// The number must be one of those routed to `info_text`; a text stored under another is kept but
// never sent. The count goes out ahead of the bytes as given and is not compared with them.
void ControllerFieldbusModel::set_info_text(uint16_t cmd, uint16_t count, std::string bytes) {
    std::lock_guard lock(state_->mutex);
    state_->texts[cmd] = {count, std::move(bytes)};
}
void ControllerFieldbusModel::set_trace(uint32_t records, uint32_t record_size) {
    std::lock_guard lock(state_->mutex);
    state_->trace_records = records;
    state_->trace_record_size = record_size;
}
// Gives each trace byte a value that a test can work out for itself: record 3, byte 2 is 23, and
// record 40, byte 0 is 280 cut to 24. It uses no state and so takes no lock.
uint8_t ControllerFieldbusModel::trace_byte(uint32_t record, uint32_t byte) {
    return static_cast<uint8_t>((record * 7 + byte) & 0xFF);
}
uint16_t ControllerFieldbusModel::pdo_extra(uint32_t address) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->pdo_extra.find(address);
    return it == state_->pdo_extra.end() ? 0 : it->second;
}
void ControllerFieldbusModel::set_pdo_extra(uint32_t address, uint16_t word) {
    std::lock_guard lock(state_->mutex);
    state_->pdo_extra[address] = word;
}
std::vector<uint8_t> ControllerFieldbusModel::registers(uint16_t slave, uint16_t offset, uint16_t len) const {
    std::lock_guard lock(state_->mutex);
    const auto& r = state_->slave_registers(slave);
    // A range past the 4096 bytes yields an empty vector, where the matching command would refuse.
    if (size_t{offset} + len > r.size()) return {};
    return std::vector<uint8_t>(r.begin() + offset, r.begin() + offset + len);
}
void ControllerFieldbusModel::set_bit_offset(uint16_t station, uint16_t index, uint16_t sub, uint16_t type,
                                             uint32_t offset) {
    std::lock_guard lock(state_->mutex);
    state_->bit_offsets[{station, index, sub, type}] = offset;
}
// Moves the limit for the enable, status and per-axis queries. Enable flags are kept, so an axis
// hidden by a smaller count has its old flag again when the count grows.
void ControllerFieldbusModel::set_axis_count(uint16_t axes) {
    std::lock_guard lock(state_->mutex);
    state_->axes = axes;
}
bool ControllerFieldbusModel::axis_enabled(uint16_t axis) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->enabled.find(axis);
    return it != state_->enabled.end() && it->second;
}
void ControllerFieldbusModel::set_status_word(uint16_t axis, uint16_t word) {
    std::lock_guard lock(state_->mutex);
    state_->status_words[axis] = word;
}
// Returns a copy taken under the lock, so it does not follow later commands; an axis without a
// buffer gives a default state.
PdoBufferState ControllerFieldbusModel::pdo_buffer(uint16_t axis) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->pdo.find(axis);
    return it == state_->pdo.end() ? PdoBufferState{} : it->second;
}

}  // namespace mh::sim
