#include "data/RawHeader.h"

#include <charconv>
#include <limits>

#include "data/Messages.h"
#include "data/NumberFormat.h"
#include "data/RecordLayout.h"

namespace tarvonel {

namespace {

constexpr std::size_t kAreasOffset = 240;

bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Header text: the first bytes of the file, read the way the profiler wrote them. Once
// a read fails every later read fails too, and the caller tests the state at the end.
class HeaderText {
public:
    HeaderText(const unsigned char* data, std::size_t size) : data_(data), end_(size) {}

    bool failed() const { return failed_; }
    std::size_t position() const { return pos_; }
    void limitTo(std::size_t end) { end_ = std::min(end_, end); }

    // A line up to the next line feed, which is consumed. A longer line is cut to
    // limit characters and the rest of it skipped.
    void readLine(char* dst, std::size_t limit, bool consumeLineFeed = true) {
        dst[0] = '\0';
        if (failed_) return;
        if (pos_ >= end_ && consumeLineFeed) {
            failed_ = true;
            return;
        }
        std::size_t n = 0;
        while (pos_ < end_ && data_[pos_] != '\n') {
            if (n < limit) dst[n++] = static_cast<char>(data_[pos_]);
            ++pos_;
        }
        dst[n] = '\0';
        if (pos_ < end_ && consumeLineFeed) ++pos_;
    }

    // A whitespace-delimited token; a longer one is cut to limit characters.
    void readToken(char* dst, std::size_t limit) {
        dst[0] = '\0';
        if (!skipSpace()) return;
        std::size_t n = 0;
        while (pos_ < end_ && !isSpace(data_[pos_])) {
            if (n < limit) dst[n++] = static_cast<char>(data_[pos_]);
            ++pos_;
        }
        dst[n] = '\0';
    }

    // A decimal number as the stream extraction reads it: an optional sign, then the
    // longest number; no number at all fails.
    template <class T>
    void readNumber(T& value) {
        if (!skipSpace()) return;
        std::size_t start = pos_;
        if (data_[pos_] == '+') {
            ++pos_;
            if (pos_ < end_ && data_[pos_] == '-') return fail();
        }
        auto* first = reinterpret_cast<const char*>(data_ + pos_);
        auto* last = reinterpret_cast<const char*>(data_ + end_);
        T v{};
        auto res = std::from_chars(first, last, v);
        if (res.ec != std::errc()) {
            pos_ = start;
            return fail();
        }
        pos_ += static_cast<std::size_t>(res.ptr - first);
        value = v;
    }
    void readInt(std::int32_t& value) { readNumber(value); }
    void readDouble(double& value) { readNumber(value); }

    // The first character after the whitespace, or -1 at the end.
    int peekToken() {
        if (!skipSpace()) return -1;
        return data_[pos_];
    }

    void get() {
        if (failed_) return;
        if (pos_ >= end_) return fail();
        ++pos_;
    }

    void skip(std::size_t n) {
        if (failed_) return;
        if (end_ - pos_ < n) {
            pos_ = end_;
            return fail();
        }
        pos_ += n;
    }

    // Skips up to n bytes, stopping after the first line feed.
    void ignoreThroughLineFeed(std::size_t n) {
        if (failed_) return;
        for (std::size_t i = 0; i < n; ++i) {
            if (pos_ >= end_) return fail();
            if (data_[pos_++] == '\n') return;
        }
    }

private:
    void fail() { failed_ = true; }
    bool skipSpace() {
        if (failed_) return false;
        while (pos_ < end_ && isSpace(data_[pos_])) ++pos_;
        if (pos_ >= end_) {
            failed_ = true;
            return false;
        }
        return true;
    }

