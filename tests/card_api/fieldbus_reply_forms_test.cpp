// The fieldbus readers on one table of golden replies, laid out by hand from their tables (every
// field distinct and non-zero), each read whole, then in its short forms: one byte short of what
// the reader needs and, for a counted reply, the count one above the entries it carries. A short
// form gives 18 and leaves the caller's outputs as the sentinels left them (or as the export
// presets them before the exchange).
//
// The golden replies are plain byte arrays of the reply data from byte 12 (the card writes the
// 12-byte header), so that other tests can take them as they stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "card_api/reply_golden.h"
#include "motionhost/card_models.h"
#include "motionhost/fex.h"
#include "motionhost/kar.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using mh::test::golden::list;
using mh::test::golden::Req;
using mh::test::golden::Set;
using mh::test::golden::show;

constexpr Set kOlder = Set::kOlder;
constexpr Set kNewer = Set::kNewer;
constexpr uint16_t kUnset = 0xDEAD;
constexpr int32_t kUnset32 = 0x5EED5EED;

// ---- golden replies (data from byte 12) ----
// clang-format off

// 973: six words, year to second.
constexpr uint8_t kSystemTime[] = {0xEA, 0x07, 0x0C, 0x00, 0x1F, 0x00, 0x17, 0x00, 0x3B, 0x00, 0x39, 0x00};
// 1102: the enable word and the state word.
constexpr uint8_t kAliasEnable[] = {0x01, 0x01, 0x0B, 0x0A};
// 1002 on the older command set: two i16 counts and the two bytes the older data leaves out.
constexpr uint8_t kTotalIoOlder[] = {0xF6, 0xFF, 0x34, 0x12, 0x5A, 0x5A};
// 1001 on the newer command set: two i16 counts.
constexpr uint8_t kTotalAdcNewer[] = {0x03, 0x02, 0x00, 0x80};
// 1117: u32 count 3, then -7, 0x00010002, 0x0003FFFF.
constexpr uint8_t kHotConnectMode[] = {0x03, 0x00, 0x00, 0x00, 0xF9, 0xFF, 0xFF, 0xFF,
                                       0x02, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0x03, 0x00};
// 1120: u32 count 2, then 0x11223344 and -2.
constexpr uint8_t kAllGroupPresent[] = {0x02, 0x00, 0x00, 0x00, 0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 0xFF, 0xFF};
// 1111: u32 count 11, then 1001, -1002, 1003, ... (alternating signs, 1001 + i).
constexpr uint8_t kMasterDiagnosis[] = {
    0x0B, 0x00, 0x00, 0x00,                                                                  // count
    0xE9, 0x03, 0x00, 0x00, 0x16, 0xFC, 0xFF, 0xFF, 0xEB, 0x03, 0x00, 0x00, 0x14, 0xFC, 0xFF, 0xFF,  // 1001 -1002 1003 -1004
    0xED, 0x03, 0x00, 0x00, 0x12, 0xFC, 0xFF, 0xFF, 0xEF, 0x03, 0x00, 0x00, 0x10, 0xFC, 0xFF, 0xFF,  // 1005 -1006 1007 -1008
    0xF1, 0x03, 0x00, 0x00, 0x0E, 0xFC, 0xFF, 0xFF, 0xF3, 0x03, 0x00, 0x00};                 // 1009 -1010 1011
// 970: u32 count 2, error type 0x0A0B0C0D and code -300.
constexpr uint8_t kErrcodeEx[] = {0x02, 0x00, 0x00, 0x00, 0x0D, 0x0C, 0x0B, 0x0A, 0xD4, 0xFE, 0xFF, 0xFF};
// 717: u32 count 4, then 3, 0x01020304, 0x7FFFFFFF, -5.
constexpr uint8_t kPdoRunState[] = {0x04, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01,
                                    0xFF, 0xFF, 0xFF, 0x7F, 0xFB, 0xFF, 0xFF, 0xFF};
// 1104, 1115, 1122, 1037: u16 count 3, entries 0x0A0B, 0x0C0D, 0xF0F1.
constexpr uint8_t kSlaveList[] = {0x03, 0x00, 0x0B, 0x0A, 0x0D, 0x0C, 0xF1, 0xF0};
// 1039 to 1042: u16 count 5, then the table's bytes.
constexpr uint8_t kInfoTable[] = {0x05, 0x00, 0xA1, 0xA2, 0xA3};
// 1035, 1036: three words.
constexpr uint8_t kPdoExtraWords[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
// 1099 with 12 bits: two data bytes; 1100 with 24 bits: three.
constexpr uint8_t kRxPdo12Bits[] = {0xA5, 0x5A};
constexpr uint8_t kTxPdo24Bits[] = {0x81, 0x42, 0x24};
// 1050: four u64, 0x0102030405060708 + 0x1010101010101010 * i.
constexpr uint8_t kBusLog[] = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x18, 0x17, 0x16,
                               0x15, 0x14, 0x13, 0x12, 0x11, 0x28, 0x27, 0x26, 0x25, 0x24, 0x23,
                               0x22, 0x21, 0x38, 0x37, 0x36, 0x35, 0x34, 0x33, 0x32, 0x31};
// 1062: u16 count 2 at 12, a pad word, i32 setting -5 at 16, pairs from 20.
constexpr uint8_t kPdoTraceItems[] = {0x02, 0x00, 0x99, 0x99, 0xFB, 0xFF, 0xFF, 0xFF,
                                      0x64, 0x60, 0x20, 0x00, 0x6C, 0x60, 0x20, 0x80};
// 1068 (ahead of the trace data): a pad word at 12, 2 records at 16, 3 bytes each at 20.
constexpr uint8_t kPdoTraceNum[] = {0x77, 0x77, 0x77, 0x77, 0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00};
// 1067: u32 byte count 6 at 12, the bytes from 16.
constexpr uint8_t kPdoTraceData[] = {0x06, 0x00, 0x00, 0x00, 0xC1, 0xC2, 0xC3, 0xD1, 0xD2, 0xD3};
// 1060: i32 value -9 at 12, u32 count 2 at 16, records of 12 bytes (i16, i16, i16, spare, i32).
constexpr uint8_t kDetailState[] = {0xF7, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00,  //
                                    0x01, 0x01, 0x02, 0x02, 0xFD, 0xFF, 0x99, 0x99, 0x44, 0x33, 0x22, 0x11,
                                    0x05, 0x05, 0x06, 0x06, 0xF9, 0xFF, 0x99, 0x99, 0xFF, 0xFF, 0xFF, 0x7F};
// 971: i32 total 77 at 12, u32 count 1 at 16, one 40-byte record from 20.
constexpr uint8_t kStateRecords[] = {
    0x4D, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // total, count
    0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // time stamp
    0x11, 0x00, 0x00, 0x00, 0x22, 0x10, 0x55, 0x55,  // index 17, slave 0x1022, spare
    0xE0, 0xFF, 0xFF, 0xFF, 0x21, 0x00, 0x00, 0x00,  // type -32, code 33
    0x0A, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x0D, 0x00, 0x00, 0x00};
