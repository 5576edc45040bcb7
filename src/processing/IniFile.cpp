/*
 * Parses INI text into named sections of trimmed, non-empty lines and answers lookups of a whole
 * section or of one key's value, matching names without regard to case. Both value and section go
 * through load, then find, and for a key valueIn. load opens path_ without blocking, refuses
 * anything but a regular file within kIniSizeLimit, and keeps the parse together with a stamp of
 * device, inode, size and both times. status_ holds the outcome of the last load.
 */
#include "processing/IniFile.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvonel {

namespace {

std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

bool equalNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Whole seconds and nanoseconds as one count: 1 s and 5 ns give 1000000005.
std::int64_t nanoseconds(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A file changed within this time of its reading may change again without its times
// showing it (file system clocks tick coarsely): such a read is not kept.
constexpr std::int64_t kRacyNs = 2'000'000'000;

} // namespace

std::vector<IniFile::Section> IniFile::parse(const std::string& text) {
    std::vector<Section> sections;
    std::size_t pos = 0;
    // The byte order mark is passed over only at the very start of the text.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    Section* current = nullptr;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = trim(text.substr(pos, end - pos));
        // CR LF ends one line, not two. For "a\r\nb": end is 1, pos becomes 2, text[2] is '\n', so
        // pos moves to 3 and "b" is next.
        pos = end + 1;
        if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
        if (line.empty()) continue;
        // A header without ']' takes the rest of the line as its name. A repeated name makes a
        // second section, which find never returns.
        if (line.front() == '[') {
            auto close = line.find(']');
            sections.push_back({trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)), {}});
            current = &sections.back();
            continue;
        }
        // Lines before the first header belong to no section and are dropped.
        if (current) current->lines.push_back(line);
    }
    return sections;
}

// The first section of that name is the one read.
const IniFile::Section* IniFile::find(const std::vector<Section>& sections, const std::string& name) {
    for (const Section& s : sections)
        if (equalNoCase(s.name, name)) return &s;
    return nullptr;
}

std::optional<std::vector<std::string>> IniFile::sectionOf(const std::string& text, const std::string& name) {
    const auto sections = parse(text);
    const Section* s = find(sections, name);
    if (!s) return std::nullopt;
    return s->lines;
}

namespace {
// The key ends at the first '=', so a value may itself hold '='. The first matching line wins.
std::optional<std::string> valueIn(const std::vector<std::string>& lines, const std::string& key) {
    for (const std::string& line : lines) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        if (equalNoCase(trim(line.substr(0, eq)), key)) return trim(line.substr(eq + 1));
    }
    return std::nullopt;
}
} // namespace

std::optional<std::string> IniFile::valueOf(const std::string& text, const std::string& section,
                                            const std::string& key) {
    const auto sections = parse(text);
    const Section* s = find(sections, section);
    if (!s) return std::nullopt;
    return valueIn(s->lines, key);
}

const std::vector<IniFile::Section>* IniFile::load() const {
    // Opened without blocking, so a FIFO given as the INI file cannot hang the program;
    // only a regular file is read.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // errno is read right after open, before any other call can change it.
        status_ = errno == ENOENT || errno == ENOTDIR ? IniStatus::Missing : IniStatus::Unreadable;
        cacheValid_ = false;
        parsed_.reset();
        return nullptr;
    }
    struct stat st {};
    // Each failure closes the descriptor and drops the cache, so the next lookup reads the file
    // again.
    auto fail = [&](IniStatus why) -> const std::vector<Section>* {
        ::close(fd);
        status_ = why;
        cacheValid_ = false;
        parsed_.reset();
        return nullptr;
    };
    if (::fstat(fd, &st) != 0) return fail(IniStatus::Unreadable);
    if (S_ISDIR(st.st_mode)) return fail(IniStatus::Folder);
    if (!S_ISREG(st.st_mode)) return fail(IniStatus::NotRegularFile);
    if (st.st_size > kIniSizeLimit) return fail(IniStatus::TooLarge);

    const Stamp stamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                      static_cast<std::int64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
    // The kept parse is reused only when the stamp is unchanged and the read was old enough to
    // trust the times.
    if (cacheValid_ && parsed_ && stamp == stamp_) {
        ::close(fd);
        status_ = IniStatus::Ok;
        return &*parsed_;
    }

    std::string text;
    // One byte past the size: a file unchanged since fstat fills all but that byte, and the next
    // read returns 0 without a resize. A file that grew fills the buffer and triggers the doubling
    // below.
    text.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == text.size()) {
            // Grown since fstat: read on, up to the limit.
            if (static_cast<std::int64_t>(text.size()) > kIniSizeLimit) return fail(IniStatus::TooLarge);
            text.resize(text.size() * 2);
        }
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(IniStatus::Unreadable);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // The last read may pass the limit without filling the buffer, so the total is checked again.
    if (static_cast<std::int64_t>(got) > kIniSizeLimit) return fail(IniStatus::TooLarge);
    text.resize(got);

    parsed_ = parse(text);
    status_ = IniStatus::Ok;
    stamp_ = stamp;
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    // Example: a file modified 0.5 s ago gives 500000000 ns, below kRacyNs. The parse is still
    // returned, but the next lookup reads the file again.
    cacheValid_ = now - stamp.mtimeNs >= kRacyNs && now - stamp.ctimeNs >= kRacyNs;
    return &*parsed_;
}

std::optional<std::string> IniFile::value(const std::string& section, const std::string& key) const {
    const auto* sections = load();
    if (!sections) return std::nullopt;
    const Section* s = find(*sections, section);
    if (!s) return std::nullopt;
    return valueIn(s->lines, key);
}

std::optional<std::vector<std::string>> IniFile::section(const std::string& name) const {
    const auto* sections = load();
    if (!sections) return std::nullopt;
    const Section* s = find(*sections, name);
    if (!s) return std::nullopt;
    return s->lines;
}

} // namespace tarvonel
