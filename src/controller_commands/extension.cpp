/*
 * Drives an extension module through Modbus registers of a controller connection. A set command
 * builds an ExtImage, writes it to the mailbox at the command address and polls that register
 * until it reads zero or carries an error; a read command then fetches its results two registers
 * further on. One lock covers the whole exchange, while positions, status words and coils are read
 * directly without it. Commands are refused until ext_probe, which ext_load_register_map also
 * runs, has found the extension on that connection. The register addresses are shared by all
 * connections.
 */
#include "controller_commands/extension.h"

#include <bit>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>

#include "controller_commands/convert.h"
#include "controller_commands/modbus_registers.h"
#include "controller_commands/net_frame.h"
#include "link/connect.h"
#include "link/log.h"
#include "link/modbus_master.h"
#include "link/settings.h"
#include "platform/clock.h"
#include "platform/ini.h"
#include "platform/sync.h"
#include "wire/bytes.h"

namespace mh::ctrlcmd {

// The map is process-wide: loading it for one connection changes the addresses used on the others
// too. The addresses are separate atomics, not one unit, so a command running during a load can
// see old and new values mixed.
std::atomic<uint16_t> g_StateAddr{kExtStateAddrDefault};
std::atomic<uint16_t> g_CmdAddr{kExtCmdAddrDefault};
std::atomic<uint16_t> g_CheckAddr{kExtCheckAddrDefault};
std::atomic<uint16_t> g_PosAddr{kExtPosAddrDefault};
std::atomic<uint16_t> g_AxisStatusAddr{kExtAxisStatusAddrDefault};
std::atomic<uint16_t> g_IoInAddr{kExtIoInAddrDefault};
std::atomic<uint16_t> g_IoOutAddr{kExtIoOutAddrDefault};

namespace {

constexpr char kMapSection[] = "Main";
// Pause between two polls of the mailbox, so a slow extension is not flooded with reads.
constexpr uint32_t kMailboxPollPauseMs = 1;
// Coils in one port, which also sizes the reply buffer: 32 / 8 = 4 bytes, exactly the u32 that is
// decoded from it.
constexpr uint16_t kPortCoils = 32;

// One flag per connection: its last probe found the extension.
std::atomic<int32_t> g_abExtPresent[kMaxConnectNo + 1];
// Read once at the start of a wait, so a change takes effect with the next command and not with
// one already polling.
std::atomic<uint32_t> g_dwExtMailboxTimeoutMs{kExtMailboxTimeoutDefaultMs};
// One mailbox exchange at a time, over every connection.
platform::CriticalSection g_csExtMailbox;

// Relaxed order is enough because an address is used by itself and publishes no other data.
uint16_t addr(const std::atomic<uint16_t>& a) { return a.load(std::memory_order_relaxed); }
// Register arithmetic wraps at 65536.
uint16_t offset(uint16_t base, uint32_t by) { return wire::low_bits<16>(base + by); }

// Indexes without a range check, so callers must pass connect_no_valid first.
link::ModbusMConnect* record_of(uint16_t connect_no) { return &link::g_aModbusMConnect[connect_no]; }

// A mailbox write: the raw register write, in the call log under the raw-register export's name
// as the application's own write would be (the call, then one line per register).
uint16_t ext_write_registers(uint16_t connect_no, uint16_t start, uint16_t count, const uint16_t* data) {
    // The write comes before any logging because its status helps decide whether the call is
    // logged at all.
    const uint16_t status = QXTOB_Modbus_WriteRegisters(connect_no, start, count, data);
    if (!link::ctrl_log_wanted(status)) return status;
    // Guards data[0] and the loop below: a null array or a zero count logs 0 as the first value
    // and lists no registers.
    const bool have_data = data != nullptr && count != 0;
    link::write_controller_log("%s,L:%u,tob_set_modbus_4x:ConnectNo:%d,start:%d,inum:%d,pdata[0]=%d,return:%d\r\n",
                               link::kCallLogSource, static_cast<unsigned>(__LINE__), connect_no, start, count,
                               have_data ? data[0] : 0, static_cast<int>(status));
    // A count above the Modbus write limit lists no registers, though the first line still shows
    // the count as passed.
    const uint16_t logged = count > link::modbus::kMaxWriteRegisters ? 0 : count;
    for (int i = 0; have_data && i < logged; ++i)
        link::write_controller_log("%s,L:%u,tob_set_modbus_4x:pdata[%d]=%d\r\n", link::kCallLogSource,
                                   static_cast<unsigned>(__LINE__), i, data[i]);
    return status;
}

// Polls the code register until the extension has taken the command. Inside the mailbox lock.
uint16_t ext_wait_command(uint16_t connect_no) {
    // Must precede record_of, which would index outside the connection table.
    if (!connect_no_valid(connect_no)) return kNotOpen;
    const uint16_t cmd_addr = addr(g_CmdAddr);
    const uint32_t limit = g_dwExtMailboxTimeoutMs.load(std::memory_order_relaxed);
    const uint32_t t0 = platform::tick_count();
    for (;;) {
        // The time is taken before the poll, so the register is read at least once even with a
        // limit of 0, and a slow read does not itself cause a timeout. A poll begun at or after
        // the limit is the last one.
        const uint32_t t = platform::tick_count();
        int16_t raw = 0;
        const uint16_t status = link::ModbusMConnect_PollRegisters(record_of(connect_no), cmd_addr, 1, &raw);
        // A link failure ends the wait at once and leaves the command register as it is.
        if (status != kOk) return status;
        // not sent: the register value read from the reply
        const auto value = static_cast<uint16_t>(raw);
        // Tested before the zero check and the timeout, so an error that arrives with the last
        // poll is still reported as that error.
        if ((value & kExtErrorFlag) != 0) {
            // Reset the mailbox for the next command; the error is the answer either way.
            const uint16_t zero = 0;
            // The status of this write is dropped on purpose: the extension's own error is what
            // the caller needs to see.
            ext_write_registers(connect_no, cmd_addr, 1, &zero);
            // not sent: the error code read from the reply
            const uint16_t code = value & static_cast<uint16_t>(~kExtErrorFlag);
            // An error flag without a code is still a failure.
            return code != 0 ? code : value;
        }
        // The extension clears the code register to accept a command, so zero means done.
        if (value == 0) return kOk;
        // Unsigned subtraction survives a wrap of the tick counter: t0 = 0xFFFFFFF0 and t = 0x10
        // give 32 ms. The command register is not cleared on a timeout.
        if (t - t0 >= limit) return kExtTimedOut;
        // The sleep happens with the mailbox lock held, so commands on other connections wait as
        // well.
        platform::sleep_ms(kMailboxPollPauseMs);
    }
}

}  // namespace

// --- register map --------------------------------------------------------------------------------

uint16_t ext_load_register_map(uint16_t connect_no, const char* path) {
    // A missing key falls back to the built-in default, not to the address in force, so a partial
    // file resets the registers it leaves out. An entry of 70000 becomes 4464.
    const auto read = [&](const char* key, uint16_t fallback) {
        // A register of the map is a 16-bit address; the file's entry is taken as its low bits.
        return wire::low_bits<16>(platform::ini::get_int(path, kMapSection, key, fallback));
    };
    // The addresses are stored before the probe below, which reads the state register at the new
    // address.
    g_StateAddr = read("StateAddr", kExtStateAddrDefault);
    g_CmdAddr = read("CmdAddr", kExtCmdAddrDefault);
    g_CheckAddr = read("CheckAddr", kExtCheckAddrDefault);
    g_PosAddr = read("PosAddr", kExtPosAddrDefault);
    g_AxisStatusAddr = read("AxisStatusAddr", kExtAxisStatusAddrDefault);
    g_IoInAddr = read("IoInAddr", kExtIoInAddrDefault);
    g_IoOutAddr = read("IoOutAddr", kExtIoOutAddrDefault);
    // The probe's status is not passed on: kOk here says nothing about whether an extension
    // answered, which ext_present tells.
    ext_probe(connect_no);
    return kOk;
}

// Restores the addresses alone; the presence flags and the mailbox timeout keep their values, so
// call ext_probe again if the state register has moved.
void ext_reset_register_map() {
    g_StateAddr = kExtStateAddrDefault;
    g_CmdAddr = kExtCmdAddrDefault;
    g_CheckAddr = kExtCheckAddrDefault;
    g_PosAddr = kExtPosAddrDefault;
    g_AxisStatusAddr = kExtAxisStatusAddrDefault;
    g_IoInAddr = kExtIoInAddrDefault;
    g_IoOutAddr = kExtIoOutAddrDefault;
}

// A value of 0 still allows one poll per command.
void ext_set_mailbox_timeout_ms(uint32_t ms) { g_dwExtMailboxTimeoutMs = ms; }
uint32_t ext_mailbox_timeout_ms() { return g_dwExtMailboxTimeoutMs.load(std::memory_order_relaxed); }

// --- presence ------------------------------------------------------------------------------------

uint16_t ext_probe(uint16_t connect_no) {
    if (!connect_no_valid(connect_no)) return kNotOpen;
    // Cleared before the read, so a failed read or a wrong mark leaves the extension absent.
    // Commands started on this connection during the probe are refused.
    g_abExtPresent[connect_no] = 0;
    uint16_t state = 0;
    const uint16_t status = QXTOB_Modbus_ReadRegisters(connect_no, addr(g_StateAddr), 1, &state);
    // A register that reads well but lacks the mark still returns kOk; the status covers the read,
    // and the flag covers the finding.
    if (status == kOk && state == kExtPresentMark) g_abExtPresent[connect_no] = 1;
    return status;
}

// Answers from the last probe without any traffic, so an extension unplugged since then still
// counts as present. The range test must come first because it protects the index.
bool ext_present(uint16_t connect_no) {
    return connect_no_valid(connect_no) && g_abExtPresent[connect_no].load(std::memory_order_relaxed) != 0;
}

// --- register images -----------------------------------------------------------------------------

ExtImage& ExtImage::word(uint16_t v) {
    // An overflow is remembered rather than returned so that calls can be chained; ext_run_command
    // later refuses the whole image, and a shortened command is never sent.
    if (count_ >= kMaxWords) {
        ok_ = false;
        return *this;
    }
    words_[count_++] = v;
    return *this;
}

ExtImage& ExtImage::f32(double v) {
    // A value that does not fit an f32 adds no registers, which would shift the fields after it;
    // the cleared ok_ keeps such an image from being written.
    const std::optional<float> f = wire::checked_f32(v);
    if (!f) {
        ok_ = false;
        return *this;
    }
    const auto bits = std::bit_cast<uint32_t>(*f);
    // Low half first: 1.0 has the bits 0x3F800000 and becomes the registers 0x0000, 0x3F80.
    return word(low_register(bits)).word(high_register(bits));
}

// Goes through word(), so padding past the capacity also marks the image as bad.
ExtImage& ExtImage::zeros(size_t n) {
    for (size_t i = 0; i < n; ++i) word(0);
    return *this;
}

uint32_t ext_u32_of(uint16_t low, uint16_t high) { return u32_of_registers(low, high); }
// Inverse of ExtImage::f32: the registers 0x0000, 0x3F80 give back 1.0.
double ext_f32_of(uint16_t low, uint16_t high) { return std::bit_cast<float>(ext_u32_of(low, high)); }

// --- mailbox -------------------------------------------------------------------------------------

uint16_t ext_run_command(uint16_t connect_no, const ExtImage& image) {
    // Both refusals come before the lock and the first write, so a bad command neither waits for
    // the mailbox nor disturbs it.
    if (!ext_present(connect_no)) return kBadArgument;
    if (!image.ok()) return kBadArgument;
    // Held from the write to the end of the wait; otherwise a second command could overwrite the
    // code register before the first was taken.
    platform::Guard mailbox(g_csExtMailbox);
    const uint16_t status = ext_write_registers(connect_no, addr(g_CmdAddr), image.count(), image.words());
    // If the write failed there may be no command to wait for, and polling could mistake an idle
    // zero for success.
    if (status != kOk) return status;
    return ext_wait_command(connect_no);
}

uint16_t ext_run_query(uint16_t connect_no, uint16_t code, uint16_t axis, uint16_t* results, uint16_t count) {
    if (!ext_present(connect_no)) return kBadArgument;
    // The lock also covers the result read, since the results lie in the registers the next
    // command would overwrite.
    platform::Guard mailbox(g_csExtMailbox);
    const ExtImage image(code, axis);
    uint16_t status = ext_write_registers(connect_no, addr(g_CmdAddr), image.count(), image.words());
    if (status == kOk) status = ext_wait_command(connect_no);
    // Results start after the code and axis registers: with the command register at 100 they are
    // read from 102. They are valid once the wait has succeeded, hence the status chain.
    if (status == kOk) status = QXTOB_Modbus_ReadRegisters(connect_no, offset(addr(g_CmdAddr), 2), count, results);
    return status;
}

uint16_t ext_set_equiv(uint16_t c, uint16_t axis, double equiv) {
    return ext_run_command(c, ExtImage(extcode::kSetEquiv, axis).f32(equiv));
}

// Five f32 values fill ten registers in this order; ext_get_profile reads them back at 0, 2, 4, 6
// and 8, so both must change together.
uint16_t ext_set_profile(uint16_t c, uint16_t axis, double Min_Vel, double Max_Vel, double Tacc, double Tdec,
                         double Stop_Vel) {
    return ext_run_command(
        c, ExtImage(extcode::kSetProfile, axis).f32(Min_Vel).f32(Max_Vel).f32(Tacc).f32(Tdec).f32(Stop_Vel));
}

uint16_t ext_set_s_profile(uint16_t c, uint16_t axis, double s_para) {
    return ext_run_command(c, ExtImage(extcode::kSetSProfile, axis).f32(s_para));
}

uint16_t ext_set_homemode(uint16_t c, uint16_t axis, uint16_t home_dir, uint16_t home_mode, uint16_t pos_source) {
    return ext_run_command(c, ExtImage(extcode::kSetHomeMode, axis).word(home_dir).word(home_mode).word(pos_source));
}

uint16_t ext_set_home_pin_logic(uint16_t c, uint16_t axis, uint16_t org_logic) {
    return ext_run_command(c, ExtImage(extcode::kSetHomePinLogic, axis).word(org_logic));
}

uint16_t ext_set_home_profile(uint16_t c, uint16_t axis, double Low_Vel, double High_Vel, double Tacc, double Tdec) {
    return ext_run_command(c, ExtImage(extcode::kSetHomeProfile, axis).f32(Low_Vel).f32(High_Vel).f32(Tacc).f32(Tdec));
}

// The distance takes two registers, which puts the mode word third after the axis.
uint16_t ext_pmove(uint16_t c, uint16_t axis, double Dist, uint16_t posi_mode) {
    return ext_run_command(c, ExtImage(extcode::kPmove, axis).f32(Dist).word(posi_mode));
}

uint16_t ext_vmove(uint16_t c, uint16_t axis, uint16_t dir) {
    return ext_run_command(c, ExtImage(extcode::kVmove, axis).word(dir));
}

uint16_t ext_home_move(uint16_t c, uint16_t axis) { return ext_run_command(c, ExtImage(extcode::kHomeMove, axis)); }

uint16_t ext_stop(uint16_t c, uint16_t axis, uint16_t stop_mode) {
    return ext_run_command(c, ExtImage(extcode::kStop, axis).word(stop_mode));
}

// Stops without naming an axis, so the image carries the code alone. It still takes the mailbox
// lock and can wait behind a running command.
uint16_t ext_emg_stop(uint16_t c) { return ext_run_command(c, ExtImage::code_only(extcode::kEmgStop)); }

uint16_t ext_set_el_mode(uint16_t c, uint16_t axis, uint16_t enable, uint16_t el_logic, uint16_t el_mode) {
    return ext_run_command(c, ExtImage(extcode::kSetElMode, axis).word(enable).word(el_logic).word(el_mode));
}

uint16_t ext_set_emg_mode(uint16_t c, uint16_t axis, uint16_t enable, uint16_t emg_logic) {
    return ext_run_command(c, ExtImage(extcode::kSetEmgMode, axis).word(enable).word(emg_logic));
}

// Three words, two f32 values and three zero words make ten registers after the axis, the same
// count ext_get_softlimit reads.
uint16_t ext_set_softlimit(uint16_t c, uint16_t axis, uint16_t enable, uint16_t source_sel, uint16_t SL_action,
                           double N_limit, double P_limit) {
    return ext_run_command(c, ExtImage(extcode::kSetSoftlimit, axis)
                                  .word(enable)
                                  .word(source_sel)
                                  .word(SL_action)
                                  .f32(N_limit)
                                  .f32(P_limit)
                                  .zeros(3));
}

// The output number travels in the register that other commands use for the axis.
uint16_t ext_write_outbit(uint16_t c, uint16_t bit, uint16_t on_off) {
    return ext_run_command(c, ExtImage(extcode::kWriteOutbit, bit).word(on_off));
}

uint16_t ext_set_position(uint16_t c, uint16_t axis, double pos) {
    return ext_run_command(c, ExtImage(extcode::kSetPosition, axis).f32(pos));
}

uint16_t ext_set_pulse_outmode(uint16_t c, uint16_t axis, uint16_t outmode) {
    return ext_run_command(c, ExtImage(extcode::kSetPulseOutmode, axis).word(outmode));
}

uint16_t ext_set_backlash(uint16_t c, uint16_t axis, double backlash) {
    return ext_run_command(c, ExtImage(extcode::kSetBacklash, axis).f32(backlash));
}

uint16_t ext_set_alm_mode(uint16_t c, uint16_t axis, uint16_t enable, uint16_t alm_logic, uint16_t alm_action) {
    return ext_run_command(c, ExtImage(extcode::kSetAlmMode, axis).word(enable).word(alm_logic).word(alm_action));
}

// --- mailbox reads -------------------------------------------------------------------------------

namespace {

// Where one out-value of a read command sits among its result registers: a word, or an f32 in
// two registers (low half first). A null out-value is skipped.
struct ExtOut {
    // Counted from the first result register, not from the start of the mailbox.
    size_t reg;
    // At most one of the two pointers is set, which also selects the decoding; with both null the
    // entry does nothing.
    uint16_t* word = nullptr;
    double* f32 = nullptr;
};
ExtOut word_at(size_t reg, uint16_t* out) { return {reg, out, nullptr}; }
ExtOut f32_at(size_t reg, double* out) { return {reg, nullptr, out}; }

// A read command and its results in the layout of the matching set command; the out-values are
// written only when the command succeeded.
uint16_t ext_read(uint16_t c, uint16_t code, uint16_t axis, uint16_t count, std::initializer_list<ExtOut> outs) {
    // `count` must not exceed kMaxWords, and an f32 entry needs its reg + 1 below `count`, or it
    // decodes a zero that was never read.
    uint16_t r[ExtImage::kMaxWords] = {};
    const uint16_t status = ext_run_query(c, code, axis, r, count);
    // Returning here keeps the caller's values untouched after a refusal, a link failure or an
    // extension error.
    if (status != kOk) return status;
    for (const ExtOut& o : outs) {
        if (o.word != nullptr) *o.word = r[o.reg];
        if (o.f32 != nullptr) *o.f32 = ext_f32_of(r[o.reg], r[o.reg + 1]);
    }
    return kOk;
}

}  // namespace

uint16_t ext_get_equiv(uint16_t c, uint16_t axis, double* equiv) {
    return ext_read(c, extcode::kGetEquiv, axis, 2, {f32_at(0, equiv)});
}

uint16_t ext_get_profile(uint16_t c, uint16_t axis, double* Min_Vel, double* Max_Vel, double* Tacc, double* Tdec,
                         double* Stop_Vel) {
    return ext_read(c, extcode::kGetProfile, axis, 10,
                    {f32_at(0, Min_Vel), f32_at(2, Max_Vel), f32_at(4, Tacc), f32_at(6, Tdec), f32_at(8, Stop_Vel)});
}

uint16_t ext_get_s_profile(uint16_t c, uint16_t axis, double* s_para) {
    return ext_read(c, extcode::kGetSProfile, axis, 2, {f32_at(0, s_para)});
}

uint16_t ext_get_homemode(uint16_t c, uint16_t axis, uint16_t* home_dir, uint16_t* home_mode, uint16_t* pos_source) {
    return ext_read(c, extcode::kGetHomeMode, axis, 3,
                    {word_at(0, home_dir), word_at(1, home_mode), word_at(2, pos_source)});
}

uint16_t ext_get_home_pin_logic(uint16_t c, uint16_t axis, uint16_t* org_logic) {
    return ext_read(c, extcode::kGetHomePinLogic, axis, 1, {word_at(0, org_logic)});
}

uint16_t ext_get_home_profile(uint16_t c, uint16_t axis, double* Low_Vel, double* High_Vel, double* Tacc,
                              double* Tdec) {
    // Four f32 values of two registers make the count of 8.
    return ext_read(c, extcode::kGetHomeProfile, axis, 8,
                    {f32_at(0, Low_Vel), f32_at(2, High_Vel), f32_at(4, Tacc), f32_at(6, Tdec)});
}

uint16_t ext_get_backlash(uint16_t c, uint16_t axis, double* backlash) {
    return ext_read(c, extcode::kGetBacklash, axis, 2, {f32_at(0, backlash)});
}

uint16_t ext_get_el_mode(uint16_t c, uint16_t axis, uint16_t* enable, uint16_t* el_logic, uint16_t* el_mode) {
    return ext_read(c, extcode::kGetElMode, axis, 3, {word_at(0, enable), word_at(1, el_logic), word_at(2, el_mode)});
}

uint16_t ext_get_emg_mode(uint16_t c, uint16_t axis, uint16_t* enable, uint16_t* emg_logic) {
    return ext_read(c, extcode::kGetEmgMode, axis, 2, {word_at(0, enable), word_at(1, emg_logic)});
}

uint16_t ext_get_softlimit(uint16_t c, uint16_t axis, uint16_t* enable, uint16_t* source_sel, uint16_t* SL_action,
                           double* N_limit, double* P_limit) {
    // Reads ten registers but uses seven: words at 0 to 2, N_limit at 3 and 4, P_limit at 5 and 6.
    // The last three match the zero padding of the set command.
    return ext_read(
        c, extcode::kGetSoftlimit, axis, 10,
        {word_at(0, enable), word_at(1, source_sel), word_at(2, SL_action), f32_at(3, N_limit), f32_at(5, P_limit)});
}

uint16_t ext_get_alm_mode(uint16_t c, uint16_t axis, uint16_t* enable, uint16_t* alm_logic, uint16_t* alm_action) {
    return ext_read(c, extcode::kGetAlmMode, axis, 3,
                    {word_at(0, enable), word_at(1, alm_logic), word_at(2, alm_action)});
}

uint16_t ext_get_pulse_outmode(uint16_t c, uint16_t axis, uint16_t* outmode) {
    return ext_read(c, extcode::kGetPulseOutmode, axis, 1, {word_at(0, outmode)});
}

// --- direct reads --------------------------------------------------------------------------------

uint16_t ext_get_position(uint16_t c, uint16_t axis, double* pos) {
    if (!ext_present(c)) return kBadArgument;
    uint16_t r[2] = {};
    // A position takes two registers, so axis 3 is read at the base plus 6. No mailbox lock is
    // needed because the command registers are not touched.
    const uint16_t status = QXTOB_Modbus_ReadRegisters(c, offset(addr(g_PosAddr), 2u * axis), 2, r);
    if (status == kOk && pos != nullptr) *pos = ext_f32_of(r[0], r[1]);
    return status;
}

// Unlike ext_check_done, this does not test presence and returns the read status, so a caller can
// tell a failed read from a register that holds 0.
uint16_t ext_read_check_register(uint16_t c, uint16_t axis, uint16_t* value) {
    uint16_t r = 0;
    const uint16_t status = QXTOB_Modbus_ReadRegisters(c, offset(addr(g_CheckAddr), axis), 1, &r);
    if (status == kOk && value != nullptr) *value = r;
    return status;
}

uint16_t ext_read_axis_status(uint16_t c, uint16_t axis, uint32_t* value) {
    uint16_t r[2] = {};
    // Two registers per axis, low half first, as for positions, whereas the check registers take
    // one per axis.
    const uint16_t status = QXTOB_Modbus_ReadRegisters(c, offset(addr(g_AxisStatusAddr), 2u * axis), 2, r);
    if (status == kOk && value != nullptr) *value = ext_u32_of(r[0], r[1]);
    return status;
}

uint16_t ext_check_done(uint16_t c, uint16_t axis) {
    // 0 stands for an absent extension and a failed read as well as for a register value of 0.
    if (!ext_present(c)) return 0;
    uint16_t value = 0;
    return ext_read_check_register(c, axis, &value) == kOk ? value : 0;
}

uint32_t ext_axis_io_status(uint16_t c, uint16_t axis) {
    // As in ext_check_done, an absent extension or a failed read looks like a status with no bits
    // set.
    if (!ext_present(c)) return 0;
    uint32_t value = 0;
    return ext_read_axis_status(c, axis, &value) == kOk ? value : 0;
}

namespace {

// `count` coils (1 or 32) from `first_coil` + `at`; coil 0 in bit 0 of the value.
uint16_t read_coils(uint16_t c, uint16_t first_coil, uint32_t at, uint16_t count, uint32_t* value) {
    // Checks the connection number alone; coil reads do not ask whether the extension was found.
    if (!connect_no_valid(c)) return kNotOpen;
    // Zero-filled because all four bytes are decoded even when a single coil was requested.
    uint8_t bits[kPortCoils / 8] = {};
    const uint16_t status = link::ModbusMConnect_ReadCoils(record_of(c), offset(first_coil, at), count, bits);
    // With a null `value` the read still takes place and its status is returned, but nothing is
    // decoded.
    if (status != kOk || value == nullptr) return status;
    // Coils are packed from the lowest bit up, so coil 9 of a port is bit 1 of the second byte and
    // bit 9 of the value.
    const auto [read, v] = decode(bits, sizeof bits, [](const Fields& r) { return r.u32(0); });
    if (read == kOk) *value = v;
    return read;
}

uint16_t read_port(uint16_t c, uint16_t first_coil, uint16_t port, uint32_t* value) {
    // Ports follow one another without gaps: port 2 covers coils 64 to 95 from the base.
    return read_coils(c, first_coil, 32u * port, kPortCoils, value);
}

uint16_t read_coil(uint16_t c, uint16_t first_coil, uint16_t bit, uint8_t* state) {
    uint32_t v = 0;
    const uint16_t status = read_coils(c, first_coil, bit, 1, &v);
    // not sent: the reply's state bit handed to the caller
    if (status == kOk && state != nullptr) *state = static_cast<uint8_t>(v & 1);
    return status;
}

}  // namespace

// Input and output reads share one path and differ just in the base address, which is loaded at
// the time of the call.
uint16_t ext_read_inport(uint16_t c, uint16_t port, uint32_t* value) {
    return read_port(c, addr(g_IoInAddr), port, value);
}

uint16_t ext_read_outport(uint16_t c, uint16_t port, uint32_t* value) {
    return read_port(c, addr(g_IoOutAddr), port, value);
}

uint16_t ext_read_incoil(uint16_t c, uint16_t bit, uint8_t* state) {
    // `bit` counts from the base across ports, so bit 35 is the fourth coil of port 1.
    return read_coil(c, addr(g_IoInAddr), bit, state);
}

uint16_t ext_read_outcoil(uint16_t c, uint16_t bit, uint8_t* state) {
    return read_coil(c, addr(g_IoOutAddr), bit, state);
}

}  // namespace mh::ctrlcmd
