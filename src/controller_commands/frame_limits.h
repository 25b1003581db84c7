// The sizes of the controller command frame and the range of connection numbers: what the
// export layer checks before it hands a call to an encoder (net_frame.h builds the frames).
#pragma once

#include <cstddef>
#include <cstdint>

namespace mh::ctrlcmd {

inline constexpr size_t kNetBufferSize = 2048;
inline constexpr size_t kNetHeaderSize = 6;
inline constexpr size_t kNetReplyHeaderSize = 10;
// The link carries payloads of at most 2044 bytes (501 above).
inline constexpr size_t kMaxNetPayload = 2044;
// Most reply data a reply can carry.
inline constexpr size_t kMaxReplyData = kMaxNetPayload - kNetReplyHeaderSize;
inline constexpr uint16_t kMaxConnectNo = 254;
// The TCP port word of a controller link; a card relay holds another.
inline constexpr int32_t kControllerPort = 502;

inline bool connect_no_valid(uint16_t connect_no) { return connect_no <= kMaxConnectNo; }

}  // namespace mh::ctrlcmd
