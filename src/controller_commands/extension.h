// Extension axes and IO behind the controller's Modbus registers.
//
// A controller may carry more axes and IO than it counts itself: an extension serves them in
// the controller's holding registers and coils. Axis numbers at or above the controller's
// total reach it, renumbered from 0. The library speaks a small register protocol to it:
//   - a state register that reads 0xFEFE while the extension is there (the presence probe),
//   - a command mailbox: code, axis and arguments written from CmdAddr; the extension clears
//     the code register when done, or sets bit 15 with an error code in the low bits,
//   - per-axis done registers, positions (f32) and IO status words (u32), read directly,
//   - input and output coils, 32 to a port.
// 32-bit values take two registers, the lower-numbered one holding the low half
// (modbus_registers.h). The register map is one for the process, loaded from the [Main] section
// of a map file. Registers are written and read through the link's master (modbus_registers.h),
// never through an export; each mailbox write is logged as the raw-register write of an
// application would be.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace mh::ctrlcmd {

// --- register map --------------------------------------------------------------------------------

extern std::atomic<uint16_t> g_StateAddr;       // reads 0xFEFE while the extension is present
extern std::atomic<uint16_t> g_CmdAddr;         // mailbox: code, axis, arguments / results
extern std::atomic<uint16_t> g_CheckAddr;       // + axis: 1 while the axis is idle
extern std::atomic<uint16_t> g_PosAddr;         // + 2 x axis: f32 position
extern std::atomic<uint16_t> g_AxisStatusAddr;  // + 2 x axis: u32 IO status
extern std::atomic<uint16_t> g_IoInAddr;        // first input coil
extern std::atomic<uint16_t> g_IoOutAddr;       // first output coil

inline constexpr uint16_t kExtStateAddrDefault = 0;
inline constexpr uint16_t kExtCmdAddrDefault = 1;
inline constexpr uint16_t kExtCheckAddrDefault = 100;
inline constexpr uint16_t kExtPosAddrDefault = 200;
inline constexpr uint16_t kExtAxisStatusAddrDefault = 400;
inline constexpr uint16_t kExtIoInAddrDefault = 0;
inline constexpr uint16_t kExtIoOutAddrDefault = 1000;

inline constexpr uint16_t kExtPresentMark = 0xFEFE;
// A mailbox register with this bit set reports an error; the low 15 bits are its code.
inline constexpr uint16_t kExtErrorFlag = 0x8000;
// The mailbox status when the extension does not clear the code in time.
inline constexpr uint16_t kExtTimedOut = 3;
inline constexpr uint32_t kExtMailboxTimeoutDefaultMs = 5000;

// Reads the seven keys of [Main] from the INI file at `path` (defaults for what is missing),
// stores them as the map and probes connection `connect_no`. Returns 0.
uint16_t ext_load_register_map(uint16_t connect_no, const char* path);
// Back to the built-in map.
void ext_reset_register_map();

// How long a mailbox command may take before it gives 3 (ms).
void ext_set_mailbox_timeout_ms(uint32_t ms);
uint32_t ext_mailbox_timeout_ms();

// --- presence ------------------------------------------------------------------------------------

// Reads the state register: the connection's extension counts as present when the read
// succeeds with 0xFEFE. Numbers above 254 change nothing (9). Returns the read's status.
uint16_t ext_probe(uint16_t connect_no);
bool ext_present(uint16_t connect_no);

// --- register images -----------------------------------------------------------------------------

// The words of one mailbox command as they are written from CmdAddr: the code, the axis (or
// output bit) and the arguments of its row.
class ExtImage {
public:
    static constexpr size_t kMaxWords = 12;

    // Code and axis words.
    ExtImage(uint16_t code, uint16_t axis) { word(code).word(axis); }
    // A command without an axis word.
    static ExtImage code_only(uint16_t code) { return ExtImage(code); }

    ExtImage& word(uint16_t v);
    // An f32 in two words, low half first: the nearest f32 of the double; a finite value beyond
    // the f32 range writes nothing and spoils the image (ext_run_command gives 2, sends nothing).
    ExtImage& f32(double v);
    ExtImage& zeros(size_t n);

