#include "profiles/AtomicFile.h"

#include "profiles/PathText.h"

namespace tavelo {

namespace {
BeforeRenameHook& hookStorage() {
    static BeforeRenameHook hook;
    return hook;
}
} // namespace

WriteResult WriteResult::unableToWrite(const std::filesystem::path& path) {
    return failure("Unable to write to " + utf8Of(path));
}

void setBeforeRenameHook(BeforeRenameHook hook) {
    hookStorage() = std::move(hook);
}

const BeforeRenameHook& beforeRenameHook() {
    return hookStorage();
}

} // namespace tavelo
