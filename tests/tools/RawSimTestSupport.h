#pragma once
// Scratch files of the simulator tests, one directory per test process, and readable
// names for the simulator's enums in failure messages.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include <unistd.h>

#include "rawsim/Materials.h"
#include "rawsim/Simulator.h"

namespace rawsim {

inline void PrintTo(FormatVersion f, std::ostream* os) {
    const char* names[] = {"v2", "v3", "v4", "no version line"};
    *os << names[static_cast<int>(f)];
}

inline void PrintTo(Model m, std::ostream* os) {
    const char* names[] = {"Parallel", "Series", "3-Term"};
    *os << names[static_cast<int>(m)];
}

namespace test {

inline std::filesystem::path scratchDir() {
    auto dir = std::filesystem::temp_directory_path() / ("tarvonel-rawsim-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Parameterised test names hold '/', which must not reach the file name.
inline std::string scratchPath(std::string name) {
    for (char& c : name)
        if (c == '/') c = '_';
    return (scratchDir() / name).string();
}

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The simulator's material table, written once for the whole test program.
inline std::string iniPath() {
    static const std::string path = [] {
        std::string p = scratchPath("Halvenor.ini");
        std::string error;
        EXPECT_TRUE(writeIniFile(p, error)) << error;
        return p;
    }();
    return path;
}

} // namespace test
} // namespace rawsim
