/*
 * Implements the file handling of RawFile. A new file is opened through a fresh stream, so a
 * failed open keeps the current one, and a whole RawFile can be swapped in. The header is read
 * through readRawHeader, which also sets the version and therefore the record size. Records are
 * read by index or in sequence into the per-version record buffer that the inline accessors read.
 * fillPlotValues makes one pass over the records in file order, handing each record and its point
 * to the mode's rule.
 */
#include "data/RawFile.h"

#include <cstring>
#include <utility>

#include "data/AppState.h"

namespace tarvonel {

RawFile::RawFile() = default;
RawFile::~RawFile() = default;

bool RawFile::open(const std::string& path, RecordStream::OpenError* error) {
    RecordStream fresh;
    if (!fresh.open(path, error)) return false;
    // After the swap, `fresh` holds the old stream, and its destructor closes it on return.
    stream_.swap(fresh);  // the previous file closes with `fresh`
    return true;
}

void RawFile::close() { stream_.close(); }

void RawFile::swap(RawFile& o) noexcept {
    stream_.swap(o.stream_);
    std::swap(header, o.header);
    std::swap(recordSize, o.recordSize);
    std::swap(version_, o.version_);
    std::swap(recordV4_, o.recordV4_);
    std::swap(recordV23_, o.recordV23_);
}

void RawFile::setFileNameFromPath(const std::string& path) {
    auto slash = path.find_last_of("/\\");
    copyText(header.fileName, slash == std::string::npos ? path : path.substr(slash + 1));
}

bool RawFile::readHeader(AppState& state, MessageSink& sink) {
    return readHeader(state.version, state.electrolyteResistance, sink);
}

bool RawFile::readHeader(std::int32_t& version, double& electrolyteResistance, MessageSink& sink) {
    // Version 2 reads none of these fields and versions below 3 skip the start line, so they are
    // emptied first to keep an earlier file's text from showing.
    header.operatorName[0] = header.id1[0] = header.id2[0] = header.electrolyte[0] = header.started[0] = '\0';
    unsigned char bytes[kRecordsOffset] = {};
    stream_.clearError();
    stream_.seek(0);
    const std::size_t size = stream_.read(bytes, sizeof bytes);
    // A file shorter than the buffer may leave the stream's error state set; clearing it keeps
    // later seeks and reads working.
    stream_.clearError();

    const HeaderReadResult read =
        readRawHeader(bytes, size, stream_.size(), header, electrolyteResistance, sink);
    // A file that is not a .raw file is closed, so isOpen reports false afterwards.
    if (read.otherType) stream_.close();
    // The version is taken even when reading failed later, so recordSize and the record accessors
    // follow the file's layout.
    if (read.version) {
        version_ = *read.version;
        version = version_;
        recordSize = recordLayout(version_).size;
    }
    return read.ok;
}

void RawFile::readNextPoints(unsigned char* dst, int count) {
    const std::size_t size = static_cast<std::size_t>(recordSize);
    const std::size_t total = size * static_cast<std::size_t>(count);
    if (count <= 0) return;
    const std::int64_t start = stream_.position();
    // Fast path: one read for all the records, then the last one is copied into the record buffer,
    // as sequential reads would leave it.
    if (stream_.read(dst, total) == total) {
        std::memcpy(record(), dst + total - size, size);
        return;
    }
    stream_.clearError();
    // On a short read, rewind to where the batch began and repeat it one record at a time.
    stream_.seek(start);
    for (int j = 0; j < count; ++j) {
        readNextPoint();
        std::memcpy(dst + size * static_cast<std::size_t>(j), record(), size);
    }
}

bool RawFile::readPoint(std::int32_t index) {
    if (!stream_.isOpen() || index < 0) return false;
    stream_.clearError();
    // Record n starts at kRecordsOffset + n × recordSize; index 3 starts three records past the
    // header.
    if (!stream_.seek(kRecordsOffset + static_cast<std::int64_t>(index) * recordSize)) return false;
    stream_.read(record(), static_cast<std::size_t>(recordSize));
    return !stream_.fail();
}

// ---------------------------------------------------------------------------------------

void RawFile::fillPlotValues(PlotMode mode, DataSet& data) {
    const PlotValueRule& rule = plotModeInfo(mode).values;
    // Modes without a point rule, such as the log-N ones, leave the points untouched and read no
    // record.
    if (data.pointCount <= 0 || !data.points || !rule.point) return;
    // Point i takes record i: the pass starts at the first record and reads one record per point.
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

} // namespace tarvonel
