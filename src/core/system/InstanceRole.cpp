#include "system/InstanceRole.h"

#include "profiles/CommandLine.h"

namespace tavelo {

bool takesPartInSingleInstance(const std::vector<std::string>& args) {
    const CommandLineRequest request = readCommandLine(args);
    return !request.help && !request.applyFile && !request.silent;
}

} // namespace tavelo