// 1094: u16 count 3 at 12, the words from 14.
constexpr uint8_t kUdpReceived[] = {0x03, 0x00, 0x01, 0xA0, 0x02, 0xB0, 0x03, 0xC0};
// 718 to 720: the u64 answer mask (bits 1 and 6 set).
constexpr uint8_t kPdoMask[] = {0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// 1072 for every bus axis: u32 count 3, then -100, 200, 0x40000000.
constexpr uint8_t kTorques[] = {0x03, 0x00, 0x00, 0x00, 0x9C, 0xFF, 0xFF, 0xFF,
                                0xC8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40};
// The readers of one fixed record (by offset from 12):
// 102, 104, 1045: i32 -123456789.
constexpr uint8_t kOdValue[] = {0xEB, 0x32, 0xA4, 0xF8};
// 106: u16 0x1234, bytes 0x56 and 0x9A, two u64 the card keeps.
constexpr uint8_t kCanErrcode[] = {0x34, 0x12, 0x56, 0x9A, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06,
                                   0x07, 0x08, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18};
// 221: a spare byte at 12, u8 0x81 at 13, u16 0xBEEF at 14, u8 0x7E at 16.
constexpr uint8_t kMasterPara[] = {0x55, 0x81, 0xEF, 0xBE, 0x7E};
// 1018, 1030: i32 -20, i32 3000, u64 0x0000000100000002.
constexpr uint8_t kTimes[] = {0xEC, 0xFF, 0xFF, 0xFF, 0xB8, 0x0B, 0x00, 0x00,
                              0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
// One u16, 0xC3A5; two u16, 0x0102 and 0xFEDC; one u32, 0x89ABCDEF.
constexpr uint8_t kWord[] = {0xA5, 0xC3};
constexpr uint8_t kTwoWords[] = {0x02, 0x01, 0xDC, 0xFE};
constexpr uint8_t kDword[] = {0xEF, 0xCD, 0xAB, 0x89};
// 1201: four spare bytes at 12, then i32 11, -12, 13, -14 from 16.
constexpr uint8_t kRedundancyCounts[] = {0x66, 0x66, 0x66, 0x66, 0x0B, 0x00, 0x00, 0x00, 0xF4, 0xFF, 0xFF, 0xFF,
                                         0x0D, 0x00, 0x00, 0x00, 0xF2, 0xFF, 0xFF, 0xFF};
// 1057: i64 -1234567 thousandths.
constexpr uint8_t kOffsetPos[] = {0x79, 0x29, 0xED, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
// 1064: u16 0x0A0B, u16 0x0C0D, i32 -77, u8 0xE1.
constexpr uint8_t kTraceTrig[] = {0x0B, 0x0A, 0x0D, 0x0C, 0xB3, 0xFF, 0xFF, 0xFF, 0xE1};
// 1059: u16 axis 5, type 0x0707, slave 0x1001, a spare word, i32 -0x7000.
constexpr uint8_t kCurrentState[] = {0x05, 0x00, 0x07, 0x07, 0x01, 0x10, 0x99, 0x99, 0x00, 0x90, 0xFF, 0xFF};
// clang-format on

template <size_t N>
std::vector<uint8_t> bytes(const uint8_t (&a)[N]) {
    return {std::begin(a), std::end(a)};
}

// Where a reply's count stands (offset in the data) and how wide it is; 0 bytes for none. `full`:
// the golden count is already the most the reader takes, so one more is above its capacity and
// gives 2 whatever the reply carries (the count is tested before the entries).
struct CountField {
    size_t at = 0;
    size_t width = 0;
    bool full = false;
};
constexpr CountField kNoCount{};
constexpr CountField u16_count(size_t at) { return {at, 2}; }
constexpr CountField u32_count(size_t at) { return {at, 4}; }
constexpr CountField full_u32_count(size_t at) { return {at, 4, true}; }

// One reader: the golden reply of `command`, the data bytes the reader needs (the whole golden
// reply unless the reader takes the rest of the reply as it comes), its count, the call with its
// outputs filled with sentinels and shown after it, what it shows on the golden reply and what
// it shows when it failed. `before` holds answers of commands the call sends first.
struct Reader {
    const char* name;
    Set set;
    uint16_t command;
    std::vector<uint8_t> golden;
    size_t needs;
    CountField count;
    std::vector<uint8_t> request;
    std::function<uint16_t(std::string&)> call;
    std::string outputs;
    std::string untouched;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> before = {};
};

class FieldbusReplyForms : public mh::test::golden::GoldenCardTest {
protected:
    uint16_t run_once(const Reader& k, const std::vector<uint8_t>& reply, std::string& out) {
        if (k.set == Set::kNewer) make_newer();
        else make_older();
        firmware().clear_scripts();
        firmware().clear_requests();
        for (const auto& [id, data] : k.before) firmware().script(id, mh::sim::CardAnswer{0, data});
        firmware().script(k.command, mh::sim::CardAnswer{0, reply});
        return k.call(out);
    }

    void check(const std::vector<Reader>& readers) {
        for (const Reader& k : readers) {
            SCOPED_TRACE(k.name);
            std::string out;
            EXPECT_EQ(run_once(k, k.golden, out), 0);
            EXPECT_EQ(out, k.outputs);
            const auto requests = sent(k.command);
            ASSERT_FALSE(requests.empty());
            EXPECT_EQ(requests[0], k.request);
            {
                SCOPED_TRACE("one byte short of what the reader needs");
                ASSERT_GE(k.needs, 1u);
                ASSERT_GE(k.golden.size(), k.needs);
                const std::vector<uint8_t> cut(k.golden.begin(), k.golden.begin() + (k.needs - 1));
                EXPECT_EQ(run_once(k, cut, out), 18);
                EXPECT_EQ(out, k.untouched);
            }
            if (k.count.width != 0) {
                SCOPED_TRACE("the count one above the entries carried");
                std::vector<uint8_t> more = k.golden;
                uint32_t n = 0;
                std::memcpy(&n, more.data() + k.count.at, k.count.width);
                ++n;
                std::memcpy(more.data() + k.count.at, &n, k.count.width);
                EXPECT_EQ(run_once(k, more, out), k.count.full ? 2 : 18);
                EXPECT_EQ(out, k.untouched);
            }
        }
    }
};

// A list reader's outputs: the count and the first four entries.
using ListCall = std::function<uint16_t(uint16_t* count, uint16_t* entries)>;
std::function<uint16_t(std::string&)> list_reader(ListCall call) {
    return [call](std::string& o) {
        uint16_t n = kUnset;
        uint16_t e[4] = {kUnset, kUnset, kUnset, kUnset};
        const uint16_t s = call(&n, e);
        o = show(n) + "|" + list(e, 4);
        return s;
    };
}
const std::string kListUntouched = "57005|57005 57005 57005 57005";

TEST_F(FieldbusReplyForms, MasterAndSlaveReaders) {
    const std::vector<Reader> readers = {
        {"fex_get_system_time", kOlder, 973, bytes(kSystemTime), sizeof kSystemTime, kNoCount, Req(8, 973),
         [](std::string& o) {
             uint16_t y = kUnset, mo = kUnset, d = kUnset, h = kUnset, mi = kUnset, se = kUnset;
             const uint16_t s = fex_get_system_time(0, &y, &mo, &d, &h, &mi, &se);
             o = show(y, mo, d, h, mi, se);
             return s;
         },
         "2026,12,31,23,59,57", "57005,57005,57005,57005,57005,57005"},
        {"fex_get_alias_address_enable", kNewer, 1102, bytes(kAliasEnable), sizeof kAliasEnable, kNoCount, Req(8, 1102),
         [](std::string& o) {
             uint16_t e = kUnset, st = kUnset;
             const uint16_t s = fex_get_alias_address_enable(0, &e, &st);
             o = show(e, st);
             return s;
         },
         "257,2571", "57005,57005"},
        {"fex_get_total_ionum, older command set", kOlder, 1002, bytes(kTotalIoOlder), sizeof kTotalIoOlder, kNoCount,
         Req(6, 1002),
         [](std::string& o) {
             int16_t a = -3, b = -3;
             const uint16_t s = fex_get_total_ionum(0, &a, &b);
             o = show(a, b);
             return s;
         },
         "-10,4660", "-3,-3"},
        {"fex_get_total_adcnum, newer command set", kNewer, 1001, bytes(kTotalAdcNewer), sizeof kTotalAdcNewer,
         kNoCount, Req(6, 1001),
         [](std::string& o) {
             int16_t a = -3, b = -3;
             const uint16_t s = fex_get_total_adcnum(0, &a, &b);
             o = show(a, b);
             return s;
         },
         "515,-32768", "-3,-3"},
        {"fex_hot_connect_get_mode", kOlder, 1117, bytes(kHotConnectMode), sizeof kHotConnectMode, full_u32_count(0),
         Req(8, 1117),
         [](std::string& o) {
             int32_t m = kUnset32;
             uint16_t b = kUnset, e = kUnset;
             const uint16_t s = fex_hot_connect_get_mode(0, &m, &b, &e);
             o = show(m, b, e);
             return s;
         },
         "-7,2,65535", "1592614637,57005,57005"},
        {"fex_hot_connect_get_all_group_present", kOlder, 1120, bytes(kAllGroupPresent), sizeof kAllGroupPresent,
         full_u32_count(0), Req(8, 1120),
         [](std::string& o) {
             int32_t n = kUnset32, p = kUnset32;
             const uint16_t s = fex_hot_connect_get_all_group_present(0, &n, &p);
             o = show(n, p);
             return s;
         },
         "287454020,-2", "1592614637,1592614637"},
        {"fex_get_master_diagnosis_info", kNewer, 1111, bytes(kMasterDiagnosis), sizeof kMasterDiagnosis,
         full_u32_count(0), Req(8, 1111),
         [](std::string& o) {
             std::array<int32_t, 11> v;
             v.fill(kUnset32);
             const uint16_t s = fex_get_master_diagnosis_info(0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7],
                                                              &v[8], &v[9], &v[10]);
             o = list(v.data(), v.size());
             return s;
         },
         "1001 -1002 1003 -1004 1005 -1006 1007 -1008 1009 -1010 1011",
         "1592614637 1592614637 1592614637 1592614637 1592614637 1592614637 1592614637 1592614637 1592614637 "
         "1592614637 1592614637"},
        {"fex_get_same_alias_address_slaves", kOlder, 1104, bytes(kSlaveList), sizeof kSlaveList, u16_count(0),
         Req(8, 1104), list_reader([](uint16_t* n, uint16_t* e) { return fex_get_same_alias_address_slaves(0, n, e); }),
         "3|2571 3085 61681 57005", kListUntouched},
        {"fex_get_exclude_slave_list", kNewer, 1115, bytes(kSlaveList), sizeof kSlaveList, u16_count(0), Req(12, 1115),
         list_reader([](uint16_t* n, uint16_t* e) { return fex_get_exclude_slave_list(0, n, e); }),
         "3|2571 3085 61681 57005", kListUntouched},
        {"fex_hot_connect_get_group_slaves", kOlder, 1122, bytes(kSlaveList), sizeof kSlaveList, u16_count(0),
         Req(12, 1122).i32(8, 0x01020304),
         list_reader([](uint16_t* n, uint16_t* e) { return fex_hot_connect_get_group_slaves(0, 0x01020304, n, e); }),
         "3|2571 3085 61681 57005", kListUntouched},
        {"fex_start_local_connect", kOlder, 1037, bytes(kSlaveList), sizeof kSlaveList, u16_count(0),
         Req(8, 1037).u16(6, 0x0203),
         list_reader([](uint16_t* n, uint16_t* e) { return fex_start_local_connect(0, 0x0203, e, n); }),
         "3|2571 3085 61681 57005", kListUntouched},
        // The table is the rest of the reply: only its count can be missing.
        {"fex_get_vendor_info", kOlder, 1039, bytes(kInfoTable), 2, kNoCount, Req(8, 1039).u16(6, 0x0A0B),
         [](std::string& o) {
             uint8_t d[4] = {0xEE, 0xEE, 0xEE, 0xEE};
             int16_t n = -3;
             const uint16_t s = fex_get_vendor_info(0, 0x0A0B, d, &n);
             o = show(n) + "|" + list(d, 4);
             return s;
         },
         "5|161 162 163 238", "-3|238 238 238 238"},
        {"fex_get_slave_version_info", kNewer, 1042, bytes(kInfoTable), 2, kNoCount, Req(8, 1042).u16(6, 3),
         [](std::string& o) {
             uint8_t d[4] = {0xEE, 0xEE, 0xEE, 0xEE};
             int16_t n = -3;
             const uint16_t s = fex_get_slave_version_info(0, 3, d, &n);
             o = show(n) + "|" + list(d, 4);
             return s;
         },
         "5|161 162 163 238", "-3|238 238 238 238"},
    };
    check(readers);
}

TEST_F(FieldbusReplyForms, ErrorStateAndLogReaders) {
    const std::vector<Reader> readers = {
        // Both outputs are cleared before the exchange, so a failed read leaves the zeros. Its
        // count one above the values is one above its two places: 2 (fieldbus_replies_test).
        {"fex_get_errcode_ex", kNewer, 970, bytes(kErrcodeEx), sizeof kErrcodeEx, kNoCount, Req(8, 970).u8(6, 3),
         [](std::string& o) {
             int32_t t = kUnset32, c = kUnset32;
             const uint16_t s = fex_get_errcode_ex(0, 3, &t, &c);
             o = show(t, c);
             return s;
         },
         "168496141,-300", "0,0"},
        {"fex_get_log", kOlder, 1050, bytes(kBusLog), sizeof kBusLog, kNoCount, Req(12, 1050).u16(6, 7).u16(8, 9),
         [](std::string& o) {
             uint64_t d[4] = {1, 1, 1, 1};
             const uint16_t s = fex_get_log(0, 7, 9, d);
             o = list(d, 4);
             return s;
         },
         "72623859790382856 1230066625199609624 2387509390608836392 3544952156018063160", "1 1 1 1"},
        {"fex_get_detail_fieldbus_state_info", kNewer, 1060, bytes(kDetailState), sizeof kDetailState, u32_count(4),
         Req(12, 1060).u8(6, 2).i32(8, -6),
         [](std::string& o) {
             int32_t v = kUnset32;
             uint32_t n = kUnset;
             int16_t f0[3] = {-1, -1, -1}, f1[3] = {-1, -1, -1}, f2[3] = {-1, -1, -1};
             int32_t f3[3] = {-1, -1, -1};
             const uint16_t s = fex_get_detail_fieldbus_state_info(0, 2, -6, &v, &n, f0, f1, f2, f3);
             o = show(v, n) + "|" + list(f0, 3) + "|" + list(f1, 3) + "|" + list(f2, 3) + "|" + list(f3, 3);
             return s;
         },
         "-9,2|257 1285 -1|514 1542 -1|-3 -7 -1|287454020 2147483647 -1",
         "1592614637,57005|-1 -1 -1|-1 -1 -1|-1 -1 -1|-1 -1 -1"},
        {"fex_fieldbus_state_get_record_info", kNewer, 971, bytes(kStateRecords), sizeof kStateRecords, u32_count(4),
         Req(20, 971).i32(8, 4).i32(12, 2).i32(16, 30),
         [](std::string& o) {
             int32_t total = kUnset32;
             uint16_t n = kUnset;
             uint64_t ts[2] = {1, 1};
             int32_t idx[2] = {-1, -1}, type[2] = {-1, -1}, code[2] = {-1, -1}, i0[2] = {-1, -1}, i1[2] = {-1, -1},
                     i2[2] = {-1, -1}, i3[2] = {-1, -1};
             uint16_t slave[2] = {kUnset, kUnset};
             const uint16_t s = fex_fieldbus_state_get_record_info(0, 4, 2, 30, &total, &n, ts, idx, slave, type, code,
                                                                   i0, i1, i2, i3);
             o = show(total, n) + "|" + list(ts, 2) + "|" + list(idx, 2) + "|" + list(slave, 2) + "|" + list(type, 2) +
                 "|" + list(code, 2) + "|" + list(i0, 2) + "|" + list(i1, 2) + "|" + list(i2, 2) + "|" + list(i3, 2);
             return s;
         },
         "77,1|72623859790382856 1|17 -1|4130 57005|-32 -1|33 -1|10 -1|11 -1|12 -1|13 -1",
         "1592614637,57005|1 1|-1 -1|57005 57005|-1 -1|-1 -1|-1 -1|-1 -1|-1 -1|-1 -1"},
        {"fex_udp_send_data", kOlder, 1094, bytes(kUdpReceived), sizeof kUdpReceived, u16_count(0),
         Req(12, 1094).u16(6, 4).u16(8, 1).u16(10, 0x0F0E),
         [](std::string& o) {
             const uint16_t out[1] = {0x0F0E};
             uint16_t n = kUnset;
             uint16_t in[4] = {kUnset, kUnset, kUnset, kUnset};
             const uint16_t s = fex_udp_send_data(0, 4, 1, out, &n, in);
             o = show(n) + "|" + list(in, 4);
             return s;
         },
         "3|40961 45058 49155 57005", "57005|57005 57005 57005 57005"},
    };
    check(readers);
}

TEST_F(FieldbusReplyForms, PdoReaders) {
    ctx().m_byAxisMapCount = 3;
    const std::vector<Reader> readers = {
        {"fex_read_rxpdo_extra_short", kOlder, 1035, bytes(kPdoExtraWords), sizeof kPdoExtraWords, kNoCount,
         Req(16, 1035).u8(6, 2).i32(8, -70000).u16(12, 3),
         [](std::string& o) {
             uint16_t w[4] = {kUnset, kUnset, kUnset, kUnset};
             const uint16_t s = fex_read_rxpdo_extra_short(0, 2, -70000, 3, w);
             o = list(w, 4);
             return s;
         },
         "8721 17459 26197 57005", "57005 57005 57005 57005"},
        {"fex_read_txpdo_extra", kNewer, 1036, bytes(kPdoExtraWords), 4, kNoCount,
         Req(16, 1036).u8(6, 1).i32(8, 12).u16(12, 2),
         [](std::string& o) {
             int32_t v = kUnset32;
             const uint16_t s = fex_read_txpdo_extra(0, 1, 12, 2, &v);
             o = show(v);
             return s;
         },
         "1144201745", "1592614637"},
        {"fex_read_rxpdo_extra_uint", kOlder, 1035, bytes(kPdoExtraWords), sizeof kPdoExtraWords, kNoCount,
         Req(16, 1035).u8(6, 1).i32(8, 5).u16(12, 3),
         [](std::string& o) {
             uint8_t b[7] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
             const uint16_t s = fex_read_rxpdo_extra_uint(0, 1, 5, 3, b);
             o = list(b, 7);
             return s;
         },
         "17 34 51 68 85 102 238", "238 238 238 238 238 238 238"},
        {"fex_read_rxpdo", kOlder, 1099, bytes(kRxPdo12Bits), sizeof kRxPdo12Bits, kNoCount,
         Req(14, 1099).u16(6, 1).u16(8, 0x1001).u16(10, 0x6041).u8(12, 2).u8(13, 12),
         [](std::string& o) {
             uint8_t d[3] = {0xEE, 0xEE, 0xEE};
             const uint16_t s = fex_read_rxpdo(0, 1, 0x1001, 0x6041, 2, 12, d);
             o = list(d, 3);
             return s;
         },
         "165 90 238", "238 238 238"},
        {"fex_read_txpdo", kNewer, 1100, bytes(kTxPdo24Bits), sizeof kTxPdo24Bits, kNoCount,
         Req(14, 1100).u16(6, 2).u16(8, 0x1002).u16(10, 0x6064).u8(12, 0).u8(13, 24),
         [](std::string& o) {
             uint8_t d[4] = {0xEE, 0xEE, 0xEE, 0xEE};
             const uint16_t s = fex_read_txpdo(0, 2, 0x1002, 0x6064, 0, 24, d);
             o = list(d, 4);
             return s;
         },
         "129 66 36 238", "238 238 238 238"},
        {"kar_pdo_buffer_run_state", kOlder, 717, bytes(kPdoRunState), sizeof kPdoRunState, full_u32_count(0),
         Req(12, 717).i32(8, 5),
         [](std::string& o) {
             int32_t a = kUnset32, b = kUnset32, c = kUnset32, d = kUnset32;
             const uint16_t s = kar_pdo_buffer_run_state(0, 5, &a, &b, &c, &d);
             o = show(a, b, c, d);
             return s;
         },
         "3,16909060,2147483647,-5", "1592614637,1592614637,1592614637,1592614637"},
        {"kar_pdo_buffer_stop_multi", kNewer, 720, bytes(kPdoMask), sizeof kPdoMask, kNoCount,
         Req(16, 720).u32(8, 0x00000042u).u32(12, 0x00000001u),
         [](std::string& o) {
             const uint16_t axes[3] = {1, 32, 6};
             int16_t r[3] = {-1, -1, -1};
             const uint16_t s = kar_pdo_buffer_stop_multi(0, 3, axes, r);
             o = list(r, 3);
             return s;
         },
         "1 0 1", "-1 -1 -1"},
        {"fex_get_pdo_trace", kOlder, 1062, bytes(kPdoTraceItems), sizeof kPdoTraceItems, u16_count(0),
         Req(10, 1062).u8(6, 1).u16(8, 0x0203),
         [](std::string& o) {
             uint16_t n = kUnset;
             int32_t setting = kUnset32;
             int16_t a[3] = {-9, -9, -9}, b[3] = {-9, -9, -9};
             const uint16_t s = fex_get_pdo_trace(0, 1, 0x0203, &n, &setting, a, b);
             o = show(n, setting) + "|" + list(a, 3) + "|" + list(b, 3);
             return s;
         },
         "2,-5|24676 24684 -9|32 -32736 -9", "57005,1592614637|-9 -9 -9|-9 -9 -9"},
        {"fex_read_pdo_trace_data",
         kNewer,
         1067,
         bytes(kPdoTraceData),
         sizeof kPdoTraceData,
         u32_count(0),
         Req(20, 1067).u8(6, 2).u16(8, 0x0102).i32(12, 0).i32(16, 2),
         [](std::string& o) {
             int32_t n = kUnset32;
             uint8_t d[7] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
             const uint16_t s = fex_read_pdo_trace_data(0, 2, 0x0102, 0, 2, &n, d);
             o = show(n) + "|" + list(d, 7);
             return s;
         },
         "6|193 194 195 209 210 211 238",
         "1592614637|238 238 238 238 238 238 238",
         {{1068, bytes(kPdoTraceNum)}}},
        {"fex_get_torque, every bus axis", kOlder, 1072, bytes(kTorques), sizeof kTorques, u32_count(0),
         Req(8, 1072).u16(6, 255),
         [](std::string& o) {
             int32_t t[4] = {kUnset32, kUnset32, kUnset32, kUnset32};
             const uint16_t s = fex_get_torque(0, 255, t);
             o = list(t, 4);
             return s;
         },
         "-100 200 1073741824 1592614637", "1592614637 1592614637 1592614637 1592614637"},
    };
    check(readers);
}

// A reader of one output of type T: the output starts as `sentinel` and is shown after the call.
template <class T, class Call>
std::function<uint16_t(std::string&)> one(T sentinel, Call call) {
    return [sentinel, call](std::string& o) {
        T v = sentinel;
        const uint16_t s = call(&v);
        o = show(v);
        return s;
    };
}
template <class T, class Call>
std::function<uint16_t(std::string&)> two(T sentinel, Call call) {
    return [sentinel, call](std::string& o) {
        T a = sentinel, b = sentinel;
        const uint16_t s = call(&a, &b);
        o = show(a, b);
        return s;
    };
}

TEST_F(FieldbusReplyForms, FixedRecordReaders) {
    ctx().m_byAxisNum = 8;
    const std::string u16_unset = "57005";
    const std::string i32_unset = "1592614637";
    const std::vector<Reader> readers = {
        {"fex_get_manager_od", kOlder, 102, bytes(kOdValue), 4, kNoCount,
         Req(12, 102).u8(6, 2).u16(8, 0x6041).u8(10, 3).u8(11, 32),
         one(kUnset32, [](int32_t* v) { return fex_get_manager_od(0, 2, 0x6041, 3, 32, v); }), "-123456789",
         i32_unset},
        {"fex_get_node_od, newer", kNewer, 104, bytes(kOdValue), 4, kNoCount,
         Req(14, 104).u8(6, 1).u16(8, 0x0102).u16(10, 0x6064).u8(12, 4).u8(13, 32),
         one(kUnset32, [](int32_t* v) { return fex_get_node_od(0, 1, 0x0102, 0x6064, 4, 32, v); }), "-123456789",
         i32_unset},
        {"fex_get_node_od, older", kOlder, 104, bytes(kOdValue), 4, kNoCount,
         Req(12, 104).u8(6, 1).u8(7, 9).u16(8, 0x6064).u8(10, 4).u8(11, 16),
         one(kUnset32, [](int32_t* v) { return fex_get_node_od(0, 1, 9, 0x6064, 4, 16, v); }), "-123456789",
         i32_unset},
        {"fex_read_parameter", kNewer, 1045, bytes(kOdValue), 4, kNoCount,
         Req(12, 1045).u16(6, 1).u16(8, 2).u16(10, 3),
         one(kUnset32, [](int32_t* v) { return fex_read_parameter(0, 1, 2, 3, v); }), "-123456789", i32_unset},
        {"fex_read_parameter_attributes", kNewer, 1046, bytes(kOdValue), 4, kNoCount,
         Req(12, 1046).u16(6, 4).u16(8, 5).u16(10, 6),
         one(kUnset32, [](int32_t* v) { return fex_read_parameter_attributes(0, 4, 5, 6, v); }), "-123456789",
         i32_unset},
        {"q7216_get_can_errcode_extern", kOlder, 106, bytes(kCanErrcode), sizeof kCanErrcode, kNoCount, Req(8, 106),
         [](std::string& o) {
             uint16_t a = kUnset, b = kUnset, c = kUnset;
             const uint16_t s = q7216_get_can_errcode_extern(0, &a, &b, &c);
             o = show(a, b, c);
             return s;
         },
         "4660,86,154", "57005,57005,57005"},
        {"fex_get_master_para", kOlder, 221, bytes(kMasterPara), sizeof kMasterPara, kNoCount, Req(8, 221).u8(6, 3),
         [](std::string& o) {
             uint8_t a = 0xEE, c = 0xEE;
             int16_t b = -3;
             const uint16_t s = fex_get_master_para(0, 3, &a, &b, &c);
             o = show(a, b, c);
             return s;
         },
         "129,-16657,126", "238,-3,238"},
        {"fex_get_consume_time_fieldbus", kNewer, 1018, bytes(kTimes), sizeof kTimes, kNoCount, Req(6, 1018),
         [](std::string& o) {
             int32_t a = kUnset32, b = kUnset32;
             uint64_t c = 1;
             const uint16_t s = fex_get_consume_time_fieldbus(0, 2, &a, &b, &c);
             o = show(a, b, c);
             return s;
         },
         "-20,3000,4294967298", "1592614637,1592614637,1"},
        {"kar_get_perline_time", kNewer, 1030, bytes(kTimes), sizeof kTimes, kNoCount, Req(8, 1030).u16(6, 7),
         [](std::string& o) {
             int32_t a = kUnset32, b = kUnset32;
             uint64_t c = 1;
             const uint16_t s = kar_get_perline_time(0, 7, &a, &b, &c);
             o = show(a, b, c);
             return s;
         },
         "-20,3000,4294967298", "1592614637,1592614637,1"},
        {"fex_get_slave_alias", kOlder, 1087, bytes(kWord), 2, kNoCount, Req(12, 1087).u16(6, 1).u16(8, 0x1003),
         one(kUnset, [](uint16_t* v) { return fex_get_slave_alias(0, 1, 0x1003, v); }), "50085", u16_unset},
        {"fex_get_cable_redundancy_enable", kNewer, 1200, bytes(kTwoWords), 4, kNoCount, Req(6, 1200),
         two(kUnset, [](uint16_t* a, uint16_t* b) { return fex_get_cable_redundancy_enable(0, a, b); }),
         "258,65244", "57005,57005"},
        {"fex_get_num_connected_slaves_red", kNewer, 1201, bytes(kRedundancyCounts), sizeof kRedundancyCounts,
         kNoCount, Req(6, 1201),
         [](std::string& o) {
             int32_t a = kUnset32, b = kUnset32, c = kUnset32, d = kUnset32;
             const uint16_t s = fex_get_num_connected_slaves_red(0, &a, &b, &c, &d);
             o = show(a, b, c, d);
             return s;
         },
         "11,-12,13,-14", "1592614637,1592614637,1592614637,1592614637"},
        // A failed read leaves the caller's offset as it was.
        {"fex_get_offset_pos", kNewer, 1057, bytes(kOffsetPos), sizeof kOffsetPos, kNoCount, Req(8, 1057).u16(6, 3),
         one(2.5, [](double* v) { return fex_get_offset_pos(0, 3, v); }), "-1234.567", "2.5"},
        {"fex_get_pdo_trace_trig_para", kOlder, 1064, bytes(kTraceTrig), sizeof kTraceTrig, kNoCount,
         Req(10, 1064).u8(6, 2).u16(8, 0x0304),
         [](std::string& o) {
             int16_t a = -3, b = -3;
             int32_t c = kUnset32;
             uint8_t d = 0xEE;
             const uint16_t s = fex_get_pdo_trace_trig_para(0, 2, 0x0304, &a, &b, &c, &d);
             o = show(a, b, c, d);
             return s;
         },
         "2571,3085,-77,225", "-3,-3,1592614637,238"},
        {"fex_get_pdo_trace_num", kOlder, 1068, bytes(kPdoTraceNum), sizeof kPdoTraceNum, kNoCount,
         Req(10, 1068).u8(6, 2).u16(8, 0x0304),
         [](std::string& o) {
             int32_t n = kUnset32;
             uint32_t size = kUnset;
             const uint16_t s = fex_get_pdo_trace_num(0, 2, 0x0304, &n, &size);
             o = show(n, size);
             return s;
         },
         "2,3", "1592614637,57005"},
        {"fex_get_pdo_trace_state", kNewer, 1069, bytes(kWord), 2, kNoCount, Req(10, 1069).u8(6, 1).u16(8, 2),
         one(int16_t{-3}, [](int16_t* v) { return fex_get_pdo_trace_state(0, 1, 2, v); }), "-15451", "-3"},
        {"fex_get_io_count_mode", kOlder, 980, bytes(kTwoWords), 4, kNoCount,
         Req(14, 980).u16(6, 1).u16(8, 2).u16(10, 3),
         two(kUnset, [](uint16_t* a, uint16_t* b) { return fex_get_io_count_mode(0, 1, 2, 3, a, b); }), "258,65244",
         "57005,57005"},
        {"fex_get_io_count_value", kOlder, 982, bytes(kWord), 2, kNoCount, Req(14, 982).u16(6, 1).u16(8, 2).u16(10, 3),
         one(int16_t{-3}, [](int16_t* v) { return fex_get_io_count_value(0, 1, 2, 3, v); }), "-15451", "-3"},
        {"fex_get_controller_workmode", kNewer, 1019, bytes(kWord), 2, kNoCount, Req(6, 1019),
         one(kUnset, [](uint16_t* v) { return fex_get_controller_workmode(0, v); }), "50085", u16_unset},
        {"fex_get_cycletime", kNewer, 1006, bytes(kDword), 4, kNoCount, Req(6, 1006),
         one(uint32_t{kUnset}, [](uint32_t* v) { return fex_get_cycletime(0, 0, v); }), "2309737967", u16_unset},
        {"fex_get_cmdcycletime", kNewer, 1052, bytes(kDword), 4, kNoCount, Req(6, 1052),
         one(uint32_t{kUnset}, [](uint32_t* v) { return fex_get_cmdcycletime(0, 0, v); }), "2309737967", u16_unset},
        {"fex_hot_connect_get_group_num", kOlder, 1118, bytes(kDword), 4, kNoCount, Req(6, 1118),
         one(uint32_t{kUnset}, [](uint32_t* v) { return fex_hot_connect_get_group_num(0, v); }), "2309737967",
         u16_unset},
        // Present and GroupIndex are cleared before the exchange.
        {"fex_hot_connect_get_group_present", kOlder, 1119, bytes(kWord), 2, kNoCount, Req(12, 1119).i32(8, -2),
         one(kUnset, [](uint16_t* v) { return fex_hot_connect_get_group_present(0, -2, v); }), "50085", "0"},
        {"fex_hot_connect_get_slave_group", kOlder, 1121, bytes(kDword), 4, kNoCount, Req(8, 1121).u16(6, 0x0506),
         one(uint32_t{kUnset}, [](uint32_t* v) { return fex_hot_connect_get_slave_group(0, 0x0506, v); }),
         "2309737967", "0"},
        {"fex_get_master_state", kNewer, 1033, bytes(kDword), 4, kNoCount, Req(8, 1033).u8(6, 2),
         one(uint32_t{kUnset}, [](uint32_t* v) { return fex_get_master_state(0, v); }), "2309737967", u16_unset},
        {"fex_stop_etc", kOlder, 1008, bytes(kWord), 2, kNoCount, Req(6, 1008),
         one(kUnset, [](uint16_t* v) { return fex_stop_etc(0, v); }), "50085", u16_unset},
        {"fex_get_total_slaves", kOlder, 1021, bytes(kWord), 2, kNoCount, Req(8, 1021).u16(6, 2),
         one(kUnset, [](uint16_t* v) { return fex_get_total_slaves(0, 2, v); }), "50085", u16_unset},
        {"fex_get_axis_type, one axis", kNewer, 1009, bytes(kWord), 2, kNoCount, Req(8, 1009).u16(6, 4),
         one(int16_t{-3}, [](int16_t* v) { return fex_get_axis_type(0, 4, v); }), "-15451", "-3"},
        {"fex_get_slave_state", kNewer, 1091, bytes(kWord), 2, kNoCount, Req(8, 1091).u16(6, 0x1001),
         one(kUnset, [](uint16_t* v) { return fex_get_slave_state(0, 0x1001, v); }), "50085", u16_unset},
        {"fex_get_slave_port_state", kNewer, 1113, bytes(kWord), 2, kNoCount, Req(8, 1113).u16(6, 0x1002),
         one(kUnset, [](uint16_t* v) { return fex_get_slave_port_state(0, 0x1002, v); }), "50085", u16_unset},
        {"fex_get_exclude_slave_enable", kNewer, 1124, bytes(kWord), 2, kNoCount, Req(6, 1124),
         one(kUnset, [](uint16_t* v) { return fex_get_exclude_slave_enable(0, v); }), "50085", u16_unset},
        {"fex_get_log_state", kOlder, 1053, bytes(kDword), 4, kNoCount, Req(8, 1053).u8(6, 4),
         one(uint32_t{kUnset}, [](uint32_t* v) { return fex_get_log_state(0, 4, v); }), "2309737967", u16_unset},
        {"fex_get_axis_statusword", kNewer, 1013, bytes(kWord), 2, kNoCount, Req(8, 1013).u16(6, 3),
         one(kUnset, [](uint16_t* v) { return fex_get_axis_statusword(0, 3, v); }), "50085", u16_unset},
        {"fex_get_axis_setting_contrlmode", kNewer, 1014, bytes(kWord), 2, kNoCount, Req(8, 1014).u16(6, 3),
         one(kUnset, [](uint16_t* v) { return fex_get_axis_setting_contrlmode(0, 3, v); }), "50085", u16_unset},
        {"fex_get_axis_state_machine, one axis", kNewer, 1007, bytes(kWord), 2, kNoCount, Req(8, 1007).u16(6, 3),
         one(kUnset, [](uint16_t* v) { return fex_get_axis_state_machine(0, 3, v); }), "50085", u16_unset},
        {"fex_get_axis_contrlword, newer", kNewer, 1012, bytes(kWord), 2, kNoCount, Req(8, 1012).u16(6, 3),
         one(kUnset32, [](int32_t* v) { return fex_get_axis_contrlword(0, 3, v); }), "50085", i32_unset},
        {"fex_get_torque, one axis", kOlder, 1072, bytes(kDword), 4, kNoCount, Req(8, 1072).u16(6, 3),
         one(kUnset32, [](int32_t* v) { return fex_get_torque(0, 3, v); }), "-1985229329", i32_unset},
        {"fex_get_current_fieldbus_state_info", kNewer, 1059, bytes(kCurrentState), sizeof kCurrentState, kNoCount,
         Req(8, 1059).u8(6, 2),
         [](std::string& o) {
             uint16_t a = kUnset, t = kUnset, sl = kUnset;
             int32_t c = kUnset32;
             const uint16_t s = fex_get_current_fieldbus_state_info(0, 2, &a, &t, &sl, &c);
             o = show(a, t, sl, c);
             return s;
         },
         "5,1799,4097,-28672", "57005,57005,57005,1592614637"},
    };
    check(readers);
}

// The cases that read as success with zeros before: each gives 18 and leaves the outputs.
TEST_F(FieldbusReplyForms, RepliesCarryingFewerWordsThanRead) {
    make_older();
    firmware().script(973, mh::sim::CardAnswer{0, {0xEA, 0x07, 0x0C, 0x00}});  // two words of six
    uint16_t y = kUnset, mo = kUnset, d = kUnset, h = kUnset, mi = kUnset, se = kUnset;
    EXPECT_EQ(fex_get_system_time(0, &y, &mo, &d, &h, &mi, &se), 18);
    EXPECT_EQ(show(y, mo, d, h, mi, se), "57005,57005,57005,57005,57005,57005");

    firmware().script(1102, mh::sim::CardAnswer{0, {0x01, 0x00}});  // one word of two
    uint16_t e = kUnset, st = kUnset;
    EXPECT_EQ(fex_get_alias_address_enable(0, &e, &st), 18);
    EXPECT_EQ(show(e, st), "57005,57005");

    firmware().script(1001, mh::sim::CardAnswer{0, {0x03, 0x02, 0x5A, 0x5A}});  // older: one count and the tail
    int16_t a = -3, b = -3;
    EXPECT_EQ(fex_get_total_adcnum(0, &a, &b), 18);
    EXPECT_EQ(show(a, b), "-3,-3");
}

// A counted record whose count is below what the export reads gives 18: the reply carries what
// its count says, but not the values the export hands out.
TEST_F(FieldbusReplyForms, CountedRecordsCountingFewerThanRead) {
    const uint8_t one_of_three[] = {0x01, 0x00, 0x00, 0x00, 0xF9, 0xFF, 0xFF, 0xFF};
    firmware().script(1117, mh::sim::CardAnswer{0, bytes(one_of_three)});
    int32_t m = kUnset32;
    uint16_t b = kUnset, e = kUnset;
    EXPECT_EQ(fex_hot_connect_get_mode(0, &m, &b, &e), 18);
    EXPECT_EQ(show(m, b, e), "1592614637,57005,57005");

    // The error pair is a counted list of up to two values: one value of two, with the second
    // value's bytes behind it, is the error type alone; the code keeps the 0 it was cleared to.
    const uint8_t one_of_two[] = {0x01, 0x00, 0x00, 0x00, 0x0D, 0x0C, 0x0B, 0x0A, 0xD4, 0xFE, 0xFF, 0xFF};
    firmware().script(970, mh::sim::CardAnswer{0, bytes(one_of_two)});
    int32_t t = kUnset32, c = kUnset32;
    EXPECT_EQ(fex_get_errcode_ex(0, 1, &t, &c), 0);
    EXPECT_EQ(show(t, c), "168496141,0");

    // Torques of every bus axis: a count below the bus axes read gives 18.
    ctx().m_byAxisMapCount = 3;
    const uint8_t two_of_three[] = {0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00};
    firmware().script(1072, mh::sim::CardAnswer{0, bytes(two_of_three)});
    int32_t torques[3] = {kUnset32, kUnset32, kUnset32};
    EXPECT_EQ(fex_get_torque(0, 255, torques), 18);
    EXPECT_EQ(list(torques, 3), "1592614637 1592614637 1592614637");
}

// The older command set's text data ends two bytes before the reply: a reply of the two counts
// and nothing after them carries only the first.
TEST_F(FieldbusReplyForms, OlderCountsWithoutTheTwoTrailingBytes) {
    make_older();
    firmware().script(1002, mh::sim::CardAnswer{0, {0xF6, 0xFF, 0x34, 0x12}});
    int16_t a = -3, b = -3;
    EXPECT_EQ(fex_get_total_ionum(0, &a, &b), 18);
    EXPECT_EQ(show(a, b), "-3,-3");
    // More than four data bytes is more than the two counts' room: 100, nothing written.
    firmware().script(1002, mh::sim::CardAnswer{0, {0xF6, 0xFF, 0x34, 0x12, 0x01, 0x5A, 0x5A}});
    EXPECT_EQ(fex_get_total_ionum(0, &a, &b), 100);
    EXPECT_EQ(show(a, b), "-3,-3");
}

// A received word count above the 99 words the caller's array holds: 100, the 99 places filled,
// the card's count handed back.
TEST_F(FieldbusReplyForms, UdpCountAboveTheReceiveArray) {
    std::vector<uint8_t> reply = {100, 0};
    for (uint16_t i = 0; i < 100; ++i) {
        reply.push_back(static_cast<uint8_t>(i + 1));
        reply.push_back(0x70);
    }
    firmware().script(1094, mh::sim::CardAnswer{0, reply});
    const uint16_t out[1] = {1};
    uint16_t n = kUnset;
    std::vector<uint16_t> in(101, kUnset);
    EXPECT_EQ(fex_udp_send_data(0, 0, 1, out, &n, in.data()), 100);
    EXPECT_EQ(show(n, in[0], in[98], in[99]), "100,28673,28771,57005");
}

// ---- the paged scan ----

// Page 0 answers the total; page p its own count at 12 and the entries from 16.
std::vector<uint8_t> page(uint16_t count, uint16_t first_entry, size_t carried) {
    std::vector<uint8_t> d = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8), 0x77, 0x77};
    for (size_t i = 0; i < carried; ++i) {
        const auto v = static_cast<uint16_t>(first_entry + i);
        d.push_back(static_cast<uint8_t>(v));
        d.push_back(static_cast<uint8_t>(v >> 8));
    }
    return d;
}

