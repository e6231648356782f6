#pragma once

namespace mina {
namespace SessionState {

// CREATED -> CONNECTED when the socket became writable in time and both
// threads started; CREATED -> CLOSED when connecting failed after the socket
// was opened; CONNECTED -> CLOSING when any part found the connection
// unusable or close() began; CLOSING -> CLOSED by close() only.
enum EnumSessionState {
    CREATED = 0,
    CONNECTED = 1,
    CLOSING = 2,
    CLOSED = 3,
};

}  // namespace SessionState
}  // namespace mina
