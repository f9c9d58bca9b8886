#pragma once

// Start at login on Windows: the per-user Run value ("Start with Windows").

#include "system/AutostartEntry.h"

namespace tavelo {

class StartWithWindowsEntry : public AutostartEntry {
public:
    WriteResult enable(const std::filesystem::path& program) override;
    WriteResult disable() override;
    bool exists() const override;
};

} // namespace tavelo
