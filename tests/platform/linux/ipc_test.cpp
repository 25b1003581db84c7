#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/ipc.h"
#include "platform/ipc_checks.h"
#include "platform/sync.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using namespace mh::platform;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Starts body in a child process, which exits with what it returns.
template <class Body>
pid_t start_child(Body body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    return pid;
}

// The exit status of a child (or -1 when it did not exit).
int finish_child(pid_t pid) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Runs body in a child process; returns its exit status (or -1 when it did not exit).
template <class Body>
int run_child(Body body) {
    return finish_child(start_child(body));
}

// Starts a child that takes the mutex `name` and holds it until it is killed; its pid once it
// holds it, else -1.
pid_t start_holder(const char* name) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        NamedMutex c;
        char ok = (c.open_or_create(name) && c.lock(5000) == kWaitSignalled) ? 1 : 0;
        [[maybe_unused]] ssize_t w = write(ready[1], &ok, 1);
        for (;;) pause();
    }
    char ok = 0;
    const bool held = pid > 0 && read(ready[0], &ok, 1) == 1 && ok == 1;
    close(ready[0]);
    close(ready[1]);
    if (pid > 0 && !held) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return held ? pid : -1;
}

std::string dev_shm_path(const char* name, const char* kind) { return "/dev/shm" + named_object_name(name, kind); }

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST(NamedMutex, RecursiveForTheOwnerThread) {
    NamedMutex m;
    bool created = false;
    ASSERT_TRUE(m.open_or_create("Global\\KarCard_MUTEX", &created));
    EXPECT_TRUE(created);
    EXPECT_EQ(m.lock(0), kWaitSignalled);
    EXPECT_EQ(m.lock(1000), kWaitSignalled);

    NamedMutex other;  // a second handle, as another thread of the program would hold
    ASSERT_TRUE(other.open_or_create("KarCard_MUTEX", &created));
    EXPECT_FALSE(created);
    std::atomic<uint32_t> got{99};
    std::thread t([&] { got = other.lock(20); });
    t.join();
    EXPECT_EQ(got.load(), kWaitTimeout);

    std::atomic<bool> foreign_unlock{true};
    std::thread u([&] { foreign_unlock = m.unlock(); });
    u.join();
    EXPECT_FALSE(foreign_unlock.load());

    EXPECT_TRUE(m.unlock());
    std::thread t2([&] { got = other.lock(20); });
    t2.join();
    EXPECT_EQ(got.load(), kWaitTimeout);  // still held once
    EXPECT_TRUE(m.unlock());
    EXPECT_FALSE(m.unlock());
    std::thread t3([&] {
        got = other.lock(5000);
        other.unlock();
    });
    t3.join();
    EXPECT_EQ(got.load(), kWaitSignalled);
}

TEST(NamedMutex, ExcludesAnotherProcess) {
    NamedMutex m;
    ASSERT_TRUE(m.open_or_create("ExclusiveMutex"));
    ASSERT_EQ(m.lock(0), kWaitSignalled);
    const int status = run_child([] { return mh::test::child_finds_mutex_held("Global\\ExclusiveMutex"); });
    EXPECT_EQ(status, 0);
    m.unlock();
    EXPECT_EQ(run_child([] { return mh::test::child_takes_and_gives_mutex("ExclusiveMutex"); }), 0);
}

TEST(NamedMutex, HolderProcessThatExitsReleasesIt) {
    NamedMutex m;
    ASSERT_TRUE(m.open_or_create("AbandonedMutex"));
    const int status = run_child([] {
        NamedMutex c;
        if (!c.open_or_create("AbandonedMutex") || c.lock(5000) != kWaitSignalled) return 10;
        _exit(0);  // exits holding it
        return 11;
    });
    ASSERT_EQ(status, 0);
    mh::test::expect_left_mutex_taken_over(m);
}

TEST(NamedMutex, HolderProcessKilledReleasesIt) {
    NamedMutex m;
    ASSERT_TRUE(m.open_or_create("KilledMutex"));
    const pid_t pid = start_holder("KilledMutex");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(m.lock(30), kWaitTimeout);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(m.lock(10000), kWaitSignalled);
    EXPECT_TRUE(m.unlock());
}

