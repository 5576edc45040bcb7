#pragma once
// Command line of tarvonel-rawsim.

#include <string>
#include <vector>

#include "rawsim/Simulator.h"

namespace rawsim {

struct Options {
    SimParameters params;
    std::string rawPath;    // -o
    std::string iniPath;    // --ini
    std::string truthPath;  // --truth
    bool help = false;
};

// args excludes the program name. On failure returns false with the reason in error.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

std::string usageText();

} // namespace rawsim
