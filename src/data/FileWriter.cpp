/*
 * Writes whatever a callback puts into a std::ostream to a path, choosing the route by what the
 * path names. "-" goes to standard output, and a device, FIFO or socket is written in place under
 * its own name. A regular file with other hard links, or one beside which no temporary file can be
 * made, is rewritten in place with its earlier bytes kept for restoring. Anything else is written
 * to a hidden temporary file in the target's folder, given the old owner and mode, synced, and
 * renamed over the target. While a SyncBatch is open on the thread, that sync and rename wait for
 * commit(), which syncs each file system once.
 */
#include "data/FileWriter.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvonel {

namespace {

// An output buffer on a descriptor that keeps the first error instead of throwing it
// away, so the caller can name the system's reason.
class DescriptorBuffer : public std::streambuf {
public:
    // The put area covers the whole 64 KiB buffer, so the stream only calls overflow or sync once
    // it is full or flushed.
    explicit DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
    ~DescriptorBuffer() override = default;
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

    int error() const { return error_; }
    off_t written() const { return written_; }

protected:
    // Called when the buffer is full: the buffer is drained first and the pending character then
    // becomes the first byte of the emptied buffer. Returning eof makes the stream set badbit.
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    // Empties the buffer into the descriptor, looping over short writes and retrying on EINTR. The
    // first errno is kept, and every later drain then fails at once.
    bool drain() {
        const char* p = pbase();
        std::size_t n = static_cast<std::size_t>(pptr() - pbase());
        // The put area is reset before the error check, so after a failure further output still
        // fits the buffer and is dropped instead of piling up.
        setp(buffer_, buffer_ + sizeof buffer_);
        if (error_ != 0) return false;
        while (n > 0) {
            const ssize_t done = ::write(fd_, p, n);
            if (done < 0) {
                if (errno == EINTR) continue;
                error_ = errno;
                return false;
            }
            p += done;
            n -= static_cast<std::size_t>(done);
            written_ += done;
        }
        return true;
    }

