/*
 * A start for help, or with Auto_Doit or Auto_Silent set, stays out of the single-instance guard.
 */
#include "system/InstanceRole.h"

#include "profiles/CommandLine.h"

namespace tavelo {

bool takesPartInSingleInstance(const std::vector<std::string>& args) {
    const CommandLineBranch branch = readCommandLine(args);
    return !branch.help && !branch.Auto_Doit && !branch.Auto_Silent;
}

} // namespace tavelo
