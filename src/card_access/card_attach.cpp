#include "card_access/card_attach.h"

#include <mutex>

#include "card_access/card_device.h"
#include "card_access/card_lock.h"
#include "card_access/card_lock_internal.h"
#include "platform/ipc.h"

namespace mh::card {

std::atomic<ShareMemRecord*> g_pShareMem{nullptr};
CardDevice* g_apCardDevice[kCardCount];
uint16_t g_nPciCardCount;

namespace {

// The process's handle of the card mutex; the objects live as long as the process.
constexpr uint32_t kCardMutexHandle = 1;
std::atomic<platform::NamedMutex*> g_pCardMutex{nullptr};
std::atomic<platform::SharedMemory*> g_pShareMemObject{nullptr};
// Opening of the process's named objects. Not constinit: std::mutex has no constant
// constructor in every standard library (mingw-w64's posix threads).
std::mutex g_attachMutex;

static_assert(std::atomic_ref<uint16_t>::required_alignment <= alignof(uint16_t));
static_assert(std::atomic_ref<uint32_t>::required_alignment <= alignof(uint32_t));

uint32_t counted_cards() { return g_nPciCardCount < kCardCount ? g_nPciCardCount : kCardCount; }

bool open_stream_semaphore() {
    std::lock_guard lock(g_attachMutex);
    if (g_hStreamSemaphore.load()) return true;
    auto* sem = new platform::NamedSemaphore();
    if (!sem->open_or_create(kStreamSemaphoreName, 1, 1)) {
        delete sem;
        return false;
    }
    g_hStreamSemaphore.store(sem, std::memory_order_release);
    return true;
}

// Opens "KarCard_MUTEX" and records in the attach record whether it existed: another process
// (or an earlier open of this one) holds the cards. 0 when it can be neither opened nor made.
uint32_t attach() {
    bool existed = true;
    {
        std::lock_guard lock(g_attachMutex);
        if (!g_pCardMutex.load()) {
            auto* mutex = new platform::NamedMutex();
            bool created = false;
            if (!mutex->open_or_create(kCardMutexName, &created)) {
                delete mutex;
                return 0;
            }
            existed = !created;
            g_pCardMutex.store(mutex, std::memory_order_release);
        }
    }
    ShareMemRecord* record = g_pShareMem.load(std::memory_order_acquire);
    card_share_mem_set_flag(existed ? 1 : 0);
    if (record) {
        std::atomic_ref<uint16_t> count(record->m_wAttachCount);
        if (existed) count.fetch_add(1);
        else count.store(0);
    }
    return kCardMutexHandle;
}

// One detach: the count goes down by one unless it is 0, and clears the flag when it reaches 0.
void detach() {
    ShareMemRecord* record = g_pShareMem.load(std::memory_order_acquire);
    if (!record) return;
    std::atomic_ref<uint16_t> count(record->m_wAttachCount);
    uint16_t c = count.load();
    while (c != 0 && !count.compare_exchange_weak(c, static_cast<uint16_t>(c - 1))) {}
    if (c == 1) card_share_mem_set_flag(0);
}

void forget_device(CardContext& record, const CardDevice* device) {
    if (record.m_pDevice == device) {
        record.m_pDevice = nullptr;
        record.m_wOpened = 0;
    }
}

// Closes the device of enumeration index i and clears every record that refers to it, so no
// copy of a record keeps a dangling device. Under the command lock: no transaction of another
// thread is using the device meanwhile, and one waiting for the lock finds the card closed.
void close_device_at(uint32_t i, CardContext* array) {
    CardCommandLock lock;
    CardDevice* device = g_apCardDevice[i];
    if (!device) return;
    for (int k = 0; k < kCardCount; ++k) {
        if (array) forget_device(array[k], device);
        forget_device(g_aCardMain[k], device);
        forget_device(g_aCardScan[k], device);
        forget_device(g_aCardSave[k], device);
    }
    card_dev_close(device);
    g_apCardDevice[i] = nullptr;
}

void close_device(CardContext* array, uint32_t i) {
    CardCommandLock lock;
    array[i].m_pDevice = nullptr;
    array[i].m_wOpened = 0;
    close_device_at(i, array);
}

// Opens device i into the table (closing one left there from before) and notes its window.
bool open_device(CardContext* array, uint32_t i, uint32_t vendor, uint32_t device) {
    close_device(array, i);
    uint32_t window = 0;
    if (card_dev_open(i, vendor, device, &g_apCardDevice[i], &window) != 1) return false;
    array[i].m_dwWindowSize = window;
    return true;
}

void publish(CardContext& record, uint32_t i, uint32_t mutex) {
    record.m_wOpened = 1;
    record.m_pDevice = g_apCardDevice[i];
    record.m_hCardMutex = mutex;
}

}  // namespace

uint16_t count_cards(uint32_t vendor, uint32_t device) {
    const uint32_t n = card_dev_count(vendor, device);
    g_nPciCardCount = static_cast<uint16_t>(n < 0xFFFF ? n : 0xFFFF);
    return g_nPciCardCount;
}

int32_t open_cards(CardContext* array, uint32_t vendor, uint32_t device) {
    if (!array || !open_stream_semaphore()) return 0;
    card_share_mem_open();
    const uint32_t n = counted_cards();
    for (uint32_t i = 0; i < n; ++i) {
        array[i].m_wOpened = 0;
        if (!open_device(array, i, vendor, device)) return 0;
    }
    const uint32_t mutex = attach();
    if (mutex == 0) return -1;
    for (uint32_t i = 0; i < n; ++i) publish(array[i], i, mutex);
    return 1;
}

int32_t open_card(CardContext* array, uint32_t index, uint32_t vendor, uint32_t device) {
    card_share_mem_open();
    if (!array || g_nPciCardCount == 0 || index >= counted_cards() || array[index].m_wOpened == 1) return 0;
    if (!open_device(array, index, vendor, device)) return 0;
    const uint32_t mutex = attach();
    if (mutex == 0) return -1;
    publish(array[index], index, mutex);
    return 1;
}

int32_t close_cards(CardContext* array) {
    if (!array) return 0;
    const uint32_t n = counted_cards();
    for (uint32_t i = 0; i < n; ++i) {
        card_mutex_unlock(array[i].m_hCardMutex);
        close_device(array, i);
    }
    detach();
    return 0;
}

int32_t close_card(CardContext* array, uint32_t index) {
    if (!array || index >= static_cast<uint32_t>(kCardCount)) return 0;
    card_mutex_unlock(array[index].m_hCardMutex);
    close_device(array, index);
    detach();
    return 0;
}

int32_t close_card_record(CardContext* record) {
    if (!record || !record->m_pDevice) return 0;
    for (uint32_t i = 0; i < static_cast<uint32_t>(kCardCount); ++i) {
        if (g_apCardDevice[i] != record->m_pDevice) continue;
        card_mutex_unlock(record->m_hCardMutex);
        CardCommandLock lock;
        record->m_pDevice = nullptr;
        record->m_wOpened = 0;
        close_device_at(i, nullptr);
        detach();
        break;
    }
    return 0;
}

int32_t card_share_mem_open() {
    std::lock_guard lock(g_attachMutex);
    if (g_pShareMem.load()) return 1;
    auto* memory = new platform::SharedMemory();
    if (!memory->open_or_create(kShareMemName, sizeof(ShareMemRecord)) &&
        !memory->open_or_create(kShareMemLocalName, sizeof(ShareMemRecord))) {
        delete memory;
        return 0;
    }
    g_pShareMemObject.store(memory);
    g_pShareMem.store(static_cast<ShareMemRecord*>(memory->data()), std::memory_order_release);
    return 1;
}

void card_share_mem_set_flag(uint32_t value) {
    ShareMemRecord* record = g_pShareMem.load(std::memory_order_acquire);
    if (!record) return;
    std::atomic_ref<uint32_t>(record->m_dwBusy).store(1);
    std::atomic_ref<uint32_t>(record->m_dwOpenedElsewhere).store(value);
    std::atomic_ref<uint32_t>(record->m_dwBusy).store(0);
}

uint32_t card_mutex_open() {
    std::lock_guard lock(g_attachMutex);
    if (!g_pCardMutex.load()) {
        auto* mutex = new platform::NamedMutex();
        if (!mutex->open_or_create(kCardMutexName)) {
            delete mutex;
            return 0;
        }
        g_pCardMutex.store(mutex, std::memory_order_release);
    }
    return kCardMutexHandle;
}

uint32_t card_mutex_lock(uint32_t handle, uint32_t ms) {
    platform::NamedMutex* mutex = g_pCardMutex.load(std::memory_order_acquire);
    if (handle != kCardMutexHandle || !mutex) return platform::kWaitFailed;
    return mutex->lock(ms);
}

bool card_mutex_unlock(uint32_t handle) {
    platform::NamedMutex* mutex = g_pCardMutex.load(std::memory_order_acquire);
    return handle == kCardMutexHandle && mutex && mutex->unlock();
}

}  // namespace mh::card
