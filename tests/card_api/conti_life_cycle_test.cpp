// The list life cycle through the card interface on an older, a newer and a 0x7339 card: the
// requests each kind sends, the stop rule, the pack-mode flush points, and a whole list run
// until it is done.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "card_access/card_attach.h"
#include "card_access/command_set.h"
#include "card_access/debug_log.h"
#include "card_models/conti_pack.h"
#include "card_models/list_fixture.h"
#include "motionhost/card_models.h"
#include "motionhost/kar.h"
#include "platform/debug_output.h"
#include "support/debug_capture.h"
#include "support/wire_bytes.h"

using mh::sim::CardAnswer;
using mh::test::CardKind;
using Ids = std::vector<uint16_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

class ContiLifeCycle : public mh::test::ListCardTest {
protected:
    void plug_kind(CardKind kind) {
        unplug();
        plug(kind, 6);
        list_ = std::make_unique<mh::sim::ListModel>();
        list_->attach(firmware());
        ctx().m_byCrdNum = 4;
        ctx().m_byPosDecimals = 3;
        firmware().script(799, CardAnswer{0, {}});
        clear_requests();
    }
    void TearDown() override {
        kar_conti_pack_off(kCard);
        mh::card::reset_debug_log_state();
        ListCardTest::TearDown();
    }
    Ids ids() {
        Ids out;
        for (const auto& r : firmware().requests()) out.push_back(r.command);
        return out;
    }
    // Opens crd 0 with axes 0 and 1, adds two lines, starts, and polls until the list is done.
    void run_list(bool pack) {
        const uint16_t axes[] = {0, 1};
        const double a[] = {1.0, 2.0};
        const double b[] = {3.0, 1.0};
        ASSERT_EQ(kar_conti_open_list(kCard, 0, 2, axes), 0);
        if (pack) {
            ASSERT_EQ(kar_conti_pack_on(kCard), 0);
        }
        const bool newer = mh::card::card_front_newer_set(ctx());
        for (const double* p : {a, b}) {
            if (pack) {
                ASSERT_EQ(mh::models::conti_pack_append(kCard, 268, {{0, 1, 5}, 2, axes, {p}}), 0);
            } else if (newer) {
                ASSERT_EQ(qxtob_conti_line_unit(kCard, 0, 2, axes, p, 1, 5), 0);
            } else {
                ASSERT_EQ(q7216_conti_line_unit(kCard, 0, 2, axes, p, 1, 5), 0);
            }
        }
        ASSERT_EQ(kar_conti_start_list(kCard, 0), 0);
        EXPECT_GT(kar_conti_remain_space(kCard, 0), 0);
        int polls = 0;
        while (kar_conti_get_run_state(kCard, 0) != 4 && polls < 100) {
            kar_conti_read_current_mark(kCard, 0);
            ++polls;
        }
        EXPECT_LT(polls, 100);
        if (!newer) {
            EXPECT_EQ(kar_conti_check_done(kCard, 0), 1);
        }
        ASSERT_EQ(kar_conti_close_list(kCard, 0), 0);
    }
};

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

TEST_F(ContiLifeCycle, OlderCardRunsTheMappedList) {
    plug_kind(CardKind::kOlder);
    ctx().m_dwCardType = 0x9A14;
    run_list(false);
    const Ids sent = ids();
    EXPECT_EQ(sent.front(), 261);
    EXPECT_EQ(list_->list(2).items.size(), 2u);  // crd 0 maps onto list 2
}

TEST_F(ContiLifeCycle, NewerAndPlatformCardsKeepTheListThemselves) {
    for (CardKind kind : {CardKind::kNewer, CardKind::kPlatform7339}) {
        SCOPED_TRACE(static_cast<int>(kind));
        plug_kind(kind);
        run_list(false);
        const Ids sent = ids();
        EXPECT_EQ(sent.front(), 161);
        EXPECT_EQ(sent.back(), 166);
        EXPECT_EQ(list_->list(0).items.size(), 2u);
    }
}

