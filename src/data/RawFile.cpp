#include "data/RawFile.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cctype>
#include <cstring>
#include <limits>

#include "data/AppState.h"
#include "data/Messages.h"
#include "data/NumberFormat.h"

static_assert(std::endian::native == std::endian::little,
              "the record accessors copy little-endian fields straight from the file");

namespace tarvonel {

namespace {

constexpr std::size_t kStreamBuffer = 1 << 20;
constexpr std::size_t kDirectRead = 1 << 16;  // reads this large skip the buffer
constexpr std::int64_t kAreasOffset = 240;

template <std::size_t N>
void copyText(char (&dst)[N], const std::string& src) {
    std::size_t n = std::min(src.size(), N - 1);
    std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

} // namespace

// ---------------------------------------------------------------------------------------
// RecordStream

RecordStream::~RecordStream() { close(); }

bool RecordStream::open(const std::string& path) {
    close();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    if (std::fseek(f, 0, SEEK_END) != 0) {
        std::fclose(f);
        return false;
    }
    long size = std::ftell(f);
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return false;
    }
    if (!buffer_) {
        buffer_.reset(new (std::nothrow) char[kStreamBuffer]);
        if (!buffer_) {
            std::fclose(f);
            return false;
        }
        bufferSize_ = kStreamBuffer;
    }
    file_ = f;
    size_ = size;
    bufferPos_ = bufferLen_ = 0;
    bufferStart_ = 0;
    failed_ = false;
    return true;
}

void RecordStream::swap(RecordStream& o) noexcept {
    std::swap(file_, o.file_);
    std::swap(buffer_, o.buffer_);
    std::swap(bufferSize_, o.bufferSize_);
    std::swap(bufferPos_, o.bufferPos_);
    std::swap(bufferLen_, o.bufferLen_);
    std::swap(bufferStart_, o.bufferStart_);
    std::swap(size_, o.size_);
    std::swap(failed_, o.failed_);
}

void RecordStream::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    size_ = 0;
    bufferPos_ = bufferLen_ = 0;
    bufferStart_ = 0;
}

bool RecordStream::seek(std::int64_t offset) {
    if (!file_ || offset < 0) {
        failed_ = true;
        return false;
    }
    if (offset >= bufferStart_ && offset <= bufferStart_ + static_cast<std::int64_t>(bufferLen_)) {
        bufferPos_ = static_cast<std::size_t>(offset - bufferStart_);
        return true;
    }
    if (std::fseek(file_, offset, SEEK_SET) != 0) {
        failed_ = true;
        return false;
    }
    bufferStart_ = offset;
    bufferPos_ = bufferLen_ = 0;
    return true;
}

bool RecordStream::refill() {
    bufferStart_ += static_cast<std::int64_t>(bufferLen_);
    bufferPos_ = 0;
    bufferLen_ = std::fread(buffer_.get(), 1, bufferSize_, file_);
    return bufferLen_ > 0;
}

std::size_t RecordStream::readSlow(void* dst, std::size_t n) {
    if (!file_) {
        failed_ = true;
        return 0;
    }
    auto* out = static_cast<char*>(dst);
    std::size_t done = 0;
    while (done < n) {
        if (bufferPos_ == bufferLen_ && n - done >= kDirectRead) {
            // A large read goes straight into the caller's memory: one copy fewer.
            const std::size_t got = std::fread(out + done, 1, n - done, file_);
            bufferStart_ += static_cast<std::int64_t>(bufferLen_ + got);
            bufferPos_ = bufferLen_ = 0;
            done += got;
            if (done < n) {
                failed_ = true;
                break;
            }
            continue;
        }
        if (bufferPos_ == bufferLen_ && !refill()) {
            failed_ = true;
            break;
        }
        std::size_t chunk = std::min(n - done, bufferLen_ - bufferPos_);
        std::memcpy(out + done, buffer_.get() + bufferPos_, chunk);
        bufferPos_ += chunk;
        done += chunk;
    }
    return done;
}

// ---------------------------------------------------------------------------------------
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

// ---------------------------------------------------------------------------------------
// RawFile

