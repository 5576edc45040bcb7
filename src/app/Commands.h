#pragma once
// The command table of the main window: every menu item, accelerator and function-bar
// button, with its menu text, its handler and the rule that enables it. Menus and
// accelerators both go through runCommand of the main frame, which asks the rule first.

#include <cstdint>
#include <span>

namespace tarvonel {

class CMainFrame;

namespace cmd {
constexpr int FileOpen = 57601;
constexpr int SaveRecipe = 32803;
constexpr int ApplyRecipe = 32804;
constexpr int Undo = 57643;
constexpr int Redo = 57644;
constexpr int SaveAs = 32772;
constexpr int Information = 32773;
constexpr int PageSetup = 32775;
constexpr int PrintGraph = 32774;
constexpr int ExportGraph = 32802;  // the printed page to PDF or SVG, the picture to PNG
constexpr int ExportTable = 32830;  // every point at full precision
constexpr int AddReference = 32820;
constexpr int ShowReferences = 32821;
constexpr int RemoveReferences = 32822;
constexpr int SetScale = 32776;
constexpr int AutoScale = 32787;
constexpr int FitToData = 32805;  // every axis of the mode to the visible points
constexpr int DeleteComments = 32788;
constexpr int Redraw = 32790;
constexpr int CopyToClipboard = 32786;
constexpr int Gridlines = 32789;
constexpr int PointStyle = 32792;
constexpr int Font = 32791;
constexpr int Reprocess = 32783;
constexpr int Reset = 32784;
constexpr int Global = 32785;
constexpr int ProfileSummary = 32806;
constexpr int RegionsPanel = 32840;  // shows and hides the Regions dock
constexpr int ProposeRegions = 32845;
constexpr int Version = 57664;
constexpr int Instructions = 57666;
constexpr int RegionDelete = 32794;
constexpr int RegionInsert = 32795;
constexpr int RegionChangeStart = 32796;
constexpr int RegionChangeEnd = 32797;
constexpr int PointHide = 32798;
constexpr int PointInformation = 32799;
constexpr int PreviousPoint = 32800;
constexpr int NextPoint = 32801;
constexpr int FunctionFirst = 1010;  // 1010 + MouseFunction
constexpr int FunctionLast = 1014;
} // namespace cmd

enum class Enabling {
    Always,
    StreamOpen,       // a .raw stream is open
    RegionsNotEmpty,  // the region table holds a region
    Version4,         // the open file is of version 4
    CanUndo,          // the edit history has a step to undo
    CanRedo,          // ... or to redo
    HaveReferences,   // a reference profile has been added
};

struct Command {
    int id;
    const char* text;  // menu text with its mnemonic, or the tooltip of a bar button
    Enabling enabling;
    void (*handler)(CMainFrame&);
};

// Every command; the Graph menu's mode items are those of the plot-mode table.
std::span<const Command> commandTable();
const Command* findCommand(int id);

// The name of the undo step a command makes ("Insert Region"), or null for a command
// that edits nothing. Hide Point gets the point's number after it.
const char* editStepName(int id);

// Keys bound to commands: F9, Left, Right, and those of Undo and Redo.
struct Accelerator {
    int key;  // a Qt::Key, with its modifiers
    int command;
};
std::span<const Accelerator> acceleratorTable();

} // namespace tarvonel