    const unsigned char* data_;
    std::size_t pos_ = 0;
    std::size_t end_;
    bool failed_ = false;
};

// "%s +%lf %s" over the version-4 material text. Fields the text does not give fall
// back to a single material, never to what an earlier file left behind.
void parseMaterialText(RawHeader& h) {
    const char* s = h.material;
    auto skipWs = [&] { while (*s && isSpace(static_cast<unsigned char>(*s))) ++s; };
    auto token = [&](char* dst, std::size_t limit) {
        std::size_t n = 0;
        while (*s && !isSpace(static_cast<unsigned char>(*s))) {
            if (n < limit) dst[n++] = *s;
            ++s;
        }
        dst[n] = '\0';
        return n > 0;
    };
    h.material1[0] = h.material2[0] = '\0';
    h.composition = 0;
    skipWs();
    token(h.material1, 7);
    skipWs();
    bool ok = *s == '+';
    if (ok) {
        ++s;
        skipWs();
        double x = 0;
        auto res = std::from_chars(s, s + std::strlen(s), x);
        ok = res.ec == std::errc();
        if (ok) {
            s = res.ptr;
            skipWs();
            char second[8];
            ok = token(second, 7);
            if (ok) {
                h.composition = x;
                std::memcpy(h.material2, second, sizeof second);
            }
        }
    }
    if (!ok) {
        h.composition = 0;
        std::memcpy(h.material2, h.material1, sizeof h.material1);
    }
}

// The names and the composition from the version-4 material text.
void materialNamesFromText(RawHeader& h) {
    if (std::strchr(h.material, '+')) {
        parseMaterialText(h);
    } else {
        // The text may be longer than a name field holds: names are cut to 7.
        std::string name(h.material, std::min<std::size_t>(std::strlen(h.material), 7));
        copyText(h.material1, name);
        copyText(h.material2, name);
        h.composition = 0;
    }
}

// The material text from the names and composition of versions 2 and 3.
void materialTextFromNames(RawHeader& h, std::int32_t percent) {
    h.composition = percent * 0.01;
    if (percent != 0) {
        std::string text = std::string(h.material1) + " +" + formatFixed(h.composition, 3) + " " + h.material2;
        copyText(h.material, text);
    } else {
        copyText(h.material, h.material1);
    }
}

// The version line and the start line; returns the version. The header text must end
// before the records (before the areas in version 4); text running past that would be
// record bytes, so reading stops there and fails.
int readVersion(HeaderText& in, const unsigned char* bytes, std::size_t size, RawHeader& h) {
    int version = 0;
    in.skip(8);
    if (size >= 11 && bytes[8] == ' ' && bytes[10] == '\n') {
        in.skip(3);
        version = static_cast<int>(bytes[9]) - '0';
        if (version == 4) in.limitTo(kAreasOffset);
        if (version > 2) in.readLine(h.started, sizeof h.started - 1);
    } else {
        // No version line: an early version-4 layout with an undated first line.
        in.skip(3);
        version = 4;
        in.limitTo(kAreasOffset);
        copyText(h.started, "???");
        in.skip(5);
        in.ignoreThroughLineFeed(20);
    }
    return version;
}

// Returns false when the file ends before the areas.
bool readFieldsV4(HeaderText& in, const unsigned char* bytes, std::size_t size, RawHeader& h,
                  double& electrolyteResistance) {
    in.readLine(h.operatorName, 23);
    in.readLine(h.id1, 23);
    in.readLine(h.id2, 23);
    in.readLine(h.description, 79);
    in.readLine(h.electrolyte, 31);
    in.readLine(h.ring, 63);
    in.readLine(h.material, 19);
    in.readInt(h.model);
    if (!in.failed()) {
        if (size < kAreasOffset + 16) return false;
        h.wettedArea = detail::load<double>(bytes + kAreasOffset);
        h.illuminatedArea = detail::load<double>(bytes + kAreasOffset + 8);
    }
    // A version-4 header has no EAC flag and no electrolyte resistance; values left
    // by an earlier file of another version must not carry over into this one.
    h.eacFlag = 0;
    electrolyteResistance = 0;
    return true;
}

// Returns the composition in percent.
std::int32_t readFieldsV3(HeaderText& in, RawHeader& h, double& electrolyteResistance) {
    std::int32_t percent = 0;
    in.readLine(h.operatorName, 23);
    in.readLine(h.id1, 23);
    in.readLine(h.id2, 23);
    in.readLine(h.description, 79);
    in.readLine(h.electrolyte, 31);
    in.readLine(h.ring, 19, false);
    in.readDouble(h.wettedArea);
    in.readDouble(h.illuminatedArea);
    in.readToken(h.material1, 7);
    int next = in.peekToken();
    if (next >= '0' && next <= '9') {
        std::memcpy(h.material2, h.material1, sizeof h.material1);
    } else {
        in.readToken(h.material2, 7);
    }
    in.readInt(percent);
    in.readInt(h.model);
    in.readInt(h.eacFlag);
    in.readDouble(electrolyteResistance);
    return percent;
}

// Returns the composition in percent.
std::int32_t readFieldsV2(HeaderText& in, RawHeader& h, double& electrolyteResistance) {
    std::int32_t percent = 0;
    in.readLine(h.description, 79);
    in.readToken(h.material1, 7);
    in.readToken(h.material2, 7);
    in.readInt(percent);
    in.readDouble(h.wettedArea);
    in.readDouble(h.illuminatedArea);
    in.get();
    in.readLine(h.ring, 19, false);
    in.readInt(h.model);
    in.readInt(h.eacFlag);
    in.readDouble(electrolyteResistance);
    return percent;
}

} // namespace

HeaderReadResult readRawHeader(const unsigned char* bytes, std::size_t size, std::int64_t fileSize,
                               RawHeader& h, double& electrolyteResistance, MessageSink& sink) {
    HeaderReadResult result;
    // Too short to hold an ident is a read failure, not a wrong type with an empty name.
    if (size < 8) {
        report(sink, Msg::CantReadHeaderIdent);
        return result;
    }
    if (std::memcmp(bytes, "ETCH.RAW", 8) != 0) {
        char text[9] = {};
        std::memcpy(text, bytes, 8);
        report(sink, Msg::WrongFileType, text);
        result.otherType = true;
        return result;
    }

    HeaderText in(bytes, size);
    const int version = readVersion(in, bytes, size, h);
    result.version = version;
    if (in.failed()) {
        report(sink, Msg::CantReadHeaderIdent);
        return result;
    }
    const std::int64_t records =
        fileSize < kRecordsOffset ? 0 : (fileSize - kRecordsOffset) / recordLayout(version).size;
    h.recordCount =
        static_cast<std::int32_t>(std::min<std::int64_t>(records, std::numeric_limits<std::int32_t>::max()));

    if (version < 2 || version > 4) {
        report(sink, Msg::VersionNotSupported);
        return result;
    }
    bool areasRead = true;
    std::int32_t percent = 0;
    switch (version) {
    case 4: areasRead = readFieldsV4(in, bytes, size, h, electrolyteResistance); break;
    case 3: percent = readFieldsV3(in, h, electrolyteResistance); break;
    default: percent = readFieldsV2(in, h, electrolyteResistance); break;
    }
    if (!areasRead || in.failed()) {
        report(sink, Msg::CantReadHeaderData);
        return result;
    }
    if (version == 4) {
        materialNamesFromText(h);
    } else {
        materialTextFromNames(h, percent);
    }
    result.ok = true;
    return result;
}

} // namespace tarvonel
