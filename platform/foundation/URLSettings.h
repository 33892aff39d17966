#pragma once
// Process-wide settings of the URL loading layer, empty by default. Main thread; a
// change applies to connections started afterwards.

#include <string>
#include <vector>

namespace Foundation
{

struct URLSettings
{
    // A PEM file of certificate authorities trusted beside the system's store.
    std::string extraCAFile;
    // Hosts whose self-signed certificates the self-signed connection delegate accepts.
    std::vector<std::string> selfSignedHosts;
};

URLSettings& GetURLSettings();

} // namespace Foundation
