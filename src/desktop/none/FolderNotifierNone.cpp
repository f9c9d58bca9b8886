// Platforms without file-system notifications: callers poll.

#include "desktop/FolderNotifier.h"

namespace tavelo {

std::unique_ptr<FolderNotifier> FolderNotifier::create(const std::filesystem::path&, const QString&, QObject*) {
    return nullptr;
}

} // namespace tavelo
