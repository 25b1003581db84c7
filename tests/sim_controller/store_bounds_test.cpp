// The simulated controller's stores indexed from the wire, driven with hand-made requests: an
// index or a size beyond a store's room is answered with the controller's error and stores
// nothing, so no request makes the simulator grow without bound; the last entry within the room
// is still taken.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sim_controller/sim_link_fixture.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using Bytes = std::vector<uint8_t>;
using mh::test::cat;
using mh::test::le;

Bytes text(const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}

// One request and the controller's result for it.
struct Answered {
    const char* what;
    uint16_t cmd;
    Bytes args;
    int32_t result;
};

class StoreBounds : public mh::test::SimLinkTest {
protected:
    void expect_results(const std::vector<Answered>& cases) {
        for (const Answered& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(send(c.cmd, c.args), c.result);
        }
    }
    size_t array_size(const std::string& name) {
        const auto a = ctl.basic.array(name);
        return a ? a->size() : 0;
    }
};

TEST_F(StoreBounds, BasicArraysAnswerAnIndexBeyondTheirRoom) {
    ctl.basic.set_array("arr", {1, 2, 3});
    const uint64_t v = 0x0000000500000000;  // 5.0 in 32.32 fixed point
    struct Case {
        const char* what;
        uint16_t cmd;
        Bytes args;
        int32_t result;
        size_t size_after;  // entries of "arr" afterwards
    } cases[] = {
        // 339: i32 start, the name and its zero.
        {"read at 2147483647", 339, cat({le(0x7FFFFFFF, 4), text("arr")}), 2, 3},
        {"read at the room", 339, cat({le(65536, 4), text("arr")}), 2, 3},
        {"read at -1", 339, cat({le(0xFFFFFFFF, 4), text("arr")}), 2, 3},
        {"read at the last entry of the room", 339, cat({le(65535, 4), text("arr")}), 0, 3},
        // 340: i32 start, i32 count, the values, the name and its zero.
        {"modify at 2147483647", 340, cat({le(0x7FFFFFFF, 4), le(1, 4), le(v, 8), text("arr")}), 2, 3},
        {"modify two from the last entry", 340, cat({le(65535, 4), le(2, 4), le(v, 8), le(v, 8), text("arr")}), 2, 3},
        {"modify the last entry", 340, cat({le(65535, 4), le(1, 4), le(v, 8), text("arr")}), 0, 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(send(c.cmd, c.args), c.result);
        EXPECT_EQ(array_size("arr"), c.size_after);
    }

    // 341: header (u16 packet 0, the name and its zero), then chunks (u16 packet, u16 start,
    // u16 n, the values).
    ASSERT_EQ(send(341, cat({le(0, 2), text("wide")})), 0);
    EXPECT_EQ(send(341, cat({le(0xFFFF, 2), le(0xFFFF, 2), le(2, 2), le(v, 8), le(v, 8)})), 2);
    EXPECT_EQ(array_size("wide"), 0u);
    ASSERT_EQ(send(341, cat({le(0xFFFF, 2), le(0xFFFF, 2), le(1, 2), le(v, 8)})), 0);
    EXPECT_EQ(array_size("wide"), 65536u);
}

TEST_F(StoreBounds, BasicNamesStopAtTheStoresRoom) {
    // Seeded with two variables: fill the rest of the room.
    for (size_t i = 2; i < mh::sim::kNameRoom; ++i) ctl.basic.set_variable("v" + std::to_string(i), {0});
    const uint64_t v = 0x0000000100000000;
    // 336: i32 count, the values, the name, its zero and a pad byte.
    EXPECT_EQ(send(336, cat({le(1, 4), le(v, 8), text("fresh"), {0}})), 2);
    EXPECT_FALSE(ctl.basic.variable("fresh").has_value());
    EXPECT_EQ(send(340, cat({le(0, 4), le(1, 4), le(v, 8), text("fresh")})), 2);
    EXPECT_FALSE(ctl.basic.array("fresh").has_value());
    EXPECT_EQ(send(341, cat({le(0, 2), text("fresh")})), 2);
    // A name the store holds is still written.
    EXPECT_EQ(send(336, cat({le(1, 4), le(v, 8), text("v2"), {0}})), 0);
    EXPECT_EQ(ctl.basic.variable("v2"), std::vector<int64_t>{static_cast<int64_t>(v)});
}

TEST_F(StoreBounds, ParametersStopAtTheStoresRoom) {
    // Parameter 1 (soft limit source) at every index fills the room.
    static_assert(mh::sim::kParamRoom == 65536);
    for (uint32_t i = 0; i < mh::sim::kParamRoom; ++i) ctl.params.set_value(1, static_cast<uint16_t>(i), Bytes(4, 0));
    // 2: u16 id, u16 index, the 4-byte value; parameter 9 (soft limit enable) is a new value.
    EXPECT_EQ(send(2, cat({le(9, 2), le(0xFFFF, 2), le(0x01020304, 4)})), 2);
    EXPECT_FALSE(ctl.params.value(9, 0xFFFF).has_value());
    EXPECT_EQ(send(2, cat({le(1, 2), le(0xFFFF, 2), le(0x01020304, 4)})), 0);
    EXPECT_EQ(ctl.params.value(1, 0xFFFF), le(0x01020304, 4));
}

TEST_F(StoreBounds, FilesStopAtTheStoresRoom) {
    // 302 header: u8 type, u16 packet 0, u16 n (4 + name and zero), u32 total, the name and its zero.
    const auto header = [](uint32_t total, const std::string& name) {
        return cat({{7}, le(0, 2), le(4 + name.size() + 1, 2), le(total, 4), text(name)});
    };
    EXPECT_EQ(send(302, header(0xFFFFFFFF, "huge")), 35);
    EXPECT_EQ(send(302, cat({{7}, le(0xFFFF, 2), le(1, 2), {9}})), 35) << "no download was opened";
    EXPECT_EQ(send(302, header(mh::sim::kFileRoom + 1, "huge")), 35);
    EXPECT_EQ(send(302, header(mh::sim::kFileRoom, "huge")), 0);

    for (size_t i = 0; i < mh::sim::kFilesRoom; ++i) ctl.files.put(7, "f" + std::to_string(i), {1});
    EXPECT_EQ(send(302, header(1, "one more")), 35);
    // A file the store holds may be written again.
    ASSERT_EQ(send(302, header(1, "f0")), 0);
    ASSERT_EQ(send(302, cat({{7}, le(0xFFFF, 2), le(1, 2), {9}})), 0);
    EXPECT_EQ(ctl.files.file(7, "f0"), Bytes{9});
}

TEST_F(StoreBounds, PlcRegistersAnswerAnIndexBeyondTheirRoom) {
    expect_results({
        // 5621: u8 kind, i32 index, the value in the kind's width.
        {"set VB 2147483647", 5621, cat({{1}, le(0x7FFFFFFF, 4), {0x5A}}), 37},
        {"set VB -1", 5621, cat({{1}, le(0xFFFFFFFF, 4), {0x5A}}), 37},
        {"set VD at the room", 5621, cat({{3}, le(65536, 4), le(0x01020304, 4)}), 37},
        {"set VD at the last index", 5621, cat({{3}, le(65535, 4), le(0x01020304, 4)}), 0},
        // 5622: u32 kind, i32 index.
        {"get VB 2147483647", 5622, cat({le(1, 4), le(0x7FFFFFFF, 4)}), 37},
        {"get VD at the last index", 5622, cat({le(3, 4), le(65535, 4)}), 0},
    });
}

TEST_F(StoreBounds, TableHeadersAnnounceNoMoreThanATablesRoom) {
    expect_results({
        // 124 and 120: u8 axis, u32 point count.
        {"PVT 4294967295 points", 124, cat({{3}, le(0xFFFFFFFF, 4)}), 2},
        {"PVT one past the room", 124, cat({{3}, le(65537, 4)}), 2},
        {"PVT the room", 124, cat({{3}, le(65536, 4)}), 0},
        {"PTT one past the room", 120, cat({{3}, le(65537, 4)}), 2},
        // 385: u16 master, u16 slave, u8 source, u32 point count.
        {"cam 4294967295 points", 385, cat({le(1, 2), le(2, 2), {0}, le(0xFFFFFFFF, 4)}), 2},
        {"cam the room", 385, cat({le(1, 2), le(2, 2), {0}, le(65536, 4)}), 0},
    });
}

}  // namespace MH_TEST_UNIT
}  // namespace
