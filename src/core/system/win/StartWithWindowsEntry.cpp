/*
 * Fits the Run value functions of tavelo::win to the AutostartEntry interface and turns their
 * outcomes into WriteResult. It holds no state, so each call works on the registry as it is then.
 */
#include "system/win/StartWithWindowsEntry.h"

#include "system/win/StartWithWindows.h"

namespace tavelo {

WriteResult StartWithWindowsEntry::enable(const std::filesystem::path& program) {
    const auto result = win::enableStartWithWindows(program);
    if (result.ok())
        return WriteResult::success();
    return WriteResult::failure("Cannot make Windows start Tavelo: " + result.message());
}

WriteResult StartWithWindowsEntry::disable() {
    win::disableStartWithWindows();
    // disableStartWithWindows returns nothing, so reading the value back decides. A value that was
    // never there counts as success.
    if (win::startupRunValue())
        return WriteResult::failure("Cannot stop Windows from starting Tavelo: the Run value could not be removed");
    return WriteResult::success();
}

bool StartWithWindowsEntry::exists() const {
    return win::startupRunValue().has_value();
}

std::unique_ptr<AutostartEntry> createAutostartEntry() {
    return std::make_unique<StartWithWindowsEntry>();
}

std::string autostartOptionCaption() {
    return "Start with Windows";
}

} // namespace tavelo