TEST_F(ContiLifeCycle, PackModeSendsTheRecordsBeforeTheStart) {
    plug_kind(CardKind::kNewer);
    run_list(true);
    const Ids sent = ids();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], 161);
    EXPECT_EQ(sent[1], 799);
    EXPECT_EQ(sent[2], 162);
}

TEST_F(ContiLifeCycle, FailedFlushStopsTheStartButNotTheClose) {
    plug_kind(CardKind::kNewer);
    ASSERT_EQ(kar_conti_pack_on(kCard), 0);
    ASSERT_EQ(mh::models::conti_pack_append(kCard, 306, {{0}}), 0);
    firmware().script_once(799, CardAnswer{5, {}});
    EXPECT_EQ(kar_conti_start_list(kCard, 0), 5);
    EXPECT_EQ(ids(), (Ids{799}));
    clear_requests();
    firmware().script_once(799, CardAnswer{5, {}});
    EXPECT_EQ(kar_conti_close_list(kCard, 0), 0);
    EXPECT_EQ(ids(), (Ids{799, 166}));
}

// In pack mode the list start and close flush through the flush export, whose line comes
// before their own; the failed flush of a start is the start's status too.
TEST_F(ContiLifeCycle, PackFlushOfStartAndCloseIsLogged) {
    struct Case {
        const char* what;
        bool logging_on;
        int32_t flush_answer;
        uint16_t (*call)(uint16_t, uint16_t);
        uint16_t status;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"start, logging on",
         true,
         0,
         kar_conti_start_list,
         0,
         {"Dll_Source\\KAR,L:#,kar_conti_pack_flush:CardNo:3,return:0\r\n",
          "Dll_Source\\KAR,L:#,kar_conti_start_list:CardNo:3,Crd:0,return:0\r\n"}},
        {"close, logging on",
         true,
         0,
         kar_conti_close_list,
         0,
         {"Dll_Source\\KAR,L:#,kar_conti_pack_flush:CardNo:3,return:0\r\n",
          "Dll_Source\\KAR,L:#,kar_conti_close_list:CardNo:3,Crd:0,return:0\r\n"}},
        {"start, failures only, refused flush",
         false,
         5,
         kar_conti_start_list,
         5,
         {"Dll_Source\\KAR,L:#,kar_conti_pack_flush:CardNo:3,return:5\r\n",
          "Dll_Source\\KAR,L:#,kar_conti_start_list:CardNo:3,Crd:0,return:5\r\n"}},
        {"close, failures only, refused flush",
         false,
         5,
         kar_conti_close_list,
         0,
         {"Dll_Source\\KAR,L:#,kar_conti_pack_flush:CardNo:3,return:5\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plug_kind(CardKind::kNewer);
        ASSERT_EQ(kar_conti_pack_on(kCard), 0);
        ASSERT_EQ(mh::models::conti_pack_append(kCard, 306, {{0}}), 0);
        mh::card::g_nDebugOutputEnable = c.logging_on ? 1 : 0;
        mh::card::g_nDebugLogErrors = 1;
        firmware().script_once(799, CardAnswer{c.flush_answer, {}});
        mh::test::DebugCapture output;
        EXPECT_EQ(c.call(kCard, 0), c.status);
        std::vector<std::string> lines;
        for (const std::string& l : output.normalised())
            if (l.rfind("Dll_Source\\KAR,", 0) == 0) lines.push_back(l);
        EXPECT_EQ(lines, c.expected);
        mh::card::reset_debug_log_state();
        kar_conti_pack_off(kCard);
    }
}

// The request each life-cycle call sends for coordinate system 0, by kind of card: the older set
// maps it (list 2) and keeps the base commands on the 0x9D14 family; a 0x7339-platform card with
// a legacy information record counts as the older set but sends the extended commands with the
// number unchanged; the newer set sends the extended ones and stops by command 4 with 0x80.
TEST_F(ContiLifeCycle, LifeCycleRequestsByKindOfCard) {
    struct Case {
        const char* what;
        uint32_t platform, type, info0;
        std::vector<std::pair<uint16_t, uint8_t>> expected;  // (command, byte 6) of start, pause, close, stop
    };
    const Case cases[] = {
        {"older 0x9D14", 0, 0x9D14, 3, {{46, 2}, {47, 2}, {53, 2}, {50, 2}}},
        {"older 0x9A14", 0, 0x9A14, 3, {{162, 2}, {163, 2}, {166, 2}, {164, 2}}},
        {"0x7339 platform, legacy record", 0x7339, 0x7339, 3, {{162, 0}, {163, 0}, {166, 0}, {164, 0}}},
        {"newer", 0, 0x9647, 1, {{162, 0}, {163, 0}, {166, 0}, {4, 0x80}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plug_kind(CardKind::kOlder);
        ctx().m_dwPlatform = c.platform;
        ctx().m_dwCardType = c.type;
        ctx().m_info[0] = c.info0;
        for (uint16_t id : {46, 47, 53, 50, 162, 163, 166, 164, 4}) firmware().script(id, CardAnswer{0, {}});
        clear_requests();
        EXPECT_EQ(kar_conti_start_list(kCard, 0), 0);
        EXPECT_EQ(kar_conti_pause_list(kCard, 0), 0);
        EXPECT_EQ(kar_conti_close_list(kCard, 0), 0);
        EXPECT_EQ(kar_conti_stop_list(kCard, 0, 0), 0);
        std::vector<std::pair<uint16_t, uint8_t>> sent;
        for (const auto& r : firmware().requests()) sent.emplace_back(r.command, r.bytes[6]);
        EXPECT_EQ(sent, c.expected);
    }
}

// The life-cycle and pack-mode lines byte for byte, under each log mode: with OutputEnable 1
// every call, with it absent only the failures, with it 2 nothing. A card number above 15 is
// answered at once, without a line, in every mode.
TEST_F(ContiLifeCycle, LifeCycleLinesUnderEachLogMode) {
    const std::vector<std::string> all = {
        "Dll_Source\\KAR,L:#,kar_conti_open_list:CardNo:3,Crd:1,AxisNum:2,AxisList[0]:4,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_conti_open_list:CardNo:3,Crd:1,AxisNum:2,AxisList[0]:0,return:2\r\n",
        "Dll_Source\\KAR,L:#,kar_conti_pack_on:CardNo:3,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_conti_pause_list:CardNo:3,Crd:1,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_conti_stop_list:CardNo:3,Crd:1,stop_mode:2,return:2\r\n",
        "Dll_Source\\KAR,L:#,kar_send_pack:CardNo:3,mode:1,length:1201,return:18\r\n",
        "Dll_Source\\KAR,L:#,kar_conti_pack_flush:CardNo:3,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_conti_pack_off:CardNo:3,return:0\r\n",
    };
    const std::vector<std::string> failures = {all[1], all[4], all[5]};
    struct Case {
        const char* what;
        int32_t output_enable, log_errors;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"OutputEnable 1", 1, 1, all},
        {"OutputEnable absent", 0, 1, failures},
        {"OutputEnable 2", 0, 0, {}},
    };
    const uint16_t axes[] = {4, 5};
    std::vector<uint8_t> block(1201);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plug_kind(CardKind::kNewer);
        mh::card::g_nDebugOutputEnable = c.output_enable;
        mh::card::g_nDebugLogErrors = c.log_errors;
        mh::test::DebugCapture output;
        kar_conti_open_list(kCard, 1, 2, axes);
        kar_conti_open_list(kCard, 1, 2, nullptr);
        kar_conti_pack_on(kCard);
        kar_conti_pause_list(kCard, 1);
        kar_conti_stop_list(kCard, 1, 2);
        kar_send_pack(kCard, 1, 1201, block.data());
        kar_conti_pack_off(kCard);
        kar_conti_pack_off(16);
        std::vector<std::string> lines;
        for (const std::string& l : output.normalised())
            if (l.rfind("Dll_Source\\KAR,", 0) == 0) lines.push_back(l);
        EXPECT_EQ(lines, c.expected);
    }
}

TEST_F(ContiLifeCycle, StopRuleByKindOfCard) {
    plug_kind(CardKind::kOlder);
    EXPECT_EQ(kar_conti_stop_list(kCard, 0, 2), 2);
    EXPECT_TRUE(ids().empty());
    ASSERT_EQ(kar_conti_stop_list(kCard, 0, 0), 0);
    const auto older = firmware().requests();
    ASSERT_EQ(older.size(), 1u);
    EXPECT_EQ(older[0].bytes[6], 2);  // coordinate system 0 is list 2

    plug_kind(CardKind::kNewer);
    EXPECT_EQ(kar_conti_stop_list(kCard, 0, 2), 2);
    EXPECT_TRUE(ids().empty());
    ASSERT_EQ(kar_conti_stop_list(kCard, 0, 1), 0);
    const auto newer = firmware().requests();
    ASSERT_EQ(newer.size(), 1u);
    EXPECT_EQ(newer[0].command, 5);
    EXPECT_EQ(newer[0].bytes[6], 0x80);
    clear_requests();
    ctx().m_bySubVariant = 1;
    ASSERT_EQ(kar_conti_stop_list(kCard, 1, 0), 0);
    EXPECT_EQ(ids(), (Ids{6}));
}

// The list calls test only the low four bits of Crd against the card's four coordinate systems
// and send the number (mapped on the older set: 128 is list 4) in the request's byte; the reset
// sends it unmapped on every card. A number beyond the byte, or whose low bits name no
// coordinate system, gives 2 with nothing sent.
TEST_F(ContiLifeCycle, CoordinateSystemTestedByItsLowFourBits) {
    using mh::test::Packet;
    using Bytes = std::vector<uint8_t>;
    struct Case {
        const char* what;
        CardKind kind;
        uint16_t (*call)(uint16_t, uint16_t);
        uint16_t crd;
        uint16_t status;
        Bytes request;  // empty: nothing sent
    };
    const auto remain = [](uint16_t card, uint16_t crd) -> uint16_t {
        return kar_conti_remain_space(card, crd) == 77 ? 0 : 1;
    };
    const auto stop = [](uint16_t card, uint16_t crd) { return kar_conti_stop_list(card, crd, 0); };
    const Case cases[] = {
        {"older start 0x11", CardKind::kOlder, kar_conti_start_list, 0x11, 0, Packet(8, 162).u8(6, 0x11)},
        {"older start 0x82", CardKind::kOlder, kar_conti_start_list, 0x82, 0, Packet(8, 162).u8(6, 0x82)},
        {"older start 128", CardKind::kOlder, kar_conti_start_list, 128, 0, Packet(8, 162).u8(6, 4)},
        {"older pause 0x12", CardKind::kOlder, kar_conti_pause_list, 0x12, 0, Packet(8, 163).u8(6, 0x12)},
        {"older close 0x13", CardKind::kOlder, kar_conti_close_list, 0x13, 0, Packet(8, 166).u8(6, 0x13)},
        {"older stop 0x11", CardKind::kOlder, stop, 0x11, 0, Packet(8, 164).u8(6, 0x11)},
        {"older room 0x11", CardKind::kOlder, remain, 0x11, 0, Packet(8, 167).u8(6, 0x11)},
        {"older reset 0x11", CardKind::kOlder, kar_conti_reset_list, 0x11, 0, Packet(8, 52).u8(6, 0x11)},
        {"older reset 0x82", CardKind::kOlder, kar_conti_reset_list, 0x82, 0, Packet(8, 52).u8(6, 0x82)},
        {"newer reset 0x81", CardKind::kNewer, kar_conti_reset_list, 0x81, 0, Packet(8, 52).u8(6, 0x81)},
        {"older start 0x14", CardKind::kOlder, kar_conti_start_list, 0x14, 2, {}},
        {"older start 0x110", CardKind::kOlder, kar_conti_start_list, 0x110, 2, {}},
        {"older reset 0x110", CardKind::kOlder, kar_conti_reset_list, 0x110, 2, {}},
        {"newer reset 0x101", CardKind::kNewer, kar_conti_reset_list, 0x101, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plug_kind(c.kind);
        if (c.kind == CardKind::kOlder) ctx().m_dwCardType = 0x9A14;
        // Queued answers come before the list model's own, which knows lists 0 to 15 only.
        for (uint16_t id : {52, 162, 163, 164, 166}) firmware().script_once(id, CardAnswer{0, {}});
        firmware().script_once(167, CardAnswer{0, mh::test::Data().u32(77)});
        clear_requests();
        EXPECT_EQ(c.call(kCard, c.crd), c.status);
        const auto sent = firmware().requests();
        if (c.request.empty()) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].bytes, c.request);
        }
    }
}

