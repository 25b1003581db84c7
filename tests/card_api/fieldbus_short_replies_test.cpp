// The fieldbus readers against replies that stop short of what they read: a reply without the
// count its list or table starts with, node addresses the card did not send. Each gives 18 and
// leaves the caller's outputs as they were; a reply that carries exactly what is read is taken
// whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "card_api/reply_golden.h"
#include "motionhost/fex.h"

namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build

using mh::test::golden::Case;
using mh::test::golden::Image;
using mh::test::golden::list;
using mh::test::golden::Req;
using mh::test::golden::Set;
using mh::test::golden::show;

constexpr Set kOlder = Set::kOlder;
constexpr Set kNewer = Set::kNewer;
constexpr uint16_t kUnset = 0xDEAD;

class FieldbusShortReplies : public mh::test::golden::GoldenCardTest {};

// A case's call for a list reader: its status, and its count and first two entries as outputs.
using ListCall = uint16_t (*)(uint16_t* count, uint16_t* entries);
std::function<uint16_t(std::string&)> list_reader(ListCall call) {
    return [call](std::string& o) {
        uint16_t count = kUnset;
        uint16_t entries[4] = {kUnset, kUnset, kUnset, kUnset};
        const uint16_t status = call(&count, entries);
        o = show(count) + "|" + list(entries, 2);
        return status;
    };
}

// A case's call for an info-table reader of `port`: its status, and its count and first two
// bytes as outputs.
using InfoTableCall = uint16_t (*)(uint16_t card, uint16_t port, uint8_t* data, int16_t* count);
std::function<uint16_t(std::string&)> info_table_reader(InfoTableCall call, uint16_t port) {
    return [call, port](std::string& o) {
        uint8_t data[4] = {0xAB, 0xAB, 0xAB, 0xAB};
        int16_t n = static_cast<int16_t>(kUnset);
        const uint16_t status = call(0, port, data, &n);
        o = show(n) + "|" + list(data, 2);
        return status;
    };
}

TEST_F(FieldbusShortReplies, ListsAndTablesWithoutTheirCount) {
    const Image bare;  // the header alone: no count at 12
    const std::vector<Case> cases = {
        {"plain scan", kOlder, 1037, bare, Req(8, 1037).u16(6, 0x0102),
         list_reader([](uint16_t* n, uint16_t* e) { return fex_start_local_connect(0, 0x0102, e, n); }), 18,
         "57005|57005 57005"},
        {"plain scan of a card without pages", kNewer, 1037, bare, Req(8, 1037).u16(6, 0x0203),
         list_reader([](uint16_t* n, uint16_t* e) { return fex_start_connect(0, 0x0203, e, n); }), 18,
         "57005|57005 57005"},
        {"paged scan: page 0 without its total", kOlder, 1089, bare, Req(12, 1089).u16(6, 0x0304).u16(8, 0),
         list_reader([](uint16_t* n, uint16_t* e) { return fex_start_connect_ex(0, 0x0304, e, n); }), 18,
         "57005|57005 57005"},
        {"slaves of one alias", kOlder, 1104, bare, Req(8, 1104),
         list_reader([](uint16_t* n, uint16_t* e) { return fex_get_same_alias_address_slaves(0, n, e); }), 18,
         "57005|57005 57005"},
        {"excluded slaves", kOlder, 1115, bare, Req(12, 1115),
         list_reader([](uint16_t* n, uint16_t* e) { return fex_get_exclude_slave_list(0, n, e); }), 18,
         "57005|57005 57005"},
        {"slaves of a hot-connect group", kOlder, 1122, bare, Req(12, 1122).i32(8, -7),
         list_reader([](uint16_t* n, uint16_t* e) { return fex_hot_connect_get_group_slaves(0, -7, n, e); }), 18,
         "57005|57005 57005"},
        {"vendor table", kOlder, 1039, bare, Req(8, 1039).u16(6, 5), info_table_reader(fex_get_vendor_info, 5), 18,
         "-8531|171 171"},
        {"slave version table", kNewer, 1042, Image(13), Req(8, 1042).u16(6, 6),
         info_table_reader(fex_get_slave_version_info, 6), 18, "-8531|171 171"},
    };
    run(cases);
}