// The header bytes, kept between readIdent and readHeaderFields.
struct HeaderBlock {
    unsigned char bytes[kRecordsOffset] = {};
    std::size_t size = 0;
};

RawFile::RawFile() = default;
RawFile::~RawFile() = default;

bool RawFile::open(const std::string& path) {
    RecordStream fresh;
    if (!fresh.open(path)) return false;
    stream_.swap(fresh);  // the previous file closes with `fresh`
    return true;
}

void RawFile::close() { stream_.close(); }

void RawFile::setFileNameFromPath(const std::string& path) {
    auto slash = path.find_last_of("/\\");
    copyText(header.fileName, slash == std::string::npos ? path : path.substr(slash + 1));
}

bool RawFile::readHeader(AppState& state, MessageSink& sink) {
    header.operatorName[0] = header.id1[0] = header.id2[0] = header.electrolyte[0] = header.started[0] = '\0';
    bool ok = readIdent(state, sink) && readHeaderFields(state, sink);
    parser_.reset();
    block_.reset();
    return ok;
}

bool RawFile::readIdent(AppState& state, MessageSink& sink) {
    parser_.reset();
    block_ = std::make_unique<HeaderBlock>();
    HeaderBlock& block = *block_;
    stream_.clearError();
    stream_.seek(0);
    block.size = stream_.read(block.bytes, sizeof block.bytes);
    stream_.clearError();

    // Too short to hold an ident is a read failure, not a wrong type with an empty name.
    if (block.size < 8) {
        report(sink, Msg::CantReadHeaderIdent);
        return false;
    }
    if (std::memcmp(block.bytes, "ETCH.RAW", 8) != 0) {
        char text[9] = {};
        std::memcpy(text, block.bytes, 8);
        report(sink, Msg::WrongFileType, text);
        stream_.close();
        return false;
    }

    // The header text must end before the records (before the areas in version 4);
    // text running past that would be record bytes, so reading stops there and fails.
    parser_ = std::make_unique<HeaderText>(block.bytes, block.size);
    HeaderText& in = *parser_;
    in.skip(8);
    if (block.size >= 11 && block.bytes[8] == ' ' && block.bytes[10] == '\n') {
        in.skip(3);
        version_ = static_cast<int>(block.bytes[9]) - '0';
        if (version_ == 4) in.limitTo(kAreasOffset);
        if (version_ > 2) in.readLine(header.started, sizeof header.started - 1);
    } else {
        // No version line: an early version-4 layout with an undated first line.
        in.skip(3);
        version_ = 4;
        in.limitTo(kAreasOffset);
        copyText(header.started, "???");
        in.skip(5);
        in.ignoreThroughLineFeed(20);
    }
    state.version = version_;
    recordSize = version_ == 4 ? kRecordSizeV4 : kRecordSizeV23;

    if (in.failed()) {
        report(sink, Msg::CantReadHeaderIdent);
        return false;
    }
    std::int64_t records = stream_.size() < kRecordsOffset ? 0 : (stream_.size() - kRecordsOffset) / recordSize;
    header.recordCount = static_cast<std::int32_t>(
        std::min<std::int64_t>(records, std::numeric_limits<std::int32_t>::max()));
    return true;
}

namespace {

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

} // namespace

