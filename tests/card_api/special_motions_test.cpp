// The special axis motions against the simulated card: the portal move's two forms, its
// coordinate-system test and counts, its stop's reduced status, settings read back through the
// card, the rotary-cut states widened, the swing move's refusals, gantry records in pack mode and
// the irregular log lines.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "card_access/conti_pack_mode.h"
#include "card_models/conti_pack.h"
#include "motion_lists_fixture.h"
#include "support/wire_bytes.h"

using mh::sim::CardAnswer;
using mh::test::Data;
using mh::test::MotionListsTest;
using mh::test::Packet;
using Bytes = std::vector<uint8_t>;

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Fixture for the special motions, in which a lasting script answers the listed commands with
// status 0 and no data. That is enough for calls that only need their request accepted. Tests
// build on it in two ways: script() replaces the lasting answer, and script_once() goes ahead of
// it for a single request. Settings that are read back are left out of the list, so that the
// attached models can answer them.
class SpecialMotions : public MotionListsTest {
protected:
    void SetUp() override {
        // Runs first, as the scripts below are placed in the firmware it provides.
        MotionListsTest::SetUp();
        for (uint16_t id : {2005, 2014, 287, 288, 289, 906, 907, 436, 277, 387, 388, 613, 959, 960,
                            961,  962,  964, 965, 983, 795, 796, 124, 127, 128, 50,  51,  164, 165})
            firmware().script(id, CardAnswer{0, {}});
    }
};

using mh::test::at;

}  // namespace MH_TEST_UNIT
}  // namespace
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

// Sends the same move under both command sets and checks where the fields land, then goes through
// the refusals of each set.
TEST_F(SpecialMotions, PortalMoveFormsByCommandSet) {
    // Has 33 entries so that the count of 33 refused below would still lie inside the arrays. The
    // count of 128 does not, and depends on being refused before the lists are read.
    const uint16_t axes[33] = {5, 6};
    // Chosen for the conversion: 1.2345 x 1000 is 1234.5 and goes out as 1234, and 0.0015 x 1000
    // is 1.5 and goes out as 1, so rounding would show.
    double v1[33] = {1.2345, -2.5}, v2[33] = {3.0, 4.0}, v3[33] = {0.0015, 7.0};
    // Older set: 220 bytes, values x 1000 truncated; Crd 17 passes on 4 systems and goes out as 17.
    ASSERT_EQ(kar_m_move_unit(0, 17, 2, axes, v1, v2, v3, 3), 0);
    Bytes r = last(2005);
    // Eight slots per list give the offsets: axes 12 + 8 x 2 = 28, then three lists of 64 bytes at
    // 28, 92 and 156, ending at 220.
    ASSERT_EQ(r.size(), 220u);
    // Only the low four bits are compared with the number of systems (17 & 0xF = 1), yet the full
    // 17 is sent.
    EXPECT_EQ(at<uint16_t>(r, 6), 17);
    EXPECT_EQ(at<uint16_t>(r, 8), 2);
    EXPECT_EQ(at<uint16_t>(r, 10), 3);
    EXPECT_EQ(at<uint16_t>(r, 12), 5);
    EXPECT_EQ(at<int64_t>(r, 28), 1234);
    EXPECT_EQ(at<int64_t>(r, 36), -2500);
    EXPECT_EQ(at<int64_t>(r, 92), 3000);
    EXPECT_EQ(at<int64_t>(r, 156), 1);
    make_newer();
    ASSERT_EQ(kar_m_move_unit(0, 1, 2, axes, v1, v2, v3, 3), 0);
    r = last(2005);
    // With 32 slots the same layout widens: axes 12 + 64 = 76, then lists of 256 bytes at 76, 332
    // and 588, ending at 844.
    ASSERT_EQ(r.size(), 844u);
    EXPECT_EQ(at<int64_t>(r, 76), 1234);
    EXPECT_EQ(at<int64_t>(r, 332), 3000);
    EXPECT_EQ(at<int64_t>(r, 588), 1);
    // From here on nothing may be sent; the one check at the end of the test covers all the
    // refusals, under both command sets.
    firmware().clear_requests();
    EXPECT_EQ(kar_m_move_unit(0, 1, 33, axes, v1, v2, v3, 0), 2);  // beyond the 32 slots
    EXPECT_EQ(kar_m_move_unit(0, 1, 128, axes, v1, v2, v3, 0), 2);
    EXPECT_EQ(kar_m_move_unit(0, 4, 1, axes, v1, v2, v3, 0), 2);  // 4 & 0xF is not below 4
    EXPECT_EQ(kar_set_tangent_follow(0, 4, 1, 0, 0, 1.0), 2);
    // 255 is refused as an axis here, while 254 (0xFE) is sent in RequestsByHand.
    EXPECT_EQ(kar_set_tangent_follow(0, 1, 255, 0, 0, 1.0), 2);
    make_older();
    // Nine axes fit the newer form, so this refusal depends on make_older() having been called
    // just before.
    EXPECT_EQ(kar_m_move_unit(0, 1, 9, axes, v1, v2, v3, 0), 2);  // beyond the 8 slots
    EXPECT_EQ(kar_m_move_unit(16, 1, 1, axes, v1, v2, v3, 0), 9);
    EXPECT_TRUE(requests().empty());
}

