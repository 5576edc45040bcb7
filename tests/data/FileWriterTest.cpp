#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

#include "data/FileWriter.h"
#include "support/RawBuilder.h"

using namespace tarvonel;
using namespace tarvonel::test;
namespace fs = std::filesystem;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

void putFile(const std::string& path, const std::string& text, mode_t mode = 0644) {
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << text; }
    ::chmod(path.c_str(), mode);
}

struct stat statOf(const std::string& path, bool follow = true) {
    struct stat st {};
    if ((follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) st.st_mode = 0;
    return st;
}

// The writer's temporary files are hidden names of its own.
std::vector<std::string> leftovers(const fs::path& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().rfind(".tarvonel-", 0) == 0) found.push_back(entry.path());
    return found;
}

// A fresh folder per test.
fs::path folder(const std::string& name) {
    fs::path dir = tempDir() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::all);  // other users too: see the read-only folder
    return dir;
}

mode_t umaskNow() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

// Each kind of target: what the writer leaves at the name and what it leaves behind it.
TEST(FileWriter, EachKindOfTargetIsWrittenTheWayItNeeds) {
    const fs::path dir = folder("kinds");
    const std::string newText = "new result\r\n";
    struct Case {
        const char* name;
        std::function<std::string()> prepare;               // the path to write to
        std::function<void(const std::string&)> check;      // after the write
    };
    auto at = [&](const std::string& name) { return (dir / name).string(); };
    const std::string longName(250, 'n');
    const Case cases[] = {
        {"a name that does not exist yet gets the usual bits",
         [&] { return at("new.tn"); },
         [&](const std::string& p) {
             EXPECT_EQ(slurp(p), newText);
             EXPECT_EQ(statOf(p).st_mode & 07777, 0666 & ~umaskNow());
         }},
        {"an existing file keeps its bits",
         [&] {
             putFile(at("kept.tn"), "old", 0640);
             return at("kept.tn");
         },
         [&](const std::string& p) {
             EXPECT_EQ(slurp(p), newText);
             EXPECT_EQ(statOf(p).st_mode & 07777, 0640u);
         }},
        {"a symbolic link stays a link and its target is replaced",
         [&] {
             putFile(at("link-target.tn"), "old", 0600);
             fs::create_symlink("link-target.tn", at("link.tn"));
             return at("link.tn");
         },
         [&](const std::string& p) {
             EXPECT_TRUE(S_ISLNK(statOf(p, false).st_mode));
             EXPECT_EQ(slurp(at("link-target.tn")), newText);
             EXPECT_EQ(statOf(at("link-target.tn")).st_mode & 07777, 0600u);
         }},
        {"a link to a name that does not exist creates that name",
         [&] {
             fs::create_symlink("made-by-link.tn", at("dangling.tn"));
             return at("dangling.tn");
         },
         [&](const std::string& p) {
             EXPECT_TRUE(S_ISLNK(statOf(p, false).st_mode));
             EXPECT_EQ(slurp(at("made-by-link.tn")), newText);
         }},
        {"a file with two hard links is rewritten for both names",
         [&] {
             putFile(at("hard-a.tn"), "old old old old old old old");
             fs::create_hard_link(at("hard-a.tn"), at("hard-b.tn"));
             return at("hard-a.tn");
         },
         [&](const std::string& p) {
             EXPECT_EQ(slurp(p), newText);
             EXPECT_EQ(slurp(at("hard-b.tn")), newText);
             EXPECT_EQ(statOf(p).st_nlink, 2u);
         }},
        {"a new 250-character name", [&] { return at(longName); },
         [&](const std::string& p) { EXPECT_EQ(slurp(p), newText); }},
        {"an existing 250-character name",
         [&] {
             putFile(at(std::string(250, 'm')), "old");
             return at(std::string(250, 'm'));
         },
         [&](const std::string& p) { EXPECT_EQ(slurp(p), newText); }},
        // As root a copy of /dev/null shows that nothing replaces the node; other users
        // write to /dev/null itself, which they could not replace anyway.
        {"a character device is written in place",
         [&] {
             if (::geteuid() != 0) return std::string("/dev/null");
             EXPECT_EQ(::mknod(at("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);
             return at("null");
         },
         [&](const std::string& p) {
             const struct stat st = statOf(p, false);
             EXPECT_TRUE(S_ISCHR(st.st_mode));
             EXPECT_EQ(st.st_rdev, makedev(1, 3));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.prepare();
        std::string reason;
        EXPECT_TRUE(writeFileSafely(path, newText, reason)) << reason;
        EXPECT_EQ(reason, "");
        c.check(path);
    }
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
}

TEST(FileWriter, AFifoWithAReaderGetsTheBytesAndStaysAFifo) {
    const std::string path = (folder("fifo") / "pipe").string();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // The reader is open before the write starts and never blocks, so a writer that
    // replaced the FIFO instead fails the test rather than hanging it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    const std::string text(100000, 'f');  // more than a pipe holds
    std::atomic<bool> done{false};
    bool written = false;
    std::string reason;
    std::thread writer([&] {
        written = writeFileSafely(path, text, reason);
        done = true;
    });
    std::string received;
    char buf[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 100);
        const bool finished = done;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            received.append(buf, static_cast<std::size_t>(n));
        } else if (finished) {
            break;
        }
    }
    writer.join();
    ::close(fd);
    EXPECT_TRUE(written) << reason;
    EXPECT_EQ(received.size(), text.size());
    EXPECT_TRUE(S_ISFIFO(statOf(path, false).st_mode));
}

// Failures before any byte is written: the reason names the path as given and the
// system's error, and the folder is as it was.
TEST(FileWriter, RefusedTargetsNameThePathAndTheReason) {
    const fs::path dir = folder("refused");
    putFile((dir / "plain").string(), "plain");
    fs::create_directory(dir / "sub");
    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    struct Case {
        std::string path;
        int error;
    };
    const Case cases[] = {
        {(dir / "sub").string(), EISDIR},
        {(dir / "missing" / "x.tn").string(), ENOENT},
        {(dir / "plain" / "x.tn").string(), ENOTDIR},
        {(dir / "loop-a").string(), ELOOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string reason;
        EXPECT_FALSE(writeFileSafely(c.path, std::string("new"), reason));
        EXPECT_EQ(reason, c.path + ": " + std::strerror(c.error));
    }
    EXPECT_EQ(slurp((dir / "plain").string()), "plain");
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
}

// The file size limit stands for a full disk. Without SIGXFSZ ignored the process
// would end at the first byte past it; the child keeps the limit from the suite.
TEST(FileWriter, AWritePastTheSizeLimitKeepsTheOldFileAndSaysWhy) {
    const fs::path dir = folder("limit");
    const std::string path = (dir / "keep.csv").string();
    putFile(path, "good old result", 0640);
    auto child = [&] {
        ignoreWriteSignals();
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string reason;
        const bool written = writeFileSafely(
            path, [](std::ostream& out) { out << std::string(100000, 'x'); }, reason);
        std::string fault;
        if (written) fault += "written; ";
        if (reason != path + ": File too large") fault += "reason '" + reason + "'; ";
        if (slurp(path) != "good old result") fault += "old file changed; ";
        if ((statOf(path).st_mode & 07777) != 0640) fault += "bits changed; ";
        if (!leftovers(dir).empty()) fault += "temporary file left; ";
        std::fputs(fault.c_str(), stderr);
        std::exit(fault.empty() ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "^$");
}

// No temporary file can be made in a folder the user may not write; the file itself
// is writable, so it is rewritten in place, and a failed rewrite puts the old bytes
// back. Root may write any folder, so the child runs as another user.
TEST(FileWriter, AWritableFileInAReadOnlyFolderIsRewrittenInPlace) {
    const fs::path dir = folder("read-only");
    const std::string path = (dir / "open.tn").string();
    putFile(path, "old bytes", 0666);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const ino_t inode = statOf(path).st_ino;
    auto child = [&] {
        std::string fault;
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) fault += "cannot drop root; ";
        ignoreWriteSignals();
        std::string reason;
        if (!writeFileSafely(path, std::string("new bytes, more of them"), reason)) fault += "refused: " + reason + "; ";
        if (slurp(path) != "new bytes, more of them") fault += "content '" + slurp(path) + "'; ";
        if (statOf(path).st_ino != inode) fault += "replaced; ";

        // A shorter result leaves no tail of the longer one.
        if (!writeFileSafely(path, std::string("short"), reason) || slurp(path) != "short") fault += "tail left; ";

        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        if (writeFileSafely(path, std::string(100000, 'x'), reason)) fault += "too large written; ";
        if (reason != path + ": File too large") fault += "reason '" + reason + "'; ";
        if (slurp(path) != "short") fault += "not restored: '" + slurp(path).substr(0, 20) + "'; ";

        const std::string fresh = (dir / "fresh.tn").string();
        if (writeFileSafely(fresh, std::string("x"), reason) || reason != fresh + ": Permission denied")
            fault += "new file: '" + reason + "'; ";
        std::fputs(fault.c_str(), stderr);
        std::exit(fault.empty() ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "^$");
    fs::permissions(dir, fs::perms::all);
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
}

// Inside a batch the targets stay as they were until the commit, which puts every file
// in place at once; a file that cannot be put in place is named by its tag, keeps its
// target as it was and leaves no temporary file. Devices are written at once.
TEST(FileWriter, ABatchReplacesItsTargetsOnlyWhenItCommits) {
    const fs::path dir = folder("sync-batch");
    const std::string kept = (dir / "kept.tn").string();
    const std::string fresh = (dir / "fresh.tn").string();
    const std::string lost = (dir / "lost.tn").string();
    putFile(kept, "old", 0640);
    std::string reason;
    {
        SyncBatch batch;
        batch.setTag(7);
        ASSERT_TRUE(writeFileSafely(kept, "new", reason)) << reason;
        batch.setTag(8);
        ASSERT_TRUE(writeFileSafely(fresh, "fresh", reason)) << reason;
        batch.setTag(9);
        ASSERT_TRUE(writeFileSafely(lost, "lost", reason)) << reason;
        ASSERT_TRUE(writeFileSafely("/dev/null", "at once", reason)) << reason;
        EXPECT_EQ(batch.pending(), 3u);
        EXPECT_EQ(slurp(kept), "old");
        EXPECT_FALSE(fs::exists(fresh));
        EXPECT_EQ(leftovers(dir).size(), 3u);

        // A folder takes one target's name before the commit.
        fs::create_directory(lost);
        const std::vector<SyncBatch::Failure> failures = batch.commit();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].tag, 9u);
        EXPECT_EQ(failures[0].reason, lost + ": Is a directory");
        EXPECT_TRUE(fs::is_directory(lost));
        EXPECT_EQ(batch.pending(), 0u);
        EXPECT_EQ(slurp(kept), "new");
        EXPECT_EQ(statOf(kept).st_mode & 07777, 0640u);
        EXPECT_EQ(slurp(fresh), "fresh");
        EXPECT_TRUE(leftovers(dir).empty());

        // What is written after a commit waits for the next one, or for the end.
        ASSERT_TRUE(writeFileSafely(fresh, "again", reason)) << reason;
        EXPECT_EQ(slurp(fresh), "fresh");
    }
    EXPECT_EQ(slurp(fresh), "again");
    EXPECT_TRUE(leftovers(dir).empty());
    // Without a batch every write is in place when it returns.
    ASSERT_TRUE(writeFileSafely(fresh, "now", reason)) << reason;
    EXPECT_EQ(slurp(fresh), "now");
}