// A page after page 0 that stops before its own count ends the scan with 18; SlaveNum and the
// list stay as they were, the entries of the pages before it not handed out.
TEST_F(FieldbusShortReplies, PagedScanPageWithoutItsCount) {
    Image first = Image().u16(12, 40).u16(14, 0x7777);
    Image full = Image().u16(12, 32).u16(14, 0x5555);
    for (size_t i = 0; i < 32; ++i) full.u16(16 + 2 * i, static_cast<uint16_t>(0x0100 + i));
    firmware().script_once(1089, mh::sim::CardAnswer{0, first.data()});
    firmware().script_once(1089, mh::sim::CardAnswer{0, full.data()});
    firmware().script_once(1089, mh::sim::CardAnswer{0, Image(13).data()});
    std::vector<uint16_t> slaves(48, kUnset);
    uint16_t n = kUnset;
    EXPECT_EQ(fex_start_connect_ex(0, 2, slaves.data(), &n), 18);
    EXPECT_EQ(show(n, slaves[0], slaves[31], slaves[32]), "57005,57005,57005,57005");
    EXPECT_EQ(requests().size(), 3u);
}

// Node addresses: one axis reads words 0 and 1; axis 255 reads the map count's addresses, then as
// many second words. A reply carrying exactly those words is taken whole; one word fewer gives 18.
TEST_F(FieldbusShortReplies, AxisNodeAddressesExactAndShort) {
    ctx().m_byAxisMapCount = 3;
    const std::vector<Case> cases = {
        {"one axis, the two words and nothing after them", kOlder, 1022, Image().u16(12, 0x0A01).u16(14, 0x0B02),
         Req(8, 1022).u16(6, 4),
         [](std::string& o) {
             uint16_t a = kUnset, b = kUnset;
             const uint16_t s = fex_get_axis_node_address(0, 4, &a, &b);
             o = show(a, b);
             return s;
         },
         0, "2561,2818"},
        {"one axis, the second word missing", kOlder, 1022, Image().u16(12, 0x0A01), Req(8, 1022).u16(6, 4),
         [](std::string& o) {
             uint16_t a = kUnset, b = kUnset;
             const uint16_t s = fex_get_axis_node_address(0, 4, &a, &b);
             o = show(a, b);
             return s;
         },
         18, "57005,57005"},
        {"all axes, six words and nothing after them", kNewer, 1022,
         Image().u16(12, 0x1001).u16(14, 0x1002).u16(16, 0x1003).u16(18, 0x2001).u16(20, 0x2002).u16(22, 0x2003),
         Req(8, 1022).u16(6, 255),
         [](std::string& o) {
             uint16_t a[4] = {kUnset, kUnset, kUnset, kUnset}, b[4] = {kUnset, kUnset, kUnset, kUnset};
             const uint16_t s = fex_get_axis_node_address(0, 255, a, b);
             o = list(a, 4) + "|" + list(b, 4);
             return s;
         },
         0, "4097 4098 4099 57005|8193 8194 8195 57005"},
        {"all axes, the last second word missing", kNewer, 1022,
         Image().u16(12, 0x1001).u16(14, 0x1002).u16(16, 0x1003).u16(18, 0x2001).u16(20, 0x2002),
         Req(8, 1022).u16(6, 255),
         [](std::string& o) {
             uint16_t a[4] = {kUnset, kUnset, kUnset, kUnset}, b[4] = {kUnset, kUnset, kUnset, kUnset};
             const uint16_t s = fex_get_axis_node_address(0, 255, a, b);
             o = list(a, 4) + "|" + list(b, 4);
             return s;
         },
         18, "57005 57005 57005 57005|57005 57005 57005 57005"},
    };
    run(cases);
}

}  // namespace MH_TEST_UNIT
}  // namespace
