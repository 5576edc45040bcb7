// tarvonel-rawsim: writes simulated .raw measurement files (and a matching
// Halvenor.ini), so that fixtures and examples never depend on real data.

#include <iostream>
#include <string>
#include <vector>

#include "rawsim/Options.h"
#include "rawsim/RawWriter.h"
#include "rawsim/Simulator.h"

// Exit codes: 2 for a bad command line or parameters the simulator rejects, 1 when a file cannot
// be written, 0 otherwise, including help and an ini-only run.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    rawsim::Options options;
    std::string error;
    if (!rawsim::parseOptions(args, options, error)) {
        std::cerr << "tarvonel-rawsim: " << error << "\n\n" << rawsim::usageText();
        return 2;
    }
    if (options.help) {
        std::cout << rawsim::usageText();
        return 0;
    }

    // The ini file is written before any simulation, so a run given only an ini path ends with
    // success at the next check.
    if (!options.iniPath.empty() && !rawsim::writeIniFile(options.iniPath, error)) {
        std::cerr << "tarvonel-rawsim: " << error << '\n';
        return 1;
    }
    if (options.rawPath.empty()) return 0;

    // run() may only follow an empty validate(); it relies on the last layer being charged and
    // endless.
    rawsim::Simulator simulator(options.params);
    error = simulator.validate();
    if (!error.empty()) {
        std::cerr << "tarvonel-rawsim: " << error << '\n';
        return 2;
    }
    const auto points = simulator.run();
    // parameters() carries the composition already rounded to the file's precision, so the header
    // matches what was simulated; the truth CSV is attempted only after the raw file succeeded.
    if (!rawsim::writeRawFile(options.rawPath, simulator.parameters(), points, error) ||
        (!options.truthPath.empty() && !rawsim::writeTruthCsv(options.truthPath, points, error))) {
        std::cerr << "tarvonel-rawsim: " << error << '\n';
        return 1;
    }
    return 0;
}
