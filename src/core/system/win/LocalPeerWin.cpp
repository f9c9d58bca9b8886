// Who is at the other end of a named pipe (the local socket on Windows): the
// account of the process there, compared by its security identifier.
#include "system/LocalPeer.h"

#include "system/win/WideString.h"

#include <windows.h>

#include <sddl.h>

#include <vector>

namespace tavelo {

namespace {

// The account of a process's token, as a buffer holding a TOKEN_USER.
std::vector<unsigned char> tokenUserOf(HANDLE process) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    const bool ok = size > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    ::CloseHandle(token);
    return ok ? buffer : std::vector<unsigned char>{};
}

PSID sidOf(std::vector<unsigned char>& tokenUser) {
    return tokenUser.empty() ? nullptr : reinterpret_cast<TOKEN_USER*>(tokenUser.data())->User.Sid;
}

} // namespace

std::string currentUserId() {
    auto user = tokenUserOf(::GetCurrentProcess());
    PSID sid = sidOf(user);
    LPWSTR text = nullptr;
    if (!sid || !::ConvertSidToStringSidW(sid, &text))
        return "unknown";
    const std::string id = win::toUtf8(text);
    ::LocalFree(text);
    return id;
}

bool localPeerIsSameUser(long long socketDescriptor) {
    HANDLE pipe = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(socketDescriptor));
    if (socketDescriptor <= 0 || pipe == INVALID_HANDLE_VALUE)
        return false;
    DWORD flags = 0;
    if (!::GetNamedPipeInfo(pipe, &flags, nullptr, nullptr, nullptr))
        return false;
    // The peer is the client when this is the server's end, and the other way round.
    ULONG peerId = 0;
    const BOOL known = (flags & PIPE_SERVER_END) ? ::GetNamedPipeClientProcessId(pipe, &peerId)
                                                 : ::GetNamedPipeServerProcessId(pipe, &peerId);
    if (!known || peerId == 0)
        return false;
    HANDLE peer = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, peerId);
    if (!peer)
        return false;
    auto peerUser = tokenUserOf(peer);
    ::CloseHandle(peer);
    auto ownUser = tokenUserOf(::GetCurrentProcess());
    PSID peerSid = sidOf(peerUser);
    PSID ownSid = sidOf(ownUser);
    return peerSid && ownSid && ::EqualSid(peerSid, ownSid);
}

} // namespace tavelo
