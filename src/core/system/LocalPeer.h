#pragma once

// Who is at the other end of a local socket, one implementation per platform.

#include <string>

namespace tavelo {

// The user running this process, as a text for names ("1000").
std::string currentUserId();

// Whether the process at the other end of the connected local socket
// descriptor runs as the same user as this one.
bool localPeerIsSameUser(long long socketDescriptor);

} // namespace tavelo
