// File-system notifications on Linux: inotify on the folder, read through a
// socket notifier on the event loop.

#include "desktop/FolderNotifier.h"

#include <QSocketNotifier>

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace tavelo {

namespace {

// Owns the inotify descriptor and turns each batch of kernel events into at most one fileWritten
// or fileChanging, plus folderGone when the watch is of no more use.
class InotifyFolderNotifier : public FolderNotifier {
public:
    InotifyFolderNotifier(int fd, QString fileName, QObject* parent)
        : FolderNotifier(parent), m_fd(fd), m_fileName(fileName.toStdString()),
          m_notifier(fd, QSocketNotifier::Read, this) {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { readEvents(); });
    }
    ~InotifyFolderNotifier() override { ::close(m_fd); }

private:
    void readEvents() {
        // Aligned because the bytes are read in place as inotify_event. The size holds 16 events
        // with names of maximum length; read fails if not even the next event fits.
        alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
        bool written = false;
        bool changing = false;
        bool gone = false;
        for (;;) {
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            // The descriptor does not block, so an emptied queue ends the loop with an error; only
            // an interrupted read is tried again.
            if (length <= 0) {
                if (length < 0 && errno == EINTR)
                    continue;
                break;
            }
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                // Advanced before the continue statements below, or a skipped event would be read
                // again without end.
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
                    gone = true;
                    continue;
                }
                if (event->mask & IN_Q_OVERFLOW) {
                    written = true; // events were lost: look
                    continue;
                }
                // The watch covers the whole folder, so events for other names are dropped here.
                if (!event->len || m_fileName != event->name)
                    continue;
                // A file renamed into place arrives complete, so it counts as written just like
                // one closed after writing.
                if (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO))
                    written = true;
                else if (event->mask & (IN_CREATE | IN_MODIFY))
                    changing = true;
            }
        }
        // A watch follows a moved folder to its new place, so reading stops before reports about
        // the wrong path can come.
        if (gone)
            m_notifier.setEnabled(false);
        // A create, modify and close in one batch gives just fileWritten.
        if (written)
            emit fileWritten();
        else if (changing)
            emit fileChanging();
        if (gone)
            emit folderGone();
    }

    int m_fd;
    std::string m_fileName;
    QSocketNotifier m_notifier;
};

} // namespace

std::unique_ptr<FolderNotifier> FolderNotifier::create(const std::filesystem::path& folder, const QString& fileName,
                                                       QObject* parent) {
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return nullptr;
    const std::uint32_t mask =
        IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    // IN_ONLYDIR makes this fail when the path is not a folder. The descriptor has no owner yet,
    // so it is closed by hand.
    if (::inotify_add_watch(fd, folder.c_str(), mask) < 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<InotifyFolderNotifier>(fd, fileName, parent);
}

} // namespace tavelo
