// The per-card record and the three fixed card arrays. Every card call names its card by a
// number 0..15 that indexes g_aCardMain; nothing is allocated per card. Records are moved by
// copying them whole, so a record never points into itself; its one pointer, m_pDevice, refers
// to the PCI device object, which a copy shares and only the close calls free.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "card_access/card_types.h"

namespace mh::card {

struct CardDevice;  // the PCI device object (card_device.h)

inline constexpr int kCardCount = 16;     // card numbers 0..15
inline constexpr int kMaxAxes = 128;      // per-axis host tables
inline constexpr int kMaxCrd = 16;        // coordinate systems
inline constexpr int kProfileAxes = 144;  // the single-axis profile caches are a little longer
inline constexpr int kLatchAxes = 8;
inline constexpr int kLatchHistoryDepth = 10000;
inline constexpr int kContiSlots = 6;  // list axis slots of the continuous lists

// Card link types (m_byConnectType).
inline constexpr uint8_t kConnectPci = 0;
inline constexpr uint8_t kConnectEthernet = 2;

// Card information record (command 1043): 23 words. Word 0 is the card kind (3 = older
// command set), words 11..18 the feature versions, bit 0 of word 19 the CRC mode.
struct CardInfoRecord {
    uint32_t m_adwWord[23];

    uint32_t& operator[](size_t i) { return m_adwWord[i]; }
    const uint32_t& operator[](size_t i) const { return m_adwWord[i]; }
};
inline constexpr uint32_t kInfoKindLegacy = 3;

// Axis list of one coordinate system: up to 128 axes and their count.
struct CrdAxisList {
    uint16_t m_awAxis[kMaxAxes];
    uint16_t m_wCount;

    uint16_t& operator[](size_t j) { return m_awAxis[j]; }
    const uint16_t& operator[](size_t j) const { return m_awAxis[j]; }
};

struct CardContext {
    // Link and device.
    uint8_t m_byConnectType;  // 0 PCI slot, 2 attached over Ethernet (requests relayed)
    CardDevice* m_pDevice;    // null while the card is not open
    uint32_t m_hCardMutex;    // the named card mutex's handle
    uint16_t m_wOpened;       // 1 while the device is open
    uint32_t m_dwWindowSize;  // size of memory window 0: selects mailbox and register layout
    uint16_t m_wCardCount;    // PCI cards found by the start-up that built this record

    // Identity.
    uint8_t m_byAxisNum;  // bus axes included; 255 in bus-axis mode
    uint8_t m_byCrdNum;
    uint32_t m_dwCardType;
    uint32_t m_dwFirmwareVersion;  // command 75
    uint32_t m_dwPlatform;         // command 500; 0x7339 = newest platform
    uint32_t m_dwHardwareId;
    float m_fProgress;  // 0..1 of the running file or firmware transfer

    // Legacy extern continuous segments.
    uint16_t m_wContiExtMode;
    int32_t m_aiContiExtLastVec[kMaxAxes];
    int32_t m_aiContiExtTarget[kMaxAxes];

    double m_dfEquiv[kMaxAxes];  // pulses per user unit
    uint8_t m_byPosDecimals;     // decimals of scaled unit positions; 3 after start-up

    // Request fields kept by the legacy helix, space-arc and list-open back-ends.
    uint8_t m_byHelixRequestSet;
    uint8_t m_byHelixDir;
    int32_t m_anHelixEnd[2];
    int32_t m_anHelixCentre[2];
    int32_t m_nHelixHeight;
    int32_t m_nHelixMark;
    int32_t m_anSpaceArcPoints[9];
    int32_t m_nSpaceArcExtra;
    uint16_t m_wContiListAxisNum;
    uint16_t m_awContiListAxis[4];

    uint16_t m_wCardNo;       // switch number (or enumeration index); connection number on Ethernet
    uint8_t m_bySwitchState;  // high nibble of the switch byte (command 81)

    // Host-only vector profile.
    double m_dVecMinVel;
    double m_dVecMaxVel;
    double m_dVecStopVel;
    double m_dVecTacc;
    double m_dVecTdec;

    CrdAxisList m_wCrdAxisList[kMaxCrd];
    double m_dfVectorMaxVel[kMaxCrd];
    double m_dfVectorAcc[kMaxCrd];
    int32_t m_nVectorSmoothTime[kMaxCrd];

    // Latch.
    int32_t m_anLatchMode[kLatchAxes];
    int32_t m_nLatchHistory[kLatchAxes][kLatchHistoryDepth];
    int32_t m_nLatchHistoryCount[kLatchAxes];

    double m_adPosErrFactor[kMaxAxes];
    double m_adPosErrBand[kMaxAxes];
    uint8_t m_abCheckDonePosBusy[kMaxAxes];

    // Single-axis profile cache.
    uint16_t m_awPmvSPara[kProfileAxes];
    double m_adPmvMinVel[kProfileAxes];
    double m_adPmvMaxVel[kProfileAxes];
    double m_adPmvStopVel[kProfileAxes];
    double m_adPmvAcc[kProfileAxes];
    double m_adPmvDec[kProfileAxes];

