#pragma once
// Texts between the core's byte strings and Qt. Measurement files and Halvenor.ini hold
// Windows-1252; file names on Linux are UTF-8. Some texts (the title, the Information
// box) mix both, so each line is taken as UTF-8 when it reads as such, else as 1252.

#include <QString>
#include <string>
#include <string_view>

namespace tarvonel {

// True when bytes is well-formed UTF-8 (plain ASCII included).
bool isUtf8(std::string_view bytes);

// A core text for the screen; "\r\n" line ends become "\n".
QString displayText(std::string_view bytes);

// A screen text back to Windows-1252 bytes; characters the code page lacks become '?'.
std::string toCp1252(const QString& text);

// A path as the C library wants it (the local 8-bit encoding).
std::string localPath(const QString& path);

// The application's name, the caption of message boxes that bring none of their own.
QString applicationName();

} // namespace tarvonel
