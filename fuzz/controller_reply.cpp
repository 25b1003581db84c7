// Controller replies as they come off the link, read by the controller command encoders: the
// reply payload (length word, command id, sequence, result, data) reaches the encoder through
// the link's receive state machine, as from a controller on TCP.
//
// Input: byte 0 picks the encoder, byte 1 a capacity (in values or bytes), byte 2 bit 0 sends
// the rest as raw wire bytes instead of a well-framed reply; the rest is the reply payload.
// Output buffers are sized exactly to the capacity given, so a copy past it is caught.
#include <cstdint>
#include <memory>
#include <vector>

#include "controller_commands/basic.h"
#include "controller_commands/generic.h"
#include "controller_commands/param.h"
#include "fake_link.h"

using namespace mh::ctrlcmd;
using fuzzlink::check;

namespace {

constexpr uint16_t kNo = 3;
constexpr uint16_t kCmd = 400;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzlink::quiet_logs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    fuzzlink::open_fake(kNo, kControllerPort);
    fuzzlink::g_reply = {data + 3, size - 3, (data[2] & 1) == 0};
    const uint32_t capacity = data[1];
    uint32_t count = 0xFFFFFFFFu;

    switch (data[0] % 14) {
        case 0: {
            uint8_t v = 0;
            QXTOB_System_GetU8(kNo, kCmd, &v);
            break;
        }
        case 1: {
            int32_t v = 0;
            QXTOB_System_GetI32(kNo, kCmd, &v);
            break;
        }
        case 2: {
            double v = 0;
            QXTOB_System_GetDoubleByU16(kNo, kCmd, 1, &v);
            break;
        }
        case 3: {
            std::vector<uint16_t> v(capacity);
            if (QXTOB_System_GetU16ArrayByU16(kNo, kCmd, 1, v.data(), capacity, &count) == 0) check(count <= capacity);
            break;
        }
        case 4: {
            std::vector<uint32_t> v(capacity);
            if (QXTOB_System_GetDwordList(kNo, kCmd, v.data(), capacity, &count) == 0) check(count <= capacity);
            break;
        }
        case 5: {
            std::vector<uint8_t> v(capacity);
            if (QXTOB_System_GetBytes(kNo, kCmd, v.data(), capacity, &count) == 0) check(count <= capacity);
            break;
        }
        case 6: {
            // Capacity 0 takes any length: the buffer holds the most a reply carries.
            std::vector<uint8_t> v(capacity == 0 ? kMaxReplyData : capacity);
            if (QXTOB_System_GetBytesByU8(kNo, kCmd, 1, v.data(), capacity, &count) == 0) check(count <= v.size());
            break;
        }
        case 7: {
            std::vector<uint8_t> v(capacity);
            const uint8_t arg[4] = {1, 2, 3, 4};
            if (QXTOB_System_QueryBytes(kNo, kCmd, arg, sizeof arg, capacity ? v.data() : nullptr,
                                        static_cast<uint16_t>(capacity), &count) == 0 &&
                capacity != 0)
                check(count <= capacity);
            break;
        }
        case 8: {
            int32_t v[2] = {};
            QXTOB_Motion_GetChangePosSpeedInbit(kNo, 1, v, &count);
            break;
        }
        case 9: {
            (void)QXTOB_System_ReadVersionTriple(kNo);
            break;
        }
        case 10: {
            int32_t record[kControllerInfoWords] = {};
            QXTOB_System_GetControllerInfo(kNo, record);
            break;
        }
        case 11: {
            auto info = std::make_unique<SysMaxInfo>();
            QXTOB_System_GetMaxSpecs(kNo, info.get());
            break;
        }
        case 12: {
            std::vector<char> text(capacity + 1);
            QXTOB_Basic_ReadMessage(kNo, text.data(), static_cast<uint32_t>(text.size()), &count);
            break;
        }
        case 13: {
            std::vector<int64_t> v(capacity);
            int32_t n = -1;
            if (QXTOB_Basic_ReadVar(kNo, "x", v.data(), capacity, &n) == 0)
                check(n >= 0 && static_cast<uint32_t>(n) <= capacity);
            break;
        }
    }
    return 0;
}
