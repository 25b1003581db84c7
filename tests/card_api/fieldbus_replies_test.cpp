// The fieldbus exports against replies laid out by hand from their tables: every field of a reply
// distinct and non-zero, pads the readers must not take, values above i32 and u32, negative
// words and bytes, counts above a reader's capacity; each case checks the one request sent and
// what the export hands its caller.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "card_api/reply_golden.h"
#include "motionhost/card_models.h"
#include "motionhost/fex.h"
#include "motionhost/kar.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using mh::test::golden::Case;
using mh::test::golden::Image;
using mh::test::golden::list;
using mh::test::golden::Req;
using mh::test::golden::Set;
using mh::test::golden::show;

// Short names for the two command sets a case can run against. The set decides the request layout,
// the command number or the reading of a reply, so a case is valid for the set it names and should
// not be moved to the other one unchanged.
constexpr Set kOlder = Set::kOlder;
constexpr Set kNewer = Set::kNewer;
// The fill for 16-bit places before a call. It shows as 57005 in the expected texts, so a 57005
// there means the export left that place alone, which is how the cases prove that nothing is
// written past a count or after a refusal.
constexpr uint16_t kUnset = 0xDEAD;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own. The context,
// the scripted firmware, the recorded requests and run() all come from the base.
class FieldbusReplies : public mh::test::golden::GoldenCardTest {};

// ---- master, slaves, counts and hot connect ----

