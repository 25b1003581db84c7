// Replies of the IO, protection, watchdog, encoder-check, homing, latch, handwheel and compare
// readers laid out by hand, field by field at the offsets the card answers them, every field a
// distinct non-zero value: each case checks the exact request, the status and what the export
// hands its caller (integers above i32 and u32, negative values, rounding edges).
#include <charconv>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "front_fixture.h"
#include "motionhost/kar.h"
#include "support/wire_bytes.h"

namespace mh::test {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using Bytes = std::vector<uint8_t>;

// The caller's outputs as text: "name=value" in call order, doubles in their shortest exact form.
class Shown {
public:
    // Appends one item to the text. T is deduced from the argument, which matters for floating
    // point: a float is printed with the shortest digits that identify it as a float, while the
    // same value widened to double would get a longer tail. Pass outputs in the type the export
    // wrote.
    template <class T>
    void operator()(const char* name, T v) {
        // The blank goes before an item and is skipped for the first, so the text has no blank at
        // either end and can be compared as a whole with Case::shown. A call that shows nothing
        // leaves the empty string, which the arc zone case expects.
        if (!text_.empty()) text_ += ' ';
        text_ += name;
        text_ += '=';
        if constexpr (std::is_floating_point_v<T>) {
            // Fixed notation below 1e16 (whole numbers read as such), the shortest form above.
            char buf[64];
            // Fixed form keeps large whole numbers readable: 2.5e9 gives "2500000000". From 1e16
            // up the overload without a format picks the shorter notation, so 1e300 gives
            // "1e+300". Without the limit, such a value would need some 300 digits and overrun the
            // 64 characters of buf. A NaN fails the comparison and takes the second form as well.
            const auto r = std::fabs(v) < 1e16 ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                                               : std::to_chars(buf, buf + sizeof buf, v);
            // to_chars writes no terminating zero, so the end of the number has to come from
            // r.ptr.
            text_.append(buf, r.ptr);
        } else {
            // Unary plus promotes the narrow integer types to int before to_string sees them. A
            // uint8_t of 0x81 therefore reads "129" as a number, and a negative int16_t keeps its
            // sign. Types of 32 bits and more pass through unchanged, so a uint32_t of 0xFFFFFFFF
            // reads 4294967295.
            text_ += std::to_string(+v);
        }
    }
    // The reference is good only while the Shown object lives. run() compares it before its local
    // goes out of scope.
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Selects which of the fixture's make_ functions run() calls before the exchange. The same export
// may send another command or read another layout for each kind, so a case's request and reply
// hold for its own kind only.
enum class Kind { kOlder, kNewer, kPlatform };

// One exchange with its expected outcome. The fields are filled by position in the tables below,
// so a new or moved member changes the meaning of each table entry, including those nested in
// Truncated.
struct Case {
    const char* name;
    Kind kind;
    // Used twice by run(): the scripted answer is filed under this command, and the requests
    // compared afterwards are those sent with it. An export that sends a different command
    // therefore fails on the request check as well as on its values.
    uint16_t command;
    Bytes reply;    // data from byte 12
    Bytes request;  // the one request the export must send
    // Calls the export, passes the outputs worth checking to Shown and returns the export's
    // result. An output that is not passed to Shown is not checked at all, so leaving one out has
    // to be deliberate.
    std::function<uint16_t(Shown&)> call;
    // What the export returns, which is not an error code in every case: the arc zone axis state
    // and the pulse/encoder count checks return a value taken from the reply, such as 0xFFFE or
    // 0x0102.
    uint16_t status;
    // Must list the outputs in the order in which `call` shows them. That order often follows the
    // reply rather than the parameter list.
    std::string shown;
};

// Drives the tables of this file against the simulated firmware. A test builds its cases and hands
// them to run(), or to run_prefixes() when replies cut short are to be tried too. Cases share the
// context returned by ctx(), so one that changes a field there for its own purpose also puts it
// back before it returns.
class RepliesByHand : public FrontCardTest {
protected:
    // Takes the cases one after another: sets up the card, scripts one answer, makes the call,
    // then compares status, outputs and request. The checks are EXPECTs, so a wrong status does
    // not hide wrong values, and one failing case does not stop those after it.
    void run(const std::vector<Case>& cases) {
        for (const Case& k : cases) {
            // Adds the case's name to each failure reported inside this pass of the loop, since
            // the line number alone would be the same for all cases.
            SCOPED_TRACE(k.name);
            switch (k.kind) {
                case Kind::kOlder: make_older(); break;
                case Kind::kNewer: make_newer(); break;
                case Kind::kPlatform: make_platform(); break;
            }
            // Has to come after the card is made and before the call, so that the list examined at
            // the end starts empty and holds nothing from the setup or from the previous case.
            firmware().clear_requests();
            // The first member of the answer is its status, 0 here, so the exchange itself
            // succeeds and whatever the export then reports comes from how it handles the data.
            // Only one answer is scripted per case, matching the single request that is expected.
            firmware().script_once(k.command, sim::CardAnswer{0, k.reply});
            Shown shown;
            EXPECT_EQ(k.call(shown), k.status);
            EXPECT_EQ(shown.text(), k.shown);
            // Comparing with a list of one checks two things together: the bytes of the request,
            // and that it was sent exactly once. A repeated request fails here even if its bytes
            // are right.
            EXPECT_EQ(sent(k.command), std::vector<Bytes>{k.request});
        }
    }
    // Each case as above, then every prefix of its reply shorter than `needed` bytes (the bytes
    // the export reads): 18, and the caller's values as `kept` shows them.
    struct Truncated {
        // The complete exchange. It is run unchanged first, which shows that the reply really
        // yields its values before shorter ones are expected to yield none.
        Case whole;
        // May be less than the length of the reply: the ex input bit has two reply bytes but needs
        // one. It must not be more, because run_prefixes() would then lengthen the reply instead
        // of cutting it.
        size_t needed;
        // The text expected after a short reply. Mostly it repeats the 9s the outputs started
        // with. Two exports write a failure value instead, so their entries say 65535 and -1.
        std::string kept;
    };
    // Runs the whole case once and then once for each length from 0 to needed - 1. With needed = 8
    // that makes nine exchanges, the empty reply among them. The request stays the same
    // throughout, so a short answer must not make the export ask again.
    void run_prefixes(const std::vector<Truncated>& cases) {
        for (const Truncated& t : cases) {
            run({t.whole});
            for (size_t n = 0; n < t.needed; ++n) {
                // A fresh copy in each pass, since the reply, status and text are all changed
                // below and the next length must be cut from the full data.
                Case k = t.whole;
                // resize() cuts the data when n is below its size but appends zeros when n is
                // above it, which is why `needed` may not exceed the size of the whole reply.
                k.reply.resize(n);
                // 18 is the status expected for a reply that ends before the last byte the export
                // reads. It is the same for each length, so there is no point at which a partly
                // filled reply counts as good.
                k.status = 18;
                k.shown = t.kept;
                // Names the length that failed. The trace of the case name is added inside run(),
                // so a failure shows both.
                SCOPED_TRACE(std::to_string(n) + " reply bytes");
                run({k});
            }
        }
    }
};

}  // namespace

// Parameter reads (command 1: id at 6, index at 8; the value at reply 12) whose exports convert
// the value.
TEST_F(RepliesByHand, ParameterConversions) {
    const auto param = [](uint16_t id, uint16_t index) { return Bytes(Packet(10, 1).u16(6, id).u16(8, index)); };
    // Shared by the two CAN state cases, which differ only in the low byte of the value. 0x05 is
    // positive and becomes the node, with state 1. 0x85 is -123 as a signed byte and gives node 0
    // with state 2. The 0xFF bytes above 0x05 show that the rest of the 32-bit value is not looked
    // at.
    const auto can_state = [](Shown& s) {
        // The outputs start at 9, a value neither case expects, so an output the export failed to
        // write would show up in the text. The other tests use the same device.
        uint16_t node = 9, state = 9;
        const uint16_t r = kar_get_can_state(kCard, &node, &state);
        s("node", node), s("state", state);
        return r;
    };
    // Values here are picked to tell signed from unsigned and 8 bits from 32. The arc zone axis
    // state has no output parameter: the low byte 0xFE is -2, which comes back through the
    // uint16_t return value as 0xFFFE. Its expected status is therefore that value, and its text
    // is empty.
    const std::vector<Case> cases = {
        {"CAN state: a positive byte is the node", Kind::kOlder, 1, Data().u32(0xFFFFFF05u), param(132, 0), can_state,
         0, "node=5 state=1"},
        {"CAN state: a negative byte is state 2", Kind::kOlder, 1, Data().u32(0x00000085u), param(132, 0), can_state, 0,
         "node=0 state=2"},
        {"arc zone axis state: a signed byte", Kind::kNewer, 1, Data().u32(0x123456FEu), param(312, 3),
         [](Shown&) { return kar_get_arc_zone_limit_axis_status(kCard, 3); }, 0xFFFE, ""},
        {"watchdog action events: a signed byte", Kind::kNewer, 1, Data().u32(0x00000180u), param(174, 0),
         [](Shown& s) {
             // The value 0x180 has 0x80 in its low byte. Taken as a signed byte that is -128,
             // while 16 bits of it would give 384, so the result proves both the width and the
             // sign.
             int16_t v = 9;
             const uint16_t r = kar_get_watchdog_action_event(kCard, &v);
             s("v", v);
             return r;
         },
         0, "v=-128"},
        {"stop distance in units: unsigned thousandths", Kind::kNewer, 1, Data().u32(0xFFFFFFFFu), param(155, 4),
         [](Shown& s) {
             // 0xFFFFFFFF thousandths are 4294967.295 when read unsigned. A signed reading would
             // give -0.001.
             double v = 9;
             const uint16_t r = kar_get_dec_stop_dist_unit(kCard, 4, &v);
             s("v", v);
             return r;
         },
         0, "v=4294967.295"},
        {"vector stop time, newer: parameter 302, unsigned ms", Kind::kNewer, 1, Data().u32(0x80000001u), param(302, 1),
         [](Shown& s) {
             // 0x80000001 is 2147483649 unsigned, so the time is 2147483.649. Going through a
             // signed 32-bit integer would make it negative.
             double v = 9;
             const uint16_t r = kar_get_vector_dec_stop_time(kCard, 1, &v);
             s("v", v);
             return r;
         },
         0, "v=2147483.649"},
        {"home speed: thousandths in whole units", Kind::kNewer, 1, Data().u32(0xFFFFFFFFu), param(6, 2),
         [](Shown& s) {
             // The same raw value as in the stop distance case, but the division is done in whole
             // numbers: 4294967295 / 1000 gives 4294967 and the .295 is lost, although the output
             // is a double.
             double v = 9;
             const uint16_t r = kar_get_homespeed_unit(kCard, 2, &v);
             s("v", v);
             return r;
         },
         0, "v=4294967"},
        {"count error threshold in units: f32", Kind::kNewer, 1, Data().f32(-0.375f), param(270, 5),
         [](Shown& s) {
             // -0.375 has an exact binary form, so widening it from f32 to double adds no digits
             // and the text can be compared exactly. The same bits read as an integer would give
             // an unrelated large number.
             double v = 9;
             const uint16_t r = kar_get_pulse_encoder_count_error_unit(kCard, 5, &v);
             s("v", v);
             return r;
         },
         0, "v=-0.375"},
        {"handwheel encoder filter: f32", Kind::kNewer, 1, Data().f32(2.5e9f), param(474, 6),
         [](Shown& s) {
             // 2.5e9 lies above the largest i32 and is still exact as an f32. A detour through a
             // signed 32-bit integer on the way to the double would not keep it.
             double v = 9;
             const uint16_t r = kar_get_axis_handwheel_encoder_filter_frequancy(kCard, 6, &v);
             s("v", v);
             return r;
         },
         0, "v=2500000000"},
        {"gap compare spacing: f32", Kind::kNewer, 1, Data().f32(-1.25f), param(514, 2),
         [](Shown& s) {
             // Negative and with a fraction, so neither an unsigned nor a whole-number conversion
             // can produce the expected text.
             double v = 9;
             const uint16_t r = kar_get_gap_cmp_space(kCard, 2, &v);
             s("v", v);
             return r;
         },
         0, "v=-1.25"},
        {"logic analyzer counter: i32", Kind::kNewer, 1, Data().u32(0x80000000u), param(248, 1),
         [](Shown& s) {
             // The lowest i32. It comes out as -2147483648 only if the 32 bits are handed on
             // unchanged and signed.
             int32_t v = 9;
             const uint16_t r = kar_get_logic_analyzer_counter(kCard, 1, &v);
             s("v", v);
             return r;
         },
         0, "v=-2147483648"},
    };
    run(cases);
}

// CAN error bytes, port arrays and count profiles. The replies carry filler or further fields
// beside the ones that are read, so an offset that is wrong by a field brings a recognisable
// foreign value into the output.
TEST_F(RepliesByHand, DigitalIoAndCounters) {
    // Data is filled from reply byte 12 on, so the offsets in the remarks are those of the whole
    // reply. The order of the calls is the layout: a field added or resized here moves all those
    // after it.
    Data profile;
    profile.u16(0x1111).u16(3);  // +12 (not read), +14 list length
    // All 64 entries are filled although the length field says 3. An export that copied the full
    // list would put 0xA003 into l3, where the case expects the 0 the caller's array held.
    for (uint16_t i = 0; i < 64; ++i) profile.u16(static_cast<uint16_t>(0xA000 + i));  // +16
    profile.u16(0xBEEF).u16(0x2222);                                                   // +144 word, +146
    // Needs more than 32 bits and starts at 148, which is not a multiple of 8. The field follows
    // the one before it directly, without alignment padding.
    profile.i64(-5'000'000'000LL);                                                     // +148
    profile.u8(0xF1).u8(0xB2).u16(0x3333);                                             // +156 flag, +157 byte
    // 0xFFFFFFFE has to arrive as 4294967294 in the caller's double. Read as signed it would be
    // -2.
    profile.u32(0xFFFFFFFEu);                                                          // +160 int
    const std::vector<Case> cases = {
        {"CAN error code and its data bytes", Kind::kOlder, 106,
         Data().u16(0xA1B2).u8(0xC3).u8(0xD4).i64(0x0102030405060708).i64(-9), Packet(8, 106),
         [](Shown& s) {
             // The error code is a 16-bit word (0xA1B2 = 41394), followed by two single bytes that
             // are widened without sign: 0xC3 gives 195. The two 64-bit values after them are
             // extra data that must not reach the outputs.
             uint16_t code = 9, d1 = 9, d2 = 9;
             const uint16_t r = kar_get_can_errcode_extern(kCard, &code, &d1, &d2);
             s("code", code), s("d1", d1), s("d2", d2);
             return r;
         },
         0, "code=41394 d1=195 d2=212"},
        {"input port array from 16", Kind::kOlder, 815,
         Data().u32(0x55555555).u32(0xFFFFFFFFu).u32(0x80000000u).u32(0x12345678), Packet(12, 815).u32(8, 3),
         [](Shown& s) {
             // The word at 12 is not part of the array, so v[0] must come from byte 16 and
             // 0x55555555 must not appear. The number of ports asked for travels as a 32-bit count
             // at byte 8 of the request.
             uint32_t v[3] = {9, 9, 9};
             const uint16_t r = kar_read_inport_array(kCard, 3, v);
             s("v0", v[0]), s("v1", v[1]), s("v2", v[2]);
             return r;
         },
         0, "v0=4294967295 v1=2147483648 v2=305419896"},
        {"output port array from 16", Kind::kOlder, 816, Data().u32(0x55555555).u32(0xFEDCBA98u).u32(7),
         Packet(12, 816).u32(8, 2),
         [](Shown& s) {
             // Same layout as the input port array, here with two ports and under another command.
             // 0xFEDCBA98 has its top bit set and must stay positive as 4275878552.
             uint32_t v[2] = {9, 9};
             const uint16_t r = kar_read_outport_array(kCard, 2, v);
             s("v0", v[0]), s("v1", v[1]);
             return r;
         },
         0, "v0=4275878552 v1=7"},
        {"count value of a profile channel", Kind::kNewer, 2004, Data().i32(-2147483647 - 1).i32(5),
         Packet(8, 2004).u16(6, 0x0102),
         [](Shown& s) {
             // The channel 0x0102 differs in its two bytes, so the request shows that 16 bits are
             // sent and in which order. The second integer of the reply, 5, is not read.
             int32_t v = 9;
             const uint16_t r = kar_get_io_count_value_extern(kCard, 0x0102, &v);
             s("v", v);
             return r;
         },
         0, "v=-2147483648"},
        {"count profile", Kind::kNewer, 2001, profile, Packet(8, 2001).u16(6, 0x0304),
         [](Shown& s) {
             // The list starts at zero rather than 9, so l3=0 means the fourth entry was left
             // alone. The scalar outputs start at 9 as elsewhere.
             uint16_t word = 9, byte = 9, list[64] = {}, len = 9, flag = 9;
             double int_param = 9, long_param = 9;
             const uint16_t r =
                 kar_get_io_count_profile(kCard, 0x0304, &word, &byte, &int_param, &long_param, list, &len, &flag);
             // The names follow the reply's own order, not the parameters': the word at 144, the
             // byte at 157, then the 32-bit and 64-bit values. Both numbers are handed out as
             // doubles, in which -5000000000 is still exact.
             s("word", word), s("byte", byte), s("int", int_param), s("long", long_param), s("len", len);
             s("l0", list[0]), s("l2", list[2]), s("l3", list[3]), s("flag", flag);
             return r;
         },
         0, "word=48879 byte=178 int=4294967294 long=-5000000000 len=3 l0=40960 l2=40962 l3=0 flag=241"},
    };
    run(cases);
}

// Axis IO maps, filters and count values, where the layout and the meaning of a code depend on the
// card. Outputs start at 99 in the map cases because 9 is itself a code that a reply carries here.
TEST_F(RepliesByHand, AxisIoMapsFiltersAndCounts) {
    // m_info[11] decides between the two map layouts: 0x1001 gives a 16-bit index and an unsigned
    // filter, 0 gives an index byte and a signed filter. It sits in the shared context, so the
    // cases set it inside the call, after run() has made the card, and the wide ones reset it
    // afterwards.
    const auto wide = [] { ctx().m_info[11] = 0x1001; };
    const auto narrow = [] { ctx().m_info[11] = 0; };
    const std::vector<Case> cases = {
        {"axis IO map: code 9 reads as 6", Kind::kOlder, 134,
         Data().u8(0xEE).u8(0xEE).u8(0xEE).u8(9).u8(0xC3).u8(0x77).u16(0x7777).i32(-1500),
         Packet(16, 134).u8(12, 2).u8(14, 5),
         [narrow](Shown& s) {
             // The code is the byte at 15, after three filler bytes, and 9 is translated to 6. The
             // index is the single byte at 16, so the 0x77 behind it must not join it. This export
             // returns the filter as a raw uint32_t: -1500 becomes 4294967296 - 1500 = 4294965796.
             narrow();
             uint16_t type = 99, index = 99;
             uint32_t filter = 99;
             const uint16_t r = kar_get_AxisIoMap(kCard, 2, 5, &type, &index, &filter);
             s("type", type), s("index", index), s("filter", filter);
             return r;
         },
         0, "type=6 index=195 filter=4294965796"},
        {"axis IO map in seconds: code 3 of ALM is the signal's own source", Kind::kOlder, 134,
         Data().u8(0xEE).u8(0xEE).u8(0xEE).u8(3).u8(0xC3).u8(0x77).u16(0x7777).i32(-1500),
         Packet(16, 134).u8(12, 2).u8(14, 5),
         [narrow](Shown& s) {
             // The same reply fields as in the case before, but this export hands out seconds:
             // -1500 / 1000 = -1.5, with the sign kept. Code 3 is reported as type 4 for signal 5
             // of this axis.
             narrow();
             uint16_t type = 99, index = 99;
             double filter = 99;
             const uint16_t r = kar_get_axis_io_map(kCard, 2, 5, &type, &index, &filter);
             s("type", type), s("index", index), s("filter", filter);
             return r;
         },
         0, "type=4 index=195 filter=-1.5"},
        {"axis IO map, wide: u16 index, u32 filter", Kind::kNewer, 134,
         Data().u8(0xEE).u8(0xEE).u8(0xEE).u8(7).u16(0xA1A2).u16(0x7777).u32(0xFFFFFFFFu),
         Packet(16, 134).u8(12, 3).u8(14, 1),
         [wide, narrow](Shown& s) {
             // In the wide form the index takes both bytes at 16 (0xA1A2 = 41378) and the filter
             // is unsigned, so 0xFFFFFFFF gives 4294967.295 instead of -0.001. Code 7 is reported
             // as type 5.
             wide();
             uint16_t type = 99, index = 99;
             double filter = 99;
             const uint16_t r = kar_get_axis_io_map(kCard, 3, 1, &type, &index, &filter);
             // Done before the outputs are shown and whatever the call returned, so that the
             // narrow layout is back for whoever uses the context next.
             narrow();
             s("type", type), s("index", index), s("filter", filter);
             return r;
         },
         0, "type=5 index=41378 filter=4294967.295"},
        {"virtual input map: axis 15, unknown codes read 0", Kind::kOlder, 134,
         Data().u8(0xEE).u8(0xEE).u8(0xEE).u8(3).u8(0xC4).u8(0x77).u16(0x7777).i32(2500),
         Packet(16, 134).u8(12, 15).u8(14, 4),
         [narrow](Shown& s) {
             // The virtual map uses the same command with axis 15 in place of a caller's axis, and
             // the caller's bit 4 at byte 14. Code 3, which gave type 4 in the ALM case, has no
             // meaning here and gives 0, yet index and filter are still delivered.
             narrow();
             uint16_t type = 99, index = 99;
             double filter = 99;
             const uint16_t r = kar_get_io_map_virtual(kCard, 4, &type, &index, &filter);
             s("type", type), s("index", index), s("filter", filter);
             return r;
         },
         0, "type=0 index=196 filter=2.5"},
        {"virtual input map, wide: axis 255", Kind::kNewer, 134,
         Data().u8(0xEE).u8(0xEE).u8(0xEE).u8(5).u16(0xB1B2).u16(0x7777).u32(0x80000000u),
         Packet(16, 134).u8(12, 255).u8(14, 40),
         [wide, narrow](Shown& s) {
             wide();
             uint16_t type = 99, index = 99;
             double filter = 99;
             const uint16_t r = kar_get_io_map_virtual(kCard, 40, &type, &index, &filter);
             narrow();
             s("type", type), s("index", index), s("filter", filter);
             return r;
         },
         0, "type=3 index=45490 filter=2147483.648"},
        {"input filter of a 0x9A1E card: ms at 16, bit + 1", Kind::kOlder, 134, Data().u32(0x11111111).i32(-1500),
         Packet(20, 134).u8(12, 4),
         [](Shown& s) {
             // The card type selects this route, so it is changed for the call alone and then set
             // back to 0x9D14. Bit 3 of the caller goes out as 4, and -1500 milliseconds at byte
             // 16 are returned as -1.5 seconds.
             ctx().m_dwCardType = 0x9A1E;
             double filter = 99;
             const uint16_t r = kar_get_IoFilter(kCard, 3, &filter);
             ctx().m_dwCardType = 0x9D14;
             s("filter", filter);
             return r;
         },
         0, "filter=-1.5"},
        {"input filter of a 0x9A1E card, reply without the filter: 18, the caller's value kept", Kind::kOlder, 134,
         Data().u32(0x11111111), Packet(20, 134).u8(12, 4),
         [](Shown& s) {
             // The same request, answered with four bytes that end where the filter would begin.
             // The export has to notice this before it writes, so the caller still finds 99.
             ctx().m_dwCardType = 0x9A1E;
             double filter = 99;
             const uint16_t r = kar_get_IoFilter(kCard, 3, &filter);
             ctx().m_dwCardType = 0x9D14;
             s("filter", filter);
             return r;
         },
         18, "filter=99"},
        {"PWM output: f32 duty at 16, frequency in thousandths at 20", Kind::kOlder, 181,
         Data().u32(0x11111111).f32(0.375f).u32(0xFFFFFFFFu), Packet(8, 181).u8(6, 11),
         [](Shown& s) {
             // Two fields with different encodings side by side: the duty is a float and the
             // frequency an unsigned count of thousandths, 0xFFFFFFFF giving 4294967.295. The word
             // at 12 is filler.
             double duty = 9, freq = 9;
             const uint16_t r = kar_get_pwm_output(kCard, 11, &duty, &freq);
             s("duty", duty), s("freq", freq);
             return r;
         },
         0, "duty=0.375 freq=4294967.295"},
        {"IO count value, older: bit + 1, i32", Kind::kOlder, 138, Data().i32(-2147483647 - 1),
         Packet(8, 138).u8(6, 16),
         [](Shown& s) {
             // The older request numbers bits from 1, so the caller's 15 is sent as 16. The newer
             // case below sends 15 for the same argument.
             int32_t v = 9;
             const uint16_t r = kar_GetIoCountValue(kCard, 15, &v);
             s("v", v);
             return r;
         },
         0, "v=-2147483648"},
        {"IO count value, newer: 32 bits signed", Kind::kNewer, 138, Data().u32(0xFFFFFFFEu), Packet(8, 138).u8(6, 15),
         [](Shown& s) {
             // 0xFFFFFFFE is read as signed and gives -2. The request has the same length and
             // command as the older one and differs only in the bit number.
             int32_t v = 9;
             const uint16_t r = kar_GetIoCountValue(kCard, 15, &v);
             s("v", v);
             return r;
         },
         0, "v=-2"},
        {"IO count value by the newer request", Kind::kNewer, 808, Data().i32(2147483647), Packet(8, 808).u16(6, 20),
         [](Shown& s) {
             // This export sends command 808 with the bit as a 16-bit field, where the two cases
             // above use 138 and a byte.
             int32_t v = 9;
             const uint16_t r = kar_get_io_count_value(kCard, 20, &v);
             s("v", v);
             return r;
         },
         0, "v=2147483647"},
    };
    run(cases);
}

// A card of the 0x7339 platform whose information record is of the legacy kind is an older-set
// card for the bit calls and the counters (bit + 1, the 16-byte forms of 136 and 137); with a newer
// record it takes the newer forms (the bit as given, 64-bit values).
TEST_F(RepliesByHand, IoRoutesOfThePlatformByInformationRecord) {
    // One export with the requests it must send for each kind of information record. Outputs and
    // return values are not looked at in this test, so `call` takes no Shown.
    struct Route {
        const char* name;
        std::function<uint16_t()> call;
        uint16_t command;
        // An empty request means that the export must not send this command at all with that
        // record.
        Bytes legacy, newer;  // the request with information kind 3, and with kind 1
    };
    // Legacy entries count bits from 1: the caller's 5 goes out as 6, and the virtual input 5 as
    // 70, which is 64 + 5 + 1. The pulse and the preset use negative amounts, so the 20-byte form
    // also shows that the value is extended with its sign to 64 bits, which moves the bit number
    // from byte 12 to 16.
    const std::vector<Route> routes = {
        {"output bit", [] { return kar_write_outbit(kCard, 5, 1); }, 63, Packet(10, 63).u16(6, 6).u8(8, 1),
         Packet(10, 63).u16(6, 5).u8(8, 1)},
        {"input bit, ex form",
         [] {
             // Exists only to give the export somewhere to write. The answer is not part of what
             // this test checks.
             uint16_t v = 0;
             return kar_read_inbit_ex(kCard, 5, &v);
         },
         66, Packet(8, 66).u16(6, 6), Packet(8, 66).u16(6, 5)},
        {"appended output bit", [] { return kar_write_outbit_append(kCard, 5, 1); }, 539,
         Packet(10, 539).u16(6, 6).u8(8, 1), Bytes{}},
        {"virtual input", [] { return kar_read_inbit_virtual(kCard, 5); }, 66, Packet(8, 66).u16(6, 70), Bytes{}},
        {"output pulse", [] { return kar_IO_TurnOutDelay(kCard, 3, -2); }, 136, Packet(16, 136).i32(8, -2).u8(12, 4),
         Packet(20, 136).i64(8, -2).u8(16, 3)},
        {"counter preset, older request", [] { return kar_SetIoCountValue(kCard, 3, -5); }, 137,
         Packet(16, 137).i32(8, -5).u8(12, 4), Packet(20, 137).i64(8, -5).u8(16, 3)},
    };
    // Each route is tried with information kind 3 first and then with kind 1, everything else
    // being equal, so a difference between the two requests can come only from the record.
    for (const Route& r : routes) {
        for (const uint32_t info0 : {3u, 1u}) {
            SCOPED_TRACE(std::string(r.name) + (info0 == 3 ? ", legacy record" : ", newer record"));
            // Card type and platform word stay the same in both passes. Only info0 changes.
            set_route_words(0x9D14, card::kPlatform7339, info0);
            firmware().clear_requests();
            // A status of 24 with no data makes the preset's first attempt under 807 fail. Without
            // it the export would have no reason to go on to 137, which is the request compared
            // here.
            firmware().script(807, sim::CardAnswer{24, {}});  // the counter preset falls back to 137
            // The return value is dropped on purpose. No answer is scripted for the routes' own
            // commands, so the status says nothing about the routing.
            r.call();
            const Bytes& want = info0 == 3 ? r.legacy : r.newer;
            // An expected empty request is turned into an empty list, not into a list holding one
            // empty request. Otherwise the case "nothing sent" could not match.
            EXPECT_EQ(sent(r.command), want.empty() ? std::vector<Bytes>{} : std::vector<Bytes>{want});
        }
    }
}

// PWM, DA and AD readers. Several replies carry a count and then more data than the count covers,
// and the caller's arrays are filled with a marker first, so reading too much and reading too
// little both show.
TEST_F(RepliesByHand, PwmDaAndAd) {
    Data pwm_curve;
    pwm_curve.u16(0x7777).u16(0x8102).u32(0x11111111).u16(2).u16(0x7777);  // +14 mode, +20 count
    // Three pairs of floats while the count at 20 says 2. The 99s form the third point, which the
    // export must leave out, so the caller's third point keeps its -9.
    pwm_curve.f32(-1.5f).f32(10.0f).f32(2.25f).f32(1e9f).f32(99.0f).f32(99.0f);
    Data da_curve;
    // Here the points start at 16, directly after mode and count, eight bytes earlier than in the
    // PWM curve. The mode is signed, -3, and the float after the second point must not be
    // delivered.
    da_curve.i16(-3).u16(2).f32(-0.5f).f32(0.125f).f32(7.0f).f32(3e9f).f32(99.0f);  // +12 mode, +14 count
    Data monitor;
    // The count at 14 covers the positions only. The f64 at 16 is the separate result, so the
    // positions begin at 24, and 777 would be a third one beyond the count.
    monitor.u16(0xA1A2).u16(2).f64(-1.25).f64(-5e9).f64(0.0625).f64(777.0);  // +12 ch, +14 num, +16 ADRet
    const std::vector<Case> cases = {
        {"axis PWM follow", Kind::kNewer, 781,
         Data().u16(0xA1A2).u16(0xB3B4).u16(0xC5C6).u16(0x7777).f64(0.875).f64(3e9).f64(-0.5).f64(0.25).f64(0.0625),
         Packet(8, 781).u16(6, 0x0102),
         [](Shown& s) {
             // The reply's order differs from the parameters': three words, a filler word, then
             // maximum value, maximum velocity, minimum velocity, output value and minimum value
             // from byte 20. The outputs are shown in reply order, so two swapped fields are easy
             // to see.
             uint16_t axis = 9, mode = 9, ctl = 9;
             double vmax = 9, vmin = 9, max_v = 9, out_v = 9, min_v = 9;
             const uint16_t r =
                 kar_get_axis_pwm_follow_speed(kCard, 0x0102, &axis, &mode, &vmax, &vmin, &max_v, &out_v, &min_v, &ctl);
             s("axis", axis), s("mode", mode), s("min_ctl", ctl), s("max_value", max_v), s("max_vel", vmax);
             s("min_vel", vmin), s("out_value", out_v), s("min_value", min_v);
             return r;
         },
         0,
         "axis=41378 mode=46004 min_ctl=50630 max_value=0.875 max_vel=3000000000 min_vel=-0.5 out_value=0.25 "
         "min_value=0.0625"},
        {"axis DA follow", Kind::kNewer, 789,
         Data().u16(0xA1A2).u16(0xB3B4).f64(9.5).f64(-9.5).f64(4e9).f64(-1.0).f64(0.03125), Packet(8, 789).u16(6, 3),
         [](Shown& s) {
             // After the two words the f64 values follow at 16 without filler: both values first,
             // then both velocities, then the offset. The parameter list has the velocities before
             // the values.
             uint16_t axis = 9, mode = 9;
             double vmax = 9, vmin = 9, max_v = 9, min_v = 9, offset = 9;
             const uint16_t r =
                 kar_get_axis_da_follow_speed(kCard, 3, &axis, &mode, &vmax, &vmin, &max_v, &min_v, &offset);
             s("axis", axis), s("mode", mode), s("max_value", max_v), s("min_value", min_v), s("max_vel", vmax);
             s("min_vel", vmin), s("offset", offset);
             return r;
         },
         0, "axis=41378 mode=46004 max_value=9.5 min_value=-9.5 max_vel=4000000000 min_vel=-1 offset=0.03125"},
        {"PWM curve: mode at 14, count at 20, points from 24", Kind::kNewer, 841, pwm_curve,
         Packet(12, 841).u16(6, 1).u16(8, 2),
         [](Shown& s) {
             // fl and constant are passed in but expected to stay 9, since this reply gives the
             // caller only mode, count and points.
             uint16_t fl = 9, mode = 9, n = 9;
             float constant = 9;
             KarCtrlPoint pts[28];
             // The marker -9 is not among the reply's values, so v2=-9 proves that the copying
             // stopped after two points.
             for (KarCtrlPoint& p : pts) p = KarCtrlPoint{-9, -9};
             const uint16_t r = kar_get_pwm_curve(kCard, 1, 2, &fl, &mode, &constant, &n, pts);
             s("mode", mode), s("n", n), s("v0", pts[0].vol_value), s("t0", pts[0].t_ms), s("v1", pts[1].vol_value);
             s("t1", pts[1].t_ms), s("v2", pts[2].vol_value), s("fl", fl), s("const", constant);
             return r;
         },
         0, "mode=33026 n=2 v0=-1.5 t0=10 v1=2.25 t1=1000000000 v2=-9 fl=9 const=9"},
        {"DA curve: mode at 12, count at 14, points from 16", Kind::kNewer, 839, da_curve,
         Packet(12, 839).u16(6, 3).u16(8, 4),
         [](Shown& s) {
             // The mode is an int16_t here, unlike the PWM curve's unsigned one, and is shown as
             // -3 rather than 65533.
             int16_t mode = 9;
             uint16_t n = 9;
             KarCtrlPoint pts[28];
             for (KarCtrlPoint& p : pts) p = KarCtrlPoint{-9, -9};
             const uint16_t r = kar_get_da_curve(kCard, 3, 4, &mode, &n, pts);
             s("mode", mode), s("n", n), s("v0", pts[0].vol_value), s("t0", pts[0].t_ms), s("v1", pts[1].vol_value);
             s("t1", pts[1].t_ms), s("v2", pts[2].vol_value);
             return r;
         },
         0, "mode=-3 n=2 v0=-0.5 t0=0.125 v1=7 t1=3000000000 v2=-9"},
        {"DA output in mV, newer", Kind::kNewer, 516, Data().i32(-2147483647 - 1).u16(0x7777), Packet(8, 516).u16(6, 2),
         [](Shown& s) {
             // Signed thousandths at the lowest i32: -2147483648 / 1000 = -2147483.648. The word
             // that follows is not read.
             double v = 9;
             const uint16_t r = kar_get_da_output(kCard, 2, &v);
             s("v", v);
             return r;
         },
         0, "v=-2147483.648"},
        {"AD input in mV, newer: signed", Kind::kNewer, 349, Data().u32(0xFFFFF82Fu), Packet(8, 349).u8(6, 1),
         [](Shown& s) {
             // 0xFFFFF82F is -2001, so the input reads -2.001.
             double v = 9;
             const uint16_t r = kar_get_ad_input(kCard, 1, &v);
             s("v", v);
             return r;
         },
         0, "v=-2.001"},
        {"AD input raw, older", Kind::kOlder, 349, Data().u16(0xFFFF).u16(0x7777), Packet(8, 349).u8(6, 1),
         [](Shown& s) {
             // The older card answers an unsigned 16-bit word. The expected value is (raw - 2047)
             // * 12.5 / 2048: for 0xFFFF that is 63488 / 2048 = 31, times 12.5 = 387.5. The newer
             // card's reply to the same command is a signed 32-bit count of thousandths.
             double v = 9;
             const uint16_t r = kar_get_ad_input(kCard, 1, &v);
             s("v", v);
             return r;
         },
         0, "v=387.5"},
        {"all AD inputs raw", Kind::kOlder, 483,
         Data().u16(0).u16(1).u16(2047).u16(4095).u16(4096).u16(0x8000).u16(0xFFFE).u16(0xFFFF), Packet(8, 483),
         [](Shown& s) {
             // Eight words through the same conversion, each chosen at an edge: 2047 gives 0, 4095
             // gives exactly 12.5, 4096 goes past it and 0 gives -2047 / 2048 * 12.5 =
             // -12.493896484375. 0x8000 must stay positive, which rules out a signed word.
             double v[8];
             for (double& x : v) x = 9;
             const uint16_t r = kar_get_ad_input_all(kCard, v);
             for (double x : v) s("v", x);
             return r;
         },
         0,
         "v=-12.493896484375 v=-12.48779296875 v=0 v=12.5 v=12.506103515625 v=187.506103515625 "
         "v=387.493896484375 v=387.5"},
        {"all AD inputs: seven words carried, 18 and the array kept", Kind::kOlder, 483,
         Data().u16(0x0101).u16(0x0202).u16(0x0303).u16(0x0404).u16(0x0505).u16(0x0606).u16(0x0707), Packet(8, 483),
         [](Shown& s) {
             // Fourteen bytes hold seven of the eight words. The array must be left as it was, not
             // filled up to the seventh value, so a caller does not end up with a mixture of new
             // and old inputs.
             double v[8];
             for (double& x : v) x = 9;
             const uint16_t r = kar_get_ad_input_all(kCard, v);
             for (double x : v) s("v", x);
             return r;
         },
         18, "v=9 v=9 v=9 v=9 v=9 v=9 v=9 v=9"},
        {"appended AD input: f32 volts", Kind::kNewer, 905, Data().f32(-10.75f), Packet(8, 905).u16(6, 6),
         [](Shown& s) {
             double v = 9;
             const uint16_t r = kar_get_ad_input_append(kCard, 6, &v);
             s("v", v);
             return r;
         },
         0, "v=-10.75"},
        {"AD monitor configuration", Kind::kNewer, 494,
         Data().u16(0x7777).u16(0xA1A2).u16(0xB3B4).u16(0xC5C6).f64(4.5).f64(-0.5), Packet(8, 494).u16(6, 1),
         [](Shown& s) {
             // The upper limit comes first in the reply (4.5 at 20) and the lower one second (-0.5
             // at 28), the reverse of the parameters. The first word of the reply is not read.
             uint16_t can = 9, ch = 9, en = 9;
             double down = 9, up = 9;
             const uint16_t r = kar_get_ad_monitor_config(kCard, 1, &can, &ch, &en, &down, &up);
             s("can", can), s("ch", ch), s("en", en), s("down", down), s("up", up);
             return r;
         },
         0, "can=41378 ch=46004 en=50630 down=-0.5 up=4.5"},
        {"AD monitor result", Kind::kNewer, 495, monitor, Packet(8, 495).u16(6, 2),
         [](Shown& s) {
             // The result at 16 and the list from 24 are both f64. With a count of 2, pos[2] keeps
             // its -9 and the 777 in the reply is ignored.
             uint16_t ch = 9, num = 9;
             double ret = 9, pos[153];
             for (double& p : pos) p = -9;
             const uint16_t r = kar_get_ad_monitor_result(kCard, 2, &ch, &ret, &num, pos);
             s("ch", ch), s("num", num), s("ret", ret), s("p0", pos[0]), s("p1", pos[1]), s("p2", pos[2]);
             return r;
         },
         0, "ch=41378 num=2 ret=-1.25 p0=-5000000000 p1=0.0625 p2=-9"},
    };
    run(cases);
}

// Zone, interlock, error and conflict settings. Words such as 0x0A01 have two different bytes, so
// a swapped byte order or a field read as one byte changes the expected number.
TEST_F(RepliesByHand, ProtectionSettings) {
    // Holds the largest reply of this test: four words, three axes with a filler word, then two
    // blocks of 30 f64 each. The first block takes 240 bytes from 28, so the second starts at 268.
    Data collision;
    collision.u16(3).u16(2).u16(0x0506).u16(0x0708);  // +12 axis_num, zone_num, stop_mode, pos_source
    collision.u16(11).u16(12).u16(13).u16(0x7777);    // +20 axes
    // Three axes times two zones make 6 values in use. The other 24 places are filled with 999,
    // and with 888 in the second block, so copying the whole block would be noticed at a[6] or
    // b[6].
    for (int i = 0; i < 30; ++i) collision.f64(i < 6 ? -1.5 * (i + 1) : 999.0);  // +28
    for (int i = 0; i < 30; ++i) collision.f64(i < 6 ? 1e12 + i : 888.0);        // +268
    // clang-format off
    const std::vector<Case> cases = {
        {"rectangular zone", Kind::kOlder, 239,
         Data().u16(0x0A01).u16(0x0B02).u16(0x0C03).u16(0x0D04).i32(-100).i32(2147483647).i32(-2147483647 - 1).i32(7)
             .u8(0xE5),
         Packet(40, 239),
         [](Shown& s) {
             // The four positions follow the four words directly at 20, and the stop mode is the
             // single byte at 36. The positions include both ends of the i32 range, so none of
             // them may be widened as unsigned.
             uint16_t axes[2] = {9, 9}, src[2] = {9, 9}, stop = 9;
             int32_t l1 = 9, l2 = 9, l3 = 9, l4 = 9;
             const uint16_t r = kar_get_zone_limit_config(kCard, axes, src, &l1, &l2, &l3, &l4, &stop);
             s("a0", axes[0]), s("a1", axes[1]), s("s0", src[0]), s("s1", src[1]);
             s("l1", l1), s("l2", l2), s("l3", l3), s("l4", l4), s("stop", stop);
             return r;
         },
         0, "a0=2561 a1=2818 s0=3075 s1=3332 l1=-100 l2=2147483647 l3=-2147483648 l4=7 stop=229"},
        {"interlock", Kind::kOlder, 241,
         Data().u16(0x0A01).u16(0x0B02).u16(0x0C03).u16(0x0D04).i32(-123456).u8(0xE5), Packet(28, 241),
         [](Shown& s) {
             // Laid out like the rectangular zone, but with one distance at 20, so the stop byte
             // moves up to 24.
             uint16_t axes[2] = {9, 9}, src[2] = {9, 9}, stop = 9;
             int32_t d = 9;
             const uint16_t r = kar_get_interlock_config(kCard, axes, src, &d, &stop);
             s("a0", axes[0]), s("a1", axes[1]), s("s0", src[0]), s("s1", src[1]), s("d", d), s("stop", stop);
             return r;
         },
         0, "a0=2561 a1=2818 s0=3075 s1=3332 d=-123456 stop=229"},
        {"grant error protection, older", Kind::kOlder, 243, Data().u8(0xEE).u8(0x81).u16(0x7777).i32(-5).i32(600000),
         Packet(24, 243).u8(12, 3),
         [](Shown& s) {
             // The older layout has the enable byte at 13 and the two distances at 16 and 20. The
             // axis goes out as a byte at 12.
             uint8_t en = 9;
             int32_t dstp = 9, emg = 9;
             const uint16_t r = kar_get_grant_error_protect(kCard, 3, &en, &dstp, &emg);
             s("en", en), s("dstp", dstp), s("emg", emg);
             return r;
         },
         0, "en=129 dstp=-5 emg=600000"},
        {"grant error protection, newer", Kind::kNewer, 243, Data().u16(0xEEEE).u8(0x82).u8(0x77).i32(-6).i32(700000),
         Packet(24, 243).u16(12, 0x0103),
         [](Shown& s) {
             // Same command as the older form, but the enable byte sits at 14 and the axis is sent
             // as 16 bits, which 0x0103 proves: a byte would lose its upper half.
             uint8_t en = 9;
             int32_t dstp = 9, emg = 9;
             const uint16_t r = kar_get_grant_error_protect(kCard, 0x0103, &en, &dstp, &emg);
             s("en", en), s("dstp", dstp), s("emg", emg);
             return r;
         },
         0, "en=130 dstp=-6 emg=700000"},
        {"grant error protection in units", Kind::kNewer, 454, Data().u8(0xEE).u8(0x83).u16(0x7777).f64(-0.25).f64(1e10),
         Packet(24, 454).u8(6, 4),
         [](Shown& s) {
             // The unit form is a command of its own. The enable byte is at 13 again, the axis at
             // byte 6 of the request, and the distances are f64 at 16 and 24.
             uint16_t en = 9;
             double dstp = 9, emg = 9;
             const uint16_t r = kar_get_grant_error_protect_unit(kCard, 4, &en, &dstp, &emg);
             s("en", en), s("dstp", dstp), s("emg", emg);
             return r;
         },
         0, "en=131 dstp=-0.25 emg=10000000000"},
        {"IO limit", Kind::kOlder, 212, Data().u8(0xEE).u8(0xA1).u8(0xA2).u8(0xA3).u8(0xA4), Packet(20, 212).u8(12, 5),
         [](Shown& s) {
             uint8_t a = 9, b = 9, c = 9, d = 9;
             const uint16_t r = kar_get_io_limit_config(kCard, 5, &a, &b, &c, &d);
             s("a", a), s("b", b), s("c", c), s("d", d);
             return r;
         },
         0, "a=161 b=162 c=163 d=164"},
        {"arc zone in pulses", Kind::kOlder, 281,
         Data().i32(-2000).i32(2147483647).i32(0x11111111).u32(0xFFFFFFF0u).u8(6).u8(7).u8(0x33).u8(2).u8(0xC4).u8(0xD5),
         Packet(8, 281),
         [](Shown& s) {
             // The centre is signed and the radius unsigned: 0xFFFFFFF0 must read 4294967280. The
             // integer at 20 and the byte at 30 lie between the fields that are read and must not
             // show up. The axis count follows the axes, at 31.
             uint16_t axes[2] = {9, 9}, num = 9, stop = 9;
             double centre[2] = {9, 9}, radius = 9;
             int16_t source = 9;
             const uint16_t r = kar_get_arc_zone_limit_config(kCard, axes, &num, centre, &radius, &source, &stop);
             s("num", num), s("a0", axes[0]), s("a1", axes[1]), s("c0", centre[0]), s("c1", centre[1]);
             s("radius", radius), s("source", source), s("stop", stop);
             return r;
         },
         0, "num=2 a0=6 a1=7 c0=-2000 c1=2147483647 radius=4294967280 source=196 stop=213"},
        {"arc zone in units", Kind::kNewer, 283,
         Data().f64(-0.125).f64(3e9).f64(777.0).f64(12.5).u8(8).u8(9).u8(0x33).u8(2).u8(0x01).u8(0x02), Packet(8, 283),
         [](Shown& s) {
             // As in pulses, but with four f64 in front, the third of which (777) is skipped, so
             // the radius is at 36 and the axis bytes start at 44.
             uint16_t axes[2] = {9, 9}, num = 9, stop = 9;
             double centre[2] = {9, 9}, radius = 9;
             int16_t source = 9;
             const uint16_t r = kar_get_arc_zone_limit_config_unit(kCard, axes, &num, centre, &radius, &source, &stop);
             s("num", num), s("a0", axes[0]), s("a1", axes[1]), s("c0", centre[0]), s("c1", centre[1]);
             s("radius", radius), s("source", source), s("stop", stop);
             return r;
         },
         0, "num=2 a0=8 a1=9 c0=-0.125 c1=3000000000 radius=12.5 source=1 stop=2"},
        {"collision zones in space", Kind::kNewer, 603, collision, Packet(8, 603),
         [](Shown& s) {
             uint16_t n = 9, axes[3] = {9, 9, 9}, zones = 9, stop = 9, src = 9;
             double a[30], b[30];
             // -77 serves as the marker because the data itself contains -9: a[5] is -1.5 * 6.
             for (int i = 0; i < 30; ++i) a[i] = b[i] = -77;
             const uint16_t r = kar_get_space_collision_zone_param(kCard, &n, axes, &zones, a, b, &stop, &src);
             s("n", n), s("zones", zones), s("stop", stop), s("src", src), s("ax0", axes[0]), s("ax2", axes[2]);
             s("a0", a[0]), s("a5", a[5]), s("a6", a[6]), s("b0", b[0]), s("b5", b[5]), s("b6", b[6]);
             return r;
         },
         0, "n=3 zones=2 stop=1286 src=1800 ax0=11 ax2=13 a0=-1.5 a5=-9 a6=-77 b0=1000000000000 b5=1000000000005 b6=-77"},
        {"axis conflict", Kind::kNewer, 487,
         Data().u8(0xA1).u8(0xA2).u8(0xB1).u8(0xB2).u8(0xC1).u8(0x77).u16(0x7777).f64(-0.5).f64(4.5e9), Packet(8, 487),
         [](Shown& s) {
             // Five bytes for axes, directions and stop mode, then filler up to the two f64 at 20
             // and 28. The stop mode is shown last, following the parameters, although it comes
             // before the distances in the reply.
             uint16_t axes[2] = {9, 9}, dirs[2] = {9, 9}, stop = 9;
             double home = 9, conflict = 9;
             const uint16_t r = kar_get_axis_conflict_config(kCard, axes, dirs, &home, &conflict, &stop);
             s("a0", axes[0]), s("a1", axes[1]), s("d0", dirs[0]), s("d1", dirs[1]), s("home", home);
             s("conflict", conflict), s("stop", stop);
             return r;
         },
         0, "a0=161 a1=162 d0=177 d1=178 home=-0.5 conflict=4500000000 stop=193"},
        {"axis conflict of a coordinate system", Kind::kNewer, 985,
         Data().u8(0xA3).u8(0xA4).u8(0xB3).u8(0xB4).u8(0xC3).u8(0x77).u16(0x7777).f64(2.75).f64(-6e9),
         Packet(8, 985).u16(6, 0x0102),
         [](Shown& s) {
             // Same reply layout as the case above. What differs is the command and the coordinate
             // system, sent as a 16-bit field at byte 6.
             uint16_t axes[2] = {9, 9}, dirs[2] = {9, 9}, stop = 9;
             double home = 9, conflict = 9;
             const uint16_t r = kar_get_axis_conflict_config_ex(kCard, 0x0102, axes, dirs, &home, &conflict, &stop);
             s("a0", axes[0]), s("a1", axes[1]), s("d0", dirs[0]), s("d1", dirs[1]), s("home", home);
             s("conflict", conflict), s("stop", stop);
             return r;
         },
         0, "a0=163 a1=164 d0=179 d1=180 home=2.75 conflict=-6000000000 stop=195"},
        {"peak", Kind::kNewer, 694, Data().u16(0x8001).u16(0x7777).f64(-0.0625), Packet(8, 694).u16(6, 0x0102),
         [](Shown& s) {
             uint16_t en = 9;
             double t = 9;
             const uint16_t r = kar_get_peak_config(kCard, 0x0102, &en, &t);
             s("en", en), s("t", t);
             return r;
         },
         0, "en=32769 t=-0.0625"},
        {"error band", Kind::kNewer, 599, Data().f64(-1234.5).u16(0xFFFE), Packet(8, 599).u16(6, 0x0203),
         [](Shown& s) {
             // The band comes first as an f64, so the cycle word is at 20. 0xFFFE must stay 65534.
             uint16_t cycle = 9;
             double band = 9;
             const uint16_t r = kar_get_axis_err_band(kCard, 0x0203, &band, &cycle);
             s("band", band), s("cycle", cycle);
             return r;
         },
         0, "band=-1234.5 cycle=65534"},
        {"error band in units", Kind::kNewer, 623, Data().f64(6e9).u16(0x0102), Packet(8, 623).u16(6, 7),
         [](Shown& s) {
             uint16_t cycle = 9;
             double band = 9;
             const uint16_t r = kar_get_axis_err_band_unit(kCard, 7, &band, &cycle);
             s("band", band), s("cycle", cycle);
             return r;
         },
         0, "band=6000000000 cycle=258"},
        {"pulse/encoder count check", Kind::kNewer, 258, Data().u16(0xEEEE).u16(0x0102).i32(-70000).i32(2147483647),
         Packet(24, 258).u16(12, 6),
         [](Shown& s) {
             // The word at 14 becomes the return value, 0x0102 here, and the two counts are
             // delivered all the same. A non-zero result of this export is therefore an answer and
             // not a failed exchange.
             int32_t v1 = 9, v2 = 9;
             const uint16_t r = kar_check_pulse_encoder_count_error(kCard, 6, &v1, &v2);
             s("v1", v1), s("v2", v2);
             return r;
         },
         0x0102, "v1=-70000 v2=2147483647"},
        {"pulse/encoder count check in units", Kind::kNewer, 259, Data().u16(0xEEEE).u16(3).f64(-0.75).f64(5e9),
         Packet(32, 259).u16(12, 6),
         [](Shown& s) {
             // The unit form also returns the word at 14. Its request is 32 bytes long, against 24
             // for the pulse form, and its two values are f64 at 16 and 24.
             double v1 = 9, v2 = 9;
             const uint16_t r = kar_check_pulse_encoder_count_error_unit(kCard, 6, &v1, &v2);
             s("v1", v1), s("v2", v2);
             return r;
         },
         3, "v1=-0.75 v2=5000000000"},
        {"count error action", Kind::kNewer, 264, Data().u8(0xF1).u8(0x82), Packet(16, 264),
         [](Shown& s) {
             uint16_t a = 9, b = 9;
             const uint16_t r = kar_get_encoder_count_error_action_config(kCard, &a, &b);
             s("a", a), s("b", b);
             return r;
         },
         0, "a=241 b=130"},
    };
    // clang-format on
    run(cases);
}

// Watchdog, IO check and emergency lock. The number of the output group is sent signed, as the
// case with -3 shows, and the answered value stands at 16 behind a word that is not read.
TEST_F(RepliesByHand, WatchdogIoCheckAndEmergencyLock) {
    const std::vector<Case> cases = {
        {"watchdog period and enable", Kind::kNewer, 439, Data().f64(-0.375).u8(0x81), Packet(20, 439),
         [](Shown& s) {
             double period = 9;
             uint8_t en = 9;
             const uint16_t r = kar_get_watchdog_enable(kCard, &period, &en);
             s("period", period), s("en", en);
             return r;
         },
         0, "period=-0.375 en=129"},
        {"values written on a trip", Kind::kNewer, 975, Data().i32(0x11111111).i32(-2147483647 - 1),
         Packet(16, 975).i32(8, -3),
         [](Shown& s) {
             // The value is the second integer of the reply. 0x11111111 in the output would mean
             // that the first one was taken.
             int32_t v = 9;
             const uint16_t r = kar_get_watchdog_write_outport_mask(kCard, -3, &v);
             s("v", v);
             return r;
         },
         0, "v=-2147483648"},
        {"values written on a trip, complemented", Kind::kNewer, 975, Data().i32(0x11111111).i32(0x0000FFFF),
         Packet(16, 975).i32(8, 1),
         [](Shown& s) {
             // This form hands out the complement of what the card answers: 0x0000FFFF turns into
             // 0xFFFF0000, which is -65536 as an int32_t. The plain form above returns the word
             // unchanged.
             int32_t v = 9;
             const uint16_t r = kar_get_watchdog_write_outport_mask_ex(kCard, 1, &v);
             s("v", v);
             return r;
         },
         0, "v=-65536"},
        {"mask enable", Kind::kNewer, 977, Data().i32(0x11111111).i32(0x7FFF0001), Packet(16, 977).i32(8, 2),
         [](Shown& s) {
             // Same layout as the trip values but not complemented: 0x7FFF0001 is 2147418113.
             int32_t v = 9;
             const uint16_t r = kar_get_watchdog_outport_mask_enable(kCard, 2, &v);
             s("v", v);
             return r;
         },
         0, "v=2147418113"},
        {"trip status", Kind::kNewer, 554, Data().u8(0xA5), Packet(8, 554).u8(6, 0),
         [](Shown& s) {
             uint16_t v = 9;
             const uint16_t r = kar_get_watchdog_trig_status(kCard, &v);
             s("v", v);
             return r;
         },
         0, "v=165"},
        {"IO check", Kind::kNewer, 441,
         Data().u16(0xA1A2).u8(0xB3).u8(0x77).u16(0xC4C5).u16(0xD6D7).u16(0xE8E9).u8(0xFA), Packet(18, 441),
         [](Shown& s) {
             // A filler byte after c2 puts the next words back on even offsets: c3, c4 and c5 at
             // 16, 18 and 20, then c6 as a byte at 22.
             uint16_t c1 = 9, c3 = 9, c4 = 9, c5 = 9;
             uint8_t c2 = 9, c6 = 9;
             const uint16_t r = kar_get_io_check_control(kCard, &c1, &c2, &c3, &c4, &c5, &c6);
             s("c1", c1), s("c2", c2), s("c3", c3), s("c4", c4), s("c5", c5), s("c6", c6);
             return r;
         },
         0, "c1=41378 c2=179 c3=50373 c4=54999 c5=59625 c6=250"},
        {"emergency lock", Kind::kNewer, 677,
         Data().u16(0x8001).u16(0x0203).u16(0x0405).i32(-2147483647 - 1).i32(0x7FFFFFFE), Packet(8, 677).u16(6, 0),
         [](Shown& s) {
             // Three words followed at once by two 32-bit values at 18 and 22. They are not
             // aligned to four bytes, so the reply cannot be laid over an ordinary struct.
             uint16_t en = 9, bit = 9, level = 9;
             int32_t mark = 9, out = 9;
             const uint16_t r = kar_get_emg_lock(kCard, &en, &bit, &level, &mark, &out);
             s("en", en), s("bit", bit), s("level", level), s("mark", mark), s("out", out);
             return r;
         },
         0, "en=32769 bit=515 level=1029 mark=-2147483648 out=2147483646"},
        {"emergency lock status", Kind::kNewer, 679, Data().u16(0xA1A2).u16(0xB3B4), Packet(8, 679).u16(6, 0),
         [](Shown& s) {
             uint16_t st = 9, type = 9;
             const uint16_t r = kar_emg_lock_status(kCard, &st, &type);
             s("status", st), s("type", type);
             return r;
         },
         0, "status=41378 type=46004"},
    };
    run(cases);
}

// In these replies the f64 values come straight after the leading word, at 14 and 22, with no
// padding. A reader that assumed alignment would build its numbers from the wrong bytes.
TEST_F(RepliesByHand, EncoderChecks) {
    const std::vector<Case> cases = {
        {"encoder done", Kind::kNewer, 650, Data().u16(0x8001).f64(-4294967296.5), Packet(8, 650).u16(6, 0x0102),
         [](Shown& s) {
             // -4294967296.5 is beyond 32 bits and has a fraction, so it passes neither through an
             // integer nor through a float unchanged.
             uint16_t st = 9;
             double pos = 9;
             const uint16_t r = kar_check_encoder_done(kCard, 0x0102, &st, &pos);
             s("state", st), s("pos", pos);
             return r;
         },
         0, "state=32769 pos=-4294967296.5"},
        {"target check", Kind::kNewer, 652, Data().u16(0xA1A2).f64(-0.5).f64(2.5e-3), Packet(8, 652).u16(6, 3),
         [](Shown& s) {
             uint16_t en = 9;
             double err = 9, t = 9;
             const uint16_t r = kar_get_check_target_encoder(kCard, 3, &en, &err, &t);
             s("en", en), s("err", err), s("t", t);
             return r;
         },
         0, "en=41378 err=-0.5 t=0.0025"},
        {"in-position check", Kind::kNewer, 654, Data().u16(0xB1B2).f64(1e15).f64(-7.75), Packet(8, 654).u16(6, 4),
         [](Shown& s) {
             // 1e15 is below the limit of the fixed notation in Shown and so reads as a whole
             // number.
             uint16_t en = 9;
             double err = 9, t = 9;
             const uint16_t r = kar_get_check_inp_encoder(kCard, 4, &en, &err, &t);
             s("en", en), s("err", err), s("t", t);
             return r;
         },
         0, "en=45490 err=1000000000000000 t=-7.75"},
        {"follow error link", Kind::kNewer, 668, Data().u16(0xC1C2).f64(-3.125), Packet(8, 668).u16(6, 5),
         [](Shown& s) {
             uint16_t en = 9;
             double err = 9;
             const uint16_t r = kar_get_connect_to_encoder(kCard, 5, &en, &err);
             s("en", en), s("err", err);
             return r;
         },
         0, "en=49602 err=-3.125"},
        {"EZ source", Kind::kNewer, 553, Data().u16(0xA1A2).u16(0xB3B4).u16(0x60FD).u16(0xC5C6),
         Packet(8, 553).u16(6, 6),
         [](Shown& s) {
             // Four words in the order of the parameters. Each has its own value, so exchanging
             // two of them changes the text.
             uint16_t en = 9, mode = 9, index = 9, sub = 9;
             const uint16_t r = kar_get_ez_map_input(kCard, 6, &en, &mode, &index, &sub);
             s("en", en), s("mode", mode), s("index", index), s("sub", sub);
             return r;
         },
         0, "en=41378 mode=46004 index=24829 sub=50630"},
        {"INP source", Kind::kNewer, 685,
         Data().u16(0xA1A2).u16(0x60FD).u16(0xB3B4).u16(0xC5C6).u16(0xD7D8).u16(0xE9EA), Packet(8, 685).u16(6, 7),
         [](Shown& s) {
             // Here the index is the second word, directly after the enable, while the EZ source
             // has a mode between them. The two readers cannot share one layout.
             uint16_t v[6] = {9, 9, 9, 9, 9, 9};
             const uint16_t r = kar_get_inp_map_input(kCard, 7, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
             s("en", v[0]), s("index", v[1]), s("sub", v[2]), s("bit", v[3]), s("valid", v[4]), s("done", v[5]);
             return r;
         },
         0, "en=41378 index=24829 sub=46004 bit=50630 valid=55256 done=59882"},
    };
    run(cases);
}

// Homing reads, among them a profile whose number format depends on the card and fields that start
// at odd offsets.
TEST_F(RepliesByHand, HomingReads) {
    const std::vector<Case> cases = {
        {"home profile, f64 words", Kind::kNewer, 372, Data().u32(8).f64(-1.5).f64(3e9).f64(0.12345).f64(-0.0015),
         Packet(8, 372).u8(6, 2),
         [](Shown& s) {
             // With m_info[15] at 0x1001 the four values are f64. The leading count is 8 for them
             // and 4 for four f32, so it counts 32-bit words and not values. The times are cut to
             // three decimals towards zero: 0.12345 gives 0.123 and -0.0015 gives -0.001. The
             // field goes back to 0 right after the call.
             ctx().m_info[15] = 0x1001;
             double low = 9, high = 9, tacc = 9, tdec = 9;
             const uint16_t r = kar_get_home_profile_unit(kCard, 2, &low, &high, &tacc, &tdec);
             ctx().m_info[15] = 0;
             s("low", low), s("high", high), s("tacc", tacc), s("tdec", tdec);
             return r;
         },
         0, "low=-1.5 high=3000000000 tacc=0.123 tdec=-0.001"},
        {"home profile, f32 words", Kind::kNewer, 372, Data().u32(4).f32(-2.5f).f32(1e9f).f32(0.25f).f32(2.5e6f),
         Packet(8, 372).u8(6, 3),
         [](Shown& s) {
             // Relies on m_info[15] not being 0x1001, which is why the case before resets it. The
             // values are exact as f32, so they widen without extra digits.
             double low = 9, high = 9, tacc = 9, tdec = 9;
             const uint16_t r = kar_get_home_profile_unit(kCard, 3, &low, &high, &tacc, &tdec);
             s("low", low), s("high", high), s("tacc", tacc), s("tdec", tdec);
             return r;
         },
         0, "low=-2.5 high=1000000000 tacc=0.25 tdec=2500000"},
        {"home profile, count above the room", Kind::kNewer, 372,
         Data().u32(5).f32(-2.5f).f32(1e9f).f32(0.25f).f32(2.5f).f32(7.0f), Packet(8, 372).u8(6, 3),
         [](Shown& s) {
             // A count of 5 is one more than the four values have room for. The export answers 2
             // and writes nothing, even though the first four values are present in the reply.
             double low = 9, high = 9, tacc = 9, tdec = 9;
             const uint16_t r = kar_get_home_profile_unit(kCard, 3, &low, &high, &tacc, &tdec);
             s("low", low), s("tdec", tdec);
             return r;
         },
         2, "low=9 tdec=9"},
        {"home position: the f64 at 13", Kind::kNewer, 374, Data().u8(0x81).f64(-5e9 - 0.5).u8(0xEE),
         Packet(8, 374).u8(6, 4),
         [](Shown& s) {
             // The f64 begins at the odd offset 13, directly behind the enable byte. The trailing
             // 0xEE would get into the number if the reader started at 14.
             uint16_t en = 9;
             double pos = 9;
             const uint16_t r = kar_get_home_position_unit(kCard, 4, &en, &pos);
             s("en", en), s("pos", pos);
             return r;
         },
         0, "en=129 pos=-5000000000.5"},
        {"home finish map", Kind::kNewer, 643,
         Data().u16(0xA1A2).u16(0xB3B4).u16(0x60FD).u16(0xC5C6).u16(0xD7D8).u16(0xE9EA).u16(0x7777),
         Packet(8, 643).u16(6, 5),
         [](Shown& s) {
             // Collects the six outputs in an array in parameter order, which is also the order of
             // the words in the reply. The seventh word is filler.
             uint16_t v[6] = {9, 9, 9, 9, 9, 9};
             const uint16_t r = kar_get_home_finish_map(kCard, 5, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
             s("en", v[0]), s("mode", v[1]), s("index", v[2]), s("sub", v[3]), s("bit", v[4]), s("logic", v[5]);
             return r;
         },
         0, "en=41378 mode=46004 index=24829 sub=50630 bit=55256 logic=59882"},
        {"home latch in units", Kind::kNewer, 461, Data().f64(-123456789.25), Packet(8, 461).u16(6, 6),
         [](Shown& s) {
             double pos = 9;
             const uint16_t r = kar_get_homelatch_value_unit(kCard, 6, &pos);
             s("pos", pos);
             return r;
         },
         0, "pos=-123456789.25"},
        {"EZ latch in units", Kind::kNewer, 462, Data().f64(9.5e12), Packet(8, 462).u16(6, 7),
         [](Shown& s) {
             double pos = 9;
             const uint16_t r = kar_get_ezlatch_value_unit(kCard, 7, &pos);
             s("pos", pos);
             return r;
         },
         0, "pos=9500000000000"},
        {"home result byte", Kind::kNewer, 370, Data().u8(0xC3).u8(0x77), Packet(8, 370).u8(6, 1),
         [](Shown& s) {
             uint16_t st = 9;
             const uint16_t r = kar_get_home_result(kCard, 1, &st);
             s("state", st);
             return r;
         },
         0, "state=195"},
        {"home shift: mode at 16, f32 at 20", Kind::kNewer, 1,
         Data().u32(0x11111111).u8(0x82).u8(0x77).u16(0x7777).f32(-0.5f), Packet(20, 1).u16(6, 310).u16(8, 2),
         [](Shown& s) {
             // Sent as command 1 like the parameter reads, but as a 20-byte request, and the
             // answer starts at 16 instead of 12. The mode is a byte there, and the shift a float
             // at 20.
             uint8_t mode = 9;
             double shift = 9;
             const uint16_t r = kar_get_home_shift_param(kCard, 2, &mode, &shift);
             s("mode", mode), s("shift", shift);
             return r;
         },
         0, "mode=130 shift=-0.5"},
    };
    run(cases);
}

// Latch units. Most unit reads answer a count first and their value at 16. A unit's second
// argument goes out before its number: axis at byte 8, unit at byte 10.
TEST_F(RepliesByHand, LatchUnits) {
    const std::vector<Case> cases = {
        {"unit mode", Kind::kNewer, 401, Data().u8(0x81).u8(0x92).f32(-0.375f).u8(0xEE), Packet(8, 401).u8(6, 3),
         [](Shown& s) {
             // The filter is a float at 14, directly after the two mode bytes and so not on a
             // multiple of four.
             uint16_t mode = 9, logic = 9;
             double filter = 9;
             const uint16_t r = kar_ltc_get_mode(kCard, 3, &mode, &logic, &filter);
             s("mode", mode), s("logic", logic), s("filter", filter);
             return r;
         },
         0, "mode=129 logic=146 filter=-0.375"},
        {"unit source: one counted value", Kind::kNewer, 403, Data().u32(1).i32(0x0000A1B2).i32(0x55),
         Packet(12, 403).u16(8, 0x0102).u16(10, 0x00F4),
         [](Shown& s) {
             // The call passes the unit 0xF4 first and 0x0102 second, while the request has them
             // the other way round. The count of 1 covers one value. The 0x55 after it is surplus,
             // and 0xA1B2 is narrowed to the caller's 16 bits without loss.
             uint16_t src = 9;
             const uint16_t r = kar_ltc_get_source(kCard, 0xF4, 0x0102, &src);
             s("src", src);
             return r;
         },
         0, "src=41394"},
        {"unit source: count above one", Kind::kNewer, 403, Data().u32(2).i32(7).i32(8),
         Packet(12, 403).u16(8, 1).u16(10, 2),
         [](Shown& s) {
             // A count of 2 does not fit the single output, so the export returns 2 and leaves src
             // alone instead of delivering the first value.
             uint16_t src = 9;
             const uint16_t r = kar_ltc_get_source(kCard, 2, 1, &src);
             s("src", src);
             return r;
         },
         2, "src=9"},
        {"capture count", Kind::kNewer, 405, Data().u32(1).i32(-2147483647 - 1), Packet(12, 405).u16(8, 4).u16(10, 5),
         [](Shown& s) {
             int32_t n = 9;
             const uint16_t r = kar_ltc_get_number(kCard, 5, 4, &n);
             s("n", n);
             return r;
         },
         0, "n=-2147483648"},
        {"unit value: f32 widened", Kind::kNewer, 406, Data().u32(1).f32(-1.5e9f), Packet(12, 406).u16(8, 6).u16(10, 7),
         [](Shown& s) {
             // -1.5e9 is exact as an f32, so the widened double shows the same digits.
             double v = 9;
             const uint16_t r = kar_ltc_get_value_unit(kCard, 7, 6, &v);
             s("v", v);
             return r;
         },
         0, "v=-1500000000"},
        {"stop axes: the reply's words less one", Kind::kNewer, 408, Data().u16(5).u16(6).u16(0x0107).u16(0xEEEE),
         Packet(8, 408).u16(6, 8),
         [](Shown& s) {
             // The reply has no count. The number of axes follows from its length: four words less
             // the closing one make 3. The closing 0xEEEE must not be delivered as an axis, hence
             // a3=9.
             uint16_t n = 9, axes[128];
             for (uint16_t& a : axes) a = 9;
             const uint16_t r = kar_get_latch_stop_axis(kCard, 8, &n, axes);
             s("n", n), s("a0", axes[0]), s("a2", axes[2]), s("a3", axes[3]);
             return r;
         },
         0, "n=3 a0=5 a2=263 a3=9"},
        {"output on capture", Kind::kNewer, 649, Data().u16(0xA1A2).u16(0xB3B4).u16(0xC5C6).f64(-0.25).f64(1e-3),
         Packet(8, 649).u16(6, 9),
         [](Shown& s) {
             // The two f64 follow the three words directly, at 18 and 26.
             uint16_t en = 9, bit = 9, logic = 9;
             double delay = 9, out = 9;
             const uint16_t r = kar_ltc_get_outbit(kCard, 9, &en, &bit, &logic, &delay, &out);
             s("en", en), s("bit", bit), s("logic", logic), s("delay", delay), s("out", out);
             return r;
         },
         0, "en=41378 bit=46004 logic=50630 delay=-0.25 out=0.001"},
        {"software unit mode", Kind::kNewer, 411, Data().u8(0x81).u8(0x92).u16(0xA3A4).u8(0xB5).f32(2.5f),
         Packet(8, 411).u8(6, 10),
         [](Shown& s) {
             // Bytes and a word are mixed: enable and mode at 12 and 13, the input bit as a word
             // at 14, logic at 16 and the filter as a float at the odd offset 17.
             uint16_t en = 9, mode = 9, inbit = 9, logic = 9;
             double filter = 9;
             const uint16_t r = kar_softltc_get_mode(kCard, 10, &en, &mode, &inbit, &logic, &filter);
             s("en", en), s("mode", mode), s("inbit", inbit), s("logic", logic), s("filter", filter);
             return r;
         },
         0, "en=129 mode=146 inbit=41892 logic=181 filter=2.5"},
        {"software unit source", Kind::kNewer, 413, Data().u32(1).i32(0xC1C2), Packet(12, 413).u16(8, 1).u16(10, 11),
         [](Shown& s) {
             uint16_t src = 9;
             const uint16_t r = kar_softltc_get_source(kCard, 11, 1, &src);
             s("src", src);
             return r;
         },
         0, "src=49602"},
        {"software capture count", Kind::kNewer, 415, Data().u32(1).i32(2147483647),
         Packet(12, 415).u16(8, 2).u16(10, 12),
         [](Shown& s) {
             int32_t n = 9;
             const uint16_t r = kar_softltc_get_number(kCard, 12, 2, &n);
             s("n", n);
             return r;
         },
         0, "n=2147483647"},
        {"software unit value", Kind::kNewer, 416, Data().u32(1).f32(0.0625f), Packet(12, 416).u16(8, 3).u16(10, 13),
         [](Shown& s) {
             double v = 9;
             const uint16_t r = kar_softltc_get_value_unit(kCard, 13, 3, &v);
             s("v", v);
             return r;
         },
         0, "v=0.0625"},
        {"latch value on the platform: one f64", Kind::kPlatform, 463, Data().f64(-7.75e9), Packet(8, 463).u16(6, 4),
         [](Shown& s) {
             // On the platform the value is a plain f64 at 12 with no count before it, unlike the
             // unit values above.
             double v = 9;
             const uint16_t r = kar_get_latch_value_unit(kCard, 4, &v);
             s("v", v);
             return r;
         },
         0, "v=-7750000000"},
    };
    run(cases);
}

// Handwheel lists and modes. Lists are limited by a count, which comes from the reply in one case
// and from the request in the other.
TEST_F(RepliesByHand, HandwheelLists) {
    const std::vector<Case> cases = {
        {"axis list: count at 12, axis bytes from 13", Kind::kNewer, 355, Data().u8(3).u8(0x81).u8(5).u8(0xFE).u8(0xEE),
         Packet(8, 355).u8(6, 2),
         [](Shown& s) {
             // The count and the axes are bytes, widened without sign: 0xFE is axis 254. The byte
             // after the third axis is present in the reply but lies beyond the count, so a3 keeps
             // its 9.
             uint16_t n = 9, axes[128];
             for (uint16_t& a : axes) a = 9;
             const uint16_t r = kar_handwheel_get_axislist(kCard, 2, &n, axes);
             s("n", n), s("a0", axes[0]), s("a1", axes[1]), s("a2", axes[2]), s("a3", axes[3]);
             return r;
         },
         0, "n=3 a0=129 a1=5 a2=254 a3=9"},
        {"ratio list: hundredths from 16", Kind::kNewer, 357,
         Data().u32(0x11111111).i32(-150).i32(2147483647).i32(123).i32(999),
         Packet(16, 357).u8(6, 1).u8(7, 255).u8(8, 3),
         [](Shown& s) {
             // The count of 3 is the caller's argument, sent at byte 8. The reply holds a fourth
             // ratio, 999, that was not asked for and must not be written. -150 hundredths give
             // -1.5.
             double r4[4] = {9, 9, 9, 9};
             const uint16_t r = kar_handwheel_get_ratiolist(kCard, 1, 255, 3, r4);
             s("r0", r4[0]), s("r1", r4[1]), s("r2", r4[2]), s("r3", r4[3]);
             return r;
         },
         0, "r0=-1.5 r1=21474836.47 r2=1.23 r3=9"},
        {"older multiplier: magnitude at 12, sign byte at 14", Kind::kOlder, 39, Data().u16(0xFFFF).u8(1).u8(0x77),
         Packet(8, 39).u8(6, 2),
         [](Shown& s) {
             // Magnitude and sign are separate fields: 0xFFFF with a sign byte of 1 means -65535,
             // which a signed 16-bit field could not hold. The older reply has no field for vh,
             // and the caller gets 0 instead of the 9 it started with.
             uint16_t in = 9;
             int32_t multi = 9;
             double vh = 9;
             const uint16_t r = kar_get_handwheel_inmode(kCard, 2, &in, &multi, &vh);
             s("multi", multi), s("vh", vh);
             return r;
         },
         0, "multi=-65535 vh=0"},
        {"older ratio: thousandths at 12, sign byte at 16", Kind::kOlder, 254, Data().i32(2147483647).u8(1).u8(0x77),
         Packet(8, 254).u8(6, 3),
         [](Shown& s) {
             // The same scheme with a 32-bit magnitude in thousandths, so the sign byte is at 16:
             // 2147483647 / 1000, negated, is -2147483.647.
             uint16_t in = 9;
             double multi = 9, vh = 9;
             const uint16_t r = kar_get_handwheel_inmode_decimals(kCard, 3, &in, &multi, &vh);
             s("multi", multi), s("vh", vh);
             return r;
         },
         0, "multi=-2147483.647 vh=0"},
        {"mode bytes", Kind::kNewer, 359, Data().u8(0x81).u8(0x92), Packet(6, 359),
         [](Shown& s) {
             uint16_t in = 9, mode = 9;
             const uint16_t r = kar_handwheel_get_mode(kCard, &in, &mode);
             s("in", in), s("mode", mode);
             return r;
         },
         0, "in=129 mode=146"},
        {"index bytes", Kind::kNewer, 361, Data().u8(0xA3).u8(0xB4), Packet(6, 361),
         [](Shown& s) {
             uint16_t a = 9, b = 9;
             const uint16_t r = kar_handwheel_get_index(kCard, &a, &b);
             s("a", a), s("b", b);
             return r;
         },
         0, "a=163 b=180"},
    };
    run(cases);
}

// Position and two-axis compare reads. The same export may use another command and wider numbers
// on the platform, so the two-axis cases come in pairs that differ in f32 against f64 or in 16
// against 32 bits.
TEST_F(RepliesByHand, PositionAndTwoAxisCompare) {
    // Builds the pulse configuration reply for a given raw time, since the two cases that use it
    // differ in that field alone. The filler values 0xEE, 0x77 and 0x7777 mark what the export
    // must skip.
    const auto pulse_config = [](int32_t scaled_time) {
        return std::vector<uint8_t>(Data()
                                        // clang-format off
                                        .u8(0xEE).u8(0x81).u8(0x82).u8(0x83).u8(0x84).u8(0x85).u16(0x7777)  // +12
                                        .i32(-70000).u8(0x86).u8(0x77).u16(0x7777)                          // +20
                                        .i32(scaled_time).u8(0x87).u8(0x77).u16(0x7777)                     // +28
                                        .f32(-0.75f).i32(-2147483647 - 1).u8(0x88).u8(0x77).u16(0xA1A2));   // +36
        // clang-format on
    };
    // Shared call for both replies above. The time is the raw count divided by 80 as an unsigned
    // number: 2147483600 gives 26843545, and -240 stands for 4294967056, which gives 53687088. A
    // signed division would answer -3 for the second.
    const auto read_pulse_config = [](Shown& s) {
        uint16_t mode = 9, xa = 9, xs = 9, ya = 9, ys = 9, logic = 9, p1 = 9, p4 = 9, p5 = 9;
        int32_t error = 9, time = 9, p3 = 9;
        double p2 = 9;
        const uint16_t r =
            kar_hcmp_2d_get_config(kCard, 2, &mode, &xa, &xs, &ya, &ys, &error, &logic, &time, &p1, &p2, &p3, &p4, &p5);
        s("mode", mode), s("xa", xa), s("xs", xs), s("ya", ya), s("ys", ys), s("error", error), s("logic", logic);
        s("time", time), s("p1", p1), s("p2", p2), s("p3", p3), s("p4", p4), s("p5", p5);
        return r;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"unit state: three f64, two truncated", Kind::kPlatform, 472, Data().f64(-2.5e9).f64(-3.99).f64(7.5),
         Packet(8, 472).u16(6, 5),
         [](Shown& s) {
             // The current position comes first in the reply, then the remaining points, then the
             // state. The last two are f64 that end up in integers and are truncated towards zero:
             // -3.99 becomes -3 and 7.5 becomes 7.
             int32_t remained = 9, state = 9;
             double current = 9;
             const uint16_t r = kar_hcmp_get_current_state_unit(kCard, 5, &remained, &current, &state);
             s("remained", remained), s("current", current), s("state", state);
             return r;
         },
         0, "remained=-3 current=-2500000000 state=7"},
        {"linear increment in units", Kind::kPlatform, 471, Data().f64(-0.001), Packet(8, 471).u16(6, 4),
         [](Shown& s) {
             double inc = 9;
             // Needed for the call but not shown, so its value after the call is not checked here.
             int32_t count = 9;
             const uint16_t r = kar_hcmp_get_liner_unit(kCard, 4, &inc, &count);
             s("inc", inc);
             return r;
         },
         0, "inc=-0.001"},
        {"two-axis pulse configuration, time / 80", Kind::kOlder, 527, pulse_config(2147483600), Packet(8, 527).u8(6, 2),
         read_pulse_config, 0,
         "mode=129 xa=130 xs=131 ya=132 ys=133 error=-70000 logic=134 time=26843545 p1=135 p2=-0.75 "
         "p3=-2147483648 p4=136 p5=41378"},
        {"two-axis pulse configuration, a count above the signed range", Kind::kOlder, 527, pulse_config(-240),
         Packet(8, 527).u8(6, 2), read_pulse_config, 0,
         "mode=129 xa=130 xs=131 ya=132 ys=133 error=-70000 logic=134 time=53687088 p1=135 p2=-0.75 "
         "p3=-2147483648 p4=136 p5=41378"},
        {"two-axis pulse state", Kind::kOlder, 529,
         Data().u16(0xFFFE).u16(0x7777).i32(-2147483647 - 1).i32(2147483647).u16(0x8001).u8(0x93), Packet(8, 529).u8(6, 1),
         [](Shown& s) {
             // The remaining and the finished points are unsigned 16-bit fields widened to 32
             // bits: 0xFFFE gives 65534 and 0x8001 gives 32769, not negative numbers. The state is
             // the byte at 26.
             int32_t remained = 9, x = 9, y = 9, runned = 9;
             uint16_t state = 9;
             const uint16_t r = kar_hcmp_2d_get_current_state(kCard, 1, &remained, &x, &y, &runned, &state);
             s("remained", remained), s("x", x), s("y", y), s("runned", runned), s("state", state);
             return r;
         },
         0, "remained=65534 x=-2147483648 y=2147483647 runned=32769 state=147"},
        {"two-axis unit configuration, f32 errors", Kind::kNewer, 527,
         Data().u8(0xEE).u8(0x81).u8(0x82).u8(0x83).f32(-0.5f).u8(0x84).u8(0x85).u16(0x7777).f32(1e10f).u8(0x86)
             .u8(0x77).u16(0x7777).i32(-9),
         Packet(8, 527).u8(6, 3),
         [](Shown& s) {
             // Each axis has its error as a float beside its own bytes, at 16 and 24. The time at
             // 32 is handed on as it is, -9, without the division by 80 of the pulse
             // configuration.
             uint16_t mode = 9, xa = 9, xs = 9, ya = 9, ys = 9, logic = 9;
             double xe = 9, ye = 9;
             int32_t time = 9;
             const uint16_t r = kar_hcmp_2d_get_config_unit(kCard, 3, &mode, &xa, &xs, &xe, &ya, &ys, &ye, &logic, &time);
             s("mode", mode), s("xa", xa), s("xs", xs), s("xe", xe), s("ya", ya), s("ys", ys), s("ye", ye);
             s("logic", logic), s("time", time);
             return r;
         },
         0, "mode=129 xa=130 xs=131 xe=-0.5 ya=132 ys=133 ye=10000000000 logic=134 time=-9"},
        {"two-axis unit configuration, f64 on the platform", Kind::kPlatform, 474,
         Data().u8(0xEE).u8(0x81).u8(0x82).u8(0x83).f64(-0.125).u8(0x84).u8(0x85).u16(0x7777).f64(3e9).u8(0x86)
             .u8(0x77).u16(0x7777).i32(2147483647),
         Packet(8, 474).u8(6, 3),
         [](Shown& s) {
             // On the platform the same export sends 474 and reads f64 errors. The wider fields
             // push the bytes of the second axis to 24 and its error to 28, with logic at 36 and
             // time at 40.
             uint16_t mode = 9, xa = 9, xs = 9, ya = 9, ys = 9, logic = 9;
             double xe = 9, ye = 9;
             int32_t time = 9;
             const uint16_t r = kar_hcmp_2d_get_config_unit(kCard, 3, &mode, &xa, &xs, &xe, &ya, &ys, &ye, &logic, &time);
             s("mode", mode), s("xa", xa), s("xs", xs), s("xe", xe), s("ya", ya), s("ys", ys), s("ye", ye);
             s("logic", logic), s("time", time);
             return r;
         },
         0, "mode=129 xa=130 xs=131 xe=-0.125 ya=132 ys=133 ye=3000000000 logic=134 time=2147483647"},
        {"two-axis unit state, f64 on the platform", Kind::kPlatform, 476,
         Data().i32(-5).f64(-1.5e9).f64(0.25).i32(70000).u8(0x93).u8(0x77).u16(0xA1A2), Packet(8, 476).u8(6, 4),
         [](Shown& s) {
             // Here both point counts are full signed 32-bit numbers: -5 keeps its sign and 70000
             // would not fit the 16 bits of the pulse state. The output bit is an extra word at
             // 38.
             int32_t remained = 9, runned = 9;
             double x = 9, y = 9;
             uint16_t state = 9, outbit = 9;
             const uint16_t r = kar_hcmp_2d_get_current_state_unit(kCard, 4, &remained, &x, &y, &runned, &state, &outbit);
             s("remained", remained), s("x", x), s("y", y), s("runned", runned), s("state", state), s("outbit", outbit);
             return r;
         },
         0, "remained=-5 x=-1500000000 y=0.25 runned=70000 state=147 outbit=41378"},
        {"two-axis PWM on the platform", Kind::kPlatform, 533,
         Data().u8(0xEE).u8(0x81).u16(0x7777).f64(0.375).f64(2.5e6).u16(0xA1A2), Packet(8, 533).u8(6, 5),
         [](Shown& s) {
             // The enable byte is at 13 and the f64 pair at 16 and 24. The number is a word at 32.
             uint16_t en = 9, number = 9;
             double duty = 9, freq = 9;
             const uint16_t r = kar_hcmp_2d_get_pwmoutput(kCard, 5, &en, &duty, &freq, &number);
             s("en", en), s("duty", duty), s("freq", freq), s("number", number);
             return r;
         },
         0, "en=129 duty=0.375 freq=2500000 number=41378"},
    };
    // clang-format on
    run(cases);
}

// Compare FIFO reads. Free space and point totals stand at 16 behind a leading word of 1, while
// the FPGA point count stands at 12 with nothing before it, so the two kinds cannot use the same
// reader.
TEST_F(RepliesByHand, CompareFifos) {
    // The FPGA clear status of comparator 4, 9 in both outputs before the call.
    const auto clear_status = [](Shown& s) {
        // Used for a whole and for a cut reply. Starting from 9 makes the zeros of the short case
        // meaningful: they can only have been written by the export.
        uint16_t st = 9;
        int32_t point = 9;
        const uint16_t r = kar_cmp_fifo_check_fpga_clear_status(kCard, 4, &st, &point);
        s("status", st), s("point", point);
        return r;
    };
    const std::vector<Case> cases = {
        {"free space: the value at 16", Kind::kNewer, 575, Data().u32(1).i32(-2147483647 - 1), Packet(8, 575).u8(6, 2),
         [](Shown& s) {
             // A value of 1 here would mean that the leading word had been taken for the answer.
             int32_t v = 9;
             const uint16_t r = kar_cmp_fifo_get_state(kCard, 2, &v);
             s("v", v);
             return r;
         },
         0, "v=-2147483648"},
        {"total points", Kind::kNewer, 581, Data().u32(1).i32(70000), Packet(8, 581).u8(6, 3),
         [](Shown& s) {
             int32_t v = 9;
             const uint16_t r = kar_cmp_fifo_get_total_point(kCard, 3, &v);
             s("v", v);
             return r;
         },
         0, "v=70000"},
        {"force-triggered points", Kind::kNewer, 584, Data().u32(1).i32(2147483647), Packet(8, 584).u8(6, 1),
         [](Shown& s) {
             int32_t v = 9;
             const uint16_t r = kar_cmp_fifo_get_force_trig_point(kCard, 1, &v);
             s("v", v);
             return r;
         },
         0, "v=2147483647"},
        {"output configuration", Kind::kNewer, 578, Data().u8(0x81).u8(0x82).u8(0x83).u8(0x77).f64(-0.5).f64(2.5e9),
         Packet(8, 578).u16(6, 0x0102),
         [](Shown& s) {
             // The two f64 arrive in the opposite order to the parameters: the reverse time at 16
             // and the time or distance at 24. Very different values, -0.5 and 2.5e9, make an
             // exchange obvious.
             uint16_t bit = 9, on = 9, mode = 9;
             double td = 9, rev = 9;
             const uint16_t r = kar_cmp_fifo_get_config_params(kCard, 0x0102, &bit, &on, &mode, &td, &rev);
             s("bit", bit), s("on", on), s("mode", mode), s("time_dist", td), s("reverse", rev);
             return r;
         },
         0, "bit=129 on=130 mode=131 time_dist=2500000000 reverse=-0.5"},
        {"FPGA received points", Kind::kNewer, 550, Data().u32(0xFFFFFFF0u), Packet(8, 550).u16(6, 0x0203),
         [](Shown& s) {
             // Unsigned, so 0xFFFFFFF0 reads 4294967280 and not -16.
             uint32_t v = 9;
             const uint16_t r = kar_cmp_fifo_get_fpga_receive_point(kCard, 0x0203, &v);
             s("v", v);
             return r;
         },
         0, "v=4294967280"},
        {"FPGA clear status", Kind::kNewer, 551, Data().u32(0x11111111).u8(0xA5).u8(0x77).u16(0x7777).i32(-12345),
         Packet(8, 551).u16(6, 4), clear_status, 0, "status=165 point=-12345"},
        // Short of the point: 18, both outputs keep the 0 they were set to before the exchange.
        {"FPGA clear status, short of the point", Kind::kNewer, 551,
         Data().u32(0x11111111).u8(0xA5).u8(0x77).u16(0x7777).u16(0x3039), Packet(8, 551).u16(6, 4), clear_status, 18,
         "status=0 point=0"},
        {"two-axis position ratio", Kind::kNewer, 631, Data().f64(-0.5).f64(1e300), Packet(9, 631).u8(6, 1).u8(7, 2),
         [](Shown& s) {
             // The request is nine bytes long with two byte arguments at 6 and 7. 1e300 is far
             // outside the range of a float, which shows that the ratio stays an f64 all the way.
             double x = 9, y = 9;
             const uint16_t r = kar_cmp_fifo_get_hcmp2d_pos_ratio(kCard, 1, 2, &x, &y);
             s("x", x), s("y", y);
             return r;
         },
         0, "x=-0.5 y=1e+300"},
        {"unit FIFO mode", Kind::kNewer, 291, Data().u8(0xC3), Packet(8, 291).u8(6, 3),
         [](Shown& s) {
             uint16_t v = 9;
             const uint16_t r = kar_hcmp_fifo_get_mode(kCard, 3, &v);
             s("v", v);
             return r;
         },
         0, "v=195"},
        {"unit FIFO free space", Kind::kNewer, 292, Data().u32(1).i32(-7), Packet(8, 292).u8(6, 4),
         [](Shown& s) {
             // The free space is signed: -7 is delivered as it is and not clamped to zero.
             int32_t v = 9;
             const uint16_t r = kar_hcmp_fifo_get_state(kCard, 4, &v);
             s("v", v);
             return r;
         },
         0, "v=-7"},
        {"two-axis FIFO mode", Kind::kNewer, 571, Data().u8(0xD4), Packet(8, 571).u8(6, 5),
         [](Shown& s) {
             uint16_t v = 9;
             const uint16_t r = kar_hcmp_2d_fifo_get_mode(kCard, 5, &v);
             s("v", v);
             return r;
         },
         0, "v=212"},
        {"two-axis FIFO free space", Kind::kNewer, 572, Data().u32(1).i32(300), Packet(8, 572).u8(6, 6),
         [](Shown& s) {
             int32_t v = 9;
             const uint16_t r = kar_hcmp_2d_fifo_get_state(kCard, 6, &v);
             s("v", v);
             return r;
         },
         0, "v=300"},
    };
    run(cases);
}

// Point compare lists. The same command 88 answers i32 on older cards and i64 thousandths on newer
// ones, and the argument 255 asks for both points of the two-axis list instead of one axis.
TEST_F(RepliesByHand, PointCompareLists) {
    // Both current points of the two-axis list (axis 255), 9 in each before the call.
    const auto both_points = [](Shown& s) {
        // Two elements are required, because with axis 255 the export fills both. They are written
        // together or not at all, as the cases with half a second point check.
        int32_t p[2] = {9, 9};
        const uint16_t r = kar_compare_get_current_point(kCard, 255, p);
        s("p0", p[0]), s("p1", p[1]);
        return r;
    };
    // On newer cards the thousandths are cut to whole units towards zero, so -2999 gives -2.
    // 5000000000999 gives 5000000000, which exceeds an i32 and is held at 2147483647 instead of
    // wrapping.
    const std::vector<Case> cases = {
        {"current point, older: i32 at 12", Kind::kOlder, 88, Data().i32(-2147483647 - 1).i32(77),
         Packet(8, 88).u8(6, 3),
         [](Shown& s) {
             // For a single axis only p[0] is written. The reply carries a second integer, 77, and
             // p[1] must still be 9, since a caller may pass room for just one value.
             int32_t p[2] = {9, 9};
             const uint16_t r = kar_compare_get_current_point(kCard, 3, p);
             s("p0", p[0]), s("p1", p[1]);
             return r;
         },
         0, "p0=-2147483648 p1=9"},
        {"current points of the list, older: i32 at 12 and 16", Kind::kOlder, 88, Data().i32(-5).i32(2147483647),
         Packet(8, 88).u8(6, 255), both_points, 0, "p0=-5 p1=2147483647"},
        // Short of the second point: 18, both outputs as they were.
        {"current points of the list, older: short of the second", Kind::kOlder, 88, Data().i32(-5).u16(0x7777),
         Packet(8, 88).u8(6, 255), both_points, 18, "p0=9 p1=9"},
        {"current points, newer: short of the second", Kind::kNewer, 88, Data().i64(-2999).i32(1),
         Packet(8, 88).u8(6, 255), both_points, 18, "p0=9 p1=9"},
        {"current points, newer: i64 thousandths at 12 and 20, truncated", Kind::kNewer, 88,
         Data().i64(-2999).i64(5'000'000'000'999LL), Packet(8, 88).u8(6, 255), both_points, 0, "p0=-2 p1=2147483647"},
        {"current points of the list in units, newer", Kind::kNewer, 88, Data().i64(-2999).i64(4'294'967'296'500LL),
         Packet(8, 88).u8(6, 255),
         [](Shown& s) {
             // The unit form keeps the fraction that the integer form cuts off, -2.999 against -2,
             // and a double needs no upper limit for 4294967296.5.
             double p[2] = {9, 9};
             const uint16_t r = kar_compare_get_current_point_extern_unit(kCard, p);
             s("p0", p[0]), s("p1", p[1]);
             return r;
         },
         0, "p0=-2.999 p1=4294967296.5"},
        {"current points of the list in units, platform", Kind::kPlatform, 467, Data().f64(-0.5).f64(6e9),
         Packet(8, 467).u16(6, 0),
         [](Shown& s) {
             // The same export on the platform: command 467 with two f64 that are handed on
             // without scaling.
             double p[2] = {9, 9};
             const uint16_t r = kar_compare_get_current_point_extern_unit(kCard, p);
             s("p0", p[0]), s("p1", p[1]);
             return r;
         },
         0, "p0=-0.5 p1=6000000000"},
        {"current point in units", Kind::kPlatform, 465, Data().f64(-1234.0625), Packet(8, 465).u16(6, 7),
         [](Shown& s) {
             double p = 9;
             const uint16_t r = kar_compare_get_current_point_unit(kCard, 7, &p);
             s("p", p);
             return r;
         },
         0, "p=-1234.0625"},
        {"points done: 32 bits", Kind::kNewer, 89, Data().u32(70000), Packet(8, 89).u8(6, 4),
         [](Shown& s) {
             // 70000 needs more than 16 bits, so this count must be read in full, unlike the
             // remaining points in the next case.
             int32_t n = 9;
             const uint16_t r = kar_compare_get_points_runned(kCard, 4, &n);
             s("n", n);
             return r;
         },
         0, "n=70000"},
        {"points remaining: 16 bits", Kind::kNewer, 90, Data().u16(0xFFFE).u16(0x7777), Packet(8, 90).u8(6, 5),
         [](Shown& s) {
             // Only the low word belongs to the count. Reading 32 bits would bring in the 0x7777
             // behind it, and reading it signed would give -2 instead of 65534.
             int32_t n = 9;
             const uint16_t r = kar_compare_get_points_remained(kCard, 5, &n);
             s("n", n);
             return r;
         },
         0, "n=65534"},
        {"configuration: bytes at 12 and 14", Kind::kOlder, 91, Data().u8(0x81).u8(0x77).u8(0xA2).u8(0x77),
         Packet(8, 91).u8(6, 6),
         [](Shown& s) {
             // The two bytes are separated by filler at 13. Reading words instead of bytes would
             // mix 0x77 into both values.
             uint16_t en = 9, src = 9;
             const uint16_t r = kar_compare_get_config(kCard, 6, &en, &src);
             s("en", en), s("src", src);
             return r;
         },
         0, "en=129 src=162"},
        {"multi configuration bytes 13 to 15", Kind::kOlder, 204, Data().u8(0xEE).u8(0x81).u8(0x82).u8(0x83),
         Packet(8, 204).u8(6, 2),
         [](Shown& s) {
             uint16_t b = 9, c = 9, d = 9;
             const uint16_t r = kar_compare_get_config_multi(kCard, 2, &b, &c, &d);
             s("b", b), s("c", c), s("d", d);
             return r;
         },
         0, "b=129 c=130 d=131"},
    };
    run(cases);
}

// Readers that hand the caller nothing from a reply short of what they read: the whole reply gives
// its values, each shorter one 18 with the caller's values as they were (or the failure value the
// export's header names).
TEST_F(RepliesByHand, ShortRepliesLeaveTheCallersValues) {
    const auto param = [](uint16_t id, uint16_t index) { return Bytes(Packet(10, 1).u16(6, id).u16(8, index)); };
    // Builds the call for exports with the signature (card, index, uint16_t*). The returned lambda
    // copies `get` and `index`, because both are parameters that are gone by the time run() makes
    // the call. The readers below do the same for the other output types.
    const auto u16_reader = [](uint16_t (*get)(uint16_t, uint16_t, uint16_t*), uint16_t index) {
        return [get, index](Shown& s) {
            uint16_t v = 9;
            const uint16_t r = get(kCard, index, &v);
            s("v", v);
            return r;
        };
    };
    const auto u32_reader = [](uint16_t (*get)(uint16_t, uint16_t, uint32_t*), uint16_t index) {
        return [get, index](Shown& s) {
            uint32_t v = 9;
            const uint16_t r = get(kCard, index, &v);
            s("v", v);
            return r;
        };
    };
    const auto f64_reader = [](uint16_t (*get)(uint16_t, uint16_t, double*), uint16_t index) {
        return [get, index](Shown& s) {
            double v = 9;
            const uint16_t r = get(kCard, index, &v);
            s("v", v);
            return r;
        };
    };
    const auto i32_reader = [](uint16_t (*get)(uint16_t, uint16_t, int32_t*), uint16_t index) {
        return [get, index](Shown& s) {
            int32_t v = 9;
            const uint16_t r = get(kCard, index, &v);
            s("v", v);
            return r;
        };
    };
    // Each entry nests a Case, followed by the bytes needed and the text after a short reply.
    // Where `needed` is 4 for a 16-bit output, as for the profile limit, the export insists on the
    // whole 32-bit value although only its low half is delivered.
    const std::vector<Truncated> cases = {
        {{"input bit, ex form: the byte at 12", Kind::kNewer, 66, Data().u8(0x81).u8(0x77), Packet(8, 66).u16(6, 5),
          u16_reader(kar_read_inbit_ex, 5), 0, "v=129"},
         1,
         "v=9"},
        {{"output bit, ex form", Kind::kNewer, 64, Data().u8(0x82), Packet(8, 64).u16(6, 6),
          u16_reader(kar_read_outbit_ex, 6), 0, "v=130"},
         1,
         "v=9"},
        {{"input port, ex form: u32 at 12", Kind::kNewer, 67, Data().u32(0xF1E2D3C4u), Packet(12, 67).u32(8, 2),
          u32_reader(kar_read_inport_ex, 2), 0, "v=4058174404"},
         4,
         "v=9"},
        {{"output port, ex form", Kind::kNewer, 65, Data().u32(0x80000001u), Packet(12, 65).u32(8, 3),
          u32_reader(kar_read_outport_ex, 3), 0, "v=2147483649"},
         4,
         "v=9"},
        {{"position, ex form: i32 at 12", Kind::kOlder, 274, Data().i32(-2147483647 - 1), Packet(8, 274).u8(6, 5),
          f64_reader(kar_get_position_ex, 5), 0, "v=-2147483648"},
         4,
         "v=9"},
        {{"encoder, ex form", Kind::kOlder, 275, Data().i32(2147483647), Packet(8, 275).u8(6, 4),
          f64_reader(kar_get_encoder_ex, 4), 0, "v=2147483647"},
         4,
         "v=9"},
        {{"AD input in mV, newer", Kind::kNewer, 349, Data().i32(-12345), Packet(8, 349).u8(6, 1),
          f64_reader(kar_get_ad_input, 1), 0, "v=-12.345"},
         4,
         "v=9"},
        {{"appended AD input: f32 volts", Kind::kNewer, 905, Data().f32(-10.75f), Packet(8, 905).u16(6, 6),
          f64_reader(kar_get_ad_input_append, 6), 0, "v=-10.75"},
         4,
         "v=9"},
        {{"home result byte", Kind::kNewer, 370, Data().u8(0xC3), Packet(8, 370).u8(6, 1),
          u16_reader(kar_get_home_result, 1), 0, "v=195"},
         1,
         "v=9"},
        {{"status advance: bytes at 12 and 13, i32 at 16", Kind::kNewer, 488,
          Data().u8(0x81).u8(0x92).u16(0x7777).i32(-123456), Packet(8, 488).u8(6, 2).u8(7, 3),
          [](Shown& s) {
              // The pulses at 16 are the last field read, so 8 bytes are needed. With 2 to 7 bytes
              // both flags are already there, and they must still not be handed out on their own.
              uint16_t plan = 9, busy = 9;
              int32_t pulses = 9;
              const uint16_t r = kar_get_axis_status_advance(kCard, 2, 3, &plan, &pulses, &busy);
              s("plan", plan), s("busy", busy), s("pulses", pulses);
              return r;
          },
          0, "plan=129 busy=146 pulses=-123456"},
         8,
         "plan=9 busy=9 pulses=9"},
        {{"stop distance: i32", Kind::kNewer, 1, Data().u32(0xFFFFFF85u), param(134, 1),
          i32_reader(kar_get_dec_stop_dist, 1), 0, "v=-123"},
         4,
         "v=9"},
        {{"handwheel filter: f32", Kind::kOlder, 1, Data().f32(-0.375f), param(228, 3),
          f64_reader(kar_get_handwheel_filter, 3), 0, "v=-0.375"},
         4,
         "v=9"},
        {{"handwheel encoder filter: f32", Kind::kNewer, 1, Data().f32(2.5e9f), param(474, 6),
          f64_reader(kar_get_axis_handwheel_encoder_filter_frequancy, 6), 0, "v=2500000000"},
         4,
         "v=9"},
        {{"knife positioned switch: u16", Kind::kNewer, 1, Data().u32(0x0001A1B2u), param(243, 1),
          u16_reader(kar_get_knife_positioned_enable, 1), 0, "v=41394"},
         4,
         "v=65535"},  // the failure value its header names
        {{"sine oscillation cycles: i32", Kind::kNewer, 1, Data().i32(-7000000), param(461, 2),
          i32_reader(kar_sine_oscillate_get_cycle_num, 2), 0, "v=-7000000"},
         4,
         "v=-1"},  // the failure value its header names
        {{"profile limit by axis: u16", Kind::kNewer, 1, Data().u32(0x0002C3D4u), param(523, 2),
          u16_reader(kar_get_profile_limit_by_axis, 2), 0, "v=50132"},
         4,
         "v=9"},
        {{"PWM start and stop modes: the pair at 16 and 20", Kind::kNewer, 1,
          Data().u32(0x11111111).u32(0x0003A1A2u).u32(0x0004B3B4u), param(522, 1),
          [](Shown& s) {
              // Each mode is the low half of a 32-bit value: 0x0003A1A2 gives 0xA1A2 = 41378. The
              // first pair member is complete after 8 bytes, yet start must stay at 9 until the
              // second is there too.
              uint16_t start = 9, stop = 9;
              const uint16_t r = kar_get_pwm_mode(kCard, 1, &start, &stop);
              s("start", start), s("stop", stop);
              return r;
          },
          0, "start=41378 stop=46004"},
         12,
         "start=9 stop=9"},
        // Word replies carry (length - 14) bytes of words: a reply of 12 or 13 bytes is short
        // like any other.
        {{"change-position state: word 0, then the f64 in words 1 to 4, two closing bytes", Kind::kNewer, 297,
          Data().u16(0xA1B2).f64(-6.75).zeros(2), Packet(8, 297).u16(6, 3),
          [](Shown& s) {
              // Number and position end after 10 bytes, but 12 are needed: the two closing bytes
              // count as part of the reply. Lengths 10 and 11 therefore give 18 although both
              // values could be read.
              uint16_t num = 9;
              double pos = 9;
              const uint16_t r = kar_get_pmove_change_pos_speed_state(kCard, 3, &num, &pos);
              s("num", num), s("pos", pos);
              return r;
          },
          0, "num=41394 pos=-6.75"},
         12,
         "num=9 pos=9"},
        {{"normal direction: axis and mode words, two closing bytes", Kind::kNewer, 595,
          Data().u16(0x0C0D).u16(0x0E0F).zeros(2), Packet(8, 595).u16(6, 1),
          [](Shown& s) {
              // Two words and the two closing bytes make 6, so a reply of 4 bytes with both words
              // in it is still short.
              uint16_t axis = 9, mode = 9;
              const uint16_t r = kar_get_normal_direction_control(kCard, 1, &axis, &mode);
              s("axis", axis), s("mode", mode);
              return r;
          },
          0, "axis=3085 mode=3599"},
         6,
         "axis=9 mode=9"},
        {{"stop axes: two bytes carry no word yet", Kind::kNewer, 408, Data().u16(0x0105).u16(0x0106).u16(0xEEEE),
          Packet(8, 408).u16(6, 8),
          [](Shown& s) {
              // This reply has no fixed length, since the number of axes is derived from it. Only
              // 0 and 1 byte are tried as short; a longer cut would simply be a list with fewer
              // axes. The full 6 bytes are three words and give two axes.
              uint16_t n = 9, axes[128];
              for (uint16_t& a : axes) a = 9;
              const uint16_t r = kar_get_latch_stop_axis(kCard, 8, &n, axes);
              s("n", n), s("a0", axes[0]), s("a1", axes[1]);
              return r;
          },
          0, "n=2 a0=261 a1=262"},
         2,
         "n=9 a0=9 a1=9"},
        {{"done flag by command: an axis beyond the done registers", Kind::kOlder, 3, Data().u8(1),
          Packet(8, 3).u8(6, 31),
          [this](Shown& s) {
              // Axis 31 needs a card with 32 axes, so the count is raised for the call and then
              // set back to 8. This happens inside the lambda because run() makes the card anew
              // before each length.
              ctx().m_byAxisNum = 32;
              int16_t done[2] = {9, 9};
              // The flag is one byte, widened into done[0]. done[1] is there to show that for a
              // single axis nothing is written past the first element.
              const uint16_t r = kar_check_done_ex(kCard, 31, done);
              ctx().m_byAxisNum = 8;
              s("d0", done[0]), s("d1", done[1]);
              return r;
          },
          0, "d0=1 d1=9"},
         1,
         "d0=9 d1=9"},
    };
    run_prefixes(cases);
}

}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace mh::test