// The id the mutex's bookkeeping goes by is kept per thread, and a forked child (a thread of
// its own) does not inherit its parent's.
TEST(NamedMutex, ThreadIdIsEachThreadsOwnAlsoInAForkedChild) {
    const int32_t mine = detail::current_thread_id();
    EXPECT_EQ(mine, gettid());
    std::atomic<int32_t> other{0}, other_real{-1};
    std::thread t([&] {
        other = detail::current_thread_id();
        other_real = gettid();
    });
    t.join();
    EXPECT_EQ(other.load(), other_real.load());
    EXPECT_NE(other.load(), mine);
    EXPECT_EQ(run_child([] { return detail::current_thread_id() == gettid() ? 0 : 1; }), 0);
    EXPECT_EQ(detail::current_thread_id(), mine);
}

// What processes that share the mutex see in its shared memory: who is inside, a counter only
// the holder touches, and how often one found another inside.
struct Contention {
    int32_t inside;
    int32_t count;
    int32_t overlaps;
};

// One contender: takes the mutex `rounds` times and counts inside it (a read, a pause now and
// then, the write back), so two holders at once would lose counts and see each other.
int contend(int32_t rounds, uint32_t pause_ms) {
    NamedMutex m;
    SharedMemory mem;
    if (!m.open_or_create("ContendedMutex") || !mem.open_or_create("ContendedCounter", sizeof(Contention))) return 10;
    auto* s = static_cast<volatile Contention*>(mem.data());
    for (int32_t i = 0; i < rounds; ++i) {
        if (m.lock(30000) != kWaitSignalled) return 11;
        if (s->inside != 0) s->overlaps = s->overlaps + 1;
        s->inside = 1;
        const int32_t seen = s->count;
        if (pause_ms > 0) sleep_ms(pause_ms);
        else if (i % 16 == 0) std::this_thread::yield();
        s->count = seen + 1;
        s->inside = 0;
        if (!m.unlock()) return 12;
    }
    return 0;
}

// Processes that take the mutex in turn through its shared word, and a holder that dies while
// a process and a thread wait for it on the contended path: both waiters get it, one after the
// other.
TEST(NamedMutex, ContendedAcrossProcessesAndAHolderDyingWhileOthersWait) {
    SharedMemory mem;
    ASSERT_TRUE(mem.open_or_create("ContendedCounter", sizeof(Contention)));
    auto* s = static_cast<volatile Contention*>(mem.data());
    constexpr int32_t kRounds = 2000;
    const pid_t a = start_child([] { return contend(kRounds, 0); });
    const pid_t b = start_child([] { return contend(kRounds, 0); });
    EXPECT_EQ(contend(kRounds, 0), 0);
    EXPECT_EQ(finish_child(a), 0);
    EXPECT_EQ(finish_child(b), 0);
    EXPECT_EQ(s->count, 3 * kRounds);
    EXPECT_EQ(s->overlaps, 0);

    const pid_t holder = start_holder("ContendedMutex");
    ASSERT_GT(holder, 0);
    s->count = 0;
    const pid_t waiter = start_child([] { return contend(1, 20); });
    std::atomic<int> thread_result{-1};
    std::thread t([&] { thread_result = contend(1, 20); });
    sleep_ms(100);  // both wait in the kernel by now (were they late, they still must get it)
    EXPECT_EQ(s->count, 0);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(finish_child(waiter), 0);
    t.join();
    EXPECT_EQ(thread_result.load(), 0);
    EXPECT_EQ(s->count, 2);
    EXPECT_EQ(s->overlaps, 0);
}