TEST_F(FieldbusReplies, MasterAndSlaveReaders) {
    // Calls for axis 255 read one entry per mapped axis, and that number comes from this context
    // field, not from the reply. It must be set before run(), as the expected lists below hold
    // three entries and a fourth place left as it was.
    ctx().m_byAxisMapCount = 3;
    // A case reads in order: label, command set, command number, reply, expected request, the
    // call, expected return code, expected text. Offsets count from the start of the whole
    // message: the payload of a request starts at 6 and that of a reply at 12.
    const std::vector<Case> cases = {
        {"master parameters: bytes at 13 and 16, the word at 14 signed", kOlder, 221,
         Image().u8(12, 0x11).u8(13, 0xA7).u16(14, 0x8123).u8(16, 0xC4).u8(17, 0x22), Req(8, 221).u8(6, 3),
         [](std::string& o) {
             // 0x8123 is 33059 unsigned and -32477 as the signed word expected here. The bytes
             // 0x11 at 12 and 0x22 at 17 frame the fields, so a reader that starts one byte off
             // gives 17 or 34 in place of 167 or 196.
             uint8_t b1 = 0, b2 = 0;
             int16_t w = 0;
             const uint16_t s = fex_get_master_para(0, 3, &b1, &w, &b2);
             o = show(b1, w, b2);
             return s;
         },
         0, "167,-32477,196"},
        {"consumed time: two i32 and a u64 above u32", kOlder, 1018,
         Image().i32(12, -123456).i32(16, 0x7A000001).u64(20, 0x123456789ABCDEF0ull), Req(6, 1018),
         [](std::string& o) {
             // The 9 passed below has no place in the request: six bytes hold no payload. The
             // cycle count needs all 64 bits, as its low half alone would give 0x9ABCDEF0.
             int32_t avg = 0, max = 0;
             uint64_t cycles = 0;
             const uint16_t s = fex_get_consume_time_fieldbus(0, 9, &avg, &max, &cycles);
             o = show(avg, max, cycles);
             return s;
         },
         0, "-123456,2046820353,1311768467463790320"},
        {"per-line time of an index", kOlder, 1030,
         Image().i32(12, 0x01020304).i32(16, -2).u64(20, 0xFEDCBA9876543210ull), Req(8, 1030).u16(6, 0x1234),
         [](std::string& o) {
             // The index travels as a word at 6. The cycle value has its top bit set, so it comes
             // out as 18364758544493064720 only if it stays unsigned through the whole path; a
             // signed 64-bit step would turn it negative.
             int32_t avg = 0, max = 0;
             uint64_t cycles = 0;
             const uint16_t s = kar_get_perline_time(0, 0x1234, &avg, &max, &cycles);
             o = show(avg, max, cycles);
             return s;
         },
         0, "16909060,-2,18364758544493064720"},
        {"cycle time above i32", kOlder, 1006, Image().u32(12, 0xF0000001u), Req(6, 1006),
         [](std::string& o) {
             // Read through a signed 32-bit value, 0xF0000001 would print as -268435455. The
             // second argument, 2, does not reach the card, as the expected request ends at byte
             // 6.
             uint32_t v = 0;
             const uint16_t s = fex_get_cycletime(0, 2, &v);
             o = show(v);
             return s;
         },
         0, "4026531841"},
        {"command cycle ratio above i32", kOlder, 1052, Image().u32(12, 0x80000003u), Req(6, 1052),
         [](std::string& o) {
             // Same check as for the cycle time: 0x80000003 must stay 2147483651 and not become
             // -2147483645.
             uint32_t v = 0;
             const uint16_t s = fex_get_cmdcycletime(0, 2, &v);
             o = show(v);
             return s;
         },
         0, "2147483651"},
        {"controller work mode", kOlder, 1019, Image().u16(12, 0xBEEF).u16(14, 0x1111), Req(6, 1019),
         [](std::string& o) {
             // The reply carries a second word, 0x1111, that must be ignored. Taking 32 bits, or
             // the word at 14, would not give 48879.
             uint16_t v = 0;
             const uint16_t s = fex_get_controller_workmode(0, &v);
             o = show(v);
             return s;
         },
         0, "48879"},
        {"bus stop state", kOlder, 1008, Image().u16(12, 0x9A31), Req(6, 1008),
         [](std::string& o) {
             uint16_t v = 0;
             const uint16_t s = fex_stop_etc(0, &v);
             o = show(v);
             return s;
         },
         0, "39473"},
        {"system time: the first six words", kOlder, 973,
         Image().u16(12, 2026).u16(14, 12).u16(16, 15).u16(18, 23).u16(20, 59).u16(22, 58).fill(24, 2, 0xEE),
         Req(8, 973),
         [](std::string& o) {
             // The six values differ from each other, so two swapped output pointers change the
             // text. The two bytes at 24 stand for a seventh word the export has no place for.
             uint16_t y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
             const uint16_t s = fex_get_system_time(0, &y, &mo, &d, &h, &mi, &se);
             o = show(y, mo, d, h, mi, se);
             return s;
         },
         0, "2026,12,15,23,59,58"},
        {"slave nodes: reply length - 15 bytes, each byte one entry", kOlder, 219,
         Image().u8(12, 0x81).u8(13, 0x02).u8(14, 0x7F).u8(15, 0xFE).u8(16, 0x33).fill(17, 3, 0x44),
         Req(8, 219).u16(6, 0x0502),
         [](std::string& o) {
             // The reply is 20 bytes long, so 20 - 15 = 5 entries are taken and the three 0x44
             // bytes are left out. The request packs both arguments in one word: 0x02 in its low
             // byte and 5 in its high byte. Each byte is widened to a 16-bit entry, and the sixth
             // place keeps its fill.
             uint16_t ids[16];
             std::fill(std::begin(ids), std::end(ids), kUnset);
             uint16_t n = 0;
             const uint16_t s = fex_get_slave_nodes(0, 0x02, 5, ids, &n);
             o = show(n) + "|" + list(ids, 6);
             return s;
         },
         0, "5|129 2 127 254 51 57005"},
        {"slave nodes: more than 16 bytes", kOlder, 219, Image(12 + 17 + 3).fill(12, 20, 0x31),
         Req(8, 219).u16(6, 0x0001),
         [](std::string& o) {
             // The array has the 16 places the export fills at most. A 32-byte reply counts 32 -
             // 15 = 17 entries, one too many, so the call gives 100 and leaves the count
             // unwritten.
             uint16_t ids[16] = {};
             uint16_t n = kUnset;
             const uint16_t s = fex_get_slave_nodes(0, 1, 0, ids, &n);
             o = show(n);
             return s;
         },
         100, "57005"},
        {"total slaves of a port", kOlder, 1021, Image().u16(12, 0x0155), Req(8, 1021).u16(6, 2),
         [](std::string& o) {
             // The port goes out as a word at 6; 0x0155 is 341.
             uint16_t v = 0;
             const uint16_t s = fex_get_total_slaves(0, 2, &v);
             o = show(v);
             return s;
         },
         0, "341"},
        {"total IO counts, older: reply length - 14 data bytes", kOlder, 1002,
         Image().u16(12, 0xFFF6).u16(14, 0x1234).fill(16, 2, 0x5A), Req(6, 1002),
         [](std::string& o) {
             // The reply is 18 bytes long and 18 - 14 = 4 data bytes make the two words, so the
             // older set needs the two trailing bytes. Without them the same rule would count two
             // bytes, enough for one word.
             int16_t a = 0, b = 0;
             const uint16_t s = fex_get_total_ionum(0, &a, &b);
             o = show(a, b);
             return s;
         },
         0, "-10,4660"},
        {"total AD counts, newer: reply length - 12 data bytes", kNewer, 1001,
         Image().u16(12, 0x0203).u16(14, 0x8000), Req(6, 1001),
         [](std::string& o) {
             // Here 16 - 12 = 4 data bytes, so the newer set gets both words from a reply without
             // trailing bytes. 0x8000 is the lowest signed word and must come out as -32768.
             int16_t a = 0, b = 0;
             const uint16_t s = fex_get_total_adcnum(0, &a, &b);
             o = show(a, b);
             return s;
         },
         0, "515,-32768"},
        {"node address of one axis: words 0 and 1", kOlder, 1022,
         Image().u16(12, 0x0A01).u16(14, 0x0B02).fill(16, 2, 0x77), Req(8, 1022).u16(6, 3),
         [](std::string& o) {
             // For a single axis the two results lie side by side at 12 and 14, whatever the map
             // count is. The request carries the axis number itself.
             uint16_t a = 0, b = 0;
             const uint16_t s = fex_get_axis_node_address(0, 3, &a, &b);
             o = show(a, b);
             return s;
         },
         0, "2561,2818"},
        {"node addresses of all axes: the map count's addresses, then the second words", kOlder, 1022,
         Image()
             .u16(12, 0x1001)
             .u16(14, 0x1002)
             .u16(16, 0x1003)
             .u16(18, 0x2001)
             .u16(20, 0x2002)
             .u16(22, 0x2003)
             .fill(24, 2, 0x77),
         Req(8, 1022).u16(6, 255),
         [](std::string& o) {
             // With axis 255 the second group starts after all the first words: 12 + 2 * 3 = 18
             // for a map count of three. A wrong map count shifts where b begins, so 0x2001 would
             // end up in a or be skipped. The caller's arrays must hold one place per mapped axis.
             uint16_t a[4] = {kUnset, kUnset, kUnset, kUnset}, b[4] = {kUnset, kUnset, kUnset, kUnset};
             const uint16_t s = fex_get_axis_node_address(0, 255, a, b);
             o = list(a, 4) + "|" + list(b, 4);
             return s;
         },
         0, "4097 4098 4099 57005|8193 8194 8195 57005"},
        {"axis type of one axis, signed", kOlder, 1009, Image().u16(12, 0xFFFD), Req(8, 1009).u16(6, 6),
         [](std::string& o) {
             // 0xFFFD must be read as a signed word; unsigned it would be 65533.
             int16_t v = 0;
             const uint16_t s = fex_get_axis_type(0, 6, &v);
             o = show(v);
             return s;
         },
         0, "-3"},
        {"axis types of all axes: the map count's words", kOlder, 1009,
         Image().u16(12, 3).u16(14, 11).u16(16, 0x800C).u16(18, 0x0707), Req(8, 1009).u16(6, 255),
         [](std::string& o) {
             // The reply holds four words, but the map count of three limits the copy, so 0x0707
             // is dropped and the last -9 survives. 0x800C comes out as 32780 - 65536 = -32756.
             int16_t v[4] = {-9, -9, -9, -9};
             const uint16_t s = fex_get_axis_type(0, 255, v);
             o = list(v, 4);
             return s;
         },
         0, "3 11 -32756 -9"},
        {"vendor table: count at 12, the bytes from 14 to the reply's end", kOlder, 1039,
         Image().u16(12, 0x0005).u8(14, 0xA1).u8(15, 0xB2).u8(16, 0xC3), Req(8, 1039).u16(6, 1),
         [](std::string& o) {
             // The count and the copied bytes are independent: the card says 5, the 17-byte reply
             // carries 17 - 14 = 3, and the call still gives 0. A caller therefore may get a count
             // larger than the number of bytes written to its buffer; the fourth byte keeps 0xEE,
             // 238.
             uint8_t d[4] = {0xEE, 0xEE, 0xEE, 0xEE};
             int16_t n = 0;
             const uint16_t s = fex_get_vendor_info(0, 1, d, &n);
             o = show(n) + "|" + list(d, 4);
             return s;
         },
         0, "5|161 178 195 238"},
        {"slave record: four words, then five u32", kOlder, 1085,
         Image()
             .u16(12, 0x0001)
             .u16(14, 0x0203)
             .u16(16, 0xFFFF)
             .u16(18, 0x1234)
             .u32(20, 0x89ABCDEFu)
             .u32(24, 0x00000002)
             .u32(28, 0x33333333)
             .u32(32, 0xFFFFFFFEu)
             .u32(36, 0x00050006),
         Req(8, 1085).u16(6, 0x0102),
         [](std::string& o) {
             // The export fills a block laid out by the caller, so this struct has to mirror the
             // reply: words at 12 to 19, then the u32 fields at 20 to 39.
             struct {
                 uint16_t w[4];
                 uint32_t d[5];
             } r{};
             // Four words and five u32 take 8 + 20 = 28 bytes with no padding. If the struct had
             // padding, the fields would no longer line up with the bytes copied and the
             // comparison would mean nothing.
             static_assert(sizeof r == 28);
             const uint16_t s = fex_get_slave_info(0, 0x0102, &r);
             o = list(r.w, 4) + "|" + list(r.d, 5);
             return s;
         },
         0, "1 515 65535 4660|2309737967 2 858993459 4294967294 327686"},
        {"alias of a slave from its record's fourth word", kOlder, 1085,
         Image().u16(12, 0x0101).u16(14, 0x0202).u16(16, 0x0303).u16(18, 0xA11A).fill(20, 20, 0x55),
         Req(8, 1085).u16(6, 0x0009),
         [](std::string& o) {
             // The alias export sends the slave record command and picks the word at 18 out of the
             // answer. The reply is a whole 40-byte record, and its first three words would read
             // 257, 514 and 771, so each wrong pick is visible.
             uint16_t v = 0;
             const uint16_t s = fex_get_slave_alias_ex(0, 9, &v);
             o = show(v);
             return s;
         },
         0, "41242"},
        {"slave state", kOlder, 1091, Image().u16(12, 0x0008).u16(14, 0x9999), Req(8, 1091).u16(6, 7),
         [](std::string& o) {
             // One word is taken at 12; the 0x9999 after it must not affect the result.
             uint16_t v = 0;
             const uint16_t s = fex_get_slave_state(0, 7, &v);
             o = show(v);
             return s;
         },
         0, "8"},
        {"slave port state", kOlder, 1113, Image().u16(12, 0xC3A5), Req(8, 1113).u16(6, 0x0421),
         [](std::string& o) {
             // 0xC3A5 has its top bit set and stays unsigned, 50085. The port state has a command
             // of its own, 1113, apart from the slave state's 1091.
             uint16_t v = 0;
             const uint16_t s = fex_get_slave_port_state(0, 0x0421, &v);
             o = show(v);
             return s;
         },
         0, "50085"},
        {"slave alias by port and auto address", kOlder, 1087, Image().u16(12, 0x7E57),
         Req(12, 1087).u16(6, 2).u16(8, 0x1003),
         [](std::string& o) {
             // Two selectors are sent here, the port at 6 and the address at 8, in a request of 12
             // bytes. This is a different command from the alias taken out of the slave record.
             uint16_t v = 0;
             const uint16_t s = fex_get_slave_alias(0, 2, 0x1003, &v);
             o = show(v);
             return s;
         },
         0, "32343"},
        {"alias enable and state: words 0 and 1", kOlder, 1102,
         Image().u16(12, 0x0101).u16(14, 0x0202).fill(16, 2, 0x33), Req(8, 1102),
         [](std::string& o) {
             // The two words differ so that exchanged pointers would show as 514,257. The bytes at
             // 16 must be left alone.
             uint16_t e = 0, st = 0;
             const uint16_t s = fex_get_alias_address_enable(0, &e, &st);
             o = show(e, st);
             return s;
         },
         0, "257,514"},
        {"same-alias slaves: count at 12, entries from 14", kOlder, 1104,
         Image().u16(12, 3).u16(14, 0x0A0B).u16(16, 0x0C0D).u16(18, 0xFFF0).u16(20, 0x0666), Req(8, 1104),
         [](std::string& o) {
             // The count of three ends the list at byte 20, so 0x0666, which the reply also
             // carries, is not handed over. Here the count sets the length, not the size of the
             // reply.
             uint16_t n = 0, l[4] = {kUnset, kUnset, kUnset, kUnset};
             const uint16_t s = fex_get_same_alias_address_slaves(0, &n, l);
             o = show(n) + "|" + list(l, 4);
             return s;
         },
         0, "3|2571 3085 65520 57005"},
        {"same-alias slaves: a count beyond what the reply carries", kOlder, 1104,
         Image().u16(12, 5).u16(14, 0x0101).u16(16, 0x0202), Req(8, 1104),
         [](std::string& o) {
             // Five entries would need 14 + 2 * 5 = 24 bytes and the reply ends at 18. The call
             // gives 18 and does not deliver even the two entries that did arrive, so a caller
             // sees either a full list or none.
             uint16_t n = 0, l[4] = {kUnset, kUnset, kUnset, kUnset};
             const uint16_t s = fex_get_same_alias_address_slaves(0, &n, l);
             o = show(n) + "|" + list(l, 4);
             return s;
         },
         18, "0|57005 57005 57005 57005"},
        // 619 entries fill a 1252-byte reply: a count above them is the card's true count of a list
        // no reply can carry whole, so the 619 places are filled and the call gives 100.
        {"same-alias slaves: a full reply under a count of 620", kOlder, 1104,
         Image().u16(12, 620).u16(14, 0x0A0B).fill(16, 1234, 0x5C).u16(1250, 0x0C0D), Req(8, 1104),
         [](std::string& o) {
             // The result is 100 and yet both outputs are written: n holds the card's count, 620,
             // which is one more than the entries in l. After a 100 the caller must not walk l by
             // n.
             uint16_t n = 0;
             // One place more than the 619 entries, so l[619] can show that the copy stops in
             // time.
             std::vector<uint16_t> l(620, kUnset);
             const uint16_t s = fex_get_same_alias_address_slaves(0, &n, l.data());
             // Entry i lies at 14 + 2 * i, so l[618] is read from 1250, the last word of the
             // reply. The entries between the first and the last come from the 0x5C fill and read
             // 0x5C5C, 23644.
             o = show(n) + "|" + show(l[0], l[1], l[617], l[618], l[619]);
             return s;
         },
         100, "620|2571,23644,23644,3085,57005"},
        {"same-alias slaves: a full reply under a count of 65535", kOlder, 1104,
         Image().u16(12, 0xFFFF).u16(14, 0x0A0B).fill(16, 1234, 0x5C).u16(1250, 0x0C0D), Req(8, 1104),
         [](std::string& o) {
             // The largest count a word can hold takes the same path as 620: the copy is limited
             // by the 619 entries of the reply and not by the count.
             uint16_t n = 0;
             std::vector<uint16_t> l(620, kUnset);
             const uint16_t s = fex_get_same_alias_address_slaves(0, &n, l.data());
             o = show(n) + "|" + show(l[0], l[618], l[619]);
             return s;
         },
         100, "65535|2571,3085,57005"},
        {"same-alias slaves: a count of 620 over 618 entries", kOlder, 1104,
         Image().u16(12, 620).u16(14, 0x0A0B).fill(16, 1232, 0x5C).u16(1248, 0x0C0D), Req(8, 1104),
         [](std::string& o) {
             // This reply ends at 1250, so it holds (1250 - 14) / 2 = 618 entries and is not full.
             // The same count of 620 is then a mismatch and not an overlong list, so the call
             // gives 18 and the list stays untouched. The pair of cases fixes the border between
             // the two results.
             uint16_t n = 0;
             std::vector<uint16_t> l(620, kUnset);
             const uint16_t s = fex_get_same_alias_address_slaves(0, &n, l.data());
             o = show(n) + "|" + show(l[0], l[617], l[618]);
             return s;
         },
         18, "0|57005,57005,57005"},
        {"hot connect: a full reply under a count of 700 slaves of a group", kOlder, 1122,
         Image().u16(12, 700).u16(14, 0x0B0B).fill(16, 1234, 0x6D).u16(1250, 0x0C0C),
         Req(12, 1122).i32(8, 0x01020304),
         [](std::string& o) {
             // The group list follows the same rule as the same-alias list: 619 entries delivered,
             // the count passed on as 700, and 100 returned. 0x6D6D from the fill reads 28013.
             uint16_t n = 0;
             std::vector<uint16_t> l(620, kUnset);
             const uint16_t s = fex_hot_connect_get_group_slaves(0, 0x01020304, &n, l.data());
             o = show(n) + "|" + show(l[0], l[1], l[618], l[619]);
             return s;
         },
         100, "700|2827,28013,3084,57005"},
        {"excluded slaves", kOlder, 1115, Image().u16(12, 2).u16(14, 0x1111).u16(16, 0x2222).u16(18, 0x3333),
         Req(12, 1115),
         [](std::string& o) {
             // A count of two leaves 0x3333 in the reply and the third place as filled.
             uint16_t n = 0, l[3] = {kUnset, kUnset, kUnset};
             const uint16_t s = fex_get_exclude_slave_list(0, &n, l);
             o = show(n) + "|" + list(l, 3);
             return s;
         },
         0, "2|4369 8738 57005"},
        {"exclude enable", kOlder, 1124, Image().u16(12, 0x0102), Req(6, 1124),
         [](std::string& o) {
             // Both bytes of the word count: 0x0102 is 258, where a byte read would give 2.
             uint16_t v = 0;
             const uint16_t s = fex_get_exclude_slave_enable(0, &v);
             o = show(v);
             return s;
         },
         0, "258"},
        {"hot connect mode: three counted values, two cut to 16 bits", kOlder, 1117,
         Image().u32(12, 3).i32(16, -7).i32(20, 0x00010002).i32(24, 0x0003FFFF), Req(8, 1117),
         [](std::string& o) {
             // The reply starts with a u32 count and its i32 values follow from 16. The first
             // keeps all 32 bits; the other two are cut to their low words, 0x00010002 to 2 and
             // 0x0003FFFF to 65535, with no saturation and no error.
             int32_t m = 0;
             uint16_t b = 0, e = 0;
             const uint16_t s = fex_hot_connect_get_mode(0, &m, &b, &e);
             o = show(m, b, e);
             return s;
         },
         0, "-7,2,65535"},
        {"hot connect mode: four values for three places", kOlder, 1117,
         Image().u32(12, 4).i32(16, 1).i32(20, 2).i32(24, 3).i32(28, 4), Req(8, 1117),
         [](std::string& o) {
             // 0x5EED is the fill for 32-bit places and shows as 24301. A count above the number
             // of places refuses the whole reply with 2, although its first three values would
             // fit, so no output may change.
             int32_t m = 0x5EED;
             uint16_t b = kUnset, e = kUnset;
             const uint16_t s = fex_hot_connect_get_mode(0, &m, &b, &e);
             o = show(m, b, e);
             return s;
         },
         2, "24301,57005,57005"},
        // The count is tested against the places before the values it names: 2, not 18.
        {"hot connect mode: a count of four carrying two values", kOlder, 1117,
         Image().u32(12, 4).i32(16, 1).i32(20, 2), Req(8, 1117),
         [](std::string& o) {
             // Four values would need 32 bytes and the reply has 24, so both checks would fail
             // here. Swapping them inside the reader would change the code the caller sees.
             int32_t m = 0x5EED;
             uint16_t b = kUnset, e = kUnset;
             const uint16_t s = fex_hot_connect_get_mode(0, &m, &b, &e);
             o = show(m, b, e);
             return s;
         },
         2, "24301,57005,57005"},
        {"all groups present: a count of three carrying one value", kOlder, 1120, Image().u32(12, 3).i32(16, 9),
         Req(8, 1120),
         [](std::string& o) {
             // The one value that did arrive, 9, must not leak into the outputs of a refused
             // reply.
             int32_t n = 0x5EED, p = 0x5EED;
             const uint16_t s = fex_hot_connect_get_all_group_present(0, &n, &p);
             o = show(n, p);
             return s;
         },
         2, "24301,24301"},
        {"pdo buffer run state: a count of five carrying none", kOlder, 717, Image().u32(12, 5),
         Req(12, 717).i32(8, 3),
         [](std::string& o) {
             // Same order of checks with no values at all: 5 exceeds the four places, so the
             // missing 20 bytes do not come into play. The second argument is sent as an i32 at 8,
             // leaving 6 and 7 out of the layout.
             int32_t r = 0x5EED, a = 0x5EED, b = 0x5EED, c = 0x5EED;
             const uint16_t s = kar_pdo_buffer_run_state(0, 3, &r, &a, &b, &c);
             o = show(r, a, b, c);
             return s;
         },
         2, "24301,24301,24301,24301"},
        {"hot connect group count above i32", kOlder, 1118, Image().u32(12, 0xC0000005u), Req(6, 1118),
         [](std::string& o) {
             // Unlike its neighbours, this reply holds the value itself at 12 and no leading
             // count. Taken as signed it would read -1073741819.
             uint32_t v = 0;
             const uint16_t s = fex_hot_connect_get_group_num(0, &v);
             o = show(v);
             return s;
         },
         0, "3221225477"},
        {"hot connect group present: the group as an i32 at 8", kOlder, 1119, Image().u16(12, 0x0777),
         Req(12, 1119).i32(8, -2),
         [](std::string& o) {
             // A negative group shows that all four bytes at 8 are written; a number cut to a word
             // would lose the upper 0xFFFF.
             uint16_t v = 0;
             const uint16_t s = fex_hot_connect_get_group_present(0, -2, &v);
             o = show(v);
             return s;
         },
         0, "1911"},
        {"hot connect: all groups present", kOlder, 1120, Image().u32(12, 2).i32(16, 9).i32(20, -9),
         Req(8, 1120),
         [](std::string& o) {
             // A count of exactly two is accepted for two places. The first value, at 16, goes to
             // the first pointer and the second, at 20, to the other.
             int32_t n = 0, p = 0;
             const uint16_t s = fex_hot_connect_get_all_group_present(0, &n, &p);
             o = show(n, p);
             return s;
         },
         0, "9,-9"},
        {"hot connect: group of a slave above i32", kOlder, 1121, Image().u32(12, 0x90000000u),
         Req(8, 1121).u16(6, 0x0304),
         [](std::string& o) {
             // The slave is sent as a word, but the group comes back as a u32, so 0x90000000 must
             // not turn negative.
             uint32_t v = 0;
             const uint16_t s = fex_hot_connect_get_slave_group(0, 0x0304, &v);
             o = show(v);
             return s;
         },
         0, "2415919104"},
        {"hot connect: slaves of a group", kOlder, 1122, Image().u16(12, 2).u16(14, 0x0B0B).u16(16, 0x0C0C),
         Req(12, 1122).i32(8, 0x01020304),
         [](std::string& o) {
             // A short list ends with its count and gives 0; the places after it are not cleared.
             uint16_t n = 0, l[3] = {kUnset, kUnset, kUnset};
             const uint16_t s = fex_hot_connect_get_group_slaves(0, 0x01020304, &n, l);
             o = show(n) + "|" + list(l, 3);
             return s;
         },
         0, "2|2827 3084 57005"},
        {"cable redundancy: enable at 12, error stop at 14", kOlder, 1200,
         Image().u16(12, 0x0101).u16(14, 0x0202), Req(6, 1200),
         [](std::string& o) {
             // The two words go to two pointers in the order of the reply; 257 and 514 tell them
             // apart.
             uint16_t e = 0, st = 0;
             const uint16_t s = fex_get_cable_redundancy_enable(0, &e, &st);
             o = show(e, st);
             return s;
         },
         0, "257,514"},
        {"redundancy slave counts from 16", kOlder, 1201,
         Image().i32(12, 0x55555555).i32(16, -1).i32(20, 2).i32(24, -3).i32(28, 4), Req(6, 1201),
         [](std::string& o) {
             // The i32 at 12 is passed over: it is neither delivered nor checked as a count, since
             // 0x55555555 would be refused at once for four places. This layout must not be read
             // with the counted-value reader used for the hot connect mode.
             int32_t a = 0, b = 0, c = 0, d = 0;
             const uint16_t s = fex_get_num_connected_slaves_red(0, &a, &b, &c, &d);
             o = show(a, b, c, d);
             return s;
         },
         0, "-1,2,-3,4"},
        {"master state: selector byte 2, a u32 above i32", kOlder, 1033, Image().u32(12, 0x80000009u),
         Req(8, 1033).u8(6, 2),
         [](std::string& o) {
             // The caller gives no selector; the export itself puts the 2 at byte 6. The result
             // stays unsigned, 2147483657.
             uint32_t v = 0;
             const uint16_t s = fex_get_master_state(0, &v);
             o = show(v);
             return s;
         },
         0, "2147483657"},
    };
    run(cases);
}

