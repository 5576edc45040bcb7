// The real window, shown offscreen, under thousands of random user actions: menu
// commands, tool buttons, clicks, drags and right clicks on the graph with the popup's
// items chosen, keys, typing into the region bar, rows chosen and cells edited in the
// Regions panel, resizes, and opening good and bad files from the menu, by dropping and
// by name, with the question about unsaved edits answered at random. After every action
// the state must still hang together, and the panel must show the region table. The run is seeded; the seed is printed, and TARVONEL_STORM_SEED
// replays it (TARVONEL_STORM_STEPS and TARVONEL_STORM_SECONDS make it longer).

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QTableView>
#include <QUrl>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <vector>

#include "GraphWindowSupport.h"
#include "app/AppText.h"
#include "app/CRegionBar.h"
#include "app/CRegionsPanel.h"
#include "app/Commands.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

long envNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

struct Candidate {
    std::string path;
    bool opens;  // whether opening it must succeed
};

// What must hold after every action. Returns a description of the first breach.
std::string breach(ShownGraph& g, const std::string& expectedTitle) {
    ProfileSession& s = g.w.session();
    const AppState& state = s.state;
    const DataSet& data = s.data;
    std::ostringstream why;
    if (g.w.frame().windowTitle().toStdString() != expectedTitle)
        return "title " + g.w.frame().windowTitle().toStdString() + ", expected " + expectedTitle;
    if (expectedTitle == "Reprocessing [empty]") return state.regions.empty() ? "" : "regions without a file";
    if (state.regions.empty()) return "a file without regions";
    if (!s.rawFile.isOpen()) return "the current file's stream is closed";
    const std::int32_t n = data.pointCount;
    if (n != s.rawFile.header.recordCount) return "point count differs from the file's records";
    std::int32_t previous = -1;
    for (const Region& r : state.regions) {
        if (r.endPoint <= previous && n > 0) return "an empty region or ends out of order";
        previous = r.endPoint;
    }
    if (previous != n - 1) return "the last region does not end at the last point";
    if (n == 0) return "";
    if (state.currentPoint < 0 || state.currentPoint >= n) {
        why << "current point " << state.currentPoint << " of " << n;
        return why.str();
    }
    const std::int32_t k = state.currentRegion;
    if (k < 0 || k >= state.regions.count()) return "current region out of range";
    const std::int32_t first = k == 0 ? 0 : state.regions[k - 1].endPoint + 1;
    if (state.currentPoint < first || state.currentPoint > state.regions[k].endPoint)
        return "the current point is not in the current region";
    if (g.bar().regionReadout()->text() != QString::number(k + 1)) return "region readout";
    if (g.bar().pointReadout()->text() != QString::number(state.currentPoint + 1)) return "point readout";
    std::int32_t visible = 0;
    for (std::int32_t i = 0; i < n; ++i) visible += isHidden(data.points[i]) ? 0 : 1;
    if (visible != data.visibleCount) return "visible count";
    CRegionsPanel& panel = g.w.frame().regionsPanel();
    if (!panel.isHidden()) {
        const auto& rows = panel.model().rows();
        if (static_cast<std::int32_t>(rows.size()) != state.regions.count()) return "panel rows";
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (rows[r].region.endPoint != state.regions[static_cast<std::int32_t>(r)].endPoint ||
                rows[r].summary.lastPoint != state.regions[static_cast<std::int32_t>(r)].endPoint + 1)
                return "panel row " + std::to_string(r + 1);
        const QModelIndexList selected = panel.table()->selectionModel()->selectedRows();
        if (selected.size() != 1 || selected[0].row() != k) return "panel selection";
    }
    return "";
}

} // namespace

