/*
 * Expands the inputs into a list of .raw files, each with a result path relative to --output-dir
 * that is unique across the run, and creates every result folder. It then runs each file through
 * runFile on a pool of threads. Workers take file indices from a shared atomic counter and hand
 * back finished results under one mutex, in batches synced together. The main thread waits for the
 * files strictly in input order, prints each file's messages prefixed with its path, keeps a
 * progress line on a terminal and gathers the summary rows. For -f summary those rows are written
 * once at the end as one CSV or JSON table.
 */
#include "batch/Campaign.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "data/FileWriter.h"
#include "data/NumberFormat.h"
#include "data/Recipe.h"
#include "data/ResultWriter.h"

#ifdef TARVONEL_HAVE_RENDER
#include "batch/RenderModule.h"
#endif

namespace fs = std::filesystem;

namespace tarvonel {

namespace {

// The extension is lowered before the compare, so "A.RAW" counts as well. The cast to unsigned
// char keeps tolower defined for bytes above 127.
bool isRawName(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".raw";
}

// The error_code form does not throw. A missing or unreadable path counts as not a folder, so it
// is passed on as a file input.
bool isFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

} // namespace

std::string resultExtension(const BatchOptions& o) {
    if (!o.renderPath.empty()) {
        // "--render .png" (a name of its own for the path library), "--render png" or any x.png.
        if (o.renderPath.front() == '.') return o.renderPath;
        // "png" has no extension of its own, so it becomes ".png". "out/a.png" gives ".png". The
        // leading-dot case returns before this line because the path library reads ".png" as a
        // name with no extension.
        const std::string ext = fs::path(o.renderPath).extension().string();
        return ext.empty() ? "." + o.renderPath : ext;
    }
    switch (o.format) {
    case OutputFormat::Csv: return ".csv";
    case OutputFormat::Tn: return ".tn";
    case OutputFormat::Json: return ".json";
    case OutputFormat::Info: return ".info.txt";
    case OutputFormat::Regions: return ".regions.txt";
    case OutputFormat::Recipe: return ".recipe.json";
    // No per-file results: campaignFiles gets an empty extension and leaves every output empty.
    case OutputFormat::Summary: return {};
    case OutputFormat::Table: return ".table.csv";
    }
    return {};
}

namespace {

// The files of one folder INPUT, relative to it, sorted by name.
std::vector<fs::path> folderFiles(const fs::path& folder, bool recursive) {
    std::vector<fs::path> files;
    std::error_code ec;
    // Keeps regular files with a .raw name, stored relative to the folder so the results can
    // mirror its layout. An entry whose status cannot be read fails is_regular_file and is
    // skipped.
    auto take = [&](const fs::directory_entry& e) {
        std::error_code fileError;
        if (isRawName(e.path()) && e.is_regular_file(fileError)) files.push_back(e.path().lexically_relative(folder));
    };
    if (recursive) {
        // An iteration error stops the walk and keeps the files found so far. Folders the process
        // may not open are passed over instead of ending the walk.
        for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            take(*it);
    } else {
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            take(*it);
    }
    // Path order compares element by element, so a folder's files stay together.
    std::sort(files.begin(), files.end());
    return files;
}

std::string formatDuration(double seconds) {
    const long s = static_cast<long>(seconds + 0.5);
    char buf[32];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
    return buf;
}

// What a worker leaves for the main thread.
struct FileResult {
    // Written by a worker and read by the main thread, both under the campaign's mutex. done is
    // the only sign that the other fields are final.
    bool done = false;
    int status = 0;
    std::string messages;
    ProfileSummary summary;
};

} // namespace

std::vector<CampaignFile> campaignFiles(const std::vector<std::string>& inputs, bool recursive,
                                        const std::string& extension, const std::string& companion) {
    std::vector<CampaignFile> files;
    // Result and companion names already handed out, compared as '/'-separated strings across all
    // inputs.
    std::set<std::string> taken;
    auto add = [&](const std::string& path, const fs::path& relative) {
        CampaignFile f{path, {}};
        if (!extension.empty()) {
            const fs::path folder = relative.parent_path();
            const std::string stem = relative.stem().string();
            // The first of stem, stem-2, stem-3, ... whose result (and companion) is free.
            for (int n = 1;; ++n) {
                // Two file inputs a/x.raw and b/x.raw both have the relative name "x.raw". The
                // first gets "x.csv" and the second gets "x-2.csv".
                const std::string base = n == 1 ? stem : stem + "-" + std::to_string(n);
                const std::string name = (folder / (base + extension)).generic_string();
                const std::string beside = companion.empty() ? std::string() : (folder / (base + companion)).generic_string();
                // A candidate is refused if either its result or its companion clashes. With
                // ".recipe.json", "x.csv" and "x.recipe.json" are reserved together.
                if (taken.count(name) || (!beside.empty() && taken.count(beside))) continue;
                taken.insert(name);
                if (!beside.empty()) taken.insert(beside);
                f.output = name;
                break;
            }
        }
        files.push_back(f);
    };
    for (const std::string& input : inputs) {
        if (isFolder(input)) {
            // A folder's files keep their subfolders in the result name, and the folder is joined
            // back on for reading.
            for (const fs::path& relative : folderFiles(input, recursive)) add((fs::path(input) / relative).string(), relative);
        } else {
            // A plain file input keeps only its file name, so its result lands directly in the
            // output folder.
            add(input, fs::path(input).filename());
        }
    }
    return files;
}

bool isCampaign(const BatchOptions& o) {
    if (o.inputs.size() > 1 || !o.outputDir.empty()) return true;
    return std::any_of(o.inputs.begin(), o.inputs.end(), isFolder);
}

int runCampaign(const BatchOptions& o) {
    // With --render each file gets a picture even under -f summary, so the run is not a summary
    // run.
    const bool summaryRun = o.format == OutputFormat::Summary && o.renderPath.empty();
    if (!summaryRun && o.outputDir.empty()) {
        std::cerr << "tarvonel-batch: a folder of inputs needs --output-dir DIR\n";
        // Status 2 marks a usage error, apart from the 1 of a failed file.
        return 2;
    }
    const std::vector<CampaignFile> files = campaignFiles(o.inputs, o.recursive, summaryRun ? "" : resultExtension(o),
                                                          o.saveRecipe ? kRecipeExtension : "");
    // Every input is expanded first, so an empty list means no file at all, for instance only
    // folders without .raw files.
    if (files.empty()) {
        std::cerr << "tarvonel-batch: no .raw files in the folders given\n";
        return 1;
    }

    // Every folder of the results exists before any worker starts.
    if (!summaryRun) {
        std::set<fs::path> folders;
        // The set removes duplicate folders, so each is created once. Creating a folder that
        // already exists is not an error.
        for (const CampaignFile& f : files) folders.insert((fs::path(o.outputDir) / f.output).parent_path());
        folders.insert(o.outputDir);
        for (const fs::path& folder : folders) {
            std::error_code ec;
            fs::create_directories(folder, ec);
            if (ec) {
                std::cerr << "tarvonel-batch: cannot create the folder " << folder.string() << ": " << ec.message()
                          << '\n';
                return 1;
            }
        }
    }
#ifdef TARVONEL_HAVE_RENDER
    // The toolkit's application object belongs to the main thread. A module that
    // cannot be loaded is reported with each file's picture.
    if (!o.renderPath.empty()) {
        std::string error;
        // A load failure is ignored here. The file runs meet the same failure and report it with
        // each file.
        if (const RenderModule* module = loadRenderModule(error)) module->prepare();
    }
#endif

    std::vector<FileResult> results(files.size());
    std::mutex lock;
    std::condition_variable finished;
    // Each fetch-and-increment gives a worker an index no other worker gets, so every file runs
    // exactly once.
    std::atomic<std::size_t> next{0};
    // Guarded by lock. It counts files whose results have been handed to the main thread.
    std::size_t doneCount = 0;

    // Each worker syncs its files a batch at a time (see SyncBatch): a fifth of a
    // second's worth, so the disk's wait is paid a few times a second rather than per
    // file, while the messages and the progress line still follow closely. A file
    // counts as done, and its messages are told, once its outputs are in place.
    constexpr auto kSyncEvery = std::chrono::milliseconds(200);
    // Caps a batch, so a stream of tiny files never holds more than this many files unsynced.
    constexpr std::size_t kMostFilesPerSync = 4096;
    auto work = [&] {
        SyncBatch batch;
        struct Finished {
            std::size_t index;
            int status;
            std::string messages;
            ProfileSummary summary;
        };
        // Files run but not yet synced. They do not count as done until commit hands them over.
        std::vector<Finished> waiting;
        auto lastCommit = std::chrono::steady_clock::now();
        auto commit = [&] {
            lastCommit = std::chrono::steady_clock::now();
            // Each sync failure carries the tag set before its file ran. That file's status turns
            // to 1, and the message is added to what it already said.
            for (const SyncBatch::Failure& f : batch.commit()) {
                for (Finished& w : waiting) {
                    if (w.index != f.tag) continue;
                    std::ostringstream text;
                    tellMessage(text, Msg::CantWriteFile, f.reason);
                    w.messages += text.str();
                    w.status = 1;
                }
            }
            // One lock for the whole batch, then one notify, so the main thread wakes once per
            // batch instead of once per file.
            const std::lock_guard<std::mutex> guard(lock);
            for (Finished& w : waiting) {
                FileResult& r = results[w.index];
                r.status = w.status;
                r.messages = std::move(w.messages);
                r.summary = std::move(w.summary);
                r.done = true;
                ++doneCount;
            }
            waiting.clear();
            finished.notify_all();
        };
        for (std::size_t i = next++; i < files.size(); i = next++) {
            // A single-file copy of the options: one input and no output folder. The target
            // becomes the render path or the output, whichever this run writes.
            BatchOptions one = o;
            one.inputs = {files[i].path};
            one.input = files[i].path;
            one.outputDir.clear();
            const std::string target = summaryRun ? std::string() : (fs::path(o.outputDir) / files[i].output).string();
            if (!o.renderPath.empty()) one.renderPath = target;
            else if (!summaryRun) one.output = target;
            std::ostringstream messages;
            ProfileSummary summary;
            // Stays 1 when runFile throws, so that file counts as refused.
            int status = 1;
            // Ties whatever this file writes into the batch to index i, which is how commit finds
            // it again.
            batch.setTag(i);
            try {
                status = runFile(one, messages, summaryRun ? &summary : nullptr);
            } catch (const std::exception& e) {  // out of memory, say: this file fails, the run goes on
                messages << "tarvonel-batch: " << e.what() << '\n';
            }
            waiting.push_back({i, status, messages.str(), std::move(summary)});
            // Commits when the batch is full or 200 ms have passed since the last commit. The time
            // is checked only after a file finishes.
            if (waiting.size() >= kMostFilesPerSync || std::chrono::steady_clock::now() - lastCommit >= kSyncEvery)
                commit();
        }
        // Flushes the last files before the thread ends. Without this the main thread would wait
        // for them forever.
        commit();
    };
    // hardware_concurrency may return 0, hence the floor of one thread.
    unsigned jobs = o.jobs > 0 ? static_cast<unsigned>(o.jobs) : std::max(1u, std::thread::hardware_concurrency());
    // Never more threads than files. For example, 16 cores and 3 files give 3 threads.
    jobs = static_cast<unsigned>(std::min<std::size_t>(jobs, std::max<std::size_t>(files.size(), 1)));
    std::vector<std::thread> pool;
    for (unsigned j = 0; j < jobs; ++j) pool.emplace_back(work);

    // Messages and summary rows in input order, whatever order the files finish in.
    const bool progress = ::isatty(STDERR_FILENO) != 0;
    const auto start = std::chrono::steady_clock::now();
    bool progressShown = false;
    // Set a second back, so the first call draws at once.
    auto lastShown = start - std::chrono::seconds(1);
    auto showProgress = [&](std::size_t done) {
        // A few times a second is all a reader can follow.
        const auto now = std::chrono::steady_clock::now();
        // Calls closer than 100 ms apart are skipped, except the one for the last file.
        if (now - lastShown < std::chrono::milliseconds(100) && done < files.size()) return;
        lastShown = now;
        const double elapsed = std::chrono::duration<double>(now - start).count();
        // For example, 50 files in 10 s give 5 files/s. With 1000 files, 950 are left, which is
        // 190 s, shown as "3:10 left".
        const double rate = elapsed > 0 ? done / elapsed : 0;
        std::string line = std::to_string(done) + " of " + std::to_string(files.size()) + " files";
        if (rate > 0) {
            char buf[64];
            std::snprintf(buf, sizeof buf, ", %.1f files/s, %s left", rate,
                          formatDuration((files.size() - done) / rate).c_str());
            line += buf;
        }
        // The carriage return redraws over the same line, and ESC [K erases whatever the previous,
        // longer text left behind.
        std::cerr << '\r' << line << "\033[K" << std::flush;
        progressShown = true;
    };
    auto clearProgress = [&] {
        if (progressShown) std::cerr << "\r\033[K" << std::flush;
        progressShown = false;
    };

    std::vector<FileSummary> table;
    int refused = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        FileResult r;
        {
            std::unique_lock<std::mutex> guard(lock);
            // The timeout keeps the progress line moving while file i is still running and later
            // files finish without a notify.
            while (!results[i].done) {
                if (progress) {
                    const std::size_t done = doneCount;
                    // The lock is released while writing to the terminal, so workers committing
                    // batches are not held up.
                    guard.unlock();
                    showProgress(done);
                    guard.lock();
                }
                finished.wait_for(guard, std::chrono::milliseconds(250));
            }
            r = std::move(results[i]);
            // The slot is emptied so a long run does not keep every finished file's messages and
            // figures.
            results[i] = FileResult{};  // a long run keeps no finished file's figures
        }
        if (!r.messages.empty()) {
            clearProgress();
            std::istringstream lines(r.messages);
            // Each message line is prefixed with the file it came from.
            for (std::string line; std::getline(lines, line);) std::cerr << files[i].path << ": " << line << '\n';
        }
        if (r.status != 0) ++refused;
        else if (summaryRun) table.push_back({files[i].path, std::move(r.summary)});
        if (progress) {
            std::unique_lock<std::mutex> guard(lock);
            const std::size_t done = doneCount;
            guard.unlock();
            showProgress(done);
        }
    }
    // Every result has been taken, so each worker is past its final commit and the joins return.
    for (std::thread& t : pool) t.join();
    clearProgress();

    if (summaryRun) {
        auto write = [&](std::ostream& out) {
            if (o.summaryFormat == SummaryFormat::Json) writeSummaryJson(out, table);
            else writeSummaryCsv(out, table);
        };
        // Standard output ("" or "-") or a file, through the program's one writer, so a
        // failed write is reported either way.
        RecordingSink sink;
        // An empty output goes to kStandardOutputPath. Any other value, "-" included, is passed to
        // writeFileReplacing as it stands.
        const bool written = writeFileReplacing(o.output.empty() ? kStandardOutputPath : o.output, write, sink);
        // The sink's messages are stored as CP1252 and converted for the terminal.
        for (const Message& m : sink.messages)
            std::cerr << cp1252ToTerminal(m.caption) << ": " << cp1252ToTerminal(m.text) << '\n';
        if (!written) return 1;
    }
    // A single refused file makes the whole run exit with 1.
    return refused > 0 ? 1 : 0;
}

} // namespace tarvonel
