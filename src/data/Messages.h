#pragma once
// The program's messages: one row each, with its caption, its text and its icon. A
// text may hold one "%s", filled in when the message is shown (a file name, a material).
// Call sites name the message; none spells out a text of its own.

#include <string>
#include <string_view>

#include "data/MessageSink.h"

namespace tarvonel {

// The INI file the program reads its materials, point styles and print margins from.
inline constexpr const char* kIniFileName = "Halvenor.ini";
// The caption of messages that belong to no kind of failure.
inline constexpr const char* kApplicationName = "Tarvonel";

enum class Msg {
    // Reading a .raw file
    CantOpenRawFile,
    CantReadHeaderIdent,
    WrongFileType,
    VersionNotSupported,
    CantReadHeaderData,
    RawIsFolder,
    RawNotRegularFile,
    // The profile
    NoMemoryForDataArray,
    NoMemoryForWorkingArrays,
    FileNoLongerOpen,
    // The INI file
    IniNotFound,
    IniIsFolder,
    IniNotRegularFile,
    IniTooLarge,
    IniUnreadable,
    IniValueTooLong,
    // The material table and the region bar
    NoSemiconductorsSection,
    MaterialNotInIni,
    MaterialNeedsFourNumbers,
    MaterialNotUsable,
    MaterialNotInList,
    BadWettedArea,
    BadIlluminatedArea,
    // Values that make the profile meaningless
    HeaderWettedAreaTooSmall,
    HeaderIlluminatedAreaTooSmall,
    ForcedDepthWithoutEtch,
    PointsNotFinite,
    // Region editing
    ErrorFindingRegion,
    NoMemoryForRegionTable,
    // Files written
    CantWriteFile,
    // Reference profiles
    CantOpenReference,
    ReferenceNoRows,
    ReferenceBadRow,
    ReferenceNotFinite,
    ReferenceNotLogN,
    ReferenceRawFailed,
    // The window
    DropNotRaw,
    SaveChanges,
    // Recipes
    RecipeRefused,
    RecipeFitted,
    RecipeEndsKeptAsPoints,
    // Region ends given as depths
    EndDepthRegionsLeftOut,
};

struct MessageInfo {
    Msg id;
    const char* caption;  // nullptr: the application's name
    const char* text;
    MessageIcon icon;
};

const MessageInfo& messageInfo(Msg id);
// The text with its "%s" replaced by arg.
std::string messageText(Msg id, std::string_view arg = {});
// Shows the message through sink.
void report(MessageSink& sink, Msg id, std::string_view arg = {});
// Asks the message's question through sink: Save, Discard or Cancel.
SaveAnswer askToSave(MessageSink& sink, Msg id, std::string_view arg = {});

} // namespace tarvonel