TEST_F(FieldbusReplyForms, PagedScanPages) {
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> pages;  // page 0 first
        uint16_t status;
        std::string outputs;  // SlaveNum, entries 0, 31, 32, 33
        size_t requests;
    };
    const std::vector<Case> cases = {
        {"33 slaves in a page of 32 and a page of 1",
         {{33, 0}, page(32, 0x0100, 32), page(1, 0x0200, 1)},
         0,
         "33|256 287 512 57005",
         3},
        {"a page carrying 10 entries of its count 32",
         {{33, 0}, page(32, 0x0100, 10)},
         18,
         "57005|57005 57005 57005 57005",
         2},
        {"the last page carrying none of its one entry: no page is handed out",
         {{33, 0}, page(32, 0x0100, 32), page(1, 0x0200, 0)},
         18,
         "57005|57005 57005 57005 57005",
         3},
        {"pages that end before the total is delivered",
         {{33, 0}, page(32, 0x0100, 32), page(0, 0x0200, 0)},
         18,
         "57005|57005 57005 57005 57005",
         3},
        {"a page longer than its count: the count's entries",
         {{3, 0}, page(3, 0x0300, 5)},
         0,
         "3|768 57005 57005 57005",
         2},
        {"page 0 one byte short of its total", {{33}}, 18, "57005|57005 57005 57005 57005", 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        firmware().clear_scripts();
        firmware().clear_requests();
        for (const auto& p : k.pages) firmware().script_once(1089, mh::sim::CardAnswer{0, p});
        std::vector<uint16_t> slaves(40, kUnset);
        uint16_t n = kUnset;
        EXPECT_EQ(fex_start_connect_ex(0, 2, slaves.data(), &n), k.status);
        EXPECT_EQ(show(n) + "|" + list(std::vector<uint16_t>{slaves[0], slaves[31], slaves[32], slaves[33]}.data(), 4),
                  k.outputs);
        const auto requests = sent(1089);
        ASSERT_EQ(requests.size(), k.requests);
        for (size_t p = 0; p < requests.size(); ++p)
            EXPECT_EQ(requests[p], std::vector<uint8_t>(Req(12, 1089).u16(6, 2).u16(8, static_cast<uint16_t>(p))));
    }
    // A later page refused by the card: its status, and nothing of the earlier pages handed out.
    firmware().clear_scripts();
    firmware().script_once(1089, mh::sim::CardAnswer{0, {40, 0}});
    firmware().script_once(1089, mh::sim::CardAnswer{0, page(32, 0x0100, 32)});
    firmware().script_once(1089, mh::sim::CardAnswer{7, {}});
    std::vector<uint16_t> slaves(40, kUnset);
    uint16_t n = kUnset;
    EXPECT_EQ(fex_start_connect_ex(0, 2, slaves.data(), &n), 7);
    EXPECT_EQ(show(n) + "|" + list(slaves.data(), 1), "57005|57005");
}