    const uint16_t* words() const { return words_; }
    uint16_t count() const { return count_; }
    // False when a row asked for more words than an image holds (nothing past it is kept).
    bool ok() const { return ok_; }

private:
    explicit ExtImage(uint16_t code) { word(code); }

    uint16_t words_[kMaxWords] = {};
    uint16_t count_ = 0;
    bool ok_ = true;
};

// The f32 that two registers (low half first) carry, widened.
double ext_f32_of(uint16_t low, uint16_t high);
uint32_t ext_u32_of(uint16_t low, uint16_t high);

// Mailbox command codes.
namespace extcode {
inline constexpr uint16_t kSetEquiv = 1;
inline constexpr uint16_t kSetProfile = 2;
inline constexpr uint16_t kSetSProfile = 3;
inline constexpr uint16_t kSetHomeMode = 4;
inline constexpr uint16_t kSetHomePinLogic = 5;
inline constexpr uint16_t kSetHomeProfile = 6;
inline constexpr uint16_t kPmove = 7;
inline constexpr uint16_t kVmove = 8;
inline constexpr uint16_t kHomeMove = 9;
inline constexpr uint16_t kStop = 10;
inline constexpr uint16_t kEmgStop = 11;
inline constexpr uint16_t kSetElMode = 12;
inline constexpr uint16_t kSetEmgMode = 13;
inline constexpr uint16_t kSetSoftlimit = 14;
inline constexpr uint16_t kWriteOutbit = 15;
inline constexpr uint16_t kSetPosition = 17;
inline constexpr uint16_t kSetPulseOutmode = 18;
inline constexpr uint16_t kSetBacklash = 19;
inline constexpr uint16_t kSetAlmMode = 20;
inline constexpr uint16_t kGetEquiv = 100;
inline constexpr uint16_t kGetProfile = 101;
inline constexpr uint16_t kGetSProfile = 102;
inline constexpr uint16_t kGetHomeMode = 103;
inline constexpr uint16_t kGetHomePinLogic = 104;
inline constexpr uint16_t kGetHomeProfile = 105;
inline constexpr uint16_t kGetBacklash = 107;
inline constexpr uint16_t kGetElMode = 108;
inline constexpr uint16_t kGetEmgMode = 109;
inline constexpr uint16_t kGetSoftlimit = 110;
inline constexpr uint16_t kGetAlmMode = 111;
// The output-mode query: the next free read code.
inline constexpr uint16_t kGetPulseOutmode = 112;
}  // namespace extcode

// --- mailbox commands (2 when no extension is present) ------------------------------------------

// Writes the image from CmdAddr and waits until the extension clears the code register: 0, the
// extension's error code (bit 15 set; a bare 0x8000 gives 0x8000), 3 after the time limit, or
// the status of a register access.
uint16_t ext_run_command(uint16_t connect_no, const ExtImage& image);
// A read command: code and axis, the wait, then `count` result registers from CmdAddr + 2.
uint16_t ext_run_query(uint16_t connect_no, uint16_t code, uint16_t axis, uint16_t* results, uint16_t count);

uint16_t ext_set_equiv(uint16_t connect_no, uint16_t axis, double equiv);
uint16_t ext_set_profile(uint16_t connect_no, uint16_t axis, double Min_Vel, double Max_Vel, double Tacc, double Tdec,
                         double Stop_Vel);
uint16_t ext_set_s_profile(uint16_t connect_no, uint16_t axis, double s_para);
uint16_t ext_set_homemode(uint16_t connect_no, uint16_t axis, uint16_t home_dir, uint16_t home_mode,
                          uint16_t pos_source);
uint16_t ext_set_home_pin_logic(uint16_t connect_no, uint16_t axis, uint16_t org_logic);
uint16_t ext_set_home_profile(uint16_t connect_no, uint16_t axis, double Low_Vel, double High_Vel, double Tacc,
                              double Tdec);
uint16_t ext_pmove(uint16_t connect_no, uint16_t axis, double Dist, uint16_t posi_mode);
uint16_t ext_vmove(uint16_t connect_no, uint16_t axis, uint16_t dir);
uint16_t ext_home_move(uint16_t connect_no, uint16_t axis);
uint16_t ext_stop(uint16_t connect_no, uint16_t axis, uint16_t stop_mode);
uint16_t ext_emg_stop(uint16_t connect_no);
uint16_t ext_set_el_mode(uint16_t connect_no, uint16_t axis, uint16_t enable, uint16_t el_logic, uint16_t el_mode);
uint16_t ext_set_emg_mode(uint16_t connect_no, uint16_t axis, uint16_t enable, uint16_t emg_logic);
uint16_t ext_set_softlimit(uint16_t connect_no, uint16_t axis, uint16_t enable, uint16_t source_sel, uint16_t SL_action,
                           double N_limit, double P_limit);
