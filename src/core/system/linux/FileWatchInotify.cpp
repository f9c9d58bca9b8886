#include "system/FileWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

namespace tavelo {

FileWatch::FileWatch(std::filesystem::path file) : m_file(std::move(file)) {
    m_handle = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_handle < 0)
        return;
    // The folder is watched: a file replaced by a rename is a new file.
    const auto folder = m_file.has_parent_path() ? m_file.parent_path() : std::filesystem::path(".");
    if (::inotify_add_watch(m_handle, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE) < 0) {
        ::close(m_handle);
        m_handle = -1;
    }
}

FileWatch::~FileWatch() {
    if (m_handle >= 0)
        ::close(m_handle);
}

bool FileWatch::takeChange() {
    if (m_handle < 0)
        return false;
    const std::string name = m_file.filename().string();
    bool changed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_handle, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && name == event->name)
                changed = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return changed;
}

} // namespace tavelo
