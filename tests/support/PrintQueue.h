#pragma once
// The PDF print queue that the print tests print to: the default CUPS destination, a
// cups-pdf queue that writes every job as a PDF file into one folder, named by
// TARVONEL_PRINT_QUEUE_OUTPUT (scripts/print-queue.sh sets both up). Without it the
// tests skip, unless TARVONEL_REQUIRE_PRINT_QUEUE=1 says the queue must be there.
//
// The queue rewrites the page through PostScript and Ghostscript, so the file is no
// longer Qt's: poppler's pdfinfo and pdftotext read it back.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tarvonel::test {

struct CommandOutput {
    int status = -1;
    std::string out;  // standard output and standard error
};

inline CommandOutput runCommand(const std::string& command) {
    CommandOutput r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return r;
}

inline std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline bool printQueueRequired() {
    const char* v = std::getenv("TARVONEL_REQUIRE_PRINT_QUEUE");
    return v && std::string(v) == "1";
}

// The queue's output folder, or an empty path and the reason there is none.
inline std::filesystem::path printQueueOutput(std::string& why) {
    const char* out = std::getenv("TARVONEL_PRINT_QUEUE_OUTPUT");
    if (!out || !*out) {
        why = "no PDF print queue: TARVONEL_PRINT_QUEUE_OUTPUT is not set (scripts/print-queue.sh start sets one up)";
        return {};
    }
    if (!std::filesystem::is_directory(out)) {
        why = std::string("the print queue's output folder ") + out + " does not exist";
        return {};
    }
    if (runCommand("pdftotext -v").status != 0 || runCommand("pdfinfo -v").status != 0) {
        why = "pdftotext and pdfinfo are missing (poppler-utils)";
        return {};
    }
    return out;
}

// In SetUp: skips the test without a queue, or fails it when the queue is required.
#define TARVONEL_SKIP_WITHOUT_PRINT_QUEUE(ready, why)                                   \
    do {                                                                                \
        if (!(ready)) {                                                                 \
            if (::tarvonel::test::printQueueRequired()) FAIL() << (why);                \
            GTEST_SKIP() << (why) << " (TARVONEL_REQUIRE_PRINT_QUEUE=1 makes this fail)"; \
        }                                                                               \
    } while (0)

// Spaces as pdftotext gives them: a run of blanks is one space.
inline std::string squeezeSpaces(const std::string& s) {
    std::string out;
    for (char c : s) {
        const bool blank = c == ' ' || c == '\t';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// One word of the page and its box in points, from the top-left corner of the sheet.
struct PrintedWord {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// A PDF the queue wrote, as poppler reads it.
struct PrintedPdf {
    std::filesystem::path path;
    bool readable = false;
    int pages = 0;
    std::vector<std::string> lines;  // blanks squeezed
    std::vector<PrintedWord> words;  // of the first page

    explicit PrintedPdf(const std::filesystem::path& file) : path(file) {
        const CommandOutput info = runCommand("pdfinfo " + shellQuoted(file.string()));
        std::smatch m;
        static const std::regex pagesLine(R"(\nPages:\s+(\d+))");
        if (info.status != 0 || !std::regex_search(info.out, m, pagesLine)) return;
        pages = std::stoi(m[1]);
        const CommandOutput text = runCommand("pdftotext -enc UTF-8 " + shellQuoted(file.string()) + " -");
        if (text.status != 0) return;
        std::istringstream in(text.out);
        for (std::string line; std::getline(in, line);) {
            line = squeezeSpaces(line);
            if (!line.empty() && line != "\f") lines.push_back(line);
        }
        const CommandOutput boxes =
            runCommand("pdftotext -enc UTF-8 -bbox -f 1 -l 1 " + shellQuoted(file.string()) + " -");
        static const std::regex word(
            R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
        for (auto it = std::sregex_iterator(boxes.out.begin(), boxes.out.end(), word); it != std::sregex_iterator();
             ++it)
            words.push_back({unescape((*it)[5]), std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                             std::stod((*it)[4])});
        readable = boxes.status == 0;
    }

    bool hasLine(const std::string& line) const {
        const std::string want = squeezeSpaces(line);
        for (const std::string& l : lines)
            if (l == want) return true;
        return false;
    }
    // Every word of phrase somewhere on the page, in whatever order the text extraction
    // put them (it takes wide gaps, such as those between table columns, for column
    // breaks and may list the columns apart).
    bool hasWords(const std::string& phrase) const {
        std::istringstream in(phrase);
        std::string w;
        while (in >> w)
            if (!word(w)) return false;
        return true;
    }
    // The first word with this text, if any.
    std::optional<PrintedWord> word(const std::string& text) const {
        for (const PrintedWord& w : words)
            if (w.text == text) return w;
        return std::nullopt;
    }
    std::string text() const {
        std::string all;
        for (const std::string& l : lines) all += l + "\n";
        return all;
    }

private:
    static std::string unescape(std::string s) {
        const std::pair<const char*, const char*> entities[] = {
            {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
        for (const auto& [from, to] : entities)
            for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
                s.replace(at, std::string(from).size(), to);
        return s;
    }
};

// The PDF files the queue has written so far; a print's own file is one not among them.
inline std::set<std::filesystem::path> printedFiles(const std::filesystem::path& folder) {
    std::set<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".pdf") files.insert(entry.path());
    return files;
}

// Waits for the queue to write a PDF, not among before, that has the line marker (the
// tests print a title no other job has). Other tests may print at the same time, and
// Ghostscript writes the file as it goes: a file counts once its size holds still and
// it ends with the end-of-file mark. Empty after the time is up.
inline std::optional<PrintedPdf> waitForPrintedPdf(const std::filesystem::path& folder,
                                                   const std::set<std::filesystem::path>& before,
                                                   const std::string& marker,
                                                   std::chrono::seconds limit = std::chrono::seconds(90)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::set<std::filesystem::path> others = before;
    std::map<std::filesystem::path, std::uintmax_t> lastSize;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& file : printedFiles(folder)) {
            if (others.count(file)) continue;
            std::error_code ec;
            const std::uintmax_t size = std::filesystem::file_size(file, ec);
            if (ec || size == 0) continue;
            const auto last = lastSize.find(file);
            const bool still = last != lastSize.end() && last->second == size;
            lastSize[file] = size;
            if (!still) continue;
            std::ifstream in(file, std::ios::binary);
            in.seekg(-std::min<std::streamoff>(static_cast<std::streamoff>(size), 32), std::ios::end);
            const std::string tail((std::istreambuf_iterator<char>(in)), {});
            if (tail.find("%%EOF") == std::string::npos) continue;
            PrintedPdf pdf(file);
            if (!pdf.readable) continue;
            if (pdf.hasLine(marker)) return pdf;
            others.insert(file);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return std::nullopt;
}

} // namespace tarvonel::test
