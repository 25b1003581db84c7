// Trace and diagnosis exports against the simulated card: the trace objects and their slots, the
// bounded byte reads, both trace sample forms, the capture of auto-adjust samples through the
// exports, the diagnosis log under the card mutex and the dumps each kind of card makes.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "card/diag_model.h"
#include "card/trace_model.h"
#include "card/tuning_model.h"
#include "card_access/card_attach.h"
#include "front_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"
#include "platform/debug_output.h"
#include "platform/paths.h"
#include "support/test_env.h"
#include "support/wire_bytes.h"

using mh::sim::CardAnswer;
using mh::test::Data;
using mh::test::field;
using mh::test::FrontCardTest;
using mh::test::OutputEnable;
using mh::test::Packet;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using Bytes = std::vector<uint8_t>;

class TraceDiagnosis : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        trace_.attach(firmware());
        tuning_.attach(firmware());
        diag_.attach(firmware());
        params_.set_max_id(20002);  // the diagnosis switches
        if (mh::card::g_hCardMutex == 0) mh::card::g_hCardMutex = mh::card::card_mutex_open();
        firmware().clear_requests();
    }
    std::vector<mh::sim::CardRequestRecord> of(uint16_t id) {
        std::vector<mh::sim::CardRequestRecord> out;
        for (const auto& r : requests())
            if (r.command == id) out.push_back(r);
        return out;
    }
    std::string printed() const {
        std::string all;
        for (const auto& l : output_.lines()) all += l;
        return all;
    }
    static bool mutex_free() {
        return std::async(std::launch::async,
                          [] {
                              const uint32_t m = mh::card::g_hCardMutex;
                              if (mh::card::card_mutex_lock(m, 0) != 0) return false;
                              mh::card::card_mutex_unlock(m);
                              return true;
                          })
            .get();
    }
    static std::string read_text(const char* path) {
        std::ifstream in(mh::platform::map_path(path), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    mh::sim::TraceModel trace_;
    mh::sim::TuningModel tuning_;
    mh::sim::DiagModel diag_;
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(TraceDiagnosis, BadCardNumberGivesNine) {
    int16_t v16 = 0;
    int32_t v32 = 0;
    uint8_t byte = 0;
    EXPECT_EQ(kar_set_trace(16, 0, 1), 9);
    EXPECT_EQ(kar_trace_get_flag(16, &v16, &v16, &v16), 9);
    EXPECT_EQ(kar_trace_get_data(16, 1, &byte, &v32), 9);
    EXPECT_EQ(kar_get_address_time(16), 9u);
    EXPECT_EQ(kar_get_address_position(16, 0), 9);
    EXPECT_EQ(kar_get_diagnosis_log_data(16, 0), 9);
    EXPECT_TRUE(requests().empty());
}

TEST_F(TraceDiagnosis, TraceConfigurationSlots) {
    // A setting beyond 16 bits would arrive cut: refused, nothing sent.
    firmware().clear_requests();
    EXPECT_EQ(kar_trace_set_config(kCard, 0x18000, 2, -3, 0x7FFF, 4, -5, 1), 2);
    EXPECT_EQ(kar_trace_set_config(kCard, 1, 2, -3, 0x7FFF, 0x1FFFF, -5, 1), 2);
    EXPECT_TRUE(requests().empty());
    // Each 16-bit setting's pattern is sign-extended into its slot.
    ASSERT_EQ(kar_trace_set_config(kCard, 0x8000, 2, -3, 0x7FFF, 0xFFFF, -5, 0x1122334455667788ull), 0);
    const Bytes req = last_request().bytes;
    EXPECT_EQ(field<uint16_t>(req, 0), 40);
    const int32_t expected[] = {-32768, 2, -3, 0x7FFF, -1, -5, 0x55667788, 0x11223344};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(field<int32_t>(req, 8 + 4 * i), expected[i]) << i;

    int16_t cycle = 0, type = 0, trigger = 0;
    int32_t mask = 0;
    ASSERT_EQ(kar_trace_get_config(kCard, &cycle, nullptr, &type, nullptr, &trigger, &mask), 0);
    EXPECT_EQ(cycle, -32768);
    EXPECT_EQ(type, -3);
    EXPECT_EQ(trigger, -1);
    EXPECT_EQ(mask, -5);

    // Objects: added, read back, and one the card does not have.
    ASSERT_EQ(kar_trace_reset_config_object(kCard), 0);
    firmware().clear_requests();
    EXPECT_EQ(kar_trace_add_config_object(kCard, 0x10007, 0x6064, 2, 3, 4), 2);  // a type beyond 16 bits
    EXPECT_TRUE(requests().empty());
    ASSERT_EQ(kar_trace_add_config_object(kCard, 7, 0x6064, 2, 3, 4), 0);
    EXPECT_EQ(field<int32_t>(last_request().bytes, 8), 7);
    int16_t data_type = 0, slave = 0, bytes = 0;
    int32_t index = 0, sub = 0;
    ASSERT_EQ(kar_trace_get_config_object(kCard, 0, &data_type, &index, &sub, &slave, &bytes), 0);
    EXPECT_EQ(field<int32_t>(last_request().bytes, 8), 0);
    EXPECT_EQ((std::vector<int32_t>{data_type, index, sub, slave, bytes}), (std::vector<int32_t>{7, 0x6064, 2, 3, 4}));
    EXPECT_EQ(kar_trace_get_config_object(kCard, 1, &data_type, &index, &sub, &slave, &bytes), 2);

    int32_t valid = 0, free_bytes = 0, total_bytes = 0, total = 0;
    trace_.set_recorded_bytes(6);
    ASSERT_EQ(kar_trace_get_state(kCard, &valid, &free_bytes, &total_bytes, &total), 0);
    EXPECT_EQ((std::vector<int32_t>{valid, free_bytes, total_bytes, total}), (std::vector<int32_t>{6, 4090, 4, 1}));
    trace_.set_flags(1, 0, 1);
    int16_t start = -1, lost = -1;
    ASSERT_EQ(kar_trace_get_flag(kCard, &start, nullptr, &lost), 0);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(lost, 1);
}

TEST_F(TraceDiagnosis, TraceStartAndStopBlocks) {
    const uint16_t axes[] = {4, 0, 9};
    ASSERT_EQ(kar_trace_start(kCard, 3, axes), 24);  // the simulated card does not know 5300
    EXPECT_EQ(last_request().bytes, (Bytes{16, 0, 0xB4, 0x14, last_request().bytes[4], last_request().bytes[5], 1, 0, 3,
                                           0, 4, 0, 0, 0, 9, 0}));
    firmware().script(5300, CardAnswer{0, {}});
    ASSERT_EQ(kar_trace_stop(kCard), 0);
    EXPECT_EQ(last_request().bytes.size(), 8u);
    EXPECT_EQ(field<uint16_t>(last_request().bytes, 6), 0);

    firmware().clear_requests();
    std::vector<uint16_t> many(39, 1);
    EXPECT_EQ(kar_trace_start(kCard, 39, many.data()), 2);
    EXPECT_EQ(kar_trace_start(kCard, 1, nullptr), 2);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(kar_trace_start(kCard, 38, many.data()), 0);
    EXPECT_EQ(field<uint16_t>(last_request().bytes, 0), 6 + 4 + 2 * 38);
    EXPECT_EQ(field<uint16_t>(last_request().bytes, 6 + 4 + 2 * 37), 1);
}

TEST_F(TraceDiagnosis, BoundedByteReads) {
    struct Case {
        const char* name;
        int32_t bufsize;
        uint32_t recorded;
        uint16_t status;
        int32_t delivered;
    };
    const Case cases[] = {
        {"fits", 10, 5, 0, 5},     {"exact", 5, 5, 0, 5},          {"more waiting", 4, 5, 100, 0},
        {"zero size", 0, 5, 2, 0}, {"negative size", -1, 5, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace_.set_recorded_bytes(c.recorded);
        std::vector<uint8_t> buf(16, 0xEE);
        int32_t byte_size = -1;
        EXPECT_EQ(kar_trace_get_data(kCard, c.bufsize, buf.data(), &byte_size), c.status);
        EXPECT_EQ(byte_size, c.delivered);
        for (int32_t i = 0; i < c.delivered; ++i) EXPECT_EQ(buf[static_cast<size_t>(i)], i);
        if (c.status == 0) {
            EXPECT_EQ(buf[static_cast<size_t>(c.delivered)], 0xEE);
        }

        std::fill(buf.begin(), buf.end(), 0xEE);
        uint16_t recv = 0xFFFF;
        EXPECT_EQ(kar_message_buffer_get_data(kCard, 2, c.bufsize, buf.data(), &recv), c.status);
        EXPECT_EQ(recv, c.delivered);
        if (c.status != 2) {
            const Bytes req = last_request().bytes;
            EXPECT_EQ(field<uint16_t>(req, 2), 747);
            EXPECT_EQ(field<int32_t>(req, 8), 2);
            EXPECT_EQ(field<int32_t>(req, 12), c.bufsize);
        }
    }
    // The trace read's size travels in the 16-bit word at 6: 65535 is asked whole; above it the
    // call gives 2 with nothing sent and byte_size 0.
    std::vector<uint8_t> big(70000, 0xEE);
    trace_.set_recorded_bytes(5);
    int32_t got = -1;
    firmware().clear_requests();
    ASSERT_EQ(kar_trace_get_data(kCard, 65535, big.data(), &got), 0);
    EXPECT_EQ(got, 5);
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(last_request().bytes, (Bytes{0x08, 0x00, 0xE3, 0x02, 0x00, 0x00, 0xFF, 0xFF}));
    for (const int32_t size : {65536, 70000}) {
        SCOPED_TRACE(size);
        firmware().clear_requests();
        got = -1;
        EXPECT_EQ(kar_trace_get_data(kCard, size, big.data(), &got), 2);
        EXPECT_EQ(got, 0);
        EXPECT_TRUE(requests().empty());
    }
    // The trace read asks for its size in the word at 6, and logs the first byte.
    set_output_enable(OutputEnable::kOne);
    output_.clear();
    trace_.set_recorded_bytes(3);
    uint8_t buf[8] = {};
    ASSERT_EQ(kar_trace_get_data(kCard, 8, buf, nullptr), 0);
    EXPECT_EQ(field<uint16_t>(last_request().bytes, 6), 8);
    EXPECT_EQ(output_.normalised(),
              (std::vector<std::string>{"Dll_Source\\KAR,L:#,kar_trace_get_data:CardNo:0,bufsize:8,data:0,byte_size:3,"
                                        "return:0\r\n"}));
}

// The trace read's line shows the caller's first byte and count as they are after the call: 0
// bytes after a failure status, the count as it was after a reply too short to be read.
TEST_F(TraceDiagnosis, AFailedTraceReadLogsWhatTheCallerHolds) {
    set_output_enable(OutputEnable::kOne);
    trace_.set_recorded_bytes(3);
    // The read answered as `how` says: its status, the first byte and the line; gives the count
    // the caller holds after it.
    const auto read = [&](mh::sim::StepFault how, uint16_t status, const std::string& tail) {
        uint8_t buf[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        int32_t byte_size = 5;
        output_.clear();
        firmware().fail_request(1, how);
        EXPECT_EQ(kar_trace_get_data(kCard, 8, buf, &byte_size), status);
        firmware().fail_request(0, how);
        EXPECT_EQ(buf[0], 9);
        EXPECT_EQ(output_.normalised(),
                  std::vector<std::string>{"Dll_Source\\KAR,L:#,kar_trace_get_data:CardNo:0,bufsize:8,data:9," + tail});
        return byte_size;
    };
    EXPECT_EQ(read(mh::sim::StepFault::kStatus, 77, "byte_size:0,return:77\r\n"), 0);
    EXPECT_EQ(read(mh::sim::StepFault::kShort, 18, "byte_size:5,return:18\r\n"), 5);
}

TEST_F(TraceDiagnosis, TraceSamplesOfBothCommandSets) {
    tuning_.set_trace_samples(12);
    int32_t count = 0, info = 0;
    double first[10] = {}, second[10] = {};
    ASSERT_EQ(kar_read_trace_data(kCard, 1, 2, &count, first, second, &info), 0);
    EXPECT_EQ(count, 10);  // an older card announcing 12 delivers its 10
    EXPECT_EQ(info, 77);
    EXPECT_EQ(first[9], 10.0);
    EXPECT_EQ(second[9], -10.0);

    make_newer();
    tuning_.set_trace_samples(5);
    double a[4] = {0, 0, 0, -7}, b[4] = {0, 0, 0, -7};
    count = 3;
    ASSERT_EQ(kar_read_trace_data(kCard, 2, 0, &count, a, b, &info), 0);
    EXPECT_EQ(field<uint32_t>(last_request().bytes, 7), 3u);
    EXPECT_EQ(info, 5);
    // The record's first two values (the sample word, then the first float).
    EXPECT_EQ(a[2], 2.0);
    EXPECT_EQ(b[2], 2.5);
    EXPECT_EQ(a[3], -7);
    EXPECT_EQ(b[3], -7);
    count = 0;
    EXPECT_EQ(kar_read_trace_data(kCard, 2, 0, &count, a, b, &info), 2);
    EXPECT_EQ(kar_read_trace_data(kCard, 2, 0, nullptr, a, b, &info), 2);
    int16_t enable = 0;
    EXPECT_EQ(kar_set_trace(kCard, 1, 1), 24);
    EXPECT_EQ(kar_get_trace(kCard, 1, &enable), 24);
}

// The older trace, its samples and the diagnosis-record switch follow the command set alone: a
// 0x7339-platform card with a legacy information record takes the older forms, one with a newer
// record is refused like any newer card.
TEST_F(TraceDiagnosis, OlderFormsFollowTheCommandSet) {
    enum class Kind { kOlder, kPlatformLegacy, kPlatformNewer, kNewer };
    struct Case {
        const char* name;
        Kind kind;
        bool older;
    };
    const Case cases[] = {
        {"older set", Kind::kOlder, true},
        {"0x7339, legacy record", Kind::kPlatformLegacy, true},
        {"0x7339, newer record", Kind::kPlatformNewer, false},
        {"newer set", Kind::kNewer, false},
    };
    // Two samples; the second values are 32-bit integers at 60.
    Bytes older_reply = Data().i32(2).i32(0x0A0B0C0D);
    {
        Data rest;
        for (int32_t i = 0; i < 10; ++i) rest.i32(i < 2 ? 1001 + i : 0);
        for (int32_t i = 0; i < 10; ++i) rest.i32(i < 2 ? -2001 - i : 0);
        const Bytes r = rest;
        older_reply.insert(older_reply.end(), r.begin(), r.end());
    }
    // Two records of a word and three floats.
    const Bytes newer_reply = Data().i32(2).u32(31).f32(1.5f).f32(2.5f).f32(3.5f).u32(32).f32(4.5f).f32(5.5f).f32(6.5f);

    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        switch (k.kind) {
            case Kind::kOlder: make_older(); break;
            case Kind::kPlatformLegacy:
                make_platform(mh::card::kInfoKindLegacy);
                ctx().m_dwCardType = 0x7339;
                break;
            case Kind::kPlatformNewer: make_platform(1); break;
            case Kind::kNewer: make_newer(); break;
        }
        firmware().clear_requests();
        firmware().script(0, CardAnswer{0, {}});
        firmware().script_once(1, CardAnswer{0, Data().u32(0x01)});
        firmware().script_once(191, CardAnswer{0, k.older ? older_reply : newer_reply});

        int16_t enable = -7;
        EXPECT_EQ(kar_set_trace(kCard, 3, 1), k.older ? 0 : 24);
        EXPECT_EQ(kar_get_trace(kCard, 3, &enable), k.older ? 0 : 24);
        EXPECT_EQ(kar_diagnosis_record_enable(kCard, 1), k.older ? 0 : 24);
        // A count of 0 on entry: the older form writes the count; the newer form takes it as the
        // capacity and refuses 0 before anything is sent.
        int32_t count = 0, info = -1;
        double first[10] = {}, second[10] = {};
        EXPECT_EQ(kar_read_trace_data(kCard, 3, 2, &count, first, second, &info), k.older ? 0 : 2);
        if (k.older) {
            EXPECT_EQ(enable, 1);
            EXPECT_EQ(sent(0), (std::vector<Bytes>{Packet(16, 0).u16(6, 123).u16(8, 3).u32(12, 1),
                                                   Packet(16, 0).u16(6, 20001).u16(8, 0).u32(12, 1)}));
            EXPECT_EQ(sent(1), std::vector<Bytes>{Packet(10, 1).u16(6, 123).u16(8, 3)});
            EXPECT_EQ(sent(191), std::vector<Bytes>{Packet(8, 191).u8(6, 3).u8(7, 2)});
            EXPECT_EQ(count, 2);
            EXPECT_EQ(info, 0x0A0B0C0D);
            EXPECT_EQ((std::vector<double>{first[0], first[1], second[0], second[1], first[2]}),
                      (std::vector<double>{1001, 1002, -2001, -2002, 0}));
        } else {
            EXPECT_EQ(enable, -7);
            EXPECT_TRUE(requests().empty());
            // With room for two records the newer form asks with its 12-byte request.
            count = 2;
            ASSERT_EQ(kar_read_trace_data(kCard, 3, 2, &count, first, second, &info), 0);
            EXPECT_EQ(sent(191), std::vector<Bytes>{Packet(12, 191).u8(6, 3).u32(7, 2)});
            EXPECT_EQ(info, 2);
            EXPECT_EQ((std::vector<double>{first[0], first[1], second[0], second[1]}),
                      (std::vector<double>{31, 32, 1.5, 4.5}));
        }
        firmware().clear_scripts();
    }
}

// The list readers of the trace settings, flags and state: more values than the call takes give 2,
// outputs untouched, and the diagnostic line with the card's count and the capacity; a reply
// without its count, or counting fewer values than the call hands out (the values may follow),
// is short (18).
TEST_F(TraceDiagnosis, ListRepliesBeyondTheirCapacity) {
    struct Case {
        const char* name;
        uint16_t command;
        uint32_t capacity;
        uint32_t read;
    };
    const Case cases[] = {{"settings", 731, 8, 6}, {"flags", 737, 3, 3}, {"state", 738, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Data over, under;
        over.u32(c.capacity + 1);
        for (uint32_t i = 0; i <= c.capacity; ++i) over.i32(static_cast<int32_t>(100 + i));
        under.u32(c.read - 1);
        for (uint32_t i = 0; i < c.capacity; ++i) under.i32(static_cast<int32_t>(200 + i));
        int16_t w[6] = {-1, -1, -1, -1, -1, -1};
        int32_t v[4] = {-1, -1, -1, -1};
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            firmware().script_once(c.command, CardAnswer{0, round == 0   ? Bytes(over)
                                                            : round == 1 ? Bytes{}
                                                                         : Bytes(under)});
            output_.clear();
            uint16_t status = 0;
            switch (c.command) {
                case 731: status = kar_trace_get_config(kCard, &w[0], &w[1], &w[2], &w[3], &w[4], &v[0]); break;
                case 737: status = kar_trace_get_flag(kCard, &w[0], &w[1], &w[2]); break;
                default: status = kar_trace_get_state(kCard, &v[0], &v[1], &v[2], &v[3]); break;
            }
            EXPECT_EQ(status, round == 0 ? 2 : 18);
            EXPECT_EQ((std::vector<int16_t>(w, w + 6)), (std::vector<int16_t>(6, -1)));
            EXPECT_EQ((std::vector<int32_t>(v, v + 4)), (std::vector<int32_t>(4, -1)));
            const std::string line = "pack->m_Length " + std::to_string(c.capacity + 1) + " over sendlength " +
                                     std::to_string(c.capacity) + " err\r\n";
            EXPECT_EQ(printed().find(line) != std::string::npos, round == 0) << printed();
        }
    }

    // One trace object is five values: a reply counting four gives 18 and writes nothing.
    firmware().script_once(734, CardAnswer{0, Bytes(Data().u32(4).i32(1).i32(2).i32(3).i32(4).i32(5))});
    int16_t type = -1, slave = -1, bytes = -1;
    int32_t index = -1, sub = -1;
    EXPECT_EQ(kar_trace_get_config_object(kCard, 2, &type, &index, &sub, &slave, &bytes), 18);
    EXPECT_EQ((std::vector<int32_t>{type, index, sub, slave, bytes}), (std::vector<int32_t>(5, -1)));
}

TEST_F(TraceDiagnosis, ConsumedTimeAndRunMode) {
    int16_t t1 = 0, t2 = 0, t3 = 0;
    ASSERT_EQ(kar_get_pmove_consumed_time(kCard, &t1, &t2, &t3), 0);
    EXPECT_EQ(last_request().bytes.size(), 6u);
    EXPECT_EQ((std::vector<int16_t>{t1, t2, t3}), (std::vector<int16_t>{11, -12, 13}));
    // A failed read gives its status and leaves the mode as it was.
    int16_t mode = 99;
    firmware().script_once(190, CardAnswer{3, {}});
    EXPECT_EQ(kar_get_axis_run_mode(kCard, 1, &mode), 3);
    EXPECT_EQ(mode, 99);
}

TEST_F(TraceDiagnosis, PidAdjustStartRangeAndMagnitudes) {
    ctx().m_nCaptureCount = 7;
    EXPECT_EQ(kar_pid_adjust_start(kCard, 1, 2, 5001, 0, 0), 2);
    EXPECT_EQ(kar_pid_adjust_start(kCard, 1, 128, 10, 0, 0), 2);
    EXPECT_EQ(ctx().m_nCaptureCount, 7);
    EXPECT_TRUE(requests().empty());
    ASSERT_EQ(kar_pid_adjust_start(kCard, 1, 2, -100, -4, 5), 0);
    EXPECT_EQ(ctx().m_nCaptureCount, -100);
    EXPECT_EQ(tuning_.adjust_request(), (std::array<int32_t, 5>{1, 2, 100, 5, 4}));
}

TEST_F(TraceDiagnosis, CaptureEndings) {
    const std::string header = "Time CommandPos CommandVel CommandAcc FpgaPos FpgaVel EncoderPos ErrorPos BlockNum\r\n";
    const std::string capture = mh::test::test_file("capture.txt");
    // The first sample is already the last one: the header and that line.
    ASSERT_EQ(kar_pid_adjust_start(kCard, 0, 1, 0, 0, 0), 0);
    ASSERT_EQ(kar_get_data_to_file(kCard, capture.c_str()), 0);
    EXPECT_EQ(read_text(capture.c_str()), header + "0 0 0.500000 0 1 0.000000 2 0.000000 65535\r\n");

    // 100 samples asked for: the capture ends after block 99, with 100 lines.
    ASSERT_EQ(kar_pid_adjust_start(kCard, 0, 1, 100, 0, 0), 0);
    tuning_.run_past_count(true);
    ASSERT_EQ(kar_get_data_to_file(kCard, capture.c_str()), 0);
    std::string text = read_text(capture.c_str());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 101);
    EXPECT_NE(text.find("990 9900 99.500000 -99 9901 198.000000 9902 24.750000 99\r\n"), std::string::npos);
    tuning_.run_past_count(false);

    // Block 5 where 4 was due: that line is written, then 2103.
    ASSERT_EQ(kar_pid_adjust_start(kCard, 0, 1, 10, 0, 0), 0);
    tuning_.misnumber(4, 5);
    EXPECT_EQ(kar_get_data_to_file(kCard, capture.c_str()), 2103);
    text = read_text(capture.c_str());
    EXPECT_EQ(text.substr(text.size() - 48), "40 400 4.500000 -4 401 8.000000 402 1.000000 5\r\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);

    // Into records: a capture longer than Count stops with 100.
    ASSERT_EQ(kar_pid_adjust_start(kCard, 0, 1, 5, 0, 0), 0);
    kar_motion_sample_record records[3] = {};
    EXPECT_EQ(kar_get_data_to_buffer(kCard, 2, records), 100);
    EXPECT_EQ(records[1].CommandVel, 1.5);
    EXPECT_EQ(records[2].Time, 0);
    EXPECT_EQ(kar_get_data_to_buffer(kCard, 0, records), 2);
}

// A file in a folder that is not there: 2, no folder made, nothing sent.
TEST_F(TraceDiagnosis, CaptureIntoAMissingFolderIsRefused) {
    ASSERT_EQ(kar_pid_adjust_start(kCard, 0, 1, 0, 0, 0), 0);
    const std::string file = mh::test::test_file("no_such_folder\\deeper\\capture.txt");
    firmware().clear_requests();
    EXPECT_EQ(kar_get_data_to_file(kCard, file.c_str()), 2);
    EXPECT_EQ(q7216_get_data_to_file(kCard, file.c_str()), 2);
    EXPECT_TRUE(requests().empty());
    EXPECT_FALSE(mh::platform::parent_folder_present(mh::test::test_file("no_such_folder\\x")));
    // The same name in a folder that is there is written.
    const std::string present = mh::test::test_file("capture_present.txt");
    EXPECT_EQ(kar_get_data_to_file(kCard, present.c_str()), 0);
    EXPECT_FALSE(read_text(present.c_str()).empty());
}

TEST_F(TraceDiagnosis, DiagnosisLogUnderTheCardMutex) {
    // A logged count of 0: one request, 0.
    diag_.set_segment_count(0);
    EXPECT_EQ(kar_get_diagnosis_log_data(kCard, 1), 0);
    EXPECT_EQ(requests().size(), 1u);
    EXPECT_TRUE(mutex_free());

    // Three segments, the second fails: its status, the first printed, the mutex free again.
    firmware().clear_requests();
    set_output_enable(OutputEnable::kOne);
    output_.clear();
    diag_.set_segment_count(3);
    diag_.fail_record(2, 6);
    EXPECT_EQ(kar_get_diagnosis_log_data(kCard, 1), 6);
    EXPECT_EQ(of(9002).size(), 3u);
    EXPECT_TRUE(mutex_free());
    const std::string text = printed();
    EXPECT_NE(text.find(" dataId = 1, line_type = 11\r\n "), std::string::npos);
    EXPECT_EQ(text.find(" dataId = 2"), std::string::npos);
    EXPECT_NE(text.find("kar_get_diagnosis_log_data CardNo=0,Crd=1,datasize=3,return=6\n"), std::string::npos);

    // The mutex is still held while the call's own line is written.
    bool free_at_line = true;
    mh::platform::set_debug_output_capture([&](std::string_view line) {
        if (line.find("kar_get_diagnosis_log_data CardNo") != std::string_view::npos) free_at_line = mutex_free();
    });
    diag_.set_segment_count(0);
    EXPECT_EQ(kar_get_diagnosis_log_data(kCard, 1), 0);
    mh::platform::set_debug_output_capture({});
    EXPECT_FALSE(free_at_line);
    EXPECT_TRUE(mutex_free());
}

// Every planned-move record is read whatever the earlier ones answered; the first failure is
// the result (record 7 refused with 3, record 40 with 77).
TEST_F(TraceDiagnosis, DiagnosisRecordsAndSwitches) {
    output_.clear();
    EXPECT_EQ(kar_get_diagnosis_record_data(kCard), 0);
    EXPECT_EQ(of(9001).size(), 100u);
    diag_.fail_record(7, 3);
    firmware().clear_requests();
    firmware().fail_request(41, mh::sim::StepFault::kStatus);
    output_.clear();
    EXPECT_EQ(kar_get_diagnosis_record_data(kCard), 3);
    firmware().fail_request(0, mh::sim::StepFault::kStatus);
    EXPECT_EQ(of(9001).size(), 100u);
    EXPECT_NE(printed().find("MSetting_Get_Diagnosis_Record_Data, para id: 7, return err:3\r\n"), std::string::npos);
    EXPECT_NE(printed().find("MSetting_Get_Diagnosis_Record_Data, para id: 40, return err:77\r\n"), std::string::npos);

    EXPECT_EQ(kar_diagnosis_record_enable(kCard, 2), 2);
    ASSERT_EQ(kar_diagnosis_record_enable(kCard, 1), 0);
    make_newer();
    EXPECT_EQ(kar_diagnosis_record_enable(kCard, 1), 24);

    uint16_t enable = 0;
    ASSERT_EQ(kar_set_diagnosis_log_enable(kCard, 2, 1), 0);
    ASSERT_EQ(kar_get_diagnosis_log_enable(kCard, 2, &enable), 0);
    EXPECT_EQ(enable, 1);
}

// Replies short of what the diagnosis readers print: the segment count, a segment record and a
// planned-move record each fail with 18 and print nothing of the short record.
TEST_F(TraceDiagnosis, ShortDiagnosisReplies) {
    set_output_enable(OutputEnable::kOne);
    // No count at 16: 18 after one request.
    firmware().script_once(9002, CardAnswer{0, Data().i32(0)});
    output_.clear();
    EXPECT_EQ(kar_get_diagnosis_log_data(kCard, 1), 18);
    EXPECT_EQ(of(9002).size(), 1u);
    EXPECT_NE(printed().find("kar_get_diagnosis_log_data CardNo=0,Crd=1,datasize=0,return=18\n"), std::string::npos);

    // Two segments announced, the first record one byte short of its 168: 18, nothing printed.
    firmware().clear_requests();
    firmware().script_once(9002, CardAnswer{0, Data().i32(0).i32(2)});
    firmware().script_once(9002, CardAnswer{0, Bytes(155, 0x11)});
    output_.clear();
    EXPECT_EQ(kar_get_diagnosis_log_data(kCard, 1), 18);
    EXPECT_EQ(of(9002).size(), 2u);
    EXPECT_EQ(printed().find("dataId"), std::string::npos);

    // A planned-move record one byte short of its 380: the error line, the others printed, 18.
    firmware().clear_requests();
    firmware().script_once(9001, CardAnswer{0, Bytes(367, 0x22)});
    output_.clear();
    EXPECT_EQ(kar_get_diagnosis_record_data(kCard), 18);
    EXPECT_EQ(of(9001).size(), 100u);
    const std::string text = printed();
    EXPECT_NE(text.find("MSetting_Get_Diagnosis_Record_Data, para id: 0, return err:18\r\n"), std::string::npos);
    EXPECT_EQ(text.find(" data     0\r\n "), std::string::npos);
    EXPECT_NE(text.find(" data     1\r\n "), std::string::npos);
}

TEST_F(TraceDiagnosis, DiagnoseDataByKindOfCard) {
    struct Case {
        const char* name;
        uint32_t type;
        bool platform;
        int16_t done;
        uint16_t status;
        const char* record;  // the first words of the record printed, or none
        const char* line;
    };
    const Case cases[] = {
        {"platform", 0x9647, true, 1, 0, "\r\n  m_camp_finished=11;", nullptr},
        {"list card", 0x9A1E, false, 1, 1, "\r\n after m_start=0;", "\r\n cardType CORRECT=0;\r\n"},
        {"cam card", 0x9053, false, 0, 0, "\r\n  m_camp_finished=11;", "\r\n 9053cardType ERRORS=0;\r\n"},
        {"other card", 0x9D14, false, 0, 0, nullptr, "\r\n cardType ERRORS=0;\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_older(c.type);
        if (c.platform) make_platform();
        diag_.set_list_done(c.done);
        firmware().clear_requests();
        output_.clear();
        EXPECT_EQ(kar_read_diagnoseData(kCard), c.status);
        const std::string text = printed();
        EXPECT_EQ(of(208).size(), c.record != nullptr ? 1u : 0u);
        if (c.record != nullptr) {
            EXPECT_EQ(text.rfind(c.record, 0), 0u) << text;
        }
        if (c.line != nullptr) {
            ASSERT_GE(text.size(), std::string(c.line).size());
            EXPECT_EQ(text.substr(text.size() - std::string(c.line).size()), c.line);
        }
    }
}

// The debug record laid out by hand: the fields at their places, printed with their signs, the
// record copied from the reply's first byte; a reply one byte short is a failure.
TEST_F(TraceDiagnosis, DebugRecordByHand) {
    Bytes data(108, 0);
    const auto put = [&](size_t at, auto v) { std::memcpy(data.data() + at - 12, &v, sizeof v); };
    put(12, uint16_t{0x1111});      // running
    put(28, uint16_t{0x2222});      // running_phase
    put(32, int32_t{-5});           // running_times
    put(52, int32_t{0x7FFFFFFE});   // vel
    put(92, uint32_t{0xFFFFFFFF});  // param5_u32
    put(96, int16_t{-2});           // param1_16
    put(114, uint16_t{0xFFFE});     // param5_u16
    data[116 - 12] = 200;           // param1_u8
    data[117 - 12] = 201;           // param2_u8
    data[118 - 12] = 0xFF;          // param1_8
    data[119 - 12] = 0x80;          // param2_8
    firmware().script_once(557, CardAnswer{0, data});
    output_.clear();
    uint8_t record[120] = {};
    std::memset(record, 0x5C, 12);
    ASSERT_EQ(kar_get_axis_debug_state(kCard, 3, record), 0);
    EXPECT_EQ(sent(557), std::vector<Bytes>{Packet(8, 557).u8(6, 3)});
    EXPECT_EQ(Bytes(record, record + 12), Bytes(12, 0x5C));  // the reply's header is not copied
    EXPECT_EQ(Bytes(record + 12, record + 120), data);
    const std::string text = printed();
    for (const char* part :
         {"\r\nrunning=4369;\r\n", " running_phase=8738;\r\n", " running_times=-5;\r\n", " vel=2147483646;\r\n",
          " param5_u32=-1;\r\n", " param1_16=-2;\r\n", " param5_u16=65534;\r\n",
          " param1_8=-1;\r\n param2_8=-128;\r\n param1_u8=200;\r\n param2_u8=201;\r\n"})
        EXPECT_NE(text.find(part), std::string::npos) << part;

    firmware().script_once(557, CardAnswer{0, Bytes(107, 0x33)});
    output_.clear();
    uint8_t untouched[120];
    std::memset(untouched, 0xAB, sizeof untouched);
    EXPECT_EQ(kar_get_axis_debug_state(kCard, 3, untouched), 18);
    EXPECT_EQ(Bytes(untouched, untouched + 120), Bytes(120, 0xAB));
    EXPECT_TRUE(printed().empty());
}

TEST_F(TraceDiagnosis, DebugStateAndWindowWords) {
    uint8_t record[120] = {};
    ASSERT_EQ(kar_get_axis_debug_state(kCard, 2, record), 0);
    EXPECT_EQ(field<uint16_t>(Bytes(record, record + 120), 12), 201);
    EXPECT_EQ(kar_get_axis_debug_state(kCard, 2, nullptr), 2);

    sim_->set_mailbox_word(460, 0x1234);
    sim_->set_mailbox_word(464 + 8, 0xBEEF);
    EXPECT_EQ(kar_get_address_time(kCard), 0x1234u);
    EXPECT_EQ(kar_get_address_speed(kCard, 2), 0xBEEFu);
    // A word past the window is not read.
    EXPECT_EQ(kar_get_address_speed(kCard, 0xFFFF), 0u);
}
}  // namespace MH_TEST_UNIT
}  // namespace