// The plain scan: the count at 12, the entries from 14. The paged scan: page 0 gives the total
// at 12, pages 1 and up their own count at 12 and their entries from 16.
TEST_F(FieldbusReplies, SlaveScansPlainAndPaged) {
    firmware().script(
        1037, mh::sim::CardAnswer{0, Image().u16(12, 3).u16(14, 0x0A01).u16(16, 0x0B02).u16(18, 0x8C03).data()});
    // 33 slaves are expected from the paged scan, so 40 places leave room to see that the one
    // after the last stays untouched.
    std::vector<uint16_t> slaves(40, kUnset);
    uint16_t n = 0;
    ASSERT_EQ(fex_start_local_connect(0, 2, slaves.data(), &n), 0);
    // The plain scan copies the three counted entries and nothing more; 0x8C03 stays unsigned,
    // 35843.
    EXPECT_EQ(show(n) + "|" + list(slaves.data(), 4), "3|2561 2818 35843 57005");
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].bytes, std::vector<uint8_t>(Req(8, 1037).u16(6, 2)));

    // Drops the request of the plain scan. Without this the size check below would find four
    // requests instead of three, and page 0 would be compared with the wrong one.
    firmware().clear_requests();
    // A page with 32 entries, ending at 16 + 2 * 32 = 80. The word at 14 belongs to no entry;
    // reading from there would put 0x5555 first in the list.
    Image full = Image().u16(12, 32).u16(14, 0x5555);
    for (size_t i = 0; i < 32; ++i) full.u16(16 + 2 * i, static_cast<uint16_t>(0x0100 + i));
    // The three answers are given out in the order they are scripted, so they have to stand in
    // page order: the total, then 32 entries, then the remaining 1. The total of 33 is what makes
    // the export ask for a second page of entries.
    firmware().script_once(1089, mh::sim::CardAnswer{0, Image().u16(12, 33).u16(14, 0x7777).data()});
    firmware().script_once(1089, mh::sim::CardAnswer{0, full.data()});
    firmware().script_once(1089, mh::sim::CardAnswer{0, Image().u16(12, 1).u16(14, 0x5555).u16(16, 0x8A0A).data()});
    // Resets the array, as entries left over from the plain scan could otherwise pass for results
    // of this one.
    std::fill(slaves.begin(), slaves.end(), kUnset);
    n = 0;
    ASSERT_EQ(fex_start_connect_ex(0, 2, slaves.data(), &n), 0);
    // The second page is appended at index 32, right behind the 32 entries of the first: 0x0100 to
    // 0x011F read 256 to 287, then 0x8A0A reads 35338. The total, and not the count of the last
    // page, is what the caller gets.
    EXPECT_EQ(show(n, slaves[0], slaves[31], slaves[32], slaves[33]), "33,256,287,35338,57005");
    const auto all = requests();
    ASSERT_EQ(all.size(), 3u);
    // The requests differ in the page word at 8 alone. Three of them show that the export stops
    // once 32 + 1 = 33 entries are in and asks for no empty page.
    for (uint16_t page = 0; page < 3; ++page)
        EXPECT_EQ(all[page].bytes, std::vector<uint8_t>(Req(12, 1089).u16(6, 2).u16(8, page))) << page;
}