// The processed room of the older set is the low 16 bits of the card's answer, sign-extended;
// the newer set answers 24.
TEST_F(ContiLifeCycle, ProcessedRoomIsSignExtendedFromSixteenBits) {
    const struct {
        uint32_t answer;
        uint32_t value;
    } cases[] = {
        {0x0000F123u, 0xFFFFF123u}, {0x12345678u, 0x5678u}, {0x00007FFFu, 0x7FFFu}, {0xFFFF8000u, 0xFFFF8000u}};
    plug_kind(CardKind::kOlder);
    ctx().m_dwCardType = 0x9A14;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        firmware().script_once(185, CardAnswer{0, mh::test::Data().u32(c.answer)});
        clear_requests();
        EXPECT_EQ(kar_conti_processed_remain_space(kCard, 1), c.value);
        ASSERT_EQ(firmware().requests().size(), 1u);
        EXPECT_EQ(firmware().requests()[0].bytes, std::vector<uint8_t>(mh::test::Packet(8, 185).u8(6, 3)));
    }
    firmware().script_once(185, CardAnswer{5, {}});
    EXPECT_EQ(kar_conti_processed_remain_space(kCard, 1), 0u);
    plug_kind(CardKind::kNewer);
    EXPECT_EQ(kar_conti_processed_remain_space(kCard, 1), 24u);
    EXPECT_TRUE(firmware().requests().empty());
}

