#pragma once
// The one way the program writes a file (results, CSV, JSON, pictures, pages).
//
// What a save promises:
// - A regular file, or a name that does not exist yet, is written beside its target
//   under a short hidden temporary name and renamed over the target only when every
//   byte is out and synced; an existing file keeps its permission bits (and its owner
//   where the system allows). A symbolic link is followed and its target replaced.
// - Anything that is not a regular file (a character device such as /dev/null, a
//   FIFO, a socket) is written in place and never replaced. "-" is standard output.
// - A writable file in a folder where no temporary file can be created is rewritten
//   in place; if that fails, its earlier bytes are written back.
// - On failure the target is as it was, no temporary file stays behind, and the
//   reason names the path and the system's error ("out.tn: File too large").
//
// POSIX only; no Qt, so the batch tool and the window share it.

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tarvonel {

// The path that means standard output.
inline constexpr const char* kStandardOutputPath = "-";

// Writes what `write` puts into its stream to path. False on failure, with reason set
// to "PATH: system error" (the path as given; "standard output" for "-").
bool writeFileSafely(const std::string& path, const std::function<void(std::ostream&)>& write,
                     std::string& reason);

// The same for bytes already in memory.
bool writeFileSafely(const std::string& path, std::string_view bytes, std::string& reason);

// Writes to an open descriptor (standard output) and reports a failed write the same
// way; name is used in the reason.
bool writeToDescriptor(int fd, const std::string& name, const std::function<void(std::ostream&)>& write,
                       std::string& reason);

// A run that writes thousands of small files (a campaign) would wait for the disk at
// every file if each were synced on its own. While a SyncBatch is open on a thread, the
// files that thread writes under a temporary name are written but neither synced nor
// renamed; commit() then syncs their file systems once and only then renames each over
// its target. So, as outside a batch, no target is replaced before its bytes are on
// disk; until the commit the targets are as they were. Files written in place
// (devices, standard output, hard-linked or unreplaceable files) are not deferred.
class SyncBatch {
public:
    struct Failure {
        std::size_t tag;     // what setTag said when the file was written
        std::string reason;  // "PATH: system error", as writeFileSafely gives it
    };

    SyncBatch();   // the calling thread's batch until destroyed
    ~SyncBatch();  // commits what is left; its failures are then only undone, not told
    SyncBatch(const SyncBatch&) = delete;
    SyncBatch& operator=(const SyncBatch&) = delete;

    // Marks the files written from now on, so that a failure names its origin.
    void setTag(std::size_t tag) { tag_ = tag; }
    std::size_t pending() const { return pending_.size(); }
    // Syncs and renames every file written since the last commit. A file that cannot
    // be put in place leaves its target as it was and no temporary file behind.
    std::vector<Failure> commit();

private:
    friend bool deferToBatch(const std::string&, const std::string&, const std::string&);
    struct Pending {
        std::string temp, target, path;
        std::size_t tag;
    };
    std::vector<Pending> pending_;
    std::size_t tag_ = 0;
    SyncBatch* outer_;
};

// Ignores the signals that would otherwise end the program in the middle of a write
// (SIGXFSZ past the file size limit, SIGPIPE on a closed pipe), so that such a write
// fails with an error the program can report. Called once at start.
void ignoreWriteSignals();

} // namespace tarvonel