TEST_F(FieldbusReplies, MasterDiagnosisCountersInOrder) {
    Image eleven = Image().u32(12, 11);
    // Magnitude and sign both change with the position: 0 gives -1000 at 16, 1 gives 1001 at 20,
    // 10 gives -1010 at 56. Two swapped counters therefore cannot cancel out in the text.
    for (int i = 0; i < 11; ++i) eleven.i32(16 + 4 * static_cast<size_t>(i), (i % 2 == 0 ? -1 : 1) * (1000 + i));
    // All 48 bytes of the twelve values are present, so the refusal can come from the count alone
    // and not from a short reply.
    Image twelve = Image().u32(12, 12).fill(16, 48, 0x01);
    // Shared by both cases, so the accepted and the refused reply go through the same call.
    const auto call = [](std::string& o) {
        int32_t v[11];
        // Filled before the call so that the refused reply can show all eleven places unchanged.
        std::fill(std::begin(v), std::end(v), 0x5EED);
        // The eleven pointers address consecutive elements, which turns the order of the
        // parameters into the order of the printed list.
        const uint16_t s = fex_get_master_diagnosis_info(0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7],
                                                         &v[8], &v[9], &v[10]);
        o = list(v, 11);
        return s;
    };
    run({
        {"eleven counters", kOlder, 1111, eleven, Req(8, 1111), call, 0,
         "-1000 1001 -1002 1003 -1004 1005 -1006 1007 -1008 1009 -1010"},
        {"twelve counters for eleven places", kOlder, 1111, twelve, Req(8, 1111), call, 2,
         "24301 24301 24301 24301 24301 24301 24301 24301 24301 24301 24301"},
    });
}

// ---- objects and drive words ----