TEST_F(ContiLifeCycle, ValueReadersForABadCard) {
    EXPECT_EQ(kar_conti_remain_space(16, 0), 0);
    EXPECT_EQ(kar_conti_read_current_mark(16, 0), 9);
    EXPECT_EQ(kar_conti_get_run_state(16, 0), 9);
    EXPECT_EQ(kar_conti_check_done(16, 0), 0);
    EXPECT_EQ(kar_conti_processed_remain_space(16, 0), 0u);
    EXPECT_EQ(kar_conti_pack_flush(16), 9);
    EXPECT_EQ(kar_conti_open_list(16, 0, 0, nullptr), 9);
}

// The open holds the card mutex until its log line is written: another thread cannot take it
// while the line goes out.
TEST_F(ContiLifeCycle, OpenHoldsTheCardMutexOverItsLogLine) {
    plug_kind(CardKind::kNewer);
    if (mh::card::g_hCardMutex == 0) mh::card::g_hCardMutex = mh::card::card_mutex_open();
    mh::card::g_nDebugOutputEnable = 1;
    std::vector<bool> held_at_line;
    mh::platform::set_debug_output_capture([&](std::string_view text) {
        if (text.find("kar_conti_open_list:") == std::string_view::npos) return;
        held_at_line.push_back(std::async(std::launch::async, [] {
                                   if (mh::card::card_mutex_lock(mh::card::g_hCardMutex, 0) != 0) return true;
                                   mh::card::card_mutex_unlock(mh::card::g_hCardMutex);
                                   return false;
                               }).get());
    });
    const uint16_t axes[] = {0, 1};
    EXPECT_EQ(kar_conti_open_list(kCard, 0, 2, axes), 0);
    EXPECT_EQ(kar_conti_open_list(kCard, 0, 2, nullptr), 2);
    mh::platform::set_debug_output_capture({});
    EXPECT_EQ(held_at_line, (std::vector<bool>{true, true}));
}

TEST_F(ContiLifeCycle, OpenWithoutAxisListGivesTwoAndFreesTheMutex) {
    plug_kind(CardKind::kNewer);
    EXPECT_EQ(kar_conti_open_list(kCard, 0, 2, nullptr), 2);
    EXPECT_TRUE(ids().empty());
    const uint16_t axes[] = {0, 1};
    EXPECT_EQ(kar_conti_open_list(kCard, 0, 2, axes), 0);
}
}  // namespace MH_TEST_UNIT
}  // namespace
