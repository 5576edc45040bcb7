#include "app/Commands.h"

#include <Qt>
#include <algorithm>

#include "app/CGraphWnd.h"
#include "app/CMainFrame.h"
#include "app/CReprocessApp.h"

namespace tarvonel {

namespace {

using F = CMainFrame;
constexpr HandledBy G = HandledBy::GraphWindow;
constexpr HandledBy M = HandledBy::MainFrame;
constexpr HandledBy A = HandledBy::Application;
constexpr Enabling always = Enabling::Always;
constexpr Enabling streamOpen = Enabling::StreamOpen;
constexpr Enabling regions = Enabling::RegionsNotEmpty;
constexpr Enabling version4 = Enabling::Version4;

template <PlotMode mode>
void selectMode(F& f) {
    f.graph().selectPlotMode(mode);
}

template <MouseFunction function>
void selectFunction(F& f) {
    f.selectMouseFunction(function);
}

const Command kCommands[] = {
    // File
    {cmd::FileOpen, "&Open...", M, always, [](F& f) { f.fileOpen(); }},
    {cmd::SaveAs, "Save &As...", M, regions, [](F& f) { f.saveResult(); }},
    {cmd::Information, "&Information\ti", M, streamOpen, [](F& f) { f.showInformation(); }},
    {cmd::PageSetup, "Page &Setup...", M, always, [](F& f) { f.runPageSetup(); }},
    {cmd::PrintGraph, "Print &Graph", M, always, [](F& f) { f.printGraph(); }},
    {cmd::ExportGraph, "Export Graph...", M, always, [](F& f) { f.exportGraph(); }},
    // Graph
    {cmd::SetScale, "Set Scale", G, always, [](F& f) { f.setScale(); }},
    {cmd::AutoScale, "Auto Scale", G, regions, [](F& f) { f.graph().view().AutoScale(); }},
    {cmd::DeleteComments, "Delete Comments", G, always, [](F& f) { f.graph().deleteComments(); }},
    {cmd::Redraw, "Redraw", G, always, [](F& f) { f.graph().redraw(); }},
    {cmd::CopyToClipboard, "Copy to Clipboard", G, always, [](F& f) { f.graph().copyToClipboard(); }},
    {cmd::Gridlines, "Gridlines", G, always, [](F& f) { f.graph().toggleGridlines(); }},
    {cmd::PointStyle, "Point...", M, always, [](F& f) { f.editPointStyles(); }},
    {cmd::Font, "Font...", M, always, [](F& f) { f.chooseGraphFont(); }},
    {991, "log-N points", G, always, selectMode<PlotMode::LogNPoints>},
    {992, "log-N regions", G, always, selectMode<PlotMode::LogNRegions>},
    {993, "I-etch", G, always, selectMode<PlotMode::IEtch>},
    {994, "Vm + Im", G, always, selectMode<PlotMode::VmIm>},
    {995, "Y + Dissip", G, always, selectMode<PlotMode::YDissip>},
    {996, "Flat Band Pot.", G, always, selectMode<PlotMode::FlatBand>},
    {997, "R-series", G, version4, selectMode<PlotMode::RSeries>},
    // Data
    {cmd::Reprocess, "Reprocess", M, regions, [](F& f) { f.reprocess(); }},
    {cmd::Reset, "Reset", M, regions, [](F& f) { f.reset(); }},
    {cmd::Global, "Global", M, regions, [](F& f) { f.runGlobalDialog(); }},
    // Help
    {cmd::Version, "Version", A, always, [](F& f) { f.app().showAbout(); }},
    {cmd::Instructions, "Instructions", A, always, [](F& f) { f.app().showInstructions(); }},
    // The graph's popup menu; it grays what cannot be done, and so does each command.
    {cmd::PointHide, "Hide", G, always, [](F& f) { f.graph().hidePoint(); }},
    {cmd::PointInformation, "Information", G, always, [](F& f) { f.graph().showPointInformation(); }},
    {cmd::RegionDelete, "Delete", G, always, [](F& f) { f.graph().deleteRegion(); }},
    {cmd::RegionInsert, "Insert New", G, always, [](F& f) { f.graph().insertRegion(); }},
    {cmd::RegionChangeStart, "Change Start Point", G, always, [](F& f) { f.graph().changeRegionStart(); }},
    {cmd::RegionChangeEnd, "Change End Point", G, always, [](F& f) { f.graph().changeRegionEnd(); }},
    // Keys only
    {cmd::PreviousPoint, nullptr, G, always, [](F& f) { f.graph().previousPoint(); }},
    {cmd::NextPoint, nullptr, G, always, [](F& f) { f.graph().nextPoint(); }},
    // Function-bar buttons; the text is the tooltip
    {1010, "No Function", G, always, selectFunction<MouseFunction::NoFunction>},
    {1011, "Zoom Scale", G, always, selectFunction<MouseFunction::ZoomScale>},
    {1012, "Draw Line", G, always, selectFunction<MouseFunction::DrawLine>},
    {1013, "Mark Point", G, always, selectFunction<MouseFunction::MarkPoint>},
    {1014, "Enter Comment", G, always, selectFunction<MouseFunction::EnterComment>},
};

const Accelerator kAccelerators[] = {
    {Qt::Key_F9, cmd::Gridlines},
    {Qt::Key_Left, cmd::PreviousPoint},
    {Qt::Key_Right, cmd::NextPoint},
};

} // namespace

std::span<const Command> commandTable() { return kCommands; }

const Command* findCommand(int id) {
    const auto it = std::find_if(std::begin(kCommands), std::end(kCommands), [id](const Command& c) { return c.id == id; });
    return it == std::end(kCommands) ? nullptr : &*it;
}

std::span<const Accelerator> acceleratorTable() { return kAccelerators; }

} // namespace tarvonel