    int fd_;
    int error_ = 0;
    off_t written_ = 0;
    char buffer_[1 << 16];
};

// Runs write into fd; 0 or the first error.
int writeInto(int fd, const std::function<void(std::ostream&)>& write, off_t* written = nullptr) {
    // flush reaches sync, which writes the last partial buffer, so every byte is out or an error
    // is recorded before the results are read.
    DescriptorBuffer buffer(fd);
    std::ostream out(&buffer);
    write(out);
    out.flush();
    if (written) *written = buffer.written();
    if (buffer.error() != 0) return buffer.error();
    // The stream can be bad without a recorded errno, for example when a stream operation inside
    // the callback failed; that case is reported as EIO.
    return out.bad() ? EIO : 0;
}

std::string reasonFor(const std::string& name, int error) { return name + ": " + std::strerror(error); }

bool failWith(std::string& reason, const std::string& name, int error) {
    reason = reasonFor(name, error);
    return false;
}

// Examples: "a/b.tn" gives "a", "b.tn" gives "." and "/b.tn" gives "/", so the result can always
// be joined with "/" and a name.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

enum class TargetKind { New, Regular, Special };

struct Target {
    std::string path;  // after following symbolic links
    TargetKind kind = TargetKind::New;
    struct stat st {};
};

// Where the bytes go: the file at the end of any chain of symbolic links, even one
// whose last link points at a name that does not exist yet.
int resolveTarget(const std::string& path, Target& t) {
    // stat follows links. A regular file is resolved with realpath so that the temporary file and
    // the rename land beside the real file, not beside a link.
    if (::stat(path.c_str(), &t.st) == 0) {
        if (S_ISDIR(t.st.st_mode)) return EISDIR;
        if (!S_ISREG(t.st.st_mode)) {
            t.kind = TargetKind::Special;  // opened by its own name: /dev/stdout works
            t.path = path;
            return 0;
        }
        t.kind = TargetKind::Regular;
        char* real = ::realpath(path.c_str(), nullptr);
        t.path = real ? real : path;
        std::free(real);
        return 0;
    }
    // ENOENT means the name, or the end of its link chain, does not exist; any other stat error
    // ends the save.
    if (errno != ENOENT) return errno;
    std::string p = path;
    // Dangling links are walked by hand with lstat, at most 40 hops before ELOOP. A relative link
    // is taken against its own folder: "out/x.tn" linking to "../y.tn" gives "out/../y.tn".
    for (int hops = 0;; ++hops) {
        struct stat ls {};
        if (::lstat(p.c_str(), &ls) != 0 || !S_ISLNK(ls.st_mode)) break;
        if (hops == 40) return ELOOP;
        // Sized from the link's reported length, or 255 when that is 0, plus one byte; readlink
        // adds no terminator, so the string is cut to the count it returns.
        std::string link(static_cast<std::size_t>(ls.st_size > 0 ? ls.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
        if (n < 0) return errno;
        link.resize(static_cast<std::size_t>(n));
        p = !link.empty() && link[0] == '/' ? link : folderOf(p) + "/" + link;
    }
    t.kind = TargetKind::New;
    t.path = p;
    return 0;
}

mode_t currentUmask() {
    // umask can only be read by setting it, so it is set to 0 and restored at once; the mask is
    // process-wide.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool readAll(int fd, std::string& bytes) {
    char buf[1 << 16];
    for (;;) {
        // Reads to end of file, retrying on EINTR; on false, errno holds the read error.
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
}

bool writeAllAt(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // pwrite writes at explicit offsets from 0, so the descriptor's current position does not
        // matter. A zero-byte write counts as failure so the loop cannot spin.
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A regular file that cannot be replaced (no temporary file can be made beside it) or
// must not be (other hard links share it): its bytes are rewritten where they are.
// Its earlier bytes are read first and written back if the new ones do not fit.
bool rewriteInPlace(const Target& t, const std::string& name, const std::function<void(std::ostream&)>& write,
                    std::string& reason) {
    bool canRestore = true;
    // Opened for reading too, so the earlier bytes can be kept for restoring.
    int fd = ::open(t.path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        canRestore = false;  // writable but not readable: nothing to restore from
        fd = ::open(t.path.c_str(), O_WRONLY | O_CLOEXEC);
    }
    if (fd < 0) return failWith(reason, name, errno);
    std::string earlier;
    if (canRestore && !readAll(fd, earlier)) {
        const int error = errno;
        ::close(fd);
        return failWith(reason, name, error);
    }
    off_t written = 0;
    // readAll left the offset at the end; it goes back to 0 before the new bytes are written.
    int error = ::lseek(fd, 0, SEEK_SET) < 0 ? errno : writeInto(fd, write, &written);
    // Cuts off any tail of earlier bytes: 100 earlier bytes and 60 new ones leave a 60-byte file.
    if (error == 0 && ::ftruncate(fd, written) != 0) error = errno;
    // EINVAL from fsync means the descriptor cannot be synced, which is not treated as a failure.
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
    if (error != 0 && canRestore) {
        // The restore is best effort; its own outcome is not reported, and reason keeps the first
        // error.
        if (writeAllAt(fd, earlier)) (void)!::ftruncate(fd, static_cast<off_t>(earlier.size()));
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    return error == 0 || failWith(reason, name, error);
}

bool writeSpecial(const Target& t, const std::string& name, const std::function<void(std::ostream&)>& write,
                  std::string& reason) {
    // O_NOCTTY keeps a terminal device opened here from becoming the process's controlling
    // terminal.
    const int fd = ::open(t.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return failWith(reason, name, errno);
    int error = writeInto(fd, write);
    if (::close(fd) != 0 && error == 0) error = errno;
    return error == 0 || failWith(reason, name, error);
}

} // namespace

bool writeToDescriptor(int fd, const std::string& name, const std::function<void(std::ostream&)>& write,
                       std::string& reason) {
    const int error = writeInto(fd, write);
    return error == 0 || failWith(reason, name, error);
}

namespace {
// The innermost open SyncBatch of this thread; each batch keeps the one it hid in outer_.
thread_local SyncBatch* currentBatch = nullptr;
} // namespace

bool deferToBatch(const std::string& temp, const std::string& target, const std::string& path);

bool writeFileSafely(const std::string& path, const std::function<void(std::ostream&)>& write,
                     std::string& reason) {
    if (path == kStandardOutputPath) return writeToDescriptor(STDOUT_FILENO, "standard output", write, reason);
    Target t;
    if (const int error = resolveTarget(path, t); error != 0) return failWith(reason, path, error);
    if (t.kind == TargetKind::Special) return writeSpecial(t, path, write, reason);
    // A rename would give this name a new file and leave the other hard links on the old bytes, so
    // the bytes are rewritten where they are.
    if (t.kind == TargetKind::Regular && t.st.st_nlink > 1) return rewriteInPlace(t, path, write, reason);

    // A short name, so that a target name near the file system's limit still works.
    std::string temp = folderOf(t.path) + "/.tarvonel-XXXXXX";
    // mkostemp replaces XXXXXX in temp in place and creates the file exclusively, so an existing
    // name is never reused.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // Only an existing regular file falls back to an in-place rewrite when the folder refuses
        // new files; a new name fails.
        if (t.kind == TargetKind::Regular && (error == EACCES || error == EPERM))
            return rewriteInPlace(t, path, write, reason);
        return failWith(reason, path, error);
    }
    int error = writeInto(fd, write);
    if (error == 0) {
        // The bits of the file replaced, or those a newly created file would get.
        // The owner first (only where the system allows it): a change of owner clears
        // the set-user-ID bits that fchmod then puts back.
        if (t.kind == TargetKind::Regular) (void)!::fchown(fd, t.st.st_uid, t.st.st_gid);
        // An existing file keeps its bits, set-user-ID and sticky included. A new one gets what
        // open would give: with umask 022, 0666 becomes 0644.
        const mode_t mode = t.kind == TargetKind::Regular ? (t.st.st_mode & 07777) : (0666 & ~currentUmask());
        if (::fchmod(fd, mode) != 0) error = errno;
    }
    // Inside a batch the per-file fsync is skipped; commit() syncs the whole file system instead.
    const bool deferred = currentBatch != nullptr;
    if (error == 0 && !deferred && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    // The temporary file stays under its own name and the target is untouched until the batch
    // commits.
    if (error == 0 && deferred) return deferToBatch(temp, t.path, path);
    if (error == 0 && ::rename(temp.c_str(), t.path.c_str()) != 0) error = errno;
    // Any failure, even in rename, removes the temporary file, so the target is as it was.
    if (error != 0) {
        ::unlink(temp.c_str());
        return failWith(reason, path, error);
    }
    return true;
}

bool deferToBatch(const std::string& temp, const std::string& target, const std::string& path) {
    // Only reached with currentBatch set (checked before the call). The tag is the one current
    // when the file was written, not at commit.
    currentBatch->pending_.push_back({temp, target, path, currentBatch->tag_});
    return true;
}

// Becomes the thread's batch and remembers the one it hides, so batches nest.
SyncBatch::SyncBatch() : outer_(currentBatch) { currentBatch = this; }

SyncBatch::~SyncBatch() {
    // The outer batch is restored first, then what is left is committed. The returned failures are
    // dropped, but their temporary files are still removed.
    currentBatch = outer_;
    commit();
}

std::vector<SyncBatch::Failure> SyncBatch::commit() {
    std::vector<Failure> failures;
    // One sync per file system holding a temporary file.
    std::vector<dev_t> synced;
    std::vector<std::pair<dev_t, int>> errors;
    // Per file: finds the temporary file's device and reuses that device's earlier outcome.
    // Otherwise syncfs flushes that whole file system once, and an error is kept and returned for
    // every later file on the same device.
    auto syncError = [&](const Pending& p) {
        struct stat st {};
        if (::stat(p.temp.c_str(), &st) != 0) return errno;
        for (const auto& [dev, error] : errors)
            if (dev == st.st_dev) return error;
        for (dev_t dev : synced)
            if (dev == st.st_dev) return 0;
        int error = 0;
        const int fd = ::open(p.temp.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::syncfs(fd) != 0) error = errno;
        if (fd >= 0) ::close(fd);
        if (error == 0) synced.push_back(st.st_dev);
        else errors.emplace_back(st.st_dev, error);
        return error;
    };
    for (const Pending& p : pending_) {
        int error = syncError(p);
        // A target is renamed only after its file system was synced, so no target is replaced by
        // bytes not yet on disk.
        if (error == 0 && ::rename(p.temp.c_str(), p.target.c_str()) != 0) error = errno;
        if (error != 0) {
            ::unlink(p.temp.c_str());
            failures.push_back({p.tag, reasonFor(p.path, error)});
        }
    }
    // Cleared so that a later commit, such as the one the destructor makes, does not repeat these
    // files.
    pending_.clear();
    return failures;
}

bool writeFileSafely(const std::string& path, std::string_view bytes, std::string& reason) {
    // The lambda holds only the view; the callback runs before this call returns, so the bytes
    // need to live only that long.
    return writeFileSafely(
        path, [bytes](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); },
        reason);
}

void ignoreWriteSignals() {
    // With these ignored, a write past the file size limit fails with EFBIG and one into a closed
    // pipe with EPIPE, both of which the writers report as errors.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace tarvonel
