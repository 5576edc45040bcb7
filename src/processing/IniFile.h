#pragma once
// Reader of the private-profile INI syntax: [sections] in file order, key=value lines,
// keys compared without regard to case, values trimmed. Lines end in LF, CR LF or a
// lone CR; a UTF-8 byte order mark at the start is passed over.
//
// The file is read again whenever it may have changed (its identity, size or times
// differ from the read before, or it was modified too recently for the times to
// tell), so an edit of the file shows at the next lookup while an unchanged file, however
// large, is read once.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvonel {

// A value longer than this is refused: the program's fixed buffers held no more, and a
// number cut there would read as another number.
inline constexpr std::size_t kIniValueLimit = 39;
// An INI file past this size is refused rather than read into memory.
inline constexpr std::int64_t kIniSizeLimit = 16 * 1024 * 1024;

enum class IniStatus { Ok, Missing, Folder, NotRegularFile, TooLarge, Unreadable };

class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    // The whole value of key in section; nullopt when the file, the section or the key
    // is missing. Callers refuse values longer than kIniValueLimit.
    std::optional<std::string> value(const std::string& section, const std::string& key) const;
    // The raw lines of a section ("key=value", trimmed), in file order; nullopt when
    // the file or the section is missing. An empty section gives an empty list.
    std::optional<std::vector<std::string>> section(const std::string& name) const;
    // Why the file could not be read at the last lookup (Ok when it was read).
    IniStatus status() const { return status_; }

    // Parsing of already-read text, for the fuzzer and tests.
    static std::optional<std::vector<std::string>> sectionOf(const std::string& text,
                                                             const std::string& name);
    static std::optional<std::string> valueOf(const std::string& text, const std::string& section,
                                              const std::string& key);

private:
    struct Section {
        std::string name;
        std::vector<std::string> lines;
    };
    struct Stamp {
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = -1, mtimeNs = 0, ctimeNs = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    static std::vector<Section> parse(const std::string& text);
    static const Section* find(const std::vector<Section>& sections, const std::string& name);
    // The parsed file, read again only when it may have changed; null when unreadable.
    const std::vector<Section>* load() const;

    std::string path_;
    mutable IniStatus status_ = IniStatus::Ok;
    mutable std::optional<std::vector<Section>> parsed_;
    mutable Stamp stamp_;
    mutable bool cacheValid_ = false;
};

} // namespace tarvonel