// Writes the settings through their exports and reads them back through the card, with the limits
// and null outputs tested in between.
TEST_F(SpecialMotions, PortalSettingsReadBack) {
    const uint16_t list[13] = {1, 2, 3};
    ASSERT_EQ(kar_m_move_set_coodinate(0, 1, 3, list, -5, 7, 9), 0);
    // The list has twelve places of two bytes from +12, which puts the value at +36 however few
    // entries are used. The last argument, 9, travels ahead of the list at +10.
    EXPECT_EQ(
        last(2007),
        Bytes(Packet(44, 2007).u16(6, 1).u16(8, 3).u16(10, 9).u16(12, 1).u16(14, 2).u16(16, 3).i32(36, -5).u8(40, 7)));
    uint16_t n = 0, got[12] = {};
    int32_t value = 0;
    uint8_t byte = 0, flag = 0;
    ASSERT_EQ(kar_m_move_get_coodinate_para(0, 1, &n, got, &value, &byte, &flag), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(got[2], 3);
    EXPECT_EQ(value, -5);
    EXPECT_EQ(byte, 7);
    EXPECT_EQ(flag, 9);
    // A list of 13 gives 18 here, whereas the traverse calls below answer the same excess with 2;
    // callers may depend on the difference.
    EXPECT_EQ(kar_m_move_set_coodinate(0, 1, 13, list, 0, 0, 0), 18);
    const double xy[13] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    ASSERT_EQ(kar_m_move_set_xy_para(0, 2, 0.5, 1.5, 2.5, 3, xy), 0);
    double a = 0, b = 0, c = 0, table[12] = {};
    // Marks the slot behind the three entries asked for, to show that the read stops at the
    // caller's count.
    table[3] = 99;
    ASSERT_EQ(kar_m_move_get_xy_para(0, 2, &a, &b, &c, 3, table), 0);
    EXPECT_EQ(c, 2.5);
    EXPECT_EQ(table[2], 3);
    EXPECT_EQ(table[3], 99);
    firmware().clear_requests();
    // Twelve values fill the traverse request: 32 + 12 x 8 = 128 bytes, so a thirteenth has no
    // place.
    EXPECT_EQ(kar_m_move_set_xy_para(0, 2, 0, 0, 0, 13, xy), 2);
    EXPECT_EQ(kar_m_move_get_xy_para(0, 2, &a, &b, &c, 13, table), 2);
    // A null in any of these output places gives 18 before the card is asked, as the empty request
    // list below confirms.
    EXPECT_EQ(kar_m_move_get_z_para(0, 2, &a, &b, &c, nullptr), 18);
    EXPECT_EQ(kar_m_move_get_run_phase(0, 2, nullptr), 18);
    EXPECT_EQ(kar_m_move_get_coodinate_para(0, 1, &n, nullptr, &value, &byte, &flag), 18);
    EXPECT_TRUE(requests().empty());
    ASSERT_EQ(kar_m_move_set_z_para(0, 2, 1, 2, 3, 4), 0);
    double d = 0;
    ASSERT_EQ(kar_m_move_get_z_para(0, 2, &a, &b, &c, &d), 0);
    EXPECT_EQ(d, 4);
    // Distinct numbers for axis and parameters, so that the read-back would show two of them
    // exchanged.
    ASSERT_EQ(kar_set_tangent_follow(0, 1, 3, 1, 2, 0.75), 0);
    uint16_t axis = 0, p1 = 0, p2 = 0;
    double fv = 0;
    ASSERT_EQ(kar_get_tangent_follow_param(0, 1, &axis, &p1, &p2, &fv), 0);
    EXPECT_EQ(axis, 3);
    EXPECT_EQ(p2, 2);
    EXPECT_EQ(fv, 0.75);
}

// The portal configuration read back (2006) in the form of each command set: count at +14, mode
// at +16, the axis list and the three value lists where the set request has them, 6 further on,
// each value divided by 1000. A reply that stops before the entries its count names is short:
// 18, and every output as it was.
TEST_F(SpecialMotions, PortalConfigurationReadBack) {
    // What differs between the two command sets, so that one loop body can test both.
    struct Form {
        const char* name;
        bool newer;
        size_t length;    // of the request
        size_t lists[3];  // reply offsets of the three value lists
    };
    // Each reply offset is the request's plus 6: 76 + 6 = 82 in the newer form, 28 + 6 = 34 in the
    // older.
    const Form forms[] = {{"newer", true, 844, {82, 338, 594}}, {"older", false, 220, {34, 98, 162}}};
    // Values in thousandths. 9000000000001 needs more than 32 bits but is still exact in a double,
    // so the read must take all eight bytes and may be compared for equality.
    const int64_t raw[3][3] = {{1234, -5678, 9000000000001}, {-1, 2000, 3}, {7, -8, 999}};
    // A 2 KB window carries 544 reply bytes: the wide form's lists do not come back whole, and
    // the read is short rather than a configuration of no axes.
    {
        make_newer();
        uint16_t n = 77, axes[32] = {};
        double l[3][32] = {};
        int16_t mode = 55;
        // Answer data starts at +12 of the reply, hence the subtraction. 618 is the newer form's
        // third list at 594 plus three entries of 8 bytes.
        Bytes full(618 - 12, 0x5A);
        const uint16_t three = 3;
        // Index 2 of the data is +14 of the reply, where the count stands.
        std::memcpy(full.data() + 2, &three, 2);
        firmware().script_once(2006, CardAnswer{0, full});
        EXPECT_EQ(kar_get_m_move_config(0, 1, &n, axes, l[0], l[1], l[2], &mode), 18);
        EXPECT_EQ(n, 77);
        EXPECT_EQ(mode, 55);
    }
    // A window of 16 KB lets the wide reply come back whole. The models are attached again because
    // plug() puts in another card.
    mh::sim::SimPciCardConfig wide;
    wide.window_size = 0x4000;
    plug(wide);
    attach_models();
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        if (f.newer) make_newer();
        else make_older();
        // Builds a reply that ends at offset end, counted from the start of the reply. The filler
        // 0xA5 makes places that were not set recognisable.
        auto reply = [&](uint16_t count, size_t end) {
            Bytes r(end - 12, 0xA5);
            auto put = [&](size_t off, const void* v, size_t n) {
                // A field that would cross the end is left out whole, so the same builder serves
                // complete and short replies without writing past the buffer.
                if (off + n <= end) std::memcpy(r.data() + off - 12, v, n);
            };
            put(14, &count, 2);
            const int16_t mode = -2;
            put(16, &mode, 2);
            for (uint16_t i = 0; i < 3; ++i) {
                const uint16_t axis = static_cast<uint16_t>(0x0101 * (i + 1));
                put(18 + 2 * i, &axis, 2);
                for (int k = 0; k < 3; ++k) put(f.lists[k] + 8 * i, &raw[k][i], 8);
            }
            return r;
        };
        uint16_t n = 77, axes[32];
        double l1[32], l2[32], l3[32];
        int16_t mode = 55;
        // Marks all 32 slots, to tell entries that were written from those left alone.
        for (int i = 0; i < 32; ++i) {
            axes[i] = 0xEEEE;
            l1[i] = l2[i] = l3[i] = -1.0;
        }
        firmware().clear_requests();
        // Ends right after the third entry of the last list: 618 for the newer form, 186 for the
        // older. The empty slots behind it need not be sent.
        firmware().script_once(2006, CardAnswer{0, reply(3, f.lists[2] + 24)});
        ASSERT_EQ(kar_get_m_move_config(0, 1, &n, axes, l1, l2, l3, &mode), 0);
        // The read request has the full length of the set request although it carries nothing but
        // the coordinate system.
        EXPECT_EQ(last(2006), Bytes(Packet(static_cast<uint16_t>(f.length), 2006).u16(6, 1)));
        EXPECT_EQ(n, 3);
        EXPECT_EQ(mode, -2);
        EXPECT_EQ(axes[0], 0x0101);
        EXPECT_EQ(axes[2], 0x0303);
        // The fourth slot stays marked in the axis list, and likewise in the third value list
        // below: only the entries counted are copied.
        EXPECT_EQ(axes[3], 0xEEEE);
        EXPECT_EQ(l1[0], 1.234);
        EXPECT_EQ(l1[1], -5.678);
        EXPECT_EQ(l1[2], 9000000000.001);
        EXPECT_EQ(l2[0], -0.001);
        EXPECT_EQ(l2[1], 2.0);
        EXPECT_EQ(l3[2], 0.999);
        EXPECT_EQ(l3[3], -1.0);
        // Replies short of the count's entries: in the last list, in the axis list, before the mode.
        const size_t shorts[] = {f.lists[2] + 16, 22, 16};
        for (size_t end : shorts) {
            SCOPED_TRACE(end);
            // Marks are set afresh for each length, since the good read before the loop has filled
            // the outputs.
            n = 77;
            mode = 55;
            axes[0] = 0xEEEE;
            l1[0] = l3[2] = -1.0;
            firmware().script_once(2006, CardAnswer{0, reply(3, end)});
            EXPECT_EQ(kar_get_m_move_config(0, 1, &n, axes, l1, l2, l3, &mode), 18);
            EXPECT_EQ(n, 77);
            EXPECT_EQ(mode, 55);
            EXPECT_EQ(axes[0], 0xEEEE);
            EXPECT_EQ(l1[0], -1.0);
            EXPECT_EQ(l3[2], -1.0);
        }
        // A count of 0 needs no entries.
        firmware().script_once(2006, CardAnswer{0, reply(0, 18)});
        ASSERT_EQ(kar_get_m_move_config(0, 1, &n, axes, l1, l2, l3, &mode), 0);
        EXPECT_EQ(n, 0);
        EXPECT_EQ(mode, -2);
        // A count beyond the form's places (32 newer, 8 older) fills them and gives 100, with the
        // card's count and the mode; a card that answers 100 itself leaves every output as it was.
        const uint16_t places = f.newer ? 32 : 8;
        mode = 55;
        axes[places - 1] = 0xEEEE;
        // Claims 33 or 9 entries but supplies just the 32 or 8 the form has places for.
        firmware().script_once(2006, CardAnswer{0, reply(static_cast<uint16_t>(places + 1), f.lists[2] + 8 * places)});
        ASSERT_EQ(kar_get_m_move_config(0, 1, &n, axes, l1, l2, l3, &mode), 100);
        // The caller gets the card's own count, which is larger than the number of entries
        // written; it must not be used unchecked as a loop bound over the arrays.
        EXPECT_EQ(n, places + 1);
        EXPECT_EQ(mode, -2);
        EXPECT_EQ(axes[0], 0x0101);
        // The builder sets three axes, so the last place holds filler. Seeing 0xA5A5 there proves
        // that the copy went up to the final slot.
        EXPECT_EQ(axes[places - 1], 0xA5A5);
        n = 77;
        mode = 55;
        axes[0] = 0xEEEE;
        // The reply itself is complete this time and only the status differs. The untouched n is
        // what separates this 100 from the one above.
        firmware().script_once(2006, CardAnswer{100, reply(3, f.lists[2] + 24)});
        EXPECT_EQ(kar_get_m_move_config(0, 1, &n, axes, l1, l2, l3, &mode), 100);
        EXPECT_EQ(n, 77);
        EXPECT_EQ(mode, 55);
        EXPECT_EQ(axes[0], 0xEEEE);
    }
}

