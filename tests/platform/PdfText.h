/*
 * Parses a PDF written by Qt in three passes that the constructor runs in a fixed order. First,
 * readObjects splits the raw bytes into numbered objects and inflates Flate streams. Next,
 * readFonts builds a glyph-to-code-point map for each font from its ToUnicode stream. Last,
 * readPages decodes each page's content stream into text lines through those maps. Fonts and pages
 * look objects up by number, and pages look up fonts, so no pass can move ahead of the one before
 * it. Parsing uses regular expressions over the bytes and never reads the cross-reference table. A
 * file that cannot be opened gives no objects and no pages.
 */
#pragma once
// Reads back what the tests need of a PDF written by Qt: how many pages it has and the
// text shown on them. Qt writes every font as a Type0 font with a ToUnicode map and
// shows glyph numbers in hexadecimal strings, one text block per line of text, so the
// text comes back line by line. Plain C++ and zlib, so any test can use it.

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace tarvonel::test {

class PdfText {
public:
    explicit PdfText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), {});
        readObjects();
        readFonts();
        readPages();
    }

    // Only the header at byte 0 is checked. The rest of the file's structure is not.
    bool valid() const { return bytes_.rfind("%PDF-", 0) == 0; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // The text blocks of page i (from 0) in drawing order; Qt shows a space glyph as a
    // tab, which comes back as a space.
    const std::vector<std::string>& lines(int page) const { return pages_.at(static_cast<std::size_t>(page)); }
    // A line must match exactly, with no trimming and no substring match.
    bool hasLine(int page, const std::string& line) const {
        for (const std::string& l : lines(page))
            if (l == line) return true;
        return false;
    }
    const std::string& bytes() const { return bytes_; }

private:
    struct Object {
        std::string dict;    // the text between "obj" and "stream" (or "endobj")
        std::string stream;  // inflated when it was deflated
    };

    // Inflates in 64 KiB chunks until zlib stops returning Z_OK. The input comes back unchanged if
    // setup fails or the data does not end in Z_STREAM_END, so a stream that is not really
    // deflated stays raw.
    static std::string inflate(const std::string& data) {
        std::string out;
        z_stream z{};
        if (inflateInit(&z) != Z_OK) return data;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        z.avail_in = static_cast<uInt>(data.size());
        char buf[65536];
        int rc = Z_OK;
        while (rc == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(buf);
            z.avail_out = sizeof buf;
            rc = ::inflate(&z, Z_NO_FLUSH);
            out.append(buf, sizeof buf - z.avail_out);
        }
        inflateEnd(&z);
        return rc == Z_STREAM_END ? out : data;
    }

    void readObjects() {
        // Only objects of generation 0 are matched.
        static const std::regex header(R"((\d+) 0 obj)");
        std::size_t pos = 0;
        std::smatch m;
        std::string::const_iterator from = bytes_.begin();
        // Each search resumes after the previous object's endobj, so bytes inside a stream are
        // never taken as an object header.
        while (std::regex_search(from, bytes_.cend(), m, header)) {
            const int number = std::stoi(m[1]);
            pos = static_cast<std::size_t>(m[0].second - bytes_.begin());
            const std::size_t end = bytes_.find("endobj", pos);
            const std::size_t stream = bytes_.find("stream", pos);
            Object object;
            // A "stream" keyword counts only if it comes before this object's endobj. Otherwise it
            // belongs to a later object.
            if (stream != std::string::npos && stream < end) {
                object.dict = bytes_.substr(pos, stream - pos);
                // "stream" is 6 characters long. The CR and/or LF that follow the keyword are
                // skipped so the data starts at its first byte.
                std::size_t start = stream + 6;
                if (bytes_[start] == '\r') ++start;
                if (bytes_[start] == '\n') ++start;
                const std::size_t stop = bytes_.find("endstream", start);
                // The data runs up to "endstream", and /Length is not consulted. Any end-of-line
                // before endstream stays in the data, which inflate stops short of anyway.
                object.stream = bytes_.substr(start, stop - start);
                if (object.dict.find("/FlateDecode") != std::string::npos) object.stream = inflate(object.stream);
                pos = bytes_.find("endobj", stop);
            } else {
                object.dict = bytes_.substr(pos, end - pos);
                pos = end;
            }
            // If an object number appears twice, the later definition replaces the earlier one.
            objects_[number] = object;
            if (pos == std::string::npos) break;
            from = bytes_.begin() + static_cast<std::ptrdiff_t>(pos);
        }
    }

    static std::uint32_t hex(const std::string& s) { return static_cast<std::uint32_t>(std::stoul(s, nullptr, 16)); }

    // Writes one to three UTF-8 bytes. For example, U+00B5 becomes C2 B5, which is the micro sign
    // the page tests look for. A tab is turned into a space first, because Qt shows spaces as
    // tabs.
    static void appendUtf8(std::string& out, std::uint32_t cp) {
        if (cp == '\t') cp = ' ';
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Glyph number to code point, from "<lo> <hi> [<u> <u> ...]", "<lo> <hi> <u>" and
    // "<g> <u>" entries of the ToUnicode maps.
    void readFonts() {
        static const std::regex toUnicode(R"(/ToUnicode (\d+) 0 R)");
        // Matches "<lo> <hi> <u>" and "<lo> <hi> [<u> ...]" entries, separated by single spaces.
        static const std::regex range(R"(<([0-9A-Fa-f]+)> <([0-9A-Fa-f]+)> (\[[^\]]*\]|<[0-9A-Fa-f]+>))");
        static const std::regex code(R"(<([0-9A-Fa-f]+)>)");
        for (const auto& [number, object] : objects_) {
            std::smatch m;
            if (!std::regex_search(object.dict, m, toUnicode)) continue;
            const auto found = objects_.find(std::stoi(m[1]));
            if (found == objects_.end()) continue;
            const std::string& cmap = found->second.stream;
            // The maps are keyed by the object number of the font dictionary that refers to the
            // ToUnicode stream.
            std::map<std::uint32_t, std::uint32_t>& glyphs = fonts_[number];
            for (auto it = std::sregex_iterator(cmap.begin(), cmap.end(), range); it != std::sregex_iterator(); ++it) {
                const std::uint32_t lo = hex((*it)[1]), hi = hex((*it)[2]);
                const std::string target = (*it)[3];
                // In the array form, glyphs from lo upwards take the listed code points one by
                // one. The value hi is not used here.
                if (target[0] == '[') {
                    std::uint32_t g = lo;
                    for (auto c = std::sregex_iterator(target.begin(), target.end(), code); c != std::sregex_iterator();
                         ++c)
                        glyphs[g++] = hex((*c)[1]);
                } else {
                    // This strips the angle brackets. Glyphs lo to hi then map to consecutive code
                    // points. For example, <0010> <0012> <0041> maps 0x10 to A, 0x11 to B and 0x12
                    // to C.
                    const std::uint32_t first = hex(target.substr(1, target.size() - 2));
                    for (std::uint32_t g = lo; g <= hi; ++g) glyphs[g] = first + (g - lo);
                }
            }
        }
    }

    void readPages() {
        // Matches page objects but not the /Pages tree. Pages are pushed in ascending object
        // number.
        static const std::regex page(R"(/Type\s*/Page\b(?!s))");
        static const std::regex contents(R"(/Contents (\d+) 0 R)");
        static const std::regex fontName(R"(/(F\d+) (\d+) 0 R)");
        std::map<std::string, int> names;  // resource name to font object
        // Resource names are collected across the whole file. A later entry with the same name
        // overwrites an earlier one.
        for (auto it = std::sregex_iterator(bytes_.begin(), bytes_.end(), fontName); it != std::sregex_iterator(); ++it)
            names[(*it)[1]] = std::stoi((*it)[2]);
        for (const auto& [number, object] : objects_) {
            if (!std::regex_search(object.dict, page)) continue;
            std::smatch m;
            std::vector<std::string> lines;
            // Only a single /Contents reference is followed. A page without one still counts, with
            // no lines.
            if (std::regex_search(object.dict, m, contents)) {
                const auto found = objects_.find(std::stoi(m[1]));
                if (found != objects_.end()) lines = textOf(found->second.stream, names);
            }
            pages_.push_back(lines);
        }
    }

    std::vector<std::string> textOf(const std::string& content, const std::map<std::string, int>& names) const {
        // Only these operators are kept: BT, ET, a font selection with Tf, and a hex string shown
        // with Tj. Positioning operators are ignored, so lines are split only at ET.
        static const std::regex token(R"(BT|ET|/(F\d+) [-\d.]+ Tf|<([0-9A-Fa-f]*)> Tj)");
        std::vector<std::string> lines;
        std::string line;
        const std::map<std::uint32_t, std::uint32_t>* glyphs = nullptr;
        for (auto it = std::sregex_iterator(content.begin(), content.end(), token); it != std::sregex_iterator(); ++it) {
            const std::string t = (*it)[0];
            if (t == "BT") {
                line.clear();
            } else if (t == "ET") {
                // Every text block adds a line, even an empty one.
                lines.push_back(line);
            } else if ((*it)[1].matched) {
                const auto name = names.find((*it)[1]);
                const auto font = name == names.end() ? fonts_.end() : fonts_.find(name->second);
                glyphs = font == fonts_.end() ? nullptr : &font->second;
            } else if (glyphs) {
                const std::string h = (*it)[2];
                // Glyph numbers are read as groups of four hex digits. For example, <00240025>
                // gives 0x24 and 0x25. A partial group at the end is dropped, and glyphs missing
                // from the map are skipped.
                for (std::size_t i = 0; i + 4 <= h.size(); i += 4) {
                    const auto g = glyphs->find(hex(h.substr(i, 4)));
                    if (g != glyphs->end()) appendUtf8(line, g->second);
                }
            }
        }
        return lines;
    }

    std::string bytes_;
    std::map<int, Object> objects_;
    std::map<int, std::map<std::uint32_t, std::uint32_t>> fonts_;
    std::vector<std::vector<std::string>> pages_;
};

} // namespace tarvonel::test