TEST_F(FieldbusReplies, ObjectAndDriveReaders) {
    // Needed by the state machine and torque calls for axis 255, which take three entries with
    // this value.
    ctx().m_byAxisMapCount = 3;
    const std::vector<Case> cases = {
        {"node object, narrow request on the older set", kOlder, 104, Image().i32(12, -123456789),
         Req(12, 104).u8(6, 2).u8(7, 0x35).u16(8, 0x6041).u8(10, 3).u8(11, 16),
         [](std::string& o) {
             // On the older set the node is a single byte at 7, the object index follows at 8, the
             // sub-index at 10 and the bit count at 11, in 12 bytes.
             int32_t v = 0;
             const uint16_t s = fex_get_node_od(0, 2, 0x35, 0x6041, 3, 16, &v);
             o = show(v);
             return s;
         },
         0, "-123456789"},
        {"node object, wide request on the newer set", kNewer, 104, Image().i32(12, 0x7FFFFFFE),
         Req(14, 104).u8(6, 2).u16(8, 0x1235).u16(10, 0x6041).u8(12, 3).u8(13, 16),
         [](std::string& o) {
             // On the newer set the node is a word at 8, which moves the index to 10, the
             // sub-index to 12 and the bit count to 13. Node 0x1235 needs that width; in the
             // one-byte field of the older layout it would be cut to 0x35.
             int32_t v = 0;
             const uint16_t s = fex_get_node_od(0, 2, 0x1235, 0x6041, 3, 16, &v);
             o = show(v);
             return s;
         },
         0, "2147483646"},
        {"master object", kOlder, 102, Image().i32(12, -2).i32(16, 0x11111111),
         Req(12, 102).u8(6, 1).u16(8, 0x1C32).u8(10, 2).u8(11, 32),
         [](std::string& o) {
             // The request has no node field. A second i32 follows in the reply and must not be
             // taken.
             int32_t v = 0;
             const uint16_t s = fex_get_manager_od(0, 1, 0x1C32, 2, 32, &v);
             o = show(v);
             return s;
         },
         0, "-2"},
        {"byte-block object: the 15-byte block, Bytes bytes back from 12", kOlder, 1076,
         Image().u8(12, 0xF1).u8(13, 0xF2).u8(14, 0xF3).u8(15, 0xF4).u8(16, 0xF5).u8(17, 0x99),
         Req(22, 1076).u8(6, 2).u32(7, 0x00010203).u16(11, 0x2101).u8(13, 7).u32(17, 5),
         [](std::string& o) {
             // The request block is packed, so its fields lie on odd offsets: the u32 at 7, the
             // length as a u32 at 17. From 6 the 15 bytes end at 21, in a request of 22. Five
             // bytes are copied, and 0x99, the sixth in the reply, stays behind.
             uint8_t d[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
             const uint16_t s = fex_get_node_od_pbyte(0, 2, 0x00010203, 0x2101, 7, 5, d);
             o = list(d, 6);
             return s;
         },
         0, "241 242 243 244 245 238"},
        {"byte-block object: a reply shorter than Bytes", kOlder, 1076, Image().u8(12, 0xF1).u8(13, 0xF2),
         Req(22, 1076).u8(6, 2).u32(7, 9).u16(11, 0x2101).u8(13, 7).u32(17, 5),
         [](std::string& o) {
             // Two data bytes arrive where five were asked for. The call gives 18 before it copies
             // anything, so the buffer holds no partial object.
             uint8_t d[3] = {0xEE, 0xEE, 0xEE};
             const uint16_t s = fex_get_node_od_pbyte(0, 2, 9, 0x2101, 7, 5, d);
             o = list(d, 3);
             return s;
         },
         18, "238 238 238"},
        {"bus parameter", kOlder, 1045, Image().i32(12, -2),
         Req(12, 1045).u16(6, 0x0101).u16(8, 0x0202).u16(10, 0x0303),
         [](std::string& o) {
             // The three words take different values so that the request would differ if two
             // arguments changed places.
             int32_t v = 0;
             const uint16_t s = fex_read_parameter(0, 0x0101, 0x0202, 0x0303, &v);
             o = show(v);
             return s;
         },
         0, "-2"},
        {"bus parameter attributes", kOlder, 1046, Image().i32(12, 0x40302010),
         Req(12, 1046).u16(6, 9).u16(8, 8).u16(10, 7),
         [](std::string& o) {
             // Same layout as the parameter read under the next command number, 1046.
             int32_t v = 0;
             const uint16_t s = fex_read_parameter_attributes(0, 9, 8, 7, &v);
             o = show(v);
             return s;
         },
         0, "1076895760"},
        {"slave register: wLen / 2 + 1 words taken, wLen bytes delivered", kOlder, 1096,
         Image().u8(12, 0xA0).u8(13, 0xA1).u8(14, 0xA2).u8(15, 0xA3).u8(16, 0xA4).u8(17, 0xA5),
         Req(12, 1096).u16(6, 0x1001).u16(8, 0x0130).u16(10, 5),
         [](std::string& o) {
             // For a length of 5 the export takes 5 / 2 + 1 = 3 words, 6 bytes, but hands over 5.
             // The sixth byte, 0xA5, must not reach the caller, whose buffer may be exactly as
             // long as the length it passed.
             uint8_t d[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
             const uint16_t s = fex_ecat_read_slave_register(0, 0x1001, 0x0130, 5, d);
             o = list(d, 6);
             return s;
         },
         0, "160 161 162 163 164 238"},
        {"status word", kOlder, 1013, Image().u16(12, 0x8637), Req(8, 1013).u16(6, 4),
         [](std::string& o) {
             // 0x8637 stays unsigned, 34359, even with its top bit set.
             uint16_t v = 0;
             const uint16_t s = fex_get_axis_statusword(0, 4, &v);
             o = show(v);
             return s;
         },
         0, "34359"},
        {"control word, newer: the word zero-extended", kNewer, 1012, Image().u16(12, 0xFFFE).u16(14, 0xFFFF),
         Req(8, 1012).u16(6, 4),
         [](std::string& o) {
             // The result is 32 bits wide, yet one word of the reply is used. Sign extension, or
             // taking 0xFFFF at 14 as the upper half, would both give -2 instead of 65534.
             int32_t v = 0;
             const uint16_t s = fex_get_axis_contrlword(0, 4, &v);
             o = show(v);
             return s;
         },
         0, "65534"},
        {"set control mode", kOlder, 1014, Image().u16(12, 0x0A08), Req(8, 1014).u16(6, 5),
         [](std::string& o) {
             // The whole word is delivered: 0x0A08 is 2568, while its low byte alone would be 8.
             uint16_t v = 0;
             const uint16_t s = fex_get_axis_setting_contrlmode(0, 5, &v);
             o = show(v);
             return s;
         },
         0, "2568"},
        {"state machine of one axis", kOlder, 1007, Image().u16(12, 0x0237), Req(8, 1007).u16(6, 4),
         [](std::string& o) {
             // For a single axis one word is written, so a plain variable is enough; the call for
             // 255 below needs an array.
             uint16_t v = 0;
             const uint16_t s = fex_get_axis_state_machine(0, 4, &v);
             o = show(v);
             return s;
         },
         0, "567"},
        {"state machines of all axes", kOlder, 1007, Image().u16(12, 0x21).u16(14, 0x22).u16(16, 0x8023).u16(18, 9),
         Req(8, 1007).u16(6, 255),
         [](std::string& o) {
             // The map count stops the copy after three words, so the 9 at 18 does not replace the
             // fill. 0x8023 reads 32803 as an unsigned word.
             uint16_t v[4] = {kUnset, kUnset, kUnset, kUnset};
             const uint16_t s = fex_get_axis_state_machine(0, 255, v);
             o = list(v, 4);
             return s;
         },
         0, "33 34 32803 57005"},
        {"offset position: an i64 of thousandths beyond i32, negative", kNewer, 1057, Image().i64(12, -5000000000123LL),
         Req(8, 1057).u16(6, 5),
         [](std::string& o) {
             // The raw value is divided by 1000 for the caller. The expected text is built with
             // show() from the same quotient, so it depends on the value and not on how a double
             // happens to be printed.
             double v = 0;
             const uint16_t s = fex_get_offset_pos(0, 5, &v);
             o = show(v);
             return s;
         },
         0, show(-5000000000123.0 / 1000.0)},
        {"offset position: the high half counts", kNewer, 1057, Image().i64(12, 0x100000000LL + 1500),
         Req(8, 1057).u16(6, 1),
         [](std::string& o) {
             // 0x100000000 + 1500 is 4294968796, which gives 4294968.796. A reader that took the
             // low 32 bits alone would return 1.5, a believable position and so an easy error to
             // miss.
             double v = 0;
             const uint16_t s = fex_get_offset_pos(0, 1, &v);
             o = show(v);
             return s;
         },
         0, show(4294968796 / 1000.0)},
        {"torque of one axis: the u32 as i32", kOlder, 1072, Image().u32(12, 0xFFFFFF9Cu), Req(8, 1072).u16(6, 4),
         [](std::string& o) {
             // The single-axis reply has its value straight at 12 with no count before it;
             // 0xFFFFFF9C is -100 as a signed number.
             int32_t v = 0;
             const uint16_t s = fex_get_torque(0, 4, &v);
             o = show(v);
             return s;
         },
         0, "-100"},
        {"torques of all axes: counted i32 from 16, the map count's entries", kOlder, 1072,
         Image().u32(12, 3).i32(16, -1).i32(20, 2).i32(24, 0x7FFFFFFF), Req(8, 1072).u16(6, 255),
         [](std::string& o) {
             // For 255 the layout changes: 12 now holds the count and the values begin at 16.
             // Reading it like the single-axis reply would put the count, 3, in the first place.
             int32_t v[4] = {0x5EED, 0x5EED, 0x5EED, 0x5EED};
             const uint16_t s = fex_get_torque(0, 255, v);
             o = list(v, 4);
             return s;
         },
         0, "-1 2 2147483647 24301"},
    };
    run(cases);
}

// ---- node IO, analog channels, counters and the node compare objects ----

TEST_F(FieldbusReplies, NodeReaders) {
    const std::vector<Case> cases = {
        {"plain output bit: byte 0 reads as 1", kOlder, 223, Image().u8(12, 0x00).u8(13, 0x66),
         Req(8, 223).u8(6, 0x21).u8(7, 0x0C),
         [](std::string& o) {
             // Starting from 9 makes sure that the expected 1 was written by the call. The plain
             // bit readers invert: a reply byte of 0 becomes 1.
             uint8_t v = 9;
             const uint16_t s = fex_read_outbit(0, 0x21, 0x0C, &v);
             o = show(v);
             return s;
         },
         0, "1"},
        {"plain input bit: any other byte reads as 0", kOlder, 224, Image().u8(12, 0x5A), Req(8, 224).u8(6, 3).u8(7, 4),
         [](std::string& o) {
             // The inversion compares the byte with 0 instead of flipping bits, so 0x5A gives 0
             // and not some other non-zero value.
             uint8_t v = 9;
             const uint16_t s = fex_read_inbit(0, 3, 4, &v);
             o = show(v);
             return s;
         },
         0, "0"},
        {"extern output bit: the byte unchanged", kOlder, 223, Image().u8(12, 0x05),
         Req(14, 223).u8(6, 0x21).u8(7, 0x0C).u8(8, 3).u16(10, 0x0121).u16(12, 0x010C),
         [](std::string& o) {
             // The extern reader does not invert, so the caller sees the 5 as sent. Its request
             // holds the node and bit twice: their low bytes 0x21 and 0x0C at 6 and 7 as in the
             // plain request, and the full words at 10 and 12, with the port at 8 between them.
             uint8_t v = 9;
             const uint16_t s = fex_read_outbit_extern(0, 3, 0x0121, 0x010C, &v);
             o = show(v);
             return s;
         },
         0, "5"},
        {"extern input bit", kOlder, 224, Image().u8(12, 0x01),
         Req(14, 224).u8(6, 0x02).u8(7, 0x03).u8(8, 1).u16(10, 0x0202).u16(12, 0x0303),
         [](std::string& o) {
             // The input twin uses command 224 with the same layout. A reply byte of 1 stays 1,
             // where the plain reader would give 0.
             uint8_t v = 9;
             const uint16_t s = fex_read_inbit_extern(0, 1, 0x0202, 0x0303, &v);
             o = show(v);
             return s;
         },
         0, "1"},
        {"plain output port, older: complemented", kOlder, 271, Image().u32(12, 0x0000FFFFu),
         Req(10, 271).u8(6, 0x21).u16(8, 0x0102),
         [](std::string& o) {
             // On the older set the 32 bits are flipped: ~0x0000FFFF is 0xFFFF0000, which is
             // -65536 as an i32.
             int32_t v = 0;
             const uint16_t s = fex_read_outport(0, 0x21, 0x0102, &v);
             o = show(v);
             return s;
         },
         0, "-65536"},
        {"plain input port, newer: as read", kNewer, 272, Image().u32(12, 0x8000FFFFu),
         Req(10, 272).u8(6, 0x21).u16(8, 0x0102),
         [](std::string& o) {
             // On the newer set the value passes through: 0x8000FFFF is -2147418113, while a
             // complement would give 2147418112.
             int32_t v = 0;
             const uint16_t s = fex_read_inport(0, 0x21, 0x0102, &v);
             o = show(v);
             return s;
         },
         0, "-2147418113"},
        {"extern output port", kOlder, 271, Image().u32(12, 0xF0F0F0F0u),
         Req(12, 271).u16(6, 0x0102).u8(8, 0x34).u8(9, 2).u16(10, 0x1234),
         [](std::string& o) {
             // Even on the older set the extern reader does not flip the bits; a complement would
             // give 252645135. In the request the port number moves to 6, followed by the low byte
             // of the node at 8, the card port at 9 and the full node at 10.
             int32_t v = 0;
             const uint16_t s = fex_read_outport_extern(0, 2, 0x1234, 0x0102, &v);
             o = show(v);
             return s;
         },
         0, "-252645136"},
        {"extern input port", kNewer, 272, Image().u32(12, 0x0F0F0F0Fu),
         Req(12, 272).u16(6, 7).u8(8, 0x06).u8(9, 1).u16(10, 0x0506),
         [](std::string& o) {
             // Same layout under command 272: node 0x0506 appears as 0x06 at 8 and whole at 10.
             int32_t v = 0;
             const uint16_t s = fex_read_inport_extern(0, 1, 0x0506, 7, &v);
             o = show(v);
             return s;
         },
         0, "252645135"},
        {"DA read-back: the word signed, in thousandths", kOlder, 226, Image().u16(12, 0xFC18).u16(14, 0x7777),
         Req(8, 226).u8(6, 0x11).u8(7, 1),
         [](std::string& o) {
             // 0xFC18 is -1000 as a signed word and gives -1 after division by 1000. Read unsigned
             // it would give 64.536.
             double v = 0;
             const uint16_t s = fex_get_da_output(0, 0x11, 1, &v);
             o = show(v);
             return s;
         },
         0, "-1"},
        {"AD input: the lowest word", kOlder, 227, Image().u16(12, 0x8000), Req(8, 227).u8(6, 0x12).u8(7, 3),
         [](std::string& o) {
             // The lower end of the signed range, -32.768.
             double v = 0;
             const uint16_t s = fex_get_ad_input(0, 0x12, 3, &v);
             o = show(v);
             return s;
         },
         0, show(-32768 / 1000.0)},
        {"AD input: the highest word", kOlder, 227, Image().u16(12, 0x7FFF), Req(8, 227).u8(6, 0x12).u8(7, 2),
         [](std::string& o) {
             // The _ex export sends the same command and layout as the plain one; this case takes
             // the upper end of the range, 32.767.
             double v = 0;
             const uint16_t s = fex_get_ad_input_ex(0, 0x12, 2, &v);
             o = show(v);
             return s;
         },
         0, show(32767 / 1000.0)},
        {"count mode and filter of a node input", kOlder, 980, Image().u16(12, 0x0102).u16(14, 0x0304),
         Req(14, 980).u16(6, 1).u16(8, 0x22).u16(10, 0x0D),
         [](std::string& o) {
             // The selectors go out as three words at 6, 8 and 10 in a 14-byte request. The reply
             // gives the mode first and the filter second.
             uint16_t m = 0, f = 0;
             const uint16_t s = fex_get_io_count_mode(0, 1, 0x22, 0x0D, &m, &f);
             o = show(m, f);
             return s;
         },
         0, "258,772"},
        {"count value of a node input, signed", kOlder, 982, Image().u16(12, 0x8001),
         Req(14, 982).u16(6, 2).u16(8, 0x23).u16(10, 0x0E),
         [](std::string& o) {
             // Uses the same three selectors as the mode read, but the one word that comes back is
             // signed: 0x8001 is -32767.
             int16_t v = 0;
             const uint16_t s = fex_get_io_count_value(0, 2, 0x23, 0x0E, &v);
             o = show(v);
             return s;
         },
         0, "-32767"},
        {"AD mode: the low 16 bits of object 0x2002 + channel", kOlder, 104,
         Image().i32(12, static_cast<int32_t>(0xABCD8000u)),
         Req(12, 104).u8(6, 0).u8(7, 0x31).u16(8, 0x2005).u8(10, 1).u8(11, 32),
         [](std::string& o) {
             // This is an object read underneath: channel 3 gives index 0x2002 + 3 = 0x2005, with
             // sub-index 1, 32 bits and a fixed 0 at byte 6. Of the 0xABCD8000 returned, the low
             // word 0x8000 is kept and read as signed.
             int16_t v = 0;
             const uint16_t s = fex_get_ad_mode(0, 0x31, 3, &v);
             o = show(v);
             return s;
         },
         0, "-32768"},
        {"DA mode of channel 1, newer", kNewer, 104, Image().i32(12, 0x00120034),
         Req(14, 104).u8(6, 0).u16(8, 0x0131).u16(10, 0x2007).u8(12, 1).u8(13, 32),
         [](std::string& o) {
             // On the newer set the wide object request is used, so node 0x0131 goes out whole.
             // Channel 1 asks for object 0x2007, and of 0x00120034 the low word 0x34, 52, remains.
             int16_t v = 0;
             const uint16_t s = fex_get_da_mode(0, 0x0131, 1, &v);
             o = show(v);
             return s;
         },
         0, "52"},
        {"compare mode: sub-index 2 of 0x6400 + unit, 8 bits", kOlder, 104, Image().i32(12, 0x00010183),
         Req(12, 104).u8(6, 2).u8(7, 9).u16(8, 0x6401).u8(10, 2).u8(11, 8),
         [](std::string& o) {
             // The request asks for 8 bits but the answer is cut to 16: 0x00010183 gives 0x0183,
             // 387. A cut to the requested width would give 0x83, 131.
             uint16_t v = 0;
             const uint16_t s = fex_hcmp_get_mode(0, 2, 9, 1, &v);
             o = show(v);
             return s;
         },
         0, "387"},
    };
    run(cases);
}

// These two exports return the word itself and have no status to report. The calls therefore give
// run() a constant 0, and the case rests on the text and the request.
TEST_F(FieldbusReplies, AxisIoWordsAreTheLowHalf) {
    run({
        {"IO out word", kOlder, 1023, Image().u32(12, 0x1234ABCDu), Req(8, 1023).u16(6, 4),
         [](std::string& o) {
             // 0x1234ABCD keeps its low half, 0xABCD, which is 43981.
             o = show(fex_get_axis_io_out(0, 4));
             return uint16_t{0};
         },
         0, "43981"},
        {"IO in word", kOlder, 1025, Image().u32(12, 0xFFFF0102u), Req(8, 1025).u16(6, 6),
         [](std::string& o) {
             // 0xFFFF0102 keeps 0x0102; the set bits of the upper half must not make the result
             // negative.
             o = show(fex_get_axis_io_in(0, 6));
             return uint16_t{0};
         },
         0, "258"},
    });
}

// ---- process data ----

TEST_F(FieldbusReplies, PdoReaders) {
    const std::vector<Case> cases = {
        {"extra words, two: low word first", kOlder, 1035, Image().u16(12, 0x5678).u16(14, 0x9ABC).u16(16, 0x1111),
         Req(16, 1035).u8(6, 1).i32(8, 0x40).u16(12, 2),
         [](std::string& o) {
             // The first word is the low half: 0x9ABC5678 as an i32 is -1698933128. The request
             // asked for two words, so 0x1111 behind them is not used.
             int32_t v = 0;
             const uint16_t s = fex_read_rxpdo_extra(0, 1, 0x40, 2, &v);
             o = show(v);
             return s;
         },
         0, "-1698933128"},
        {"extra word, one: sign-extended", kOlder, 1036, Image().u16(12, 0xFFFE).u16(14, 0x2222),
         Req(16, 1036).u8(6, 3).i32(8, -8).u16(12, 1),
         [](std::string& o) {
             // A single word is widened with its sign, 0xFFFE to -2, and not joined with the
             // 0x2222 that follows. The address is a signed 32-bit field, here -8.
             int32_t v = 0;
             const uint16_t s = fex_read_txpdo_extra(0, 3, -8, 1, &v);
             o = show(v);
             return s;
         },
         0, "-2"},
        {"extra words as bytes: no extension, nothing past them", kOlder, 1036, Image().u16(12, 0x5678).u16(14, 0x9ABC),
         Req(16, 1036).u8(6, 1).i32(8, 0x44).u16(12, 2),
         [](std::string& o) {
             // The count is in words, so two words write four bytes, low byte first: 0x5678 gives
             // 0x78 and 0x56, 120 and 86. A caller has to provide twice as many bytes as the
             // number it passes.
             uint8_t b[5] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
             const uint16_t s = fex_read_txpdo_extra_uint(0, 1, 0x44, 2, b);
             o = list(b, 5);
             return s;
         },
         0, "120 86 188 154 238"},
        {"extra word array", kOlder, 1035, Image().u16(12, 0x0101).u16(14, 0x8002).u16(16, 0x0303).u16(18, 0x0404),
         Req(16, 1035).u8(6, 2).i32(8, 0x7FFFFFF0).u16(12, 3),
         [](std::string& o) {
             // The words are copied one to one and stay unsigned, 0x8002 as 32770. The fourth word
             // of the reply is beyond the three asked for.
             uint16_t w[4] = {kUnset, kUnset, kUnset, kUnset};
             const uint16_t s = fex_read_rxpdo_extra_short(0, 2, 0x7FFFFFF0, 3, w);
             o = list(w, 4);
             return s;
         },
         0, "257 32770 771 57005"},
        {"mapped object of 12 bits: two bytes", kOlder, 1099, Image().u8(12, 0xC1).u8(13, 0x0D).u8(14, 0x77),
         Req(14, 1099).u8(6, 1).u16(8, 0x1001).u16(10, 0x6041).u8(12, 2).u8(13, 12),
         [](std::string& o) {
             // A bit length is rounded up to whole bytes: 12 bits take two, so 0x77 at 14 is left
             // out and the third byte keeps 0xEE.
             uint8_t d[3] = {0xEE, 0xEE, 0xEE};
             const uint16_t s = fex_read_rxpdo(0, 1, 0x1001, 0x6041, 2, 12, d);
             o = list(d, 3);
             return s;
         },
         0, "193 13 238"},
        {"mapped object of 24 bits", kOlder, 1100, Image().u8(12, 0xA1).u8(13, 0xB2).u8(14, 0xC3).u8(15, 0xD4),
         Req(14, 1100).u8(6, 2).u16(8, 0x1002).u16(10, 0x6064).u8(12, 0).u8(13, 24),
         [](std::string& o) {
             // 24 bits are exactly three bytes, so rounding up adds none and 0xD4 is not copied.
             uint8_t d[4] = {0xEE, 0xEE, 0xEE, 0xEE};
             const uint16_t s = fex_read_txpdo(0, 2, 0x1002, 0x6064, 0, 24, d);
             o = list(d, 4);
             return s;
         },
         0, "161 178 195 238"},
        {"PDO buffer run state: four counted values", kOlder, 717,
         Image().u32(12, 4).i32(16, -1).i32(20, 2).i32(24, 0x7FFFFFF0).i32(28, -4), Req(12, 717).i32(8, 5),
         [](std::string& o) {
             // A count of four matches the four places, the largest that is accepted here.
             int32_t a = 0, b = 0, c = 0, d = 0;
             const uint16_t s = kar_pdo_buffer_run_state(0, 5, &a, &b, &c, &d);
             o = show(a, b, c, d);
             return s;
         },
         0, "-1,2,2147483632,-4"},
        {"PDO buffer run state: five values for four places", kOlder, 717, Image().u32(12, 5).fill(16, 20, 1),
         Req(12, 717).i32(8, 5),
         [](std::string& o) {
             // The reply carries all five values, so this refusal is due to the places alone. The
             // sevens show that the four values that would fit are not handed over.
             int32_t a = 7, b = 7, c = 7, d = 7;
             const uint16_t s = kar_pdo_buffer_run_state(0, 5, &a, &b, &c, &d);
             o = show(a, b, c, d);
             return s;
         },
         2, "7,7,7,7"},
        {"PDO buffer start: the answer mask per listed axis", kOlder, 718,
         Image().u32(12, 0x00000006u).u32(16, 0x00000000u).fill(20, 3, 0xFF),
         Req(16, 718).u32(8, 0x00000002u).u32(12, 0x00000100u),
         [](std::string& o) {
             // In the request, axis 1 sets bit 1 of the word at 8 and axis 40 sets bit 40 - 32 = 8
             // of the word at 12; axis 65 adds no further bit. In the answer 65 reads the same bit
             // as axis 1, since 65 - 64 = 1. Bit 2 belongs to no listed axis and is ignored, and
             // the high word is 0, so axis 40 gets 0.
             const uint16_t axes[3] = {1, 65, 40};
             int16_t r[3] = {-1, -1, -1};
             const uint16_t s = kar_pdo_buffer_start_multi(0, 3, axes, r);
             o = list(r, 3);
             return s;
         },
         0, "1 1 0"},
        {"PDO trace items: count at 12, setting at 16, pairs from 20", kOlder, 1062,
         Image().u16(12, 2).u16(14, 0x9999).i32(16, -5).u16(20, 0x6064).u16(22, 0x0020).u16(24, 0x606C).u16(26, 0x8020),
         Req(10, 1062).u8(6, 1).u16(8, 0x0203),
         [](std::string& o) {
             // Each pair is split over the two arrays: 0x6064 and 0x606C go to a, 0x0020 and
             // 0x8020 to b, where 0x8020 is -32736 as a signed word. The count of two leaves the
             // third places at -9, and the word at 14 is passed over.
             uint16_t n = 0;
             int32_t setting = 0;
             int16_t a[3] = {-9, -9, -9}, b[3] = {-9, -9, -9};
             const uint16_t s = fex_get_pdo_trace(0, 1, 0x0203, &n, &setting, a, b);
             o = show(n, setting) + "|" + list(a, 3) + "|" + list(b, 3);
             return s;
         },
         0, "2,-5|24676 24684 -9|32 -32736 -9"},
        {"PDO trace trigger", kOlder, 1064,
         Image().u16(12, 0xFFFF).u16(14, 0x1234).i32(16, -99).u8(20, 0xA5).u8(21, 0x5A),
         Req(10, 1064).u8(6, 2).u16(8, 0x0304),
         [](std::string& o) {
             // Four fields of different width from one reply: signed words at 12 and 14, an i32 at
             // 16 and one byte at 20. The byte after it, 0x5A, would read 90 instead of 165.
             int16_t a = 0, b = 0;
             int32_t c = 0;
             uint8_t d = 0;
             const uint16_t s = fex_get_pdo_trace_trig_para(0, 2, 0x0304, &a, &b, &c, &d);
             o = show(a, b, c, d);
             return s;
         },
         0, "-1,4660,-99,165"},
        {"PDO trace count and record size from 16", kOlder, 1068,
         Image().i32(12, 0x0BADBAD0).i32(16, 45).u32(20, 0x80000010u), Req(10, 1068).u8(6, 1).u16(8, 7),
         [](std::string& o) {
             // The value at 12 is not the count; the two results begin at 16. The size stays
             // unsigned, so 0x80000010 reads 2147483664.
             int32_t n = 0;
             uint32_t size = 0;
             const uint16_t s = fex_get_pdo_trace_num(0, 1, 7, &n, &size);
             o = show(n, size);
             return s;
         },
         0, "45,2147483664"},
        {"PDO trace state, signed", kOlder, 1069, Image().u16(12, 0x8003), Req(10, 1069).u8(6, 1).u16(8, 7),
         [](std::string& o) {
             // 0x8003 is delivered as a signed word, -32765.
             int16_t v = 0;
             const uint16_t s = fex_get_pdo_trace_state(0, 1, 7, &v);
             o = show(v);
             return s;
         },
         0, "-32765"},
    };
    run(cases);
}

// The trace read: the count request (records at 16, their size at 20), then pieces of records
// from reply byte 16. A negative RecordNum, compared as unsigned, reads everything recorded.
TEST_F(FieldbusReplies, PdoTraceReadOfEverythingRecorded) {
    // Three records of 5 bytes each: the export has to learn both numbers first, as it needs their
    // product, 15, to know how much to collect.
    firmware().script(1068, mh::sim::CardAnswer{0, Image().i32(12, 0x0BADBAD0).i32(16, 3).u32(20, 5).data()});
    // Each piece starts with its own byte count at 12, here all 15 bytes.
    Image piece = Image().i32(12, 15);
    for (size_t i = 0; i < 15; ++i) piece.u8(16 + i, static_cast<uint8_t>(0xA0 + i));
    // Four bytes past the counted ones, which must not end up behind the records in the caller's
    // buffer.
    piece.fill(31, 4, 0x11);
    firmware().script(1067, mh::sim::CardAnswer{0, piece.data()});
    // 20 places for 15 bytes, filled with 0xEE, so the two 238 at the end of the printed list show
    // where the copy stopped.
    std::vector<uint8_t> data(20, 0xEE);
    int32_t bytes = 0;
    ASSERT_EQ(fex_read_pdo_trace_data(0, 1, 0x0203, 0, -1, &bytes, data.data()), 0);
    EXPECT_EQ(bytes, 15);
    EXPECT_EQ(list(data.data(), 17), "160 161 162 163 164 165 166 167 168 169 170 171 172 173 174 238 238");
    const auto all = requests();
    // One count request and one read: all three records fit in one piece, so no second read may
    // follow.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].bytes, std::vector<uint8_t>(Req(10, 1068).u8(6, 1).u16(8, 0x0203)));
    // The request asks for 3 records from 0 on. The -1 of the caller has been replaced by the
    // recorded number before anything is sent.
    EXPECT_EQ(all[1].bytes, std::vector<uint8_t>(Req(20, 1067).u8(6, 1).u16(8, 0x0203).i32(12, 0).i32(16, 3)));
}

// A piece that counts fewer bytes than it carries hands over only what it counts: the read of
// three 5-byte records ends with 18 when the card counts 12 of the 15 bytes it sends.
TEST_F(FieldbusReplies, PdoTracePieceTakesItsByteCountNotItsPad) {
    firmware().script(1068, mh::sim::CardAnswer{0, Image().i32(12, 0x0BADBAD0).i32(16, 3).u32(20, 5).data()});
    // 12 bytes are two whole records and 2 bytes of the third, so the piece cannot complete the
    // read.
    Image piece = Image().u32(12, 12);
    for (size_t i = 0; i < 15; ++i) piece.u8(16 + i, static_cast<uint8_t>(0xA0 + i));
    firmware().script(1067, mh::sim::CardAnswer{0, piece.data()});
    std::vector<uint8_t> data(20, 0xEE);
    int32_t bytes = -1;
    EXPECT_EQ(fex_read_pdo_trace_data(0, 1, 0x0203, 0, 3, &bytes, data.data()), 18);
    // The byte total keeps its -1: it is not written when the read fails, so a caller cannot learn
    // from it how much arrived.
    EXPECT_EQ(bytes, -1);
    // Index 12 is the first byte beyond the piece's count. The reply does carry a value for it,
    // 0xAC, so an untouched 0xEE proves that the count decides what is copied.
    EXPECT_EQ(data[12], 0xEE);
}

// ---- errors, state records, bus log and UDP ----

TEST_F(FieldbusReplies, ErrorAndStateReaders) {
    ctx().m_byAxisMapCount = 3;
    const std::vector<Case> cases = {
        {"current state: three words, the code at 20", kOlder, 1059,
         Image().u16(12, 0x0101).u16(14, 0x0202).u16(16, 0x0303).u16(18, 0x4444).i32(20, -559038737),
         Req(8, 1059).u8(6, 2),
         [](std::string& o) {
             // The word at 18 fills the gap before the i32, which starts at 20. Taking the code
             // from 18 would mix 0x4444 into it.
             uint16_t a = 0, t = 0, sa = 0;
             int32_t code = 0;
             const uint16_t s = fex_get_current_fieldbus_state_info(0, 2, &a, &t, &sa, &code);
             o = show(a, t, sa, code);
             return s;
         },
         0, "257,514,771,-559038737"},
        {"detail state: value, count, 12-byte entries from 20", kOlder, 1060,
         Image()
             .i32(12, -77)
             .u32(16, 2)
             .i16(20, -1)
             .i16(22, 2)
             .i16(24, -3)
             .u16(26, 0x5555)
             .i32(28, 0x12345678)
             .i16(32, 4)
             .i16(34, -5)
             .i16(36, 6)
             .u16(38, 0x5555)
             .i32(40, -7),
         Req(12, 1060).u8(6, 2).i32(8, -3),
         [](std::string& o) {
             // An entry is three signed words, two unused bytes and an i32, so the second one
             // starts at 20 + 12 = 32. Field k of each entry goes to array fk; the 0x5555 at 26
             // and 38 must not show up. Two entries leave the third place of all four arrays at 9.
             int32_t value = 0;
             uint32_t n = 0;
             int16_t f0[3] = {9, 9, 9}, f1[3] = {9, 9, 9}, f2[3] = {9, 9, 9};
             int32_t f3[3] = {9, 9, 9};
             const uint16_t s = fex_get_detail_fieldbus_state_info(0, 2, -3, &value, &n, f0, f1, f2, f3);
             o = show(value, n) + "|" + list(f0, 3) + "|" + list(f1, 3) + "|" + list(f2, 3) + "|" + list(f3, 3);
             return s;
         },
         0, "-77,2|-1 4 9|2 -5 9|-3 6 9|305419896 -7 9"},
        {"error switch, signed", kOlder, 1071, Image().u16(12, 0x8001), Req(8, 1071).u16(6, 3),
         [](std::string& o) {
             // Read as a signed word, 0x8001 is -32767.
             int16_t v = 0;
             const uint16_t s = fex_get_fieldbus_error_switch(0, 3, &v);
             o = show(v);
             return s;
         },
         0, "-32767"},
        {"port error code, newer: the u32 cut to 16 bits", kNewer, 1010, Image().u32(12, 0x0001FFFEu),
         Req(8, 1010).u8(6, 1),
         [](std::string& o) {
             // 0x0001FFFE loses its upper half and the remaining 0xFFFE is -2 in the signed
             // result. A code that differs from another in its upper 16 bits alone looks the same
             // to the caller.
             int16_t v = 0;
             const uint16_t s = fex_get_errcode(0, 1, &v);
             o = show(v);
             return s;
         },
         0, "-2"},
        {"port error code, older: command 106", kOlder, 106, Image().u16(12, 0x8005), Req(8, 106).u8(6, 1),
         [](std::string& o) {
             // The same export sends command 106 on the older set, where the reply holds a plain
             // word. The reading has to follow the set as well as the command number.
             int16_t v = 0;
             const uint16_t s = fex_get_errcode(0, 1, &v);
             o = show(v);
             return s;
         },
         0, "-32763"},
        {"card error code, newer: port 255", kNewer, 1010, Image().u32(12, 0x00000123u), Req(8, 1010).u8(6, 255),
         [](std::string& o) {
             // The caller names no port; the export sends 255 in the port byte of the command the
             // port error code uses.
             int16_t v = 0;
             const uint16_t s = fex_get_card_errcode(0, &v);
             o = show(v);
             return s;
         },
         0, "291"},
        {"axis error code, newer: the value at 16 cut to 16 bits", kNewer, 1031,
         Image().u32(12, 0x11111111u).u32(16, 0x00038002u), Req(8, 1031).u16(6, 4),
         [](std::string& o) {
             // The u32 at 12 is not the code; from there the result would be 0x1111, 4369. The
             // value at 16 is cut to 0x8002, which is -32766.
             int16_t v = 0;
             const uint16_t s = fex_get_axis_errcode(0, 4, &v);
             o = show(v);
             return s;
         },
         0, "-32766"},
        {"error type and code", kOlder, 970, Image().u32(12, 2).i32(16, -5).i32(20, 0x12345), Req(8, 970).u8(6, 2),
         [](std::string& o) {
             // The reply is a counted one: 2 at 12, then the type at 16 and the code at 20. The
             // code keeps its 32 bits, as 74565 would not fit a word.
             int32_t t = 0, c = 0;
             const uint16_t s = fex_get_errcode_ex(0, 2, &t, &c);
             o = show(t, c);
             return s;
         },
         0, "-5,74565"},
        {"error type and code: three values for two places", kOlder, 970, Image().u32(12, 3).fill(16, 12, 2),
         Req(8, 970).u8(6, 2),
         [](std::string& o) {
             // Both outputs go from 7 to 0. This export clears them when it refuses the reply,
             // unlike the hot connect mode and PDO buffer readers, which leave theirs as they
             // were.
             int32_t t = 7, c = 7;
             const uint16_t s = fex_get_errcode_ex(0, 2, &t, &c);
             o = show(t, c);
             return s;
         },
         2, "0,0"},
        {"bus log record: 32 bytes as four u64", kOlder, 1050,
         Image()
             .u64(12, 0x0102030405060708ull)
             .u64(20, 0xF0E0D0C0B0A09080ull)
             .u64(28, 0x1111111122222222ull)
             .u64(36, 0x8000000000000001ull)
             .u64(44, 0x9999999999999999ull),
         Req(12, 1050).u16(6, 0x0102).u16(8, 0x0304),
         [](std::string& o) {
             // The export writes 32 bytes, so the caller must have room for four u64. The reply
             // carries a fifth, and the last 7 shows that it is not copied. The values with their
             // top bit set must stay unsigned.
             uint64_t r[5] = {7, 7, 7, 7, 7};
             const uint16_t s = fex_get_log(0, 0x0102, 0x0304, r);
             o = list(r, 5);
             return s;
         },
         0, "72623859790382856 17357102489901502592 1229782938533634594 9223372036854775809 7"},
        {"bus log state", kOlder, 1053, Image().u32(12, 0xDEADBEEFu), Req(8, 1053).u8(6, 7),
         [](std::string& o) {
             // The selector is a byte at 6, and the state is a full u32: 0xDEADBEEF reads
             // 3735928559.
             uint32_t v = 0;
             const uint16_t s = fex_get_log_state(0, 7, &v);
             o = show(v);
             return s;
         },
         0, "3735928559"},
        {"UDP pass-through: received count at 12, words from 14", kOlder, 1094,
         Image().u16(12, 2).u16(14, 0xAAAA).u16(16, 0x5555).u16(18, 0x1234),
         Req(16, 1094).u16(6, 3).u16(8, 3).u16(10, 0x0A0A).u16(12, 0x0B0B).u16(14, 0x0C0C),
         [](std::string& o) {
             // The words to send are placed from 10 on, so three of them make a request of 10 + 2
             // * 3 = 16 bytes. What comes back has its own count: two words are received although
             // three were sent, and 0x1234 behind them is not handed over.
             const uint16_t send[3] = {0x0A0A, 0x0B0B, 0x0C0C};
             uint16_t n = 0, r[3] = {kUnset, kUnset, kUnset};
             const uint16_t s = fex_udp_send_data(0, 3, 3, send, &n, r);
             o = show(n) + "|" + list(r, 3);
             return s;
         },
         0, "2|43690 21845 57005"},
    };
    run(cases);
}

// Records of 40 bytes: a u64 stamp, the index, the slave at 12, type, code and four words.
TEST_F(FieldbusReplies, StateRecordsSpreadOverTheTenArrays) {
    // Two numbers stand before the records: a total of 99 at 12 and the 2 records carried in this
    // reply at 16. They go to separate outputs and need not agree.
    Image reply = Image().i32(12, 99).u32(16, 2);
    for (size_t r = 0; r < 2; ++r) {
        // The records start at 20 and 60. A wrong record size would leave the first record right
        // and spoil the second, which is why there are two.
        const size_t at = 20 + 40 * r;
        // A factor of 1 or 2 for the whole record, so that every field differs between the two and
        // a value can be traced back to its record.
        const int32_t k = static_cast<int32_t>(r) + 1;
        // The 0x7777 at 14 of each record is a gap and appears nowhere in the expected text. The
        // base values 10 to 70 change sign from field to field, which tells the seven i32 fields
        // apart.
        reply.u64(at, 0x0123456789ABCDEFull * k)
            .i32(at + 8, -10 * k)
            .u16(at + 12, static_cast<uint16_t>(0xF000 + k))
            .u16(at + 14, 0x7777)
            .i32(at + 16, 20 * k)
            .i32(at + 20, -30 * k)
            .i32(at + 24, 40 * k)
            .i32(at + 28, -50 * k)
            .i32(at + 32, 60 * k)
            .i32(at + 36, -70 * k);
    }
    // Three records are asked for and two come: the number delivered follows the reply, and the
    // call still gives 0. The three arguments go out as i32 fields at 8, 12 and 16.
    run({{"two records of three asked", kOlder, 971, reply, Req(20, 971).i32(8, 2).i32(12, 3).i32(16, 7),
          [](std::string& o) {
              int32_t total = 0;
              uint16_t n = 0;
              // All ten arrays have room for the three records asked for, since the export may
              // fill that many in each.
              uint64_t ts[3] = {};
              int32_t idx[3] = {}, type[3] = {}, code[3] = {}, i0[3] = {}, i1[3] = {}, i2[3] = {}, i3[3] = {};
              uint16_t slave[3] = {};
              const uint16_t s = fex_fieldbus_state_get_record_info(0, 2, 3, 7, &total, &n, ts, idx, slave, type, code,
                                                                    i0, i1, i2, i3);
              o = show(total, n) + "|" + list(ts, 2) + "|" + list(idx, 2) + "|" + list(slave, 2) + "|" + list(type, 2) +
                  "|" + list(code, 2) + "|" + list(i0, 2) + "|" + list(i1, 2) + "|" + list(i2, 2) + "|" + list(i3, 2);
              return s;
          },
          0,
          "99,2|81985529216486895 163971058432973790|-10 -20|61441 61442|20 40|-30 -60|40 80|-50 -100|60 120|"
          "-70 -140"}});
}

// The byte query counts a node list as the reply length less 8, its bytes from 12: a reply of
// 264 bytes counts the full block of 256, whose last four bytes lie past the reply and read 0.
// The node numbers byte by byte, the emergency codes most significant byte first.
TEST_F(FieldbusReplies, CanopenNodeBlocks) {
    // 252 bytes of data make the reply 264 long, and 264 - 8 = 256 is the largest count the node
    // lists accept.
    Image block(12 + 252);
    // Byte i holds 255 - i, so a printed value tells its position: 251 holds 4, the last byte that
    // is really in the reply.
    for (size_t i = 0; i < 252; ++i) block.u8(12 + i, static_cast<uint8_t>(255 - i));
    run({
        {"lost heartbeat nodes", kOlder, 108, block, Req(8, 108).u8(6, 1),
         [](std::string& o) {
             // One place more than the 256 nodes, to catch a write past the end.
             uint16_t nodes[257];
             std::fill(std::begin(nodes), std::end(nodes), kUnset);
             uint16_t n = 0;
             const uint16_t s = fex_get_LostHeartbeat_Nodes(0, 1, nodes, &n);
             // Looks at both sides of each border: 251 is the last byte carried, 252 and 255 are
             // the first and last zeros counted beyond the reply, and 256 lies outside the list.
             o = show(n, nodes[0], nodes[1], nodes[251], nodes[252], nodes[255], nodes[256]);
             return s;
         },
         0, "256,255,254,4,0,0,57005"},
        {"emergency messages", kOlder, 109, block, Req(8, 109).u8(6, 2),
         [](std::string& o) {
             // 256 bytes give 256 / 4 = 64 codes; the 65th place stays at 0x5EED, 24301.
             uint32_t codes[65];
             std::fill(std::begin(codes), std::end(codes), 0x5EEDu);
             uint16_t n = 0;
             const uint16_t s = fex_get_EmergeneyMessege_Nodes(0, 2, codes, &n);
             // The first code is made of 255, 254, 253 and 252, that is 0xFFFEFDFC or 4294901244.
             // Code 62 takes bytes 248 to 251, 0x07060504 or 117835012, and code 63 lies wholly
             // past the reply and is 0.
             o = show(n, codes[0], codes[62], codes[63], codes[64]);
             return s;
         },
         0, "64,4294901244,117835012,0,24301"},
    });
}

// The lists are as long as the byte query counts them (the reply length less 8), a short list
// included: one node per byte, one message per four bytes, the four bytes past the reply read 0.
// A count above 256, or messages that do not fill their four bytes, give 100.
TEST_F(FieldbusReplies, CanopenNodeListsAsLongAsTheAnswer) {
    // Used for several replies. Three data bytes make a reply of 15, so 15 - 8 = 7 nodes: the
    // three sent and four zeros. With no data the count is 12 - 8 = 4, all zeros, so a caller
    // cannot take a count above zero as proof that a node was reported.
    const auto nodes = [](std::string& o) {
        uint16_t ids[257];
        std::fill(std::begin(ids), std::end(ids), kUnset);
        // Starting from the fill shows that a refused list leaves the count unwritten too; a start
        // at 0 could not tell that from an empty list.
        uint16_t n = kUnset;
        const uint16_t s = fex_get_LostHeartbeat_Nodes(0, 1, ids, &n);
        o = show(n) + "|" + list(ids, 8);
        return s;
    };
    // One code makes a reply of 16 and 16 - 8 = 8 bytes, so two messages, the second 0. The bytes
    // 0x81 to 0x84 read as 0x81828384, 2172814212. Two data bytes count 14 - 8 = 6, which is no
    // multiple of four, so the call gives 100.
    const auto messages = [](std::string& o) {
        uint32_t codes[65];
        std::fill(std::begin(codes), std::end(codes), 0x5EEDu);
        uint16_t n = kUnset;
        const uint16_t s = fex_get_EmergeneyMessege_Nodes(0, 2, codes, &n);
        o = show(n) + "|" + list(codes, 4);
        return s;
    };
    // The text of a refused node list: the count and the first eight places all as filled. A reply
    // with 253 node bytes counts 265 - 8 = 257, one above the limit, and has to end like this.
    const std::string nodes_untouched = "57005|57005 57005 57005 57005 57005 57005 57005 57005";
    run({
        {"three node bytes: seven nodes", kOlder, 108, Image().u8(12, 0x05).u8(13, 0x7F).u8(14, 0x80),
         Req(8, 108).u8(6, 1), nodes, 0, "7|5 127 128 0 0 0 0 57005"},
        {"a reply without data: four nodes", kOlder, 108, Image(), Req(8, 108).u8(6, 1), nodes, 0,
         "4|0 0 0 0 57005 57005 57005 57005"},
        {"253 node bytes: a count of 257", kOlder, 108, Image(12 + 253).fill(12, 253, 0x01), Req(8, 108).u8(6, 1),
         nodes, 100, nodes_untouched},
        {"one code carried, two counted", kOlder, 109, Image().u8(12, 0x81).u8(13, 0x82).u8(14, 0x83).u8(15, 0x84),
         Req(8, 109).u8(6, 2), messages, 0, "2|2172814212 0 24301 24301"},
        {"two codes carried, three counted", kOlder, 109,
         Image().u8(12, 0x81).u8(13, 0x82).u8(14, 0x83).u8(15, 0x84).u8(16, 0x01).u8(17, 0x02).u8(18, 0x03).u8(19,
                                                                                                               0x04),
         Req(8, 109).u8(6, 2), messages, 0, "3|2172814212 16909060 0 24301"},
        {"two bytes carried, six counted", kOlder, 109, Image().fill(12, 2, 0x21), Req(8, 109).u8(6, 2), messages, 100,
         "57005|24301 24301 24301 24301"},
    });
}

}  // namespace MH_TEST_UNIT
}  // namespace