bool RawFile::readHeaderFields(AppState& state, MessageSink& sink) {
    if (version_ < 2 || version_ > 4 || !parser_) {
        report(sink, Msg::VersionNotSupported);
        return false;
    }
    HeaderText& in = *parser_;
    RawHeader& h = header;
    std::int32_t percent = 0;

    if (version_ == 4) {
        in.readLine(h.operatorName, 23);
        in.readLine(h.id1, 23);
        in.readLine(h.id2, 23);
        in.readLine(h.description, 79);
        in.readLine(h.electrolyte, 31);
        in.readLine(h.ring, 63);
        in.readLine(h.material, 19);
        in.readInt(h.model);
        if (!in.failed()) {
            stream_.clearError();
            stream_.seek(kAreasOffset);
            unsigned char areas[16];
            if (stream_.read(areas, sizeof areas) != sizeof areas) {
                stream_.clearError();
                report(sink, Msg::CantReadHeaderData);
                return false;
            }
            h.wettedArea = detail::load<double>(areas);
            h.illuminatedArea = detail::load<double>(areas + 8);
        }
        // A version-4 header has no EAC flag and no electrolyte resistance; values left
        // by an earlier file of another version must not carry over into this one.
        h.eacFlag = 0;
        state.electrolyteResistance = 0;
    } else if (version_ == 3) {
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
        in.readDouble(state.electrolyteResistance);
    } else {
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
        in.readDouble(state.electrolyteResistance);
    }

    if (in.failed()) {
        report(sink, Msg::CantReadHeaderData);
        return false;
    }

    if (version_ == 4) {
        if (std::strchr(h.material, '+')) {
            parseMaterialText(h);
        } else {
            // The text may be longer than a name field holds: names are cut to 7.
            std::string name(h.material, std::min<std::size_t>(std::strlen(h.material), 7));
            copyText(h.material1, name);
            copyText(h.material2, name);
            h.composition = 0;
        }
    } else {
        h.composition = percent * 0.01;
        if (percent != 0) {
            std::string text = std::string(h.material1) + " +" + formatFixed(h.composition, 3) + " " + h.material2;
            copyText(h.material, text);
        } else {
            copyText(h.material, h.material1);
        }
    }
    return true;
}

void RawFile::readNextPoints(unsigned char* dst, int count) {
    const std::size_t size = static_cast<std::size_t>(recordSize);
    const std::size_t total = size * static_cast<std::size_t>(count);
    if (count <= 0) return;
    const std::int64_t start = stream_.position();
    if (stream_.read(dst, total) == total) {
        std::memcpy(record(), dst + total - size, size);
        return;
    }
    stream_.clearError();
    stream_.seek(start);
    for (int j = 0; j < count; ++j) {
        readNextPoint();
        std::memcpy(dst + size * static_cast<std::size_t>(j), record(), size);
    }
}

bool RawFile::readPoint(std::int32_t index) {
    if (!stream_.isOpen() || index < 0) return false;
    stream_.clearError();
    if (!stream_.seek(kRecordsOffset + static_cast<std::int64_t>(index) * recordSize)) return false;
    stream_.read(record(), static_cast<std::size_t>(recordSize));
    return !stream_.fail();
}

// ---------------------------------------------------------------------------------------

void RawFile::fillPlotValues(PlotMode mode, DataSet& data) {
    const PlotValueRule& rule = plotModeInfo(mode).values;
    if (data.pointCount <= 0 || !data.points || !rule.point) return;
    seekToFirstRecord();
    if (rule.start) rule.start(data);
    for (std::int32_t i = 0; i < data.pointCount; ++i) {
        readNextPoint();
        rule.point(*this, data.points[i], data);
    }
    if (rule.finish) rule.finish(data);
}

std::string RawFile::informationText() const {
    const RawHeader& h = header;
    // Label and field of each line; the description stands on its own, unlabelled.
    const std::pair<const char*, const char*> lines[] = {
        {"File: ", h.fileName},       {"ID1: ", h.id1},   {"ID2: ", h.id2},
        {"Material: ", h.material},   {"", h.description}, {"Electrolyte: ", h.electrolyte},
        {"Ring: ", h.ring},           {"Operator: ", h.operatorName}, {"Started: ", h.started},
    };
    std::string s;
    for (const auto& [label, field] : lines) {
        s += label;
        s += field;
        s += "\r\n";
    }
    if (s.size() > 999) s.resize(999);  // the dialog's buffer holds 1000 bytes
    return s;
}

void RawFile::writeHeaderLines(std::ostream& out, int kind) const {
    const RawHeader& h = header;
    auto line = [&](const std::string& text) {
        out << text << "\r\n";
        out.flush();
    };
    line(h.started);
    line(h.operatorName);
    line(kind == 1 ? std::string(h.id1) : "ID1: \"" + std::string(h.id1) + "\"");
    line(kind == 1 ? std::string(h.id2) : "ID2: \"" + std::string(h.id2) + "\"");
    line(h.description);
    line(h.electrolyte);
    line(h.ring);
}

} // namespace tarvonel
