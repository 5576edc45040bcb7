#pragma once
// Sequential reader with a large buffer of its own: a recompute reads every record
// once, in order, and must not pay a library call per record.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace tarvonel {

class RecordStream {
public:
    RecordStream() = default;
    ~RecordStream();
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;

    // Why an open failed: only a regular file is read (a FIFO would block for ever).
    enum class OpenError { None, CantOpen, Folder, NotRegularFile };
    bool open(const std::string& path, OpenError* error = nullptr);
    void close();
    void swap(RecordStream& other) noexcept;
    bool isOpen() const { return file_ != nullptr; }
    std::int64_t size() const { return size_; }

    bool seek(std::int64_t offset);
    // Copies up to n bytes; returns how many were available. A short read sets fail().
    std::size_t read(void* dst, std::size_t n) {
        if (bufferLen_ - bufferPos_ >= n) {
            std::memcpy(dst, buffer_.get() + bufferPos_, n);
            bufferPos_ += n;
            return n;
        }
        return readSlow(dst, n);
    }
    bool fail() const { return failed_; }
    std::int64_t position() const { return bufferStart_ + static_cast<std::int64_t>(bufferPos_); }
    void clearError() { failed_ = false; }

private:
    bool refill();
    std::size_t readSlow(void* dst, std::size_t n);

    std::FILE* file_ = nullptr;
    std::unique_ptr<char[]> buffer_;
    std::size_t bufferSize_ = 0;
    std::size_t bufferPos_ = 0;
    std::size_t bufferLen_ = 0;
    std::int64_t bufferStart_ = 0;   // file offset of buffer_[0]
    std::int64_t size_ = 0;
    bool failed_ = false;
};

} // namespace tarvonel