TEST(NamedSemaphore, CountsAcrossProcesses) {
    NamedSemaphore s;
    ASSERT_TRUE(mh::test::open_empty_semaphore(s, "Global\\P6P8_StreamSemaphore"));
    const int status = run_child([] { return mh::test::child_fills_semaphore("P6P8_StreamSemaphore"); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(s.count(), 2);
    EXPECT_EQ(s.wait(0), kWaitSignalled);
    EXPECT_EQ(s.wait(1000), kWaitSignalled);
    EXPECT_EQ(s.wait(20), kWaitTimeout);
}

TEST(NamedSemaphore, WaiterWokenByAnotherProcess) {
    NamedSemaphore s;
    ASSERT_TRUE(s.open_or_create("WakeSemaphore", 0, 1));
    const pid_t pid = fork();
    if (pid == 0) {
        NamedSemaphore c;
        sleep_ms(50);
        _exit(c.open_or_create("WakeSemaphore", 0, 1) && c.release() ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    EXPECT_EQ(s.wait(30000), kWaitSignalled);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(NamedObjects, FreshAgainWhenTheLastUserIsGone) {
    // A process that took the count and crashed does not leave the semaphore drained.
    const int status = run_child([] {
        NamedSemaphore c;
        bool made = false;
        if (!c.open_or_create("CrashSem", 1, 1, &made) || !made || c.wait(0) != kWaitSignalled) return 10;
        kill(getpid(), SIGKILL);
        return 11;
    });
    EXPECT_EQ(status, -1);  // killed
    mh::test::expect_semaphore_lives_with_its_handles("CrashSem");
}

TEST(SharedMemory, ZeroFilledAndSharedAcrossProcesses) {
    SharedMemory mem;
    ASSERT_TRUE(mh::test::open_fresh_memory(mem, "Global\\QV_DATA_SHARE_MEM"));
    const int status = run_child([] { return mh::test::child_adds_to_memory("QV_DATA_SHARE_MEM"); });
    EXPECT_EQ(status, 0);
    mh::test::expect_memory_views_and_fresh_start(mem, "QV_DATA_SHARE_MEM");
}

TEST(NamedObjects, NamesModesAndKinds) {
    EXPECT_EQ(named_object_name("Global\\KarCard_MUTEX", "mutex"), named_object_name("KarCard_MUTEX", "mutex"));
    EXPECT_EQ(named_object_name("Local\\A", "sem"), named_object_name("A", "sem"));
    const std::string n = named_object_name("a/b\\c", "shm");
    EXPECT_EQ(n.find('/', 1), std::string::npos) << n;
    EXPECT_NE(n.find(getenv("MOTIONHOST_IPC_PREFIX")), std::string::npos) << n;
    EXPECT_EQ(named_object_name("", "shm"), "");
    EXPECT_EQ(named_object_name("Global\\", "shm"), "");
    EXPECT_EQ(named_object_name(std::string(300, 'x'), "shm"), "");

    const mode_t old_mask = umask(077);
    NamedMutex m;
    NamedSemaphore s;  // same name, another kind: another object
    SharedMemory mem;
    EXPECT_TRUE(m.open_or_create("ModeObject"));
    EXPECT_TRUE(s.open_or_create("ModeObject", 0, 1));
    EXPECT_TRUE(mem.open_or_create("ModeObject", 8));
    umask(old_mask);
    for (const char* kind : {"mutex", "sem", "shm"}) {
        struct stat st {};
        ASSERT_EQ(stat(dev_shm_path("ModeObject", kind).c_str(), &st), 0) << kind;
        EXPECT_EQ(st.st_mode & 0777, 0660u) << kind;
    }
    EXPECT_EQ(m.lock(0), kWaitSignalled);
    EXPECT_EQ(s.wait(0), kWaitTimeout);
    EXPECT_TRUE(m.unlock());
}

TEST(NamedObjects, WorldWritableObjectRefused) {
    const std::string name = named_object_name("Planted", "mutex");
    shm_unlink(name.c_str());
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(fchmod(fd, 0666), 0);
    ASSERT_EQ(ftruncate(fd, 4096), 0);
    close(fd);
    NamedMutex m;
    EXPECT_FALSE(m.open_or_create("Planted"));
    EXPECT_GE(remove_named_objects_with_prefix(), 1u);
    EXPECT_TRUE(m.open_or_create("Planted"));
    m.close();
    shm_unlink(name.c_str());
}
}  // namespace MH_TEST_UNIT
}  // namespace