uint16_t ext_write_outbit(uint16_t connect_no, uint16_t bit, uint16_t on_off);
uint16_t ext_set_position(uint16_t connect_no, uint16_t axis, double pos);
uint16_t ext_set_pulse_outmode(uint16_t connect_no, uint16_t axis, uint16_t outmode);
uint16_t ext_set_backlash(uint16_t connect_no, uint16_t axis, double backlash);
uint16_t ext_set_alm_mode(uint16_t connect_no, uint16_t axis, uint16_t enable, uint16_t alm_logic, uint16_t alm_action);

// Mailbox reads; a null output is skipped.
uint16_t ext_get_equiv(uint16_t connect_no, uint16_t axis, double* equiv);
uint16_t ext_get_profile(uint16_t connect_no, uint16_t axis, double* Min_Vel, double* Max_Vel, double* Tacc,
                         double* Tdec, double* Stop_Vel);
uint16_t ext_get_s_profile(uint16_t connect_no, uint16_t axis, double* s_para);
uint16_t ext_get_homemode(uint16_t connect_no, uint16_t axis, uint16_t* home_dir, uint16_t* home_mode,
                          uint16_t* pos_source);
uint16_t ext_get_home_pin_logic(uint16_t connect_no, uint16_t axis, uint16_t* org_logic);
uint16_t ext_get_home_profile(uint16_t connect_no, uint16_t axis, double* Low_Vel, double* High_Vel, double* Tacc,
                              double* Tdec);
uint16_t ext_get_backlash(uint16_t connect_no, uint16_t axis, double* backlash);
uint16_t ext_get_el_mode(uint16_t connect_no, uint16_t axis, uint16_t* enable, uint16_t* el_logic, uint16_t* el_mode);
uint16_t ext_get_emg_mode(uint16_t connect_no, uint16_t axis, uint16_t* enable, uint16_t* emg_logic);
uint16_t ext_get_softlimit(uint16_t connect_no, uint16_t axis, uint16_t* enable, uint16_t* source_sel,
                           uint16_t* SL_action, double* N_limit, double* P_limit);
uint16_t ext_get_alm_mode(uint16_t connect_no, uint16_t axis, uint16_t* enable, uint16_t* alm_logic,
                          uint16_t* alm_action);
uint16_t ext_get_pulse_outmode(uint16_t connect_no, uint16_t axis, uint16_t* outmode);

// --- direct reads (no mailbox) -------------------------------------------------------------------

// 2 when absent; else the read's status, with the f32 position stored on success.
uint16_t ext_get_position(uint16_t connect_no, uint16_t axis, double* pos);
// The done register (1 idle); 0 when absent or the read fails.
uint16_t ext_check_done(uint16_t connect_no, uint16_t axis);
// The IO status word; 0 when absent or the read fails.
uint32_t ext_axis_io_status(uint16_t connect_no, uint16_t axis);
// The same registers with the read's status (the presence flag is the caller's business).
uint16_t ext_read_check_register(uint16_t connect_no, uint16_t axis, uint16_t* value);
uint16_t ext_read_axis_status(uint16_t connect_no, uint16_t axis, uint32_t* value);
// 32 coils of a port; the value is stored when non-null and the read succeeded.
uint16_t ext_read_inport(uint16_t connect_no, uint16_t port, uint32_t* value);
uint16_t ext_read_outport(uint16_t connect_no, uint16_t port, uint32_t* value);

// One coil of an input or output bit (the bit counted from the first coil); the state (0 or 1)
// is stored when non-null and the read succeeded.
uint16_t ext_read_incoil(uint16_t connect_no, uint16_t bit, uint8_t* state);
uint16_t ext_read_outcoil(uint16_t connect_no, uint16_t bit, uint8_t* state);

}  // namespace mh::ctrlcmd
