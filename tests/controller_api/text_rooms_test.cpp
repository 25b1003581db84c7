// Texts whose header states their room, handed over without a terminator in a buffer that ends
// exactly at that room (an inaccessible page follows): each call gives its bad-name status and
// reads nothing past the room, and the same room with a terminator in its last byte is taken.
#include <functional>
#include <string>

#include "road_fixture.h"
#include "support/guarded_text.h"

namespace roadtest {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using mh::sim::Reply;
using mh::test::GuardedText;

class TextRoomsTest : public RoadTest {};

TEST_F(TextRoomsTest, UnterminatedTextsAreRefusedWithinTheirRoom) {
    open();
    constexpr uint16_t kClosed = kConn + 1;
    constexpr int kAnyStatus = -1;
    struct Case {
        const char* what;
        size_t room;  // bytes read at most: the characters the header states and the terminator
        std::function<int32_t(const char*)> call;
        int32_t refused;  // without a terminator in the room
        int32_t fits;     // with one in its last byte (kAnyStatus: refused for another reason)
    } cases[] = {
        // The link text: a TCP address that does not parse fails the connect (8), not the room.
        {"tob_board_init pconnectstring", 1023, [](const char* t) { return tob_board_init(kClosed, 2, t, 0); }, 2, 8},
        {"tob_board_init_ex pconnectstring", 1023,
         [](const char* t) { return tob_board_init_ex(kClosed, 2, t, 0, 8, 2, 0); }, 2, 8},
        {"tob_set_ipaddr ipaddr", 2038, [](const char* t) { return tob_set_ipaddr(kConn, t); }, 2, 0},
        {"tob_config_can_profile pFileName", 255,
         [](const char* t) { return tob_config_can_profile(kConn, t, nullptr); }, 2, 0},
        // Local paths: a path that fits names no file here, which is 2 as well.
        {"tob_download_file pfilename", 4096, [](const char* t) { return tob_download_file(kConn, t, "f", 1); }, 2,
         kAnyStatus},
        {"tob_download_file_to_ram pfilename", 4096,
         [](const char* t) { return tob_download_file_to_ram(kConn, t, 1); }, 2, kAnyStatus},
        {"tob_upload_file pfilename", 4096, [](const char* t) { return tob_upload_file(kConn, t, "f", 1); }, 2,
         kAnyStatus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctl.sim.script(501, Reply::ok());
        ctl.sim.script(306, Reply::ok(le(4, 4)));
        ctl.sim.clear_requests();
        GuardedText text(c.room);
        ASSERT_NE(text.get(), nullptr);
        EXPECT_EQ(c.call(text.get()), c.refused);
        EXPECT_TRUE(command_ids(ctl.sim).empty()) << "a refused text sends nothing";
        if (c.fits == kAnyStatus) continue;
        text.terminate_at(c.room - 1);
        EXPECT_EQ(c.call(text.get()), c.fits);
    }
    // The longest address goes out whole, with its terminator.
    GuardedText address(2038, 'a');
    address.terminate_at(2037);
    ctl.sim.script(501, Reply::ok());
    ctl.sim.clear_requests();
    ASSERT_EQ(tob_set_ipaddr(kConn, address.get()), 0);
    const Bytes sent = last_args(ctl.sim, 501);
    ASSERT_EQ(sent.size(), 2038u);
    EXPECT_EQ(sent.back(), 0);
    EXPECT_EQ(sent.front(), 'a');
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace roadtest
