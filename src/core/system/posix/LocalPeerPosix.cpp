#include "system/LocalPeer.h"

#include <sys/socket.h>
#include <unistd.h>

namespace tavelo {

std::string currentUserId() {
    return std::to_string(::getuid());
}

bool localPeerIsSameUser(long long socketDescriptor) {
    if (socketDescriptor < 0)
        return false;
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
}

} // namespace tavelo
