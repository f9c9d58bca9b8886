// Platforms without a wake-up report of ours: nothing is ever reported.

#include "desktop/SleepWatcher.h"

namespace tavelo {

std::unique_ptr<SleepWatcher> createSleepWatcher(QObject* parent) {
    return std::make_unique<SleepWatcher>(parent);
}

} // namespace tavelo
