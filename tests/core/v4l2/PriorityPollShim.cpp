// Loaded (LD_PRELOAD, after umockdev's preload library) into a program that
// uses the umockdev webcam: umockdev backs a device node with a
// pseudo-terminal, which never signals priority data, so a V4L2 program waiting for control
// events (POLLPRI) would never hear of them. This shim answers poll() and
// ppoll() for such a node from the FIFO the webcam keeps beside it
// (UmockdevWebcam.cpp, "tavelo-events/videoN"): POLLPRI while it holds a
// byte, that is while the program's handle has events to dequeue.
// Everything else is polled as it is.

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The FIFO standing for the node open as fd; -1 for any other descriptor.
// umockdev's node is a link to a pseudo-terminal, which the descriptor names.
int signalFor(int fd) {
    static std::mutex mutex;
    static std::map<std::string, int> fifoOf; // pseudo-terminal -> FIFO (-1: no node)
    const char* root = std::getenv("UMOCKDEV_DIR");
    if (!root || fd < 0)
        return -1;
    char opened[256];
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), opened, sizeof opened - 1);
    if (length <= 0)
        return -1;
    opened[length] = 0;
    if (std::strncmp(opened, "/dev/pts/", 9) != 0)
        return -1;
    std::lock_guard lock(mutex);
    if (const auto known = fifoOf.find(opened); known != fifoOf.end())
        return known->second;
    int fifo = -1;
    for (int node = 0; node < 64 && fifo < 0; node += 2) {
        const std::string name = "video" + std::to_string(node);
        char link[256];
        const ssize_t n = ::readlink((std::string(root) + "/dev/" + name).c_str(), link, sizeof link - 1);
        if (n <= 0)
            continue;
        link[n] = 0;
        if (std::strcmp(link, opened) == 0)
            fifo = ::open((std::string(root) + "/tavelo-events/" + name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    fifoOf[opened] = fifo;
    return fifo;
}

template <typename Poll> int shimmed(pollfd* fds, nfds_t count, Poll&& realPoll) {
    std::vector<pollfd> asked(fds, fds + count);
    std::vector<bool> standIn(count, false);
    for (nfds_t i = 0; i < count; ++i) {
        if (!(fds[i].events & POLLPRI))
            continue;
        const int fifo = signalFor(fds[i].fd);
        if (fifo < 0)
            continue;
        asked[i].fd = fifo;
        asked[i].events = POLLIN;
        standIn[i] = true;
    }
    const int result = realPoll(asked.data(), count);
    if (result < 0)
        return result;
    int ready = 0;
    for (nfds_t i = 0; i < count; ++i) {
        fds[i].revents = standIn[i] ? ((asked[i].revents & POLLIN) ? POLLPRI : 0) : asked[i].revents;
        if (fds[i].revents)
            ++ready;
    }
    return ready;
}

} // namespace

extern "C" int poll(pollfd* fds, nfds_t count, int timeout) {
    using Real = int (*)(pollfd*, nfds_t, int);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "poll"));
    return shimmed(fds, count, [&](pollfd* asked, nfds_t n) { return real(asked, n, timeout); });
}

extern "C" int ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
    using Real = int (*)(pollfd*, nfds_t, const timespec*, const sigset_t*);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "ppoll"));
    return shimmed(fds, count, [&](pollfd* asked, nfds_t n) { return real(asked, n, timeout, mask); });
}
