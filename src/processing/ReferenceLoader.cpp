#include "processing/ReferenceLoader.h"

#include <cmath>
#include <cstring>
#include <fstream>

#include "data/Messages.h"
#include "processing/HeadlessView.h"
#include "processing/ProfileSession.h"

namespace tarvonel {

namespace {

constexpr char kRawIdent[] = "ETCH.RAW";

bool isRawFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char ident[sizeof kRawIdent - 1] = {};
    return in.read(ident, sizeof ident) && std::memcmp(ident, kRawIdent, sizeof ident) == 0;
}

} // namespace

bool loadReferenceProfile(const std::string& path, const std::string& iniPath, ReferenceProfile& out,
                          MessageSink& sink) {
    if (!isRawFile(path)) return readReferenceFile(path, out, sink);

    // The side session's messages are held back: a failure becomes one message naming
    // the reference, so it is not taken for a fault of the open file.
    RecordingSink held;
    ProfileSession side(iniPath, held);
    HeadlessView view(side);
    const bool opened = side.openRawFile(path, view) && side.data.pointCount > 0;
    const std::string name = referenceName(path);
    if (!opened) {
        std::string why = name;
        if (!held.messages.empty()) {
            const Message& m = held.messages.back();
            // Captions that end in a colon ("Can't open .raw file:") lead into their text.
            const bool lead = !m.caption.empty() && m.caption.back() == ':';
            why += " (" + (lead ? m.caption + " " : std::string()) + m.text + ")";
        }
        report(sink, Msg::ReferenceRawFailed, why);
        return false;
    }
    // Warnings that did not stop the Reset (a short material entry) are the user's too.
    for (const Message& m : held.messages) sink.show(m.text, m.caption, m.icon);

    ReferenceProfile profile;
    profile.name = name;
    profile.points.reserve(static_cast<std::size_t>(side.data.pointCount));
    for (std::int32_t i = 0; i < side.data.pointCount; ++i) {
        const ProfilePoint& p = side.data.points[i];
        if (isHidden(p)) continue;
        profile.points.push_back({p.depth, std::fabs(static_cast<double>(p.concentration))});
    }
    out = std::move(profile);
    return true;
}

} // namespace tarvonel