    // Continuous lists.
    double m_dfContiOrigin[kMaxCrd][kContiSlots];
    double m_dfContiTarget[kMaxCrd][kContiSlots];
    uint8_t m_byCrdContiMove[kMaxCrd];

    uint8_t m_byCmd237;
    CardInfoRecord m_info;
    uint8_t m_byConfig[52];  // hardware information record (command 266)
    uint32_t m_dwCmd699;
    uint32_t m_dwTimeoutMs;  // mailbox time-out; 0 = no time limit

    // Bus axes.
    uint8_t m_byAxisMapCount;
    int32_t m_nAxisMap[kMaxAxes];  // fieldbus axis of each library axis, -1 none
    uint8_t m_byBusAxisMode;
    uint8_t m_bySubVariant;

    uint8_t m_byArcMode;
    uint32_t m_dwVersion[3];  // firmware version text: major, minor, patch

    // Register fast paths (in this order, from the hardware information record).
    uint8_t m_byFastPosEnc;
    uint8_t m_byFastSpeed;
    uint8_t m_byBar2Input;
    uint8_t m_byBar2OutputRead;
    uint8_t m_byBar2OutputWrite;
    uint8_t m_byBar2AxisIoStatus;
    uint8_t m_byBar2AxisErrcode;
    uint8_t m_byBar2StateMachine;
    uint8_t m_byFastTarget;
    uint8_t m_byCrcMode;  // 1 = mailbox requests carry a CRC-16 instead of a read-back
    uint8_t m_byRegLayout;
    uint8_t m_byBar2BusErrcode;
    uint8_t m_byBar2Torque;
    uint8_t m_byFastStatusArea;

    uint8_t m_abyLeadscrewEnable[kMaxAxes];
    uint16_t m_wLeadscrew2DEnable[kMaxAxes];
    float m_afBacklashUnit[kMaxAxes];

    // Host-side state of the model back-ends.
    uint8_t m_abyCrdHostArcBusy[2];
    uint8_t m_abyCrdHostArcStarted[2];
    double m_dfArcRadiusDelta;
    uint8_t m_byHelixStop;
    uint8_t m_byHelixRunning;
    uint8_t m_bySpaceArcRunning;
    double m_dContiExtCornerVel;
    double m_dContiExtCornerAngle;
    double m_dContiExtCornerAcc;
    int32_t m_aiContiExtRefVec[kMaxAxes];
    int32_t m_nContiExtRunLength;
    int32_t m_nCaptureCount;
};

// The bytes the host threads share with the callers' threads (host-arc busy and started marks,
// the helix stop request) are read and written whole through these.
inline uint8_t shared_byte(const uint8_t& b) { return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(b)).load(); }
inline void set_shared_byte(uint8_t& b, uint8_t v) { std::atomic_ref<uint8_t>(b).store(v); }

// Whole-record copies are how cards move between the arrays.
static_assert(std::is_trivially_copyable_v<CardContext>);
static_assert(std::is_standard_layout_v<CardContext>);

// The three card arrays, zero at load (static storage: a record is over 300 KB).
extern CardContext g_aCardMain[kCardCount];  // by card number
extern CardContext g_aCardScan[kCardCount];  // by PCI enumeration order during start-up
extern CardContext g_aCardSave[kCardCount];  // Ethernet cards kept across a PCI start-up

// Process-wide card globals.
extern int32_t g_nCardIdCount;                 // entries of CardIdList
extern int32_t g_nBoardInitCount;              // reference count of the full start-up
extern int32_t g_nBoardInitNum;                // number of start-up runs
extern int32_t g_anCardNoList[kCardCount];     // card numbers in start-up order; 0..15 at load
extern uint32_t g_hCardMutex;                  // card mutex held by multi-packet calls
extern std::atomic<int32_t> g_nArcMonitorRun;  // read by the host arc monitor thread

// The list of known cards. Its storage is the scan array: entry i is (m_dwCardType, m_wCardNo)
// of g_aCardScan[i], and g_nCardIdCount entries are valid, so clearing the scan array also
// clears the list.
struct CardIdList {
    static int32_t count() { return g_nCardIdCount; }
    static bool valid(int32_t i) { return i >= 0 && i < kCardCount && i < g_nCardIdCount; }
    static uint32_t card_type(int32_t i) { return g_aCardScan[i].m_dwCardType; }
    static uint16_t card_no(int32_t i) { return g_aCardScan[i].m_wCardNo; }
};

// The card number check shared by every card call.
inline bool card_no_valid(uint32_t card_no) { return card_no < static_cast<uint32_t>(kCardCount); }

// A record a start-up opened: a PCI card with its device, or a card attached over Ethernet. The
// record of a number no start-up opened is zeroed, which the command-set tests would read as a
// newer card with no axes.
inline bool card_record_open(const CardContext& c) {
    return c.m_pDevice != nullptr || c.m_byConnectType == kConnectEthernet;
}

// Command-set choice, from the record alone: the newest platform, type 0x9647, or an
// information record whose kind is not the legacy 3.
inline bool card_is_newer_set(const CardContext& c) {
    return c.m_dwPlatform == kPlatform7339 || c.m_dwCardType == kCardType9647 || c.m_info[0] != kInfoKindLegacy;
}

}  // namespace mh::card