// Readers of the special motions on a reply one byte short of their last field: 18, and the
// outputs as they were (the rotary-cut flags, cleared before the request, stay 0; the arrival
// flag reads 0 after any failure).
TEST_F(SpecialMotions, ReadersRefuseShortReplies) {
    uint16_t w[3];
    uint8_t b[2];
    int32_t i32v;
    int16_t i16v;
    double d[16];
    // Gives the shared outputs values that neither the 0x5A filler nor a cleared output could
    // produce, so any write is noticed.
    auto reset = [&] {
        w[0] = w[1] = w[2] = 0x7777;
        b[0] = b[1] = 0x77;
        i32v = 0x77777777;
        i16v = 0x7777;
        for (double& x : d) x = -77.0;
    };
    // Checks the first n words; the count passed in each case is the number of word outputs that
    // call was given.
    auto untouched_words = [&](int n) {
        for (int i = 0; i < n; ++i) EXPECT_EQ(w[i], 0x7777) << i;
    };
    // The same for the doubles, which are filled in order from d[0].
    auto untouched_values = [&](int n) {
        for (int i = 0; i < n; ++i) EXPECT_EQ(d[i], -77.0) << i;
    };
    // end is counted from the start of the reply, like the offsets elsewhere in this file, and not
    // from the start of the answer data.
    struct Case {
        const char* name;
        uint16_t command;
        size_t end;  // where the reply's last field ends
        std::function<uint16_t()> call;
        std::function<void()> check;
    };
    // The ends follow from the fields: the traverse read, for example, has three values and twelve
    // table entries, 15 x 8 = 120 bytes up to 136, and so checks 15 doubles.
    const std::vector<Case> cases = {
        {"2008 coordinate", 2008, 49,
         [&] { return kar_m_move_get_coodinate_para(0, 1, &w[0], &w[1], &i32v, &b[0], &b[1]); },
         [&] {
             untouched_words(2);
             EXPECT_EQ(i32v, 0x77777777);
             EXPECT_EQ(b[0], 0x77);
             EXPECT_EQ(b[1], 0x77);
         }},
        {"2010 lift", 2010, 48, [&] { return kar_m_move_get_z_para(0, 1, &d[0], &d[1], &d[2], &d[3]); },
         [&] { untouched_values(4); }},
        {"2012 traverse", 2012, 136, [&] { return kar_m_move_get_xy_para(0, 1, &d[0], &d[1], &d[2], 12, &d[3]); },
         [&] { untouched_values(15); }},
        {"2013 phase", 2013, 13, [&] { return kar_m_move_get_run_phase(0, 1, &i16v); },
         [&] { EXPECT_EQ(i16v, 0x7777); }},
        {"435 tangent", 435, 24, [&] { return kar_get_tangent_follow_param(0, 1, &w[0], &w[1], &w[2], &d[0]); },
         [&] {
             untouched_words(3);
             untouched_values(1);
         }},
        {"608 rotary init", 608, 76,
         [&] {
             return kar_get_apf_rotary_cut_init(0, 5, &w[0], &d[0], &i32v, &d[1], &d[2], &d[3], &d[4], &d[5], &d[6]);
         },
         [&] {
             untouched_words(1);
             untouched_values(7);
             EXPECT_EQ(i32v, 0x77777777);
         }},
        {"609 rotary init state", 609, 20,
         [&] { return kar_get_apf_rotary_cut_init_status(0, 5, &w[0], &w[1], &w[2], &i32v); },
         [&] {
             // These flags must read 0 and not 0x7777, while the id beside them keeps its mark:
             // the two kinds of output behave differently on failure.
             for (int i = 0; i < 3; ++i) EXPECT_EQ(w[i], 0) << i;
             EXPECT_EQ(i32v, 0x77777777);
         }},
        {"612 rotary in state", 612, 20,
         [&] { return kar_get_apf_rotary_cut_in_status(0, 5, &w[0], &w[1], &w[2], &i32v); },
         [&] {
             for (int i = 0; i < 3; ++i) EXPECT_EQ(w[i], 0) << i;
             EXPECT_EQ(i32v, 0x77777777);
         }},
        {"614 rotary out state", 614, 20,
         [&] { return kar_get_apf_rotary_cut_out_status(0, 5, &w[0], &w[1], &w[2], &i32v); },
         [&] {
             for (int i = 0; i < 3; ++i) EXPECT_EQ(w[i], 0) << i;
             EXPECT_EQ(i32v, 0x77777777);
         }},
        {"611 rotary in", 611, 18, [&] { return kar_get_apf_rotary_cut_in(0, 5, &w[0], &w[1], &w[2]); },
         [&] { untouched_words(3); }},
        {"786 knife", 786, 28, [&] { return kar_get_knife_positioned(0, 1, &d[0], &d[1]); },
         [&] { untouched_values(2); }},
        {"783 U-move", 783, 14, [&] { return kar_get_umove_runsts(0, 1, &w[0]); }, [&] { untouched_words(1); }},
        {"963 landed, read as not arrived", 963, 14, [&] { return kar_get_pt_soft_land_arrive_flag(0, 1, &w[0]); },
         [&] { EXPECT_EQ(w[0], 0); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Needed before each call because the cases share their outputs, and some of them leave
        // zeros behind.
        reset();
        // 12 bytes precede the data and one byte is held back, hence 13. For command 2013, which
        // ends at 13, the answer has no data at all.
        firmware().script_once(k.command, CardAnswer{0, Bytes(k.end - 13, 0x5A)});
        EXPECT_EQ(k.call(), 18);
        k.check();
    }
}

// The special motions' requests laid out by hand from their tables, with distinct values in
// every field and the export's arguments in their order.
TEST_F(SpecialMotions, RequestsByHand) {
    // Commands the fixture does not script; with these answers all of the set calls below are
    // simply accepted.
    for (uint16_t id : {2009, 2011, 434, 607, 610, 785, 782, 784}) firmware().script(id, CardAnswer{0, {}});
    make_newer();
    const double xy[3] = {-0.5, 1.25, 1e10};
    // Words with two different bytes show an exchange of bytes as well as an exchange of fields.
    const uint16_t move_axes[6] = {0x0B01, 0x0B02, 0x0B03, 0x0B04, 0x0B05, 0x0B06};
    const double move_pos[6] = {1.5, 2.5, 3.5, 4.5, 5.5, 6.5};
    const double move_par[6] = {-1.5, -2.5, -3.5, -4.5, -5.5, -6.5};
    // The call is kept as a function and the expected bytes as data, so a new command needs one
    // more table entry and no new code.
    struct Case {
        const char* name;
        std::function<uint16_t()> call;
        Bytes request;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"2009 lift", [] { return kar_m_move_set_z_para(0, 0x0102, 1.5, -2.5, 3.25, -4.125); },
         Packet(40, 2009).u16(6, 0x0102).f64(8, 1.5).f64(16, -2.5).f64(24, 3.25).f64(32, -4.125)},
        {"2011 traverse", [&] { return kar_m_move_set_xy_para(0, 0x0102, 0.25, -0.75, 9.5, 3, xy); },
         Packet(128, 2011).u16(6, 0x0102).f64(8, 0.25).f64(16, -0.75).f64(24, 9.5).f64(32, -0.5).f64(40, 1.25)
             .f64(48, 1e10)},
        {"2014 start", [] { return kar_m_move_axes(0, 0x0102); }, Packet(8, 2014).u16(6, 0x0102)},
        {"434 tangent", [] { return kar_set_tangent_follow(0, 2, 0x00FE, 0xA1, 0xB2, -0.375); },
         Packet(20, 434).u8(6, 2).u8(7, 0xFE).u8(8, 0xA1).u8(9, 0xB2).f64(12, -0.375)},
        {"436 tangent off", [] { return kar_disable_follow_move(0, 0x0102); }, Packet(8, 436).u16(6, 0x0102)},
        {"287 sine", [] { return kar_sine_oscillate(0, 0x0102, 1.5, -2.5); },
         Packet(24, 287).u16(6, 0x0102).f64(8, 1.5).f64(16, -2.5)},
        {"288 sine unit", [] { return kar_sine_oscillate_unit(0, 0x0102, 1.5, -2.5); },
         Packet(24, 288).u16(6, 0x0102).f64(8, 1.5).f64(16, -2.5)},
        {"906 sine extended", [] { return kar_sine_oscillate_extern(0, 0x0102, 1.5, -2.5, 3.75, 0x0304); },
         Packet(34, 906).u16(6, 0x0102).f64(8, 1.5).f64(16, -2.5).f64(24, 3.75).u16(32, 0x0304)},
        {"907 sine extended unit", [] { return kar_sine_oscillate_extern_unit(0, 0x0102, 1.5, -2.5, 3.75, 0x0304); },
         Packet(34, 907).u16(6, 0x0102).f64(8, 1.5).f64(16, -2.5).f64(24, 3.75).u16(32, 0x0304)},
        {"289 sine stop", [] { return kar_sine_oscillate_stop(0, 0x0102); }, Packet(8, 289).u16(6, 0x0102)},
        {"607 rotary init",
         [] { return kar_set_apf_rotary_cut_init(0, -0x01020304, 0x0506, 1.5, -7, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5); },
         Packet(72, 607).u16(6, 0x0506).i32(8, -7).i32(12, -0x01020304).f64(16, 1.5).f64(24, 2.5).f64(32, 3.5)
             .f64(40, 4.5).f64(48, 5.5).f64(56, 6.5).f64(64, 7.5)},
        {"608 rotary init read", [] {
             // Outputs are needed only to get past the null checks; what they receive is not
             // looked at.
             uint16_t e = 0;
             int32_t k = 0;
             double d[7] = {};
             return kar_get_apf_rotary_cut_init(0, 0x0A0B0C0D, &e, &d[0], &k, &d[1], &d[2], &d[3], &d[4], &d[5], &d[6]);
         },
         Packet(12, 608).i32(8, 0x0A0B0C0D)},
        {"610 rotary in", [] { return kar_apf_rotary_cut_in(0, 0x0A0B0C0D, 0x0102, 0x0304, 0x0506); },
         Packet(16, 610).u16(6, 0x0102).u16(8, 0x0304).u16(10, 0x0506).i32(12, 0x0A0B0C0D)},
        {"613 rotary out", [] { return kar_apf_rotary_cut_out(0, 0x0A0B0C0D, 0x0102, 0x0304); },
         Packet(16, 613).u16(6, 0x0102).u16(8, 0x0304).i32(12, 0x0A0B0C0D)},
        {"785 knife", [] { return kar_set_knife_positioned(0, 0x0102, 12.5, -0.125); },
         Packet(24, 785).u16(6, 0x0102).f64(8, 12.5).f64(16, -0.125)},
        {"782 U-move",
         [&] {
             return kar_umove_unit(0, 0x0102, 0x0304, 0x0506, 0x0708, 0x090A, 0x0B0C, 1.25, 2.25, 6, move_axes, move_pos,
                                   move_par, 0x0D0E, -3.25, 0x0F10);
         },
         [&] {
             Packet p(160, 782);
             // The order on the wire is not that of the arguments: the last one, 0x0F10, goes to
             // +16, ahead of 0x0B0C at +18.
             p.u16(6, 0x0102).u16(8, 0x0304).u16(10, 0x0506).u16(12, 0x0708).u16(14, 0x090A).u16(16, 0x0F10)
                 .u16(18, 0x0B0C).f64(20, 1.25).f64(28, 2.25).u16(36, 6).u16(148, 0x0D0E).f64(152, -3.25);
             // Six places per list: axes from 38 to 50, positions from 52 to 100, parameters from
             // 100 to 148, where the next field begins.
             for (int i = 0; i < 6; ++i) {
                 p.u16(38 + 2 * i, move_axes[i]);
                 p.f64(52 + 8 * i, move_pos[i]);
                 p.f64(100 + 8 * i, move_par[i]);
             }
             return Bytes(p);
         }()},
        {"784 U-move stop", [] { return kar_umove_stop(0, 0x0102); }, Packet(8, 784).u16(6, 0x0102)},
        {"960 soft landing", [] { return kar_set_pt_soft_land_profile(0, 0x0102, -1, 2, -3, 4, -5, 6); },
         Packet(36, 960).u16(6, 0x0102).i32(8, -1).i32(12, 2).i32(16, -3).i32(20, 4).i32(24, -5).i32(28, 6)},
        {"959 soft landing start profile",
         [] { return kar_set_pt_soft_land_init_profile(0, 0x0102, 11, -12, 13, -14, 15, -16, 17); },
         Packet(40, 959).u16(6, 0x0102).i32(8, 11).i32(12, -12).i32(16, 13).i32(20, -14).i32(24, 15).i32(28, -16)
             .i32(32, 17)},
        {"962 soft landing return", [] { return kar_pt_soft_land_return(0, 0x0102, 0x0304); },
         Packet(12, 962).u16(6, 0x0102).u16(8, 0x0304)},
        {"964 soft landing stop", [] { return kar_stop_pt_soft_land(0, 0x0102, 0x0304); },
         Packet(12, 964).u16(6, 0x0102).u16(8, 0x0304)},
        {"983 torque limit", [] { return kar_set_pt_soft_land_PosTorLimit(0, 0x0102, -70000); },
         Packet(12, 983).u16(6, 0x0102).u16(8, 0xEE90).u16(10, 0xFFFE)},
        {"796 gantry protection", [] { return kar_conti_set_gantry_error_protect_unit(0, 0x0102, 0x0304, 0.5, -1.5, 0x01); },
         Packet(32, 796).u16(6, 0x0102).u16(8, 0x0304).f64(12, 0.5).f64(20, -1.5).u8(28, 0x01)},
        {"387 cam", [] { return kar_cam_move(0, 0x0102); }, Packet(8, 387).u16(6, 0x0102)},
        {"388 cam cyclic", [] { return kar_cam_move_cycle(0, 0x0102); }, Packet(8, 388).u16(6, 0x0102)},
    };
    // clang-format on
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Leaves only this case's request in the list, which the count of 1 below relies on.
        firmware().clear_requests();
        // The return value is left aside on purpose of the test: the read of 608 is in the table
        // too, and only what was sent is judged.
        k.call();
        const auto all = requests();
        // Asserted before indexing; it also rules out a call that sends a second request.
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].bytes, k.request);
    }
    // The gantry coupling: the slave list from +14, the length 16 + 4 x floor(n / 2).
    const uint16_t slaves[3] = {0x0C01, 0x0C02, 0x0C03};
    firmware().clear_requests();
    // Three slaves take 14 + 3 x 2 = 20 bytes, exactly the length the formula gives, 16 + 4 x 1.
    ASSERT_EQ(kar_conti_gantry_move(0, 0x0102, 0x0304, 3, slaves, 0x01), 0);
    // clang-format off
    EXPECT_EQ(last(795), Bytes(Packet(20, 795).u16(6, 0x0102).u16(8, 0x0304).u16(10, 3).u8(12, 0x01).u16(14, 0x0C01)
                                   .u16(16, 0x0C02).u16(18, 0x0C03)));
    // clang-format on
}

