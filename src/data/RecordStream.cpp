/*
 * Reads a regular file through a 1 MiB buffer that the inline read() drains, falling to readSlow()
 * only when the buffer cannot satisfy a request. open() must succeed before seek() or read() do
 * anything. bufferStart_ keeps the file offset of the buffer's first byte, so position() and
 * in-buffer seeks stay right after refills and direct reads. A short read or failed seek sets
 * failed_, which stays set until clearError() or a successful open(). The buffer is allocated on
 * the first open and kept across close() and reopening.
 */
#include "data/RecordStream.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <new>
#include <utility>

namespace tarvonel {

namespace {

constexpr std::size_t kStreamBuffer = 1 << 20;
// A request of at least 64 KiB that finds the buffer empty is read straight into the caller's
// memory.
constexpr std::size_t kDirectRead = 1 << 16;  // reads this large skip the buffer

} // namespace

RecordStream::~RecordStream() { close(); }

bool RecordStream::open(const std::string& path, OpenError* error) {
    close();
    auto failWith = [error](OpenError why) {
        if (error) *error = why;
        return false;
    };
    // Without blocking, so that a FIFO is refused instead of waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failWith(OpenError::CantOpen);
    struct stat st {};
    // st is zero-initialized, so when fstat fails S_ISDIR is false and the error is
    // NotRegularFile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return failWith(folder ? OpenError::Folder : OpenError::NotRegularFile);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return failWith(OpenError::CantOpen);
    }
    // From here on, a failure reports CantOpen; only full success sets None.
    if (error) *error = OpenError::CantOpen;  // for the failures below
    if (std::fseek(f, 0, SEEK_END) != 0) {
        std::fclose(f);
        return false;
    }
    // The size comes from seeking to the end, so the stream must be rewound to offset 0 before the
    // first read.
    long size = std::ftell(f);
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return false;
    }
    // The buffer survives close(), so reopening another file reuses it without a new allocation.
    if (!buffer_) {
        buffer_.reset(new (std::nothrow) char[kStreamBuffer]);
        if (!buffer_) {
            std::fclose(f);
            return false;
        }
        bufferSize_ = kStreamBuffer;
    }
    if (error) *error = OpenError::None;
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
    // A target inside the buffered bytes, or just past them, only moves bufferPos_. Example: with
    // bufferStart_ 256 and bufferLen_ 1000, seek(1256) sets bufferPos_ to 1000, and the next read
    // refills.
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
    // Callers refill only once the buffer is fully consumed, so advancing bufferStart_ by
    // bufferLen_ puts the new bytes at position().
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
            // bufferPos_ equals bufferLen_ here, so adding bufferLen_ plus got moves bufferStart_
            // to the offset just after the copied bytes.
            bufferStart_ += static_cast<std::int64_t>(bufferLen_ + got);
            bufferPos_ = bufferLen_ = 0;
            done += got;
            // A short read returns the bytes copied so far and sets failed_.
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

} // namespace tarvonel