// ---- the per-entry log lines of the same-alias list ----

// The entry lines follow the call's line whenever it is written, a failed call included: the
// count and the entries as the caller's variables hold them then, at most the list's 619.
TEST_F(FieldbusReplyForms, SameAliasEntryLinesWheneverTheCallsLineIsWritten) {
    // Logging off, failures logged: a short reply writes the call's line and one line per entry
    // the caller's count names, from the caller's own list.
    mh::test::set_output_enable(mh::test::OutputEnable::kAbsent);
    output_.clear();
    firmware().script(1104, mh::sim::CardAnswer{0, {0x03, 0x00, 0x0B, 0x0A}});
    uint16_t n = 2;
    std::vector<uint16_t> kept(619, kUnset);
    kept[0] = 0x0C0C, kept[1] = 0x0D0D;
    EXPECT_EQ(fex_get_same_alias_address_slaves(0, &n, kept.data()), 18);
    auto lines = output_.normalised();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Dll_Source\\KAR,L:#,fex_get_same_alias_address_slaves:CardNo:0,SlaveNum:2,return:18\r\n");
    EXPECT_EQ(lines[1], "Dll_Source\\KAR,L:#,SlaveList:3084\r\n");
    EXPECT_EQ(lines[2], "Dll_Source\\KAR,L:#,SlaveList:3341\r\n");
    // A caller's count above the list's 619 entries: 619 entry lines.
    output_.clear();
    n = 1000;
    EXPECT_EQ(fex_get_same_alias_address_slaves(0, &n, kept.data()), 18);
    EXPECT_EQ(output_.normalised().size(), 620u);
    // A bad card number is logged too, and its entries with it; without a list, no entry line.
    output_.clear();
    n = 1;
    EXPECT_EQ(fex_get_same_alias_address_slaves(16, &n, kept.data()), 9);
    EXPECT_EQ(fex_get_same_alias_address_slaves(16, &n, nullptr), 9);
    lines = output_.normalised();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Dll_Source\\KAR,L:#,SlaveList:3084\r\n");
    EXPECT_EQ(lines[2], "Dll_Source\\KAR,L:#,fex_get_same_alias_address_slaves:CardNo:16,SlaveNum:1,return:9\r\n");
    uint16_t e[4] = {kUnset, kUnset, kUnset, kUnset};

    // Logging on: the call's line, then one line per entry.
    mh::test::set_output_enable(mh::test::OutputEnable::kOne);
    output_.clear();
    firmware().script(1104, mh::sim::CardAnswer{0, bytes(kSlaveList)});
    EXPECT_EQ(fex_get_same_alias_address_slaves(0, &n, e), 0);
    lines = output_.normalised();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Dll_Source\\KAR,L:#,fex_get_same_alias_address_slaves:CardNo:0,SlaveNum:3,return:0\r\n");
    EXPECT_EQ(lines[1], "Dll_Source\\KAR,L:#,SlaveList:2571\r\n");
    EXPECT_EQ(lines[3], "Dll_Source\\KAR,L:#,SlaveList:61681\r\n");
}

