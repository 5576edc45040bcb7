/*
 * Holds the fixed tables of commands, accelerators and undo-step names. It appends one command per
 * plot-mode row to the command table, built once on first use. Lookups search these tables by
 * command id. Handlers are plain function pointers that take the main frame. Per-row and
 * per-mouse-function templates make capture-free functions for the cases that need a parameter.
 */
#include "app/Commands.h"

#include <Qt>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "app/CGraphWnd.h"
#include "app/CMainFrame.h"
#include "app/CReprocessApp.h"
#include "data/PlotMode.h"

namespace tarvonel {

namespace {

// Short names for the enabling rules, so the table rows stay on one line.
constexpr Enabling always = Enabling::Always;
constexpr Enabling streamOpen = Enabling::StreamOpen;
constexpr Enabling regions = Enabling::RegionsNotEmpty;
constexpr Enabling version4 = Enabling::Version4;
constexpr Enabling references = Enabling::HaveReferences;

// The Graph menu's mode items come from the plot-mode table, one handler per row.
template <std::size_t row>
void selectModeOfRow(CMainFrame& f) {
    // The row is a template argument, so each instance is a capture-free function that fits
    // Command::handler.
    f.graph().selectPlotMode(plotModes()[row].mode);
}

// Expands the index sequence into an array holding one function pointer per row: for rows 0, 1 and
// 2 it gives selectModeOfRow<0>, <1> and <2>.
template <std::size_t... rows>
constexpr std::array<void (*)(CMainFrame&), sizeof...(rows)> modeHandlers(std::index_sequence<rows...>) {
    return {selectModeOfRow<rows>...};
}

// allCommands indexes this array by each row of plotModes(), so kPlotModeCount must be at least
// plotModes().size().
constexpr auto kModeHandlers = modeHandlers(std::make_index_sequence<kPlotModeCount>());

// One instance per mouse function, again so the handler needs no capture.
template <MouseFunction function>
void selectFunction(CMainFrame& f) {
    f.selectMouseFunction(function);
}

// A tab in the text separates the menu label from the key shown beside it. A null text marks a
// command reached only through a key. Ids 1010 to 1014 lie between cmd::FunctionFirst and
// cmd::FunctionLast.
const Command kCommands[] = {
    // File
    {cmd::FileOpen, "&Open...\tCtrl+O", always, [](CMainFrame& f) { f.fileOpen(); }},
    {cmd::SaveAs, "Save &As...\tCtrl+S", regions, [](CMainFrame& f) { f.saveResult(); }},
    {cmd::ExportTable, "Export &Table...", regions, [](CMainFrame& f) { f.exportTable(); }},
    {cmd::SaveRecipe, "Save Recipe...", regions, [](CMainFrame& f) { f.saveRecipe(); }},
    {cmd::ApplyRecipe, "Apply Recipe...", regions, [](CMainFrame& f) { f.applyRecipe(); }},
    {cmd::Information, "&Information\ti", streamOpen, [](CMainFrame& f) { f.showInformation(); }},
    {cmd::PageSetup, "Page &Setup...", always, [](CMainFrame& f) { f.runPageSetup(); }},
    {cmd::PrintGraph, "Print &Graph", always, [](CMainFrame& f) { f.printGraph(); }},
    {cmd::ExportGraph, "Export Graph...", always, [](CMainFrame& f) { f.exportGraph(); }},
    {cmd::AddReference, "Add &Reference Profile...", always, [](CMainFrame& f) { f.addReferenceProfiles(); }},
    // Edit; the menu items name the step as well
    {cmd::Undo, "&Undo", Enabling::CanUndo, [](CMainFrame& f) { f.undo(); }},
    {cmd::Redo, "&Redo", Enabling::CanRedo, [](CMainFrame& f) { f.redo(); }},
    // Graph
    {cmd::SetScale, "Set Scale", always, [](CMainFrame& f) { f.setScale(); }},
    {cmd::AutoScale, "Auto Scale", regions, [](CMainFrame& f) { f.graph().view().AutoScale(); }},
    {cmd::FitToData, "Fit to Data\tCtrl+F", regions, [](CMainFrame& f) { f.graph().view().FitToData(); }},
    {cmd::DeleteComments, "Delete Comments", always, [](CMainFrame& f) { f.graph().deleteComments(); }},
    {cmd::Redraw, "Redraw", always, [](CMainFrame& f) { f.graph().redraw(); }},
    {cmd::CopyToClipboard, "Copy to Clipboard", always, [](CMainFrame& f) { f.graph().copyToClipboard(); }},
    {cmd::Gridlines, "Gridlines", always, [](CMainFrame& f) { f.graph().toggleGridlines(); }},
    {cmd::PointStyle, "Point...", always, [](CMainFrame& f) { f.editPointStyles(); }},
    {cmd::Font, "Font...", always, [](CMainFrame& f) { f.chooseGraphFont(); }},
    {cmd::ShowReferences, "Show References", references, [](CMainFrame& f) { f.toggleReferences(); }},
    {cmd::RemoveReferences, "Remove References", references, [](CMainFrame& f) { f.removeReferences(); }},
    // Data
    {cmd::Reprocess, "Reprocess\tF5", regions, [](CMainFrame& f) { f.reprocess(); }},
    {cmd::Reset, "Reset", regions, [](CMainFrame& f) { f.reset(); }},
    {cmd::Global, "Global", regions, [](CMainFrame& f) { f.runGlobalDialog(); }},
    {cmd::ProfileSummary, "Profile Summary...", regions, [](CMainFrame& f) { f.showProfileSummary(); }},
    {cmd::RegionsPanel, "Regions &Panel", always, [](CMainFrame& f) { f.toggleRegionsPanel(); }},
    {cmd::ProposeRegions, "Propose Regions...", regions, [](CMainFrame& f) { f.proposeRegions(); }},
    // Help
    {cmd::Version, "Version", always, [](CMainFrame& f) { f.app().showAbout(); }},
    {cmd::Instructions, "Instructions", always, [](CMainFrame& f) { f.app().showInstructions(); }},
    // The graph's popup menu; it grays what cannot be done, and so does each command.
    {cmd::PointHide, "Hide\tDel", always, [](CMainFrame& f) { f.graph().hidePoint(); }},
    {cmd::PointInformation, "Information", always, [](CMainFrame& f) { f.graph().showPointInformation(); }},
    {cmd::RegionDelete, "Delete", always, [](CMainFrame& f) { f.graph().deleteRegion(); }},
    {cmd::RegionInsert, "Insert New", always, [](CMainFrame& f) { f.graph().insertRegion(); }},
    {cmd::RegionChangeStart, "Change Start Point", always, [](CMainFrame& f) { f.graph().changeRegionStart(); }},
    {cmd::RegionChangeEnd, "Change End Point", always, [](CMainFrame& f) { f.graph().changeRegionEnd(); }},
    // Keys only
    {cmd::PreviousPoint, nullptr, always, [](CMainFrame& f) { f.graph().previousPoint(); }},
    {cmd::NextPoint, nullptr, always, [](CMainFrame& f) { f.graph().nextPoint(); }},
    // Function-bar buttons; the text is the tooltip
    {1010, "No Function", always, selectFunction<MouseFunction::NoFunction>},
    {1011, "Zoom Scale", always, selectFunction<MouseFunction::ZoomScale>},
    {1012, "Draw Line", always, selectFunction<MouseFunction::DrawLine>},
    {1013, "Mark Point", always, selectFunction<MouseFunction::MarkPoint>},
    {1014, "Enter Comment", always, selectFunction<MouseFunction::EnterComment>},
};

// Keys are Qt key codes combined with their modifiers into one int. Redo is reached by both
// Ctrl+Shift+Z and Ctrl+Y.
const Accelerator kAccelerators[] = {
    {Qt::Key_F9, cmd::Gridlines},
    {(Qt::CTRL | Qt::Key_F).toCombined(), cmd::FitToData},
    {Qt::Key_Left, cmd::PreviousPoint},
    {Qt::Key_Right, cmd::NextPoint},
    // An edit field with the focus keeps Delete, as it keeps the arrow keys: a line edit
    // takes the keys it edits with before any shortcut sees them.
    {Qt::Key_Delete, cmd::PointHide},
    {Qt::Key_F5, cmd::Reprocess},
    {(Qt::CTRL | Qt::Key_O).toCombined(), cmd::FileOpen},
    // The result has no name of its own to save under, so Ctrl+S asks for one.
    {(Qt::CTRL | Qt::Key_S).toCombined(), cmd::SaveAs},
    {QKeyCombination(Qt::CTRL, Qt::Key_Z).toCombined(), cmd::Undo},
    {QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z).toCombined(), cmd::Redo},
    {QKeyCombination(Qt::CTRL, Qt::Key_Y).toCombined(), cmd::Redo},
};

// The commands that edit the file's processing or the graph, each an undo step. The
// zoom and a new comment come from the mouse: CGraphWnd names those steps.
struct EditStep {
    int id;
    const char* name;
};
// A command missing from this list makes no undo step: editStepName returns null for it.
const EditStep kEditSteps[] = {
    {cmd::Reprocess, "Reprocess"},
    {cmd::Global, "Global Parameters"},
    {cmd::ApplyRecipe, "Apply Recipe"},
    {cmd::SetScale, "Set Scale"},
    {cmd::AutoScale, "Auto Scale"},
    {cmd::DeleteComments, "Delete Comments"},
    {cmd::PointHide, "Hide Point"},
    {cmd::RegionInsert, "Insert Region"},
    {cmd::RegionDelete, "Delete Region"},
    {cmd::RegionChangeStart, "Change Region Start"},
    {cmd::RegionChangeEnd, "Change Region End"},
    {cmd::ProposeRegions, "Proposed Regions"},
};

// The fixed commands followed by one per plot mode.
const std::vector<Command>& allCommands() {
    // The static local is built once, on the first call, and is never changed afterwards. Pointers
    // and spans into it therefore stay valid for the rest of the run.
    static const std::vector<Command> all = [] {
        std::vector<Command> v(std::begin(kCommands), std::end(kCommands));
        for (std::size_t row = 0; row < plotModes().size(); ++row) {
            const PlotModeInfo& m = plotModes()[row];
            // A mode that needs a version 4 file is enabled only while such a file is open; every
            // other mode is always enabled.
            v.push_back({m.commandId, m.menuText, m.needsVersion4 ? version4 : always, kModeHandlers[row]});
        }
        return v;
    }();
    return all;
}

} // namespace

std::span<const Command> commandTable() { return allCommands(); }

const Command* findCommand(int id) {
    const std::vector<Command>& all = allCommands();
    // A linear search; if two commands shared an id, the first in the table would win.
    const auto it = std::find_if(all.begin(), all.end(), [id](const Command& c) { return c.id == id; });
    // Returns null for an unknown id, so callers must check before calling the handler.
    return it == all.end() ? nullptr : &*it;
}

std::span<const Accelerator> acceleratorTable() { return kAccelerators; }

const char* editStepName(int id) {
    // A linear search over the table above; the first entry with the id wins.
    for (const EditStep& step : kEditSteps)
        if (step.id == id) return step.name;
    return nullptr;
}

} // namespace tarvonel