TEST(EventStorm, TheWindowHoldsTogetherUnderRandomUse) {
    const auto seed = static_cast<std::uint32_t>(envNumber("TARVONEL_STORM_SEED", std::random_device{}()));
    const long steps = envNumber("TARVONEL_STORM_STEPS", 3000);
    const long seconds = envNumber("TARVONEL_STORM_SECONDS", 4);
    std::cout << "event storm seed " << seed << " (TARVONEL_STORM_SEED=" << seed << " replays it)\n";
    SCOPED_TRACE("TARVONEL_STORM_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };

    ShownGraph g;
    g.show();
    Window& w = g.w;
    std::filesystem::create_directories(w.dir / "folder.raw");
    const std::vector<Candidate> files = {
        {w.write("v3.raw", v3File(v3Header("GaAs 0", 0, 0, "0.2 0.15"), 40)), true},
        {w.write("alloy.raw", v3File(v3Header("AlAs GaAs 30", 2, 1, "0.2 0.1"), 25)), true},
        {w.write("v4.raw", v4File()), true},
        {w.write("one.raw", v3File(v3Header("GaAs 0"), 1)), true},
        {w.write("norecords.raw", v4Header("GaAs", 0, 0.2, 0.15)), true},
        {w.write("empty.raw", ""), false},
        {w.write("text.raw", "just some text\n"), false},
        {w.write("version9.raw", "ETCH.RAW 9\nx\n" + std::string(300, ' ')), false},
        {w.write("unknown.raw", v3File(v3Header("XyZ 0"))), false},
        {(w.dir / "folder.raw").string(), false},
        {(w.dir / "missing.raw").string(), false},
    };

    std::string title = "Reprocessing [empty]";
    auto opened = [&](const Candidate& c, bool ok) {
        EXPECT_EQ(ok, c.opens) << c.path;
        if (ok) title = "Reprocessing [" + std::filesystem::path(c.path).filename().string() + "]";
    };
    const Candidate* chosenFile = nullptr;
    bool tookFile = false;
    // Every modal dialog is answered here: the Open dialog takes a file, the others are
    // accepted or cancelled at random, none is left waiting.
    w.onDialog = [&](QDialog& d) {
        if (auto* files_ = qobject_cast<QFileDialog*>(&d)) {
            // Only a file that is there: for any other name the dialog itself would
            // open a message box of its own.
            if (files_->acceptMode() == QFileDialog::AcceptOpen && chosenFile && pick(4) != 0 &&
                std::filesystem::is_regular_file(chosenFile->path)) {
                files_->selectFile(QString::fromStdString(chosenFile->path));
                static_cast<QDialog&>(*files_).accept();
                tookFile = files_->result() == QDialog::Accepted;
                return files_->result();
            }
            return int(QDialog::Rejected);  // Save As and Export write nothing here
        }
        if (pick(2) == 0) {
            d.accept();
            return d.result();
        }
        return int(QDialog::Rejected);
    };

    // The commands of the menus and keys, but Print Graph, which would reach a real queue.
    std::vector<int> commands;
    for (int id : {cmd::SaveAs, cmd::RegionsPanel, cmd::Information, cmd::PageSetup, cmd::ExportGraph, cmd::ExportTable,
                   cmd::SetScale, cmd::AutoScale,
                   cmd::DeleteComments, cmd::Redraw, cmd::CopyToClipboard, cmd::Gridlines, cmd::PointStyle, cmd::Font,
                   cmd::Reprocess, cmd::Reset, cmd::Global, cmd::Version, cmd::Instructions, cmd::PreviousPoint,
                   cmd::NextPoint})
        commands.push_back(id);
    for (const PlotModeInfo& mode : plotModes()) commands.push_back(mode.commandId);
    const char* const popupItems[] = {"Hide", "Information", "Delete", "Insert New", "Change Start Point",
                                      "Change End Point", nullptr};
    const char* const texts[] = {"0.1", "abc", "0", "", "1e308", "-5", "0.0009", "30", "nan", "0.2"};

    const auto start = std::chrono::steady_clock::now();
    long done = 0;
    for (; done < steps; ++done) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(seconds)) break;
        const int action = pick(13);
        // Leaving a file with unsaved edits asks first; Save goes nowhere here (the
        // Save As dialog is cancelled), so only Discard or no question leaves it.
        static const SaveAnswer answers[] = {SaveAnswer::Save, SaveAnswer::Discard, SaveAnswer::Cancel};
        w.sink.answer = answers[pick(3)];
        w.sink.questions.clear();
        auto leaves = [&] { return w.sink.questions.empty() || w.sink.answer == SaveAnswer::Discard; };
        std::string what;
        const QRect client = g.graph().rect();
        auto anywhere = [&] { return QPoint(pick(std::max(1, client.width())), pick(std::max(1, client.height()))); };
        switch (action) {
        case 0: {
            const int id = commands[static_cast<std::size_t>(pick(static_cast<int>(commands.size())))];
            what = "command " + std::to_string(id);
            // Menu items are chosen from their menu; the keys' commands have none.
            if (w.frame().commandAction(id)) w.choose(id);
            else w.frame().runCommand(id);
            break;
        }
        case 1: {
            const Candidate& c = files[static_cast<std::size_t>(pick(static_cast<int>(files.size())))];
            what = "open " + c.path;
            opened(c, w.frame().openRawFile(c.path));
            break;
        }
        case 2: {
            const Candidate& c = files[static_cast<std::size_t>(pick(static_cast<int>(files.size())))];
            what = "File > Open " + c.path;
            chosenFile = &c;
            tookFile = false;
            w.choose(cmd::FileOpen);
            // A file that must open becomes current; any other changes nothing.
            if (tookFile && c.opens) opened(c, true);
            chosenFile = nullptr;
            break;
        }
        case 3: {
            const Candidate& c = files[static_cast<std::size_t>(pick(static_cast<int>(files.size())))];
            what = "drop " + c.path;
            w.frame().dropFiles({QString::fromStdString(c.path)});
            if (c.opens && leaves()) opened(c, true);  // the title check below tells whether it did
            break;
        }
        case 4: {
            const auto f = static_cast<MouseFunction>(pick(5));
            what = "tool " + std::to_string(static_cast<int>(f));
            g.tool(f);
            break;
        }
        case 5:
            what = "click";
            g.click(anywhere());
            break;
        case 6: {
            what = "drag";
            g.drag(anywhere(), anywhere());
            break;
        }
        case 7: {
            const char* item = popupItems[pick(7)];
            what = std::string("right click, ") + (item ? item : "nothing");
            g.rightClick(item, anywhere());
            break;
        }
        case 8: {
            static const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_F9, Qt::Key_Up, Qt::Key_Escape,
                                           Qt::Key_Return, Qt::Key_A};
            what = "key";
            g.key(keys[pick(7)]);
            break;
        }
        case 9: {
            what = "resize";
            w.frame().resize(600 + pick(900), 400 + pick(700));
            QCoreApplication::processEvents();
            break;
        }
        case 10: {
            CRegionBar& bar = w.frame().regionBar();
            QLineEdit* fields[] = {bar.composition(), bar.wettedArea(), bar.illuminatedArea()};
            what = "type into the bar";
            fields[pick(3)]->setText(QString::fromLatin1(texts[pick(10)]));
            if (bar.material1()->count() > 0) bar.material1()->setCurrentIndex(pick(bar.material1()->count()));
            break;
        }
        case 11: {
            CRegionsPanel& panel = w.frame().regionsPanel();
            RegionTableModel& model = panel.model();
            if (panel.isHidden() || model.rowCount() == 0) {
                what = "panel hidden or empty";
                break;
            }
            const QModelIndex cell = model.index(pick(model.rowCount()), pick(model.columnCount()));
            if (pick(2) == 0) {
                what = "choose panel row " + std::to_string(cell.row());
                panel.table()->setCurrentIndex(cell);
            } else {
                const QStringList choices = cell.data(RegionTableModel::kChoicesRole).toStringList();
                const QString value = choices.isEmpty() ? QString::fromLatin1(texts[pick(10)])
                                                        : choices[pick(static_cast<int>(choices.size()))];
                what = "edit panel cell " + std::to_string(cell.row()) + "," + std::to_string(cell.column()) + " to " +
                       value.toStdString();
                model.setData(cell, value, Qt::EditRole);
                model.setData(cell, pick(2) ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
            }
            break;
        }
        default:
            what = "paint";
            g.graph().picture();
            break;
        }
        const std::string broken = breach(g, title);
        if (!broken.empty()) {
            ADD_FAILURE() << "after step " << done << " (" << what << "): " << broken;
            break;
        }
        if (HasFailure()) {
            ADD_FAILURE() << "at step " << done << " (" << what << ")";
            break;
        }
        w.sink.messages.clear();
    }
    std::cout << "event storm: " << done << " actions\n";
    EXPECT_GT(done, 0);
}