// ---- readers that leave their outputs on a failed read ----

TEST_F(FieldbusReplyForms, NodeReadersLeaveOutputsOnAFailedRead) {
    make_newer();
    struct Case {
        const char* name;
        uint16_t command;
        std::function<uint16_t(std::string&)> call;
        std::string untouched;
    };
    const std::vector<Case> cases = {
        {"fex_get_da_output", 226,
         [](std::string& o) {
             double v = 2.5;
             const uint16_t s = fex_get_da_output(0, 1, 0, &v);
             o = show(v);
             return s;
         },
         "2.5"},
        {"fex_get_ad_input", 227,
         [](std::string& o) {
             double v = 2.5;
             const uint16_t s = fex_get_ad_input(0, 1, 0, &v);
             o = show(v);
             return s;
         },
         "2.5"},
        {"fex_get_ad_mode", 104,
         [](std::string& o) {
             int16_t m = -3;
             const uint16_t s = fex_get_ad_mode(0, 1, 2, &m);
             o = show(m);
             return s;
         },
         "-3"},
        {"fex_get_da_mode", 104,
         [](std::string& o) {
             int16_t m = -3;
             const uint16_t s = fex_get_da_mode(0, 1, 1, &m);
             o = show(m);
             return s;
         },
         "-3"},
        {"fex_hcmp_get_mode", 104,
         [](std::string& o) {
             uint16_t m = kUnset;
             const uint16_t s = fex_hcmp_get_mode(0, 1, 2, 0, &m);
             o = show(m);
             return s;
         },
         "57005"},
        {"fex_read_inport", 272,
         [](std::string& o) {
             int32_t v = kUnset32;
             const uint16_t s = fex_read_inport(0, 1, 0, &v);
             o = show(v);
             return s;
         },
         "1592614637"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        firmware().clear_scripts();
        firmware().script(k.command, mh::sim::CardAnswer{5, {}});
        std::string out;
        EXPECT_EQ(k.call(out), 5);
        EXPECT_EQ(out, k.untouched);
    }
}

// The compare unit's readers send every read and report the last one's status: with 0, each
// output whose own read succeeded is written and one whose earlier read failed keeps its value;
// with a failure none is written. Every read answers 0x07654321 unless it fails.
TEST_F(FieldbusReplyForms, CompareReadersReportTheLastRead) {
    make_newer();
    const mh::sim::CardAnswer ok{0, {0x21, 0x43, 0x65, 0x07}};
    const mh::sim::CardAnswer failed{5, {}};
    const auto config = [](std::string& o) {
        uint16_t channel = kUnset, source = kUnset, logic = kUnset;
        int32_t time = kUnset32;
        const uint16_t s = fex_hcmp_get_config(0, 1, 2, 0, &channel, &source, &logic, &time);
        o = show(channel, source, logic, time);
        return s;
    };
    const auto liner = [](std::string& o) {
        int32_t increment = kUnset32, count = kUnset32;
        const uint16_t s = fex_hcmp_get_liner(0, 1, 2, 0, &increment, &count);
        o = show(increment, count);
        return s;
    };
    const auto state = [](std::string& o) {
        int32_t remained = kUnset32, current = kUnset32, runned = kUnset32;
        const uint16_t s = fex_hcmp_get_current_state(0, 1, 2, 0, &remained, &current, &runned);
        o = show(remained, current, runned);
        return s;
    };
    struct Case {
        const char* name;
        std::vector<mh::sim::CardAnswer> answers;  // of the reads, in order
        std::function<uint16_t(std::string&)> call;
        uint16_t status;
        std::string out;
    };
    const Case cases[] = {
        {"config, all read", {ok, ok, ok}, config, 0, "17185,1,17185,124076833"},
        {"config, the first read fails", {failed, ok, ok}, config, 0, "57005,1,17185,124076833"},
        {"config, the last read fails", {ok, ok, failed}, config, 5, "57005,57005,57005,1592614637"},
        {"liner, the first read fails", {failed, ok}, liner, 0, "1592614637,124076833"},
        {"liner, the last read fails", {ok, failed}, liner, 5, "1592614637,1592614637"},
        {"state, the middle read fails", {ok, failed, ok}, state, 0, "124076833,1592614637,124076833"},
        {"state, the last read fails", {ok, ok, failed}, state, 5, "1592614637,1592614637,1592614637"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        firmware().clear_scripts();
        firmware().clear_requests();
        for (const auto& a : k.answers) firmware().script_once(104, a);
        std::string out;
        EXPECT_EQ(k.call(out), k.status);
        EXPECT_EQ(out, k.out);
        EXPECT_EQ(sent(104).size(), k.answers.size());
    }
}

// The error word of a port on the newer command set: a failed read leaves it.
TEST_F(FieldbusReplyForms, PortErrorWordLeftOnAFailedRead) {
    make_newer();
    firmware().script(1010, mh::sim::CardAnswer{5, {}});
    int16_t code = -3;
    EXPECT_EQ(fex_get_errcode(0, 1, &code), 5);
    EXPECT_EQ(code, -3);
}

}  // namespace MH_TEST_UNIT
}  // namespace
