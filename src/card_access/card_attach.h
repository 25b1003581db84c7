// Opening the PCI cards into card contexts, and the cross-process coordination: the stream
// semaphore of the command lock (card_lock.h), the named card mutex "KarCard_MUTEX" that marks
// the cards as attached and serialises multi-packet operations, and the shared attach record
// "Global\QV_DATA_SHARE_MEM" that counts the processes attached.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "card_access/card_context.h"
#include "platform/sync.h"

namespace mh::card {

// The attach record, 48 bytes shared between processes.
struct ShareMemRecord {
    uint8_t m_abyReserved0[30];
    uint16_t m_wAttachCount;       // further attaches made while the card mutex already existed
    uint32_t m_dwOpenedElsewhere;  // 1 = the mutex existed when this process attached
    uint32_t m_dwBusy;             // 1 while m_dwOpenedElsewhere is being written
    uint8_t m_abyReserved1[8];
};
static_assert(sizeof(ShareMemRecord) == 48 && offsetof(ShareMemRecord, m_wAttachCount) == 30 &&
              offsetof(ShareMemRecord, m_dwOpenedElsewhere) == 32 && offsetof(ShareMemRecord, m_dwBusy) == 36);

inline constexpr const char* kStreamSemaphoreName = "Global\\P6P8_StreamSemaphore";
inline constexpr const char* kCardMutexName = "KarCard_MUTEX";
inline constexpr const char* kShareMemName = "Global\\QV_DATA_SHARE_MEM";
inline constexpr const char* kShareMemLocalName = "QV_DATA_SHARE_MEM";

// The attach record's view; null until card_share_mem_open succeeds.
extern std::atomic<ShareMemRecord*> g_pShareMem;
// Device objects by enumeration index, and the count of the last count_cards.
extern CardDevice* g_apCardDevice[kCardCount];
extern uint16_t g_nPciCardCount;

// Number of cards with this vendor and device id; kept in g_nPciCardCount.
uint16_t count_cards(uint32_t vendor, uint32_t device);
// Opens every counted card into array[0..]: 1; 0 when the stream semaphore cannot be had or
// a device does not open (the cards opened before stay in the device table); -1 when the card
// mutex cannot be had.
int32_t open_cards(CardContext* array, uint32_t vendor, uint32_t device);
// The same for one record, without the stream semaphore: 1; 0 when no cards are counted, the
// index is not a counted card, the record is already open or the device does not open; -1
// when the card mutex cannot be had.
int32_t open_card(CardContext* array, uint32_t index, uint32_t vendor, uint32_t device);
// Release the card mutex, close the devices, clear every record that referred to them, then
// detach once from the attach record. 0.
int32_t close_cards(CardContext* array);
int32_t close_card(CardContext* array, uint32_t index);
// Closes the device a record refers to, whichever enumeration index opened it (the start-up
// sorts its records by card number), as close_card does. 0.
int32_t close_card_record(CardContext* record);

// 1 when the attach record is mapped (opened or created), else 0.
int32_t card_share_mem_open();
void card_share_mem_set_flag(uint32_t value);

// The card mutex for multi-packet operations: the handle the start-ups keep in g_hCardMutex
// (0 when it cannot be had), its lock (0, or 258 after ms) and its release.
uint32_t card_mutex_open();
uint32_t card_mutex_lock(uint32_t handle, uint32_t ms = platform::kInfinite);
bool card_mutex_unlock(uint32_t handle);

// Scoped card mutex, held without a time limit.
class CardMutexGuard {
public:
    explicit CardMutexGuard(uint32_t handle) : handle_(handle), held_(card_mutex_lock(handle) == 0) {}
    ~CardMutexGuard() {
        if (held_) card_mutex_unlock(handle_);
    }
    CardMutexGuard(const CardMutexGuard&) = delete;
    CardMutexGuard& operator=(const CardMutexGuard&) = delete;

private:
    uint32_t handle_;
    bool held_;
};

}  // namespace mh::card
