/*
 * Converts between the core's byte strings and Qt strings. displayText decodes each line on its
 * own, as UTF-8 when isUtf8 accepts it and otherwise through fromCp1252, so one text can mix both.
 * toCp1252 goes back through a table of the 0x80 to 0x9F bytes built from fromCp1252 itself, so
 * both directions use the same mapping.
 */
#include "app/AppText.h"

#include <QCoreApplication>
#include <QFile>
#include <array>

#include "platform/QtCanvas.h"

namespace tarvonel {

// Checks one sequence at a time: the lead byte gives the number of continuation bytes and the
// first payload bits, and each continuation byte adds six more. Example: C3 A9 gives 0x03, then
// (0x03 << 6) | 0x29 = 0xE9, which passes; C0 AF gives 0x2F, below the two-byte minimum 0x80, so
// it fails.
bool isUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        int extra = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, so that index must lie inside the string.
        if (i + static_cast<std::size_t>(extra) >= bytes.size()) return false;  // cut short
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

QString displayText(std::string_view bytes) {
    QString out;
    std::size_t start = 0;
    // The test uses <= so that a text ending in '\n' takes one more, empty pass and keeps its
    // final break. An empty text makes one empty pass and returns an empty string.
    while (start <= bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out += isUtf8(line) ? QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()))
                            : fromCp1252(line);
        if (last) break;
        out += QLatin1Char('\n');
        start = end + 1;
    }
    return out;
}

std::string toCp1252(const QString& text) {
    // The bytes 0x80 to 0x9F, where the code page leaves Latin-1.
    static const std::array<char16_t, 32> high = [] {
        std::array<char16_t, 32> t{};
        for (int b = 0; b < 32; ++b) {
            const char c = static_cast<char>(0x80 + b);
            t[static_cast<std::size_t>(b)] = fromCp1252(std::string_view(&c, 1)).at(0).unicode();
        }
        return t;
    }();
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    // Code points below 0x80 or from 0xA0 to 0xFF equal their byte, so 'é' (U+00E9) becomes 0xE9.
    // Other code points are looked up in the table. A character found nowhere, such as any above
    // U+FFFF, becomes '?'.
    for (const char32_t cp : text.toUcs4()) {
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        char byte = '?';
        for (std::size_t b = 0; b < high.size(); ++b)
            if (high[b] == cp) byte = static_cast<char>(0x80 + b);
        out += byte;
    }
    return out;
}

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString applicationName() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Tarvonel") : name;
}

} // namespace tarvonel
