#pragma once
// Reader of the private-profile INI syntax: [sections] in file order, key=value lines,
// keys compared without regard to case, values trimmed. Nothing is cached: each call
// reads the file again, so an edit of the file shows at the next lookup.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvonel {

class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    // The value of key in section, cut to (bufferSize - 1) characters as a fixed
    // buffer would; nullopt when the file, the section or the key is missing.
    std::optional<std::string> value(const std::string& section, const std::string& key,
                                     std::size_t bufferSize = 40) const;
    // The raw lines of a section ("key=value", trimmed), in file order; nullopt when
    // the file or the section is missing. An empty section gives an empty list.
    std::optional<std::vector<std::string>> section(const std::string& name) const;

    // Parsing of already-read text, for the fuzzer and tests.
    static std::optional<std::vector<std::string>> sectionOf(const std::string& text,
                                                             const std::string& name);
    static std::optional<std::string> valueOf(const std::string& text, const std::string& section,
                                              const std::string& key, std::size_t bufferSize = 40);

private:
    std::optional<std::string> readAll() const;
    std::string path_;
};

} // namespace tarvonel
