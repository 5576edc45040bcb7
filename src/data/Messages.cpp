/*
 * Holds one row per message with caption, text and icon, listed in Msg order, and checks that
 * order at compile time so an enum value can index the table directly. messageText fills the first
 * "%s" of a row's text. report and askToSave put a missing caption in place with the application's
 * name and pass the result to a MessageSink, which decides how it is shown or asked.
 */
#include "data/Messages.h"

#include <cstddef>

namespace tarvonel {

namespace {

using I = MessageIcon;

// In Msg order.
constexpr MessageInfo kMessages[] = {
    {Msg::CantOpenRawFile, "Can't open .raw file:", "%s", I::None},
    {Msg::CantReadHeaderIdent, "File Error", "Can't read header ident.", I::Error},
    {Msg::WrongFileType, "Wrong filetype:", "%s", I::Error},
    {Msg::VersionNotSupported, "File Error", "Version not supported", I::None},
    {Msg::CantReadHeaderData, "File Error", "Can't read header data", I::None},
    {Msg::RawIsFolder, "Can't open .raw file:", "%s is a folder", I::None},
    {Msg::RawNotRegularFile, "Can't open .raw file:", "%s is not a regular file", I::None},
    {Msg::NoMemoryForDataArray, "Memory Error", "Can't allocate data array", I::None},
    {Msg::NoMemoryForWorkingArrays, "Memory Error", "Can't allocate temporary array", I::None},
    {Msg::FileNoLongerOpen, "File Error", "The measurement file is no longer open", I::Error},
    {Msg::IniNotFound, nullptr, "Can't find the INI file %s", I::None},
    {Msg::IniIsFolder, nullptr, "The INI file %s is a folder", I::None},
    {Msg::IniNotRegularFile, nullptr, "The INI file %s is not a regular file", I::None},
    {Msg::IniTooLarge, nullptr, "The INI file %s is larger than 16 MB", I::None},
    {Msg::IniUnreadable, nullptr, "Can't read the INI file %s", I::None},
    {Msg::IniValueTooLong, "ERROR", "The entry %s in Halvenor.ini is longer than 39 characters", I::None},
    {Msg::NoSemiconductorsSection, nullptr, "Can't find SEMCONDUCTORS section in Halvenor.ini", I::None},
    {Msg::MaterialNotInIni, "ERROR", "Can't find %s in Halvenor.ini", I::None},
    {Msg::MaterialNeedsFourNumbers, "ERROR", "The entry of %s in Halvenor.ini needs four numbers", I::None},
    {Msg::MaterialNotUsable, "ERROR",
     "The entry of %s in Halvenor.ini is not usable: valence, permittivity, molar mass and density must be "
     "finite and not 0",
     I::None},
    {Msg::MaterialNotInList, "Database Error", "%s is not in list, \nEdit Halvenor.ini", I::Error},
    {Msg::BadWettedArea, "Bad Parameter in Toolbar:", "Wetted Area", I::None},
    {Msg::BadIlluminatedArea, "Bad Parameter in Toolbar:", "Illuminated Area", I::None},
    {Msg::HeaderWettedAreaTooSmall, "Warning",
     "The wetted area in the header is %s cm\xB2, below 0.001 cm\xB2: set it in the region bar", I::Warning},
    {Msg::HeaderIlluminatedAreaTooSmall, "Warning",
     "The illuminated area in the header is %s cm\xB2, below 0.001 cm\xB2: set it in the region bar", I::Warning},
    {Msg::ForcedDepthWithoutEtch, "Bad Parameter",
     "The depth cannot be forced: the file's etch charge never changes, so its etched depth is 0", I::None},
    {Msg::PointsNotFinite, "Warning", "%s", I::Warning},
    {Msg::ErrorFindingRegion, nullptr, "Error finding region", I::None},
    {Msg::NoMemoryForRegionTable, "Memory Error", "Can't allocate region table", I::None},
    {Msg::CantWriteFile, "File Error", "Can't write file: %s", I::None},
    {Msg::CantOpenReference, "File Error", "Can't open reference profile %s", I::None},
    {Msg::ReferenceNoRows, "Reference Error", "No rows of depth and concentration in %s", I::None},
    {Msg::ReferenceBadRow, "Reference Error", "A depth and a concentration expected in %s", I::None},
    {Msg::ReferenceNotFinite, "Reference Error", "A depth or concentration that is not a finite number in %s",
     I::None},
    {Msg::ReferenceNotLogN, "Reference Error",
     "A .tn file saved outside the log-N modes holds no concentrations: %s", I::None},
    {Msg::ReferenceRawFailed, "Reference Error", "Can't use as a reference: %s", I::None},
    {Msg::DropNotRaw, "Drop Error", "Tarvonel accepts profiler .raw files only", I::None},
    {Msg::SaveChanges, nullptr, "The edits on %s have not been saved.\nSave the result first?",
     I::Warning},
    {Msg::RecipeRefused, "Recipe Error", "%s", I::Error},
    {Msg::RecipeFitted, "Recipe", "%s", I::None},
    {Msg::RecipeEndsKeptAsPoints, "Recipe",
     "The recipe keeps the end of %s as a point number: no depth gives that split exactly (a last point is "
     "hidden, or the point after it is not deeper)",
     I::None},
    {Msg::EndDepthRegionsLeftOut, "Regions", "%s", I::None},
};

// Each row's id must equal its index, so a row moved or left out in the middle of the table fails
// compilation.
constexpr bool inOrder() {
    for (std::size_t i = 0; i < sizeof kMessages / sizeof kMessages[0]; ++i)
        if (static_cast<std::size_t>(kMessages[i].id) != i) return false;
    return true;
}
static_assert(inOrder(), "kMessages must list the messages in Msg order");

} // namespace

// Direct indexing by the enumerator's value, which the static_assert above keeps in step with the
// table.
const MessageInfo& messageInfo(Msg id) { return kMessages[static_cast<std::size_t>(id)]; }

// Only the first "%s" is replaced, and arg goes in verbatim, so a "%s" inside arg stays as it is.
// CantWriteFile with "out.tn" gives "Can't write file: out.tn"; a text with no "%s" ignores arg.
std::string messageText(Msg id, std::string_view arg) {
    std::string text = messageInfo(id).text;
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, arg);
    return text;
}

void report(MessageSink& sink, Msg id, std::string_view arg) {
    const MessageInfo& m = messageInfo(id);
    // A row with a null caption, such as IniNotFound, is shown under kApplicationName.
    sink.show(messageText(id, arg), m.caption ? m.caption : kApplicationName, m.icon);
}

SaveAnswer askToSave(MessageSink& sink, Msg id, std::string_view arg) {
    const MessageInfo& m = messageInfo(id);
    // The same text and caption rules as report; the answer is the sink's, and a sink that cannot
    // ask gives Cancel.
    return sink.askToSave(messageText(id, arg), m.caption ? m.caption : kApplicationName, m.icon);
}

} // namespace tarvonel