// The stop passes on only success or failure: whatever the card's status, the caller sees 0 or 1,
// as the 7 below shows.
TEST_F(SpecialMotions, PortalStopReducesItsStatus) {
    // Mode 2 is answered with 0 although nothing goes to the card, so a 0 from this call does not
    // prove that a stop was sent.
    EXPECT_EQ(kar_m_move_stop(0, 1, 2), 0);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(kar_m_move_stop(0, 1, 0), 0);
    EXPECT_EQ(kar_m_move_stop(0, 1, 1), 0);
    // One request for mode 0 and one for mode 1; the call with mode 2 added none.
    EXPECT_EQ(requests().size(), 2u);
    // Replaces the fixture's success answers for all four commands, so the test need not know
    // which one each mode uses.
    for (uint16_t id : {50, 51, 164, 165}) firmware().script(id, CardAnswer{7, {}});
    EXPECT_EQ(kar_m_move_stop(0, 1, 0), 1);
    EXPECT_EQ(kar_m_move_stop(0, 1, 1), 1);
}

// The card reports the states as single bytes and the export hands them out as 16-bit words,
// without sign extension.
TEST_F(SpecialMotions, RotaryCutStatesAreWidened) {
    // Three flags, one byte between, then the id at +16. 255 must come out as 255; a signed byte
    // would give 65535.
    firmware().script(612, CardAnswer{0, Data().u8(1).u8(0).u8(255).u8(0).i32(-3)});
    // Starts at 9 so that the 0 expected in busy has to be written by the call.
    uint16_t done = 9, busy = 9, error = 9;
    int32_t id = 0;
    ASSERT_EQ(kar_get_apf_rotary_cut_in_status(0, 4, &done, &busy, &error, &id), 0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(error, 255);
    EXPECT_EQ(id, -3);
    EXPECT_EQ(last(612), Bytes(Packet(12, 612).i32(8, 4)));
    // A failed read leaves the flags at 0.
    firmware().script(614, CardAnswer{6, {}});
    done = busy = error = 9;
    EXPECT_EQ(kar_get_apf_rotary_cut_out_status(0, 4, &done, &busy, &error, &id), 6);
    // The words are promoted to int and cannot be negative, so a sum of 0 means that all three are
    // 0.
    EXPECT_EQ(done + busy + error, 0);
    // The initialisation and cut-in read back under their cutter id.
    ASSERT_EQ(kar_set_apf_rotary_cut_init(0, 4, 1, 10.5, 3, 20.5, 30.5, 1, 2, 3, 4), 0);
    uint16_t exec = 0;
    int32_t knives = 0;
    double r1 = 0, r2 = 0, len = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0;
    ASSERT_EQ(kar_get_apf_rotary_cut_init(0, 4, &exec, &r1, &knives, &r2, &len, &s1, &s2, &s3, &s4), 0);
    EXPECT_EQ(exec, 1);
    EXPECT_EQ(knives, 3);
    EXPECT_EQ(r2, 20.5);
    EXPECT_EQ(s4, 4);
    ASSERT_EQ(kar_apf_rotary_cut_in(0, 4, 1, 2, 3), 0);
    uint16_t rot = 0, feed = 0;
    ASSERT_EQ(kar_get_apf_rotary_cut_in(0, 4, &exec, &rot, &feed), 0);
    EXPECT_EQ(feed, 3);
}

// The swing move has two barriers before its start command: the axis must stand still, and the
// table must load. Command 124 carries the table and 128 starts it.
TEST_F(SpecialMotions, SwingMoveRefusesAMovingAxisAndAFailedTable) {
    const int32_t pos[2] = {100, 200}, time[2] = {10, 20};
    axes_->set_position(3, 4321);
    // Held, so that the move begun next does not finish and the axis still counts as moving when
    // the swing is asked for.
    axes_->hold(3, true);
    ASSERT_EQ(kar_pmove(0, 3, 100, 0), 0);
    axes_->publish();
    // Removes the traces of the positioning move; what is counted below belongs to the swing call.
    firmware().clear_requests();
    output_.clear();
    EXPECT_EQ(kar_ArmSwingMove(0, 3, pos, time, 2, 0, 0), 4);
    EXPECT_TRUE(sent(124).empty());
    EXPECT_TRUE(sent(128).empty());
    bool seen = false;
    // Other lines may be in the output, so the error line is picked out by its prefix. It names
    // the position the axis had, 4321.
    for (const std::string& l : output_.lines())
        if (l.rfind("Err4", 0) == 0) {
            EXPECT_EQ(l, "Err4  kar_ArmSwingMove Pos=4321\r\n");
            seen = true;
        }
    // Without this the loop would also pass if no error line had been written.
    EXPECT_TRUE(seen);
    // Ends the held move; otherwise the next call would be refused with 4 before it came to the
    // table.
    settle(3);
    firmware().clear_requests();
    // A table that fails to load starts nothing.
    firmware().script_once(124, CardAnswer{3, {}});
    EXPECT_EQ(kar_ArmSwingMove(0, 3, pos, time, 2, 0, 0), 3);
    EXPECT_TRUE(sent(128).empty());
    ASSERT_EQ(kar_ArmSwingMove(0, 3, pos, time, 2, 0, 0), 0);
    // Exactly one start since the clearing above: the failed attempt has not sent its own late.
    EXPECT_EQ(sent(128).size(), 1u);
}

// Sends gantry commands directly first and then in pack mode, where they are gathered as records
// and travel together.
TEST_F(SpecialMotions, GantryRecordsInPackModeAndAlone) {
    const uint16_t slaves[3] = {4, 5, 6};
    ASSERT_EQ(kar_conti_gantry_move(0, 1, 2, 1, slaves, 1), 0);
    ASSERT_EQ(kar_conti_gantry_move(0, 1, 2, 3, slaves, 1), 0);
    const auto sets = sent(795);
    ASSERT_EQ(sets.size(), 2u);
    // The slave list grows in steps of two: one slave gives 16 + 4 x 0 = 16 bytes, three give 16 +
    // 4 x 1 = 20.
    EXPECT_EQ(sets[0].bytes.size(), 16u);
    EXPECT_EQ(sets[1].bytes.size(), 20u);
    firmware().clear_requests();
    ASSERT_EQ(mh::models::conti_pack_on(0), 0);
    ASSERT_EQ(kar_conti_gantry_move(0, 1, 2, 2, slaves, 1), 0);
    ASSERT_EQ(kar_conti_set_gantry_error_protect_unit(0, 1, 2, 0.5, 1.5, 1), 0);
    // Both calls returned 0 without a request, so in pack mode success means that the record was
    // stored, not that the card has it.
    EXPECT_TRUE(requests().empty());
    // opcode, crd, master, count, two axes, on_off; then opcode, crd, master, two f64, on_off.
    EXPECT_EQ(mh::models::conti_pack_fill(0), 14u + 24u);
    // Must be in place before the mode is switched off, because that is when the gathered records
    // are sent.
    firmware().script(799, CardAnswer{0, {}});
    ASSERT_EQ(mh::models::conti_pack_off(0), 0);
    const Bytes r = last(799);
    // The records begin at +9 and take 38 bytes. Asserted first, since the reads below use fixed
    // offsets.
    ASSERT_GE(r.size(), 9u + 38u);
    // Offsets are 9 plus the place in the record: count 9 + 6 = 15, second axis 9 + 10 = 19. The
    // second record starts at 9 + 14 = 23, and its first double is at 23 + 6 = 29.
    EXPECT_EQ(at<uint16_t>(r, 9), 286);
    EXPECT_EQ(at<uint16_t>(r, 15), 2);
    EXPECT_EQ(at<uint16_t>(r, 19), 5);
    EXPECT_EQ(at<uint16_t>(r, 23), 287);
    EXPECT_EQ(at<double>(r, 29), 0.5);
}

// Covers settings kept as card parameters, including what their readers deliver after a failure,
// and the states of the U-move and the soft landing.
TEST_F(SpecialMotions, SettingsThroughParametersAndValues) {
    uint16_t mode = 0;
    int32_t cycles = 0;
    ASSERT_EQ(kar_sine_oscillate_set_mode(0, 2, 3), 0);
    ASSERT_EQ(kar_sine_oscillate_get_mode(0, 2, &mode), 0);
    EXPECT_EQ(mode, 3);
    ASSERT_EQ(kar_sine_oscillate_set_cycle_num(0, 2, -7), 0);
    ASSERT_EQ(kar_sine_oscillate_get_cycle_num(0, 2, &cycles), 0);
    EXPECT_EQ(cycles, -7);
    // From here parameter accesses fail with 5 until the setting is taken back below.
    params_.fail_with(5);
    EXPECT_EQ(kar_sine_oscillate_get_mode(0, 2, &mode), 5);
    // A failed read does write the output. The mode becomes 255 and the knife enable 0xFFFF,
    // though both are 16-bit words, so a caller must go by the return code and not by one common
    // failure value.
    EXPECT_EQ(mode, 255);
    EXPECT_EQ(kar_sine_oscillate_get_cycle_num(0, 2, &cycles), 5);
    EXPECT_EQ(cycles, -1);  // the failure value of a failed read
    uint16_t enable = 1;
    EXPECT_EQ(kar_get_knife_positioned_enable(0, 1, &enable), 5);
    EXPECT_EQ(enable, 0xFFFF);
    // Taken back before the next settings, which need working parameters again.
    params_.fail_with(0);
    ASSERT_EQ(kar_set_knife_positioned(0, 1, 2.5, 3.5), 0);
    double vel = 0, pos = 0;
    ASSERT_EQ(kar_get_knife_positioned(0, 1, &vel, &pos), 0);
    EXPECT_EQ(vel, 2.5);
    EXPECT_EQ(pos, 3.5);
    // Set to 0 so that the 1 below must come from the card and not from the failed read above.
    enable = 0;
    ASSERT_EQ(kar_set_knife_positioned_enable(0, 1, 1), 0);
    ASSERT_EQ(kar_get_knife_positioned_enable(0, 1, &enable), 0);
    EXPECT_EQ(enable, 1);
    // Looks into the parameter store itself: parameter 243 at index 1, the coordinate system,
    // holds the switch.
    EXPECT_EQ(params_.get(243, 1).first, 1u);
    // U-move: its state follows the start and the stop.
    const uint16_t axes[6] = {1, 2};
    const double vals[6] = {};
    // Neither of the two states expected below, so both reads must write it.
    uint16_t runsts = 9;
    ASSERT_EQ(kar_umove_unit(0, 3, 0, 0, 0, 0, 1, 1.0, 2.0, 2, axes, vals, vals, 1, 0.0, 0), 0);
    ASSERT_EQ(kar_get_umove_runsts(0, 3, &runsts), 0);
    EXPECT_EQ(runsts, 1);
    ASSERT_EQ(kar_umove_stop(0, 3), 0);
    ASSERT_EQ(kar_get_umove_runsts(0, 3, &runsts), 0);
    EXPECT_EQ(runsts, 0);
    // Seven axes exceed the six places of the request. The arrays hold six, so the refusal has to
    // come before they are read.
    EXPECT_EQ(kar_umove_unit(0, 3, 0, 0, 0, 0, 1, 1.0, 2.0, 7, axes, vals, vals, 1, 0.0, 0), 2);
    // Soft landing: a failed arrival read reads as not arrived.
    firmware().script(963, CardAnswer{4, {}});
    uint16_t flag = 9;
    // The output is written even though the call fails: the 9 becomes 0, so a waiting loop that
    // looks only at the flag goes on waiting.
    EXPECT_EQ(kar_get_pt_soft_land_arrive_flag(0, 1, &flag), 4);
    EXPECT_EQ(flag, 0);
    ASSERT_EQ(kar_start_pt_soft_land(0, 1, 2), 0);
    ASSERT_EQ(kar_clear_pt_soft_land_errcode(0, 1, 2), 0);
    // Start (961) and error clearing (965) share one layout, axis at +6 and the second argument at
    // +8; only the command number differs.
    EXPECT_EQ(last(961), Bytes(Packet(12, 961).u16(6, 1).u16(8, 2)));
    EXPECT_EQ(last(965), Bytes(Packet(12, 965).u16(6, 1).u16(8, 2)));
}

// Pins down log lines that do not follow the common pattern, so that tidying them by accident is
// noticed.
TEST_F(SpecialMotions, IrregularLogLines) {
    log_everything();
    // Two axes are in the list but a count of 1 is passed. The line shows "4 0", so the 5 beyond
    // the count is not printed.
    const uint16_t follow[2] = {4, 5};
    const uint16_t six[6] = {};
    const double vals[6] = {};
    ASSERT_EQ(kar_sine_oscillate(0, 1, 2.5, 3.5), 0);
    ASSERT_EQ(kar_sine_oscillate_extern_unit(0, 1, 2.5, 3.5, 4.5, 6), 0);
    ASSERT_EQ(kar_follow_vector_speed_move(0, 2, 1, follow, 1.5), 0);
    // A move count of 0 is accepted, in contrast to a count above six.
    ASSERT_EQ(kar_umove_unit(0, 3, 1, 2, 3, 4, 5, 6.5, 7.5, 0, six, vals, vals, 8, 9.5, 1), 0);
    ASSERT_EQ(kar_sine_oscillate_set_mode(0, 1, 2), 0);
    ASSERT_EQ(kar_set_knife_positioned(0, 1, 2.5, 3.5), 0);
    ASSERT_EQ(kar_set_pt_soft_land_PosTorLimit(0, 1, -70000), 0);
    const uint16_t slaves[2] = {4, 5};
    ASSERT_EQ(kar_conti_gantry_move(0, 1, 2, 2, slaves, 1), 0);
    // The eight calls give ten lines, because the gantry call writes one line for itself and one
    // for each of its two slaves. The two sine calls appear under names other than their own, and
    // some separators differ; the text is to be kept exactly.
    const std::vector<std::string> want = {
        "Dll_Source\\KAR,L:#,kar_sine_oscillate_unit:CardNo:0,Axis:1,Amplitude:2.500000,Frequency:3.500000,return:"
        "0\r\n",
        "Dll_Source\\KAR,L:#,kar_sine_oscillate_extern:CardNo:0,Axis:1,Amplitude:2.500000,Frequency:3.500000,"
        "cycle:4.500000,param:6,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_follow_vector_speed_move:CardNo:0,Axis:2,FollowAxisNum:1,FollowAxisList:4 0,"
        "ratio:1.500000,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_umove_unit:CardNo:0,group:3,mode:1,sources:2,io_index:3,io_value:4,up_axis:5,"
        "up_pos:6.500000,up_safe_distance,7.500000,move_num:0,down_axis:8,down_pos:9.500000,posi_mode:1,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_sine_oscillate_set_mode:ConnectNo:0,Axis:1,mode:2,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_set_knife_positioned:CardNo:0,Crd:1,SecondVel=2.500000,SecondPos=3.500000,return:"
        "0\r\n",
        "Dll_Source\\KAR,L:#,kar_set_pt_soft_land_PosTorLimit:CardNo:0,AxisNo:1,PosTorLimit:-70000,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_conti_gantry_move:CardNo:0,Crd:1,master_axis:2,slave_num:2,on_off:1,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_conti_gantry_move:i:0,axis_list:4,return:0\r\n",
        "Dll_Source\\KAR,L:#,kar_conti_gantry_move:i:1,axis_list:5,return:0\r\n",
    };
    EXPECT_EQ(call_lines(), want);
    // The following request carries the block of 12 + 2n bytes.
    EXPECT_EQ(last(277), Bytes(Packet(20, 277).u16(6, 2).f64(8, 1.5).u16(16, 1).u16(18, 4)));
}

// Refusals of the calls' own checks are logged like any failure, with what the outputs hold
// and without the item lines of a list that was not read.
TEST_F(SpecialMotions, RefusalsAreLogged) {
    log_everything();
    // The count is 2 but the list is null, so the line for the call stands alone, without the two
    // axis lines a good call would add.
    EXPECT_EQ(kar_conti_gantry_move(0, 1, 2, 2, nullptr, 1), 2);
    // These values are the caller's own and must appear unchanged in the line, since the call is
    // refused before anything is read.
    uint16_t execute = 3;
    int32_t knives = -4;
    double d[7] = {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5};
    EXPECT_EQ(kar_get_apf_rotary_cut_init(0, 5, &execute, &d[0], &knives, &d[1], &d[2], &d[3], &d[4], &d[5], nullptr),
              18);
    EXPECT_EQ(kar_sine_oscillate_get_mode(0, 1, nullptr), 18);
    EXPECT_EQ(kar_sine_oscillate_get_cycle_num(0, 1, nullptr), 18);
    EXPECT_EQ(kar_get_knife_positioned_enable(0, 1, nullptr), 18);
    EXPECT_EQ(kar_get_pt_soft_land_arrive_flag(0, 1, nullptr), 18);
    EXPECT_TRUE(requests().empty());
    // An output passed as null is printed as 0, in the style of its type: fed_stop_pos, the only
    // null of its call, shows 0.000000 while its neighbours show their values.
    const std::vector<std::string> want = {
        "Dll_Source\\KAR,L:#,kar_conti_gantry_move:CardNo:0,Crd:1,master_axis:2,slave_num:2,on_off:1,return:2\r\n",
        "Dll_Source\\KAR,L:#,kar_get_apf_rotary_cut_init:CardNo:0,rotary_cut_id:5,execute:3,"
        "rotary_axis_radius:1.500000,rotary_axis_knife_num:-4,feed_axis_radius:2.500000,cutlength:3.500000,"
        "sync_start_pos:4.500000,sync_stop_pos:5.500000,rot_start_pos:6.500000,fed_stop_pos:0.000000,return:18\r\n",
        "Dll_Source\\KAR,L:#,kar_sine_oscillate_get_mode:ConnectNo:0,Axis:1,mode:0,return:18\r\n",
        "Dll_Source\\KAR,L:#,kar_sine_oscillate_get_cycle_num:CardNo:0,Axis:1,cycle_num:0,return:18\r\n",
        "Dll_Source\\KAR,L:#,kar_get_knife_positioned_enable:CardNo:0,Crd:1,enable:0,return:18\r\n",
        "Dll_Source\\KAR,L:#,kar_get_pt_soft_land_arrive_flag:CardNo:0,AxisNo:1,Flag:0,return:18\r\n",
    };
    EXPECT_EQ(call_lines(), want);
}

// The following and gantry lists are held to one request within the card's mailbox (1252
// bytes): 617 following axes and 619 slave axes go out whole, one more is refused with nothing
// sent, also on a card whose window would carry a longer request.
TEST_F(SpecialMotions, ListsFitOneMailboxRequest) {
    mh::sim::SimPciCardConfig config;
    // Far more than 1252 bytes, so a refusal here cannot come from the window size.
    config.window_size = 0x4000;
    plug(config);
    attach_models();
    // Scripted again after plug(), as the fixture's scripts were given to the card that was
    // replaced.
    firmware().script(277, CardAnswer{0, {}});
    firmware().clear_requests();
    // 621 is the largest count used below, so no call is given a count beyond the array.
    std::vector<uint16_t> list(621);
    for (size_t i = 0; i < list.size(); ++i) list[i] = static_cast<uint16_t>(0x0101 + i);
    // The list starts at +18: 617 axes end at 18 + 1234 = 1252, and 618 would need 1254.
    EXPECT_EQ(kar_follow_vector_speed_move(0, 2, 618, list.data(), 1.5), 2);
    EXPECT_EQ(kar_follow_vector_speed_move(0, 2, 619, list.data(), 1.5), 2);
    EXPECT_TRUE(requests().empty());
    ASSERT_EQ(kar_follow_vector_speed_move(0, 2, 617, list.data(), -0.25), 0);
    Packet p(1252, 277);
    p.u16(6, 2).f64(8, -0.25).u16(16, 617);
    for (size_t i = 0; i < 617; ++i) p.u16(18 + 2 * i, list[i]);
    EXPECT_EQ(last(277), Bytes(p));
    firmware().script(795, CardAnswer{0, {}});
    firmware().clear_requests();
    // Here the length grows by pairs: 619 slaves give 16 + 4 x 309 = 1252, and 620 give 16 + 4 x
    // 310 = 1256.
    EXPECT_EQ(kar_conti_gantry_move(0, 1, 2, 620, list.data(), 1), 2);
    EXPECT_EQ(kar_conti_gantry_move(0, 1, 2, 621, list.data(), 1), 2);
    EXPECT_TRUE(requests().empty());
    // The odd count is the full one: the list starts at +14 and ends at 14 + 2 x 619 = 1252, with
    // no byte to spare.
    ASSERT_EQ(kar_conti_gantry_move(0, 0x0102, 0x0304, 619, list.data(), 1), 0);
    Packet g(1252, 795);
    g.u16(6, 0x0102).u16(8, 0x0304).u16(10, 619).u8(12, 1);
    for (size_t i = 0; i < 619; ++i) g.u16(14 + 2 * i, list[i]);
    EXPECT_EQ(last(795), Bytes(g));
}

// The older form holds eight axes: a full list fills each array's eight slots and nothing after
// them, the length stays 220 and every value goes out x 1000 truncated toward zero.
TEST_F(SpecialMotions, PortalMoveOlderFormFillsItsEightSlots) {
    uint16_t axes[8];
    double v1[8], v2[8], v3[8];
    for (uint16_t i = 0; i < 8; ++i) {
        axes[i] = static_cast<uint16_t>(0x0101 * (i + 1));
        // 1.0009 x 1000 is 1000.9 and must become 1000; the negative list must give -1000, where
        // rounding down would give -1001. The third list is whole after scaling and serves as a
        // control.
        v1[i] = 1.0009 + i;
        v2[i] = -1.0009 - i;
        v3[i] = 2.5 * (i + 1);
    }
    ASSERT_EQ(kar_m_move_unit(0, 2, 8, axes, v1, v2, v3, 0x0A0B), 0);
    Packet want(220, 2005);
    want.u16(6, 2).u16(8, 8).u16(10, 0x0A0B);
    for (uint16_t i = 0; i < 8; ++i) {
        // Full lists meet without a gap: axes end at 12 + 16 = 28, the value lists at 92, 156 and
        // 220, so a ninth entry anywhere would overwrite its neighbour.
        want.u16(12 + 2 * i, axes[i]);
        want.i64(28 + 8 * i, 1000 + 1000 * i);
        want.i64(92 + 8 * i, -1000 - 1000 * i);
        want.i64(156 + 8 * i, 2500 * (i + 1));
    }
    EXPECT_EQ(last(2005), Bytes(want));
}

// The coordinate read hands over at most the twelve entries of its list, with the card's count
// and 100 when it reports more; a reply that stops before its last field (the flag at +48) gives
// 18 and leaves every output as it was.
TEST_F(SpecialMotions, PortalCoordinateReadTakesAtMostTwelveEntries) {
    // Laid out by hand from +12 on, with a different value in each field that is read.
    Data full;
    full.u16(0x7777).u16(20).u8(0xC3).u8(0x77);  // +12 not read, +14 count, +16 setting byte
    // The thirteenth entry fills the two bytes before the value at +44. It belongs to no list
    // place, and a copy that trusted the count of 20 would run over it and into the value.
    for (uint16_t i = 0; i < 13; ++i) full.u16(static_cast<uint16_t>(0x1100 + i));  // +18 .. +43
    full.i32(-123456789).u8(0x5A);                                                  // +44 value, +48 flag
    firmware().script_once(2008, CardAnswer{0, full});
    uint16_t n = 0, list[13];
    for (uint16_t& e : list) e = 0xEEEE;
    int32_t value = 0;
    uint8_t byte = 0, flag = 0;
    // 100 comes with valid outputs here: the list is cut to twelve and n says how many entries the
    // card named.
    ASSERT_EQ(kar_m_move_get_coodinate_para(0, 3, &n, list, &value, &byte, &flag), 100);
    EXPECT_EQ(last(2008), Bytes(Packet(8, 2008).u16(6, 3)));
    EXPECT_EQ(n, 20);
    for (uint16_t i = 0; i < 12; ++i) EXPECT_EQ(list[i], 0x1100 + i) << i;
    // One slot more than the read may fill, still marked.
    EXPECT_EQ(list[12], 0xEEEE);
    EXPECT_EQ(value, -123456789);
    // The last byte of the reply, at +48, lands in byte, and the one at +16 in flag; the different
    // values keep the two from being confused.
    EXPECT_EQ(byte, 0x5A);
    EXPECT_EQ(flag, 0xC3);

    std::vector<uint8_t> short_reply = full;
    // One byte less is enough to reject the whole reply, even though the count and the list
    // arrived complete.
    short_reply.pop_back();  // the flag is missing
    firmware().script_once(2008, CardAnswer{0, short_reply});
    // The outputs still hold the values of the good read, so they are marked anew before the short
    // one.
    n = 7;
    value = 7;
    byte = 7;
    flag = 7;
    list[0] = 7;
    EXPECT_EQ(kar_m_move_get_coodinate_para(0, 3, &n, list, &value, &byte, &flag), 18);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(list[0], 7);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(byte, 7);
    EXPECT_EQ(flag, 7);
}
}  // namespace MH_TEST_UNIT
}  // namespace
