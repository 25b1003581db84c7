// Checks that the Linux and the Windows forms of the cross-process tests share: what follows
// once the other process has done its part.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "platform/ipc.h"
#include "platform/sync.h"

namespace mh::test {

// ---- the other process's part: 0 when it found what it should ----

// The mutex `name` exists and another process holds it.
inline int child_finds_mutex_held(const char* name) {
    platform::NamedMutex c;
    bool created = true;
    if (!c.open_or_create(name, &created) || created) return 10;
    return c.lock(50) == platform::kWaitTimeout ? 0 : 11;
}

inline int child_takes_and_gives_mutex(const char* name) {
    platform::NamedMutex c;
    if (!c.open_or_create(name)) return 10;
    return c.lock(10000) == platform::kWaitSignalled && c.unlock() ? 0 : 11;
}

// The semaphore `name` exists with count 0 and maximum 2: it fills it.
inline int child_fills_semaphore(const char* name) {
    platform::NamedSemaphore c;
    bool made = true;
    // Initial count and maximum of an existing object are not applied again.
    if (!c.open_or_create(name, 1, 1, &made) || made) return 10;
    if (!c.release() || !c.release()) return 11;
    int32_t previous = -1;
    if (c.release(1, &previous) || c.count() != 2) return 12;  // the maximum of 2 holds
    return 0;
}

// The memory `name` of 48 bytes exists: it adds 1 to its first word.
inline int child_adds_to_memory(const char* name) {
    platform::SharedMemory c;
    bool made = true;
    if (!c.open_or_create(name, 48, &made) || made) return 10;
    static_cast<std::atomic<int32_t>*>(c.data())->fetch_add(1);
    return 0;
}

// ---- what follows in the test's own process ----

// `m` was left held by a process that ended: the next locker gets it, and it is a normal
// recursive mutex again.
inline void expect_left_mutex_taken_over(platform::NamedMutex& m) {
    EXPECT_EQ(m.lock(10000), platform::kWaitSignalled);
    EXPECT_EQ(m.lock(0), platform::kWaitSignalled);
    EXPECT_TRUE(m.unlock());
    EXPECT_TRUE(m.unlock());
}

// The semaphore `name` (initial 1, maximum 1), whose last user is gone, is made fresh; its
// state is kept while a handle stays open, and it starts afresh after the last close.
inline void expect_semaphore_lives_with_its_handles(const char* name) {
    platform::NamedSemaphore s;
    bool created = false;
    ASSERT_TRUE(s.open_or_create(name, 1, 1, &created));
    EXPECT_TRUE(created);
    EXPECT_EQ(s.count(), 1);
    EXPECT_EQ(s.wait(0), platform::kWaitSignalled);
    platform::NamedSemaphore second;
    ASSERT_TRUE(second.open_or_create(name, 1, 1, &created));
    EXPECT_FALSE(created);
    EXPECT_EQ(second.count(), 0);
    s.close();
    second.close();
    ASSERT_TRUE(s.open_or_create(name, 1, 1, &created));
    EXPECT_TRUE(created);
    EXPECT_EQ(s.count(), 1);
}

inline int32_t first_word(const platform::SharedMemory& mem) {
    return static_cast<std::atomic<int32_t>*>(mem.data())->load();
}

// `mem` holds the 48 bytes of `name`, whose first word the other process made 1: a view
// larger than the object (past its whole pages too: Windows maps pages) is refused, a smaller
// one sees the same memory, and after the last close it is zero again.
inline void expect_memory_views_and_fresh_start(platform::SharedMemory& mem, const char* name) {
    EXPECT_EQ(first_word(mem), 1);
    platform::SharedMemory bigger;
    EXPECT_FALSE(bigger.open_or_create(name, 1 << 20));
    platform::SharedMemory smaller;
    EXPECT_TRUE(smaller.open_or_create(name, 16));
    EXPECT_EQ(first_word(smaller), 1);
    smaller.close();
    mem.close();
    EXPECT_EQ(mem.data(), nullptr);
    bool created = false;
    ASSERT_TRUE(mem.open_or_create(name, 64, &created));
    EXPECT_TRUE(created);
    EXPECT_EQ(first_word(mem), 0);
    EXPECT_FALSE(mem.open_or_create("ZeroSized", 0));
}

// Makes the semaphore `name` fresh with count 0 and maximum 2, as child_fills_semaphore
// expects it; false when it could not be opened.
inline bool open_empty_semaphore(platform::NamedSemaphore& s, const char* name) {
    bool created = false;
    if (!s.open_or_create(name, 0, 2, &created)) return false;
    EXPECT_TRUE(created);
    EXPECT_EQ(s.wait(0), platform::kWaitTimeout);
    return true;
}

// Opens the memory `name` of 48 bytes, which must be made fresh and zero-filled; false when
// it could not be opened.
inline bool open_fresh_memory(platform::SharedMemory& mem, const char* name) {
    bool created = false;
    if (!mem.open_or_create(name, 48, &created) || mem.data() == nullptr) return false;
    EXPECT_TRUE(created);
    EXPECT_EQ(mem.size(), 48u);
    const auto* bytes = static_cast<const uint8_t*>(mem.data());
    for (size_t i = 0; i < 48; ++i) EXPECT_EQ(bytes[i], 0) << i;
    return true;
}

}  // namespace mh::test
