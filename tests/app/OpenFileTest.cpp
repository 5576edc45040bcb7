// Opening files from the File menu and by dropping them, with every failure's message,
// title and state; and saving the profile.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QLabel>
#include <QMimeData>
#include <QStatusBar>
#include <QUrl>
#include <cmath>
#include <fstream>
#include <sstream>

#include "AppTestSupport.h"
#include "app/AppText.h"
#include "app/CFunctionBar.h"
#include "app/CGraphWnd.h"
#include "app/CRegionBar.h"
#include "app/Commands.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

// The file dialog's own OK, with its checks of the chosen name.
int accept(QFileDialog& d) {
    // accept() is virtual, so the call through the QDialog reference still reaches QFileDialog's
    // override, which checks the chosen name before closing.
    static_cast<QDialog&>(d).accept();
    // The dialog's outcome goes back to withDialog as the callback's result.
    return d.result();
}

// The first of "0.2 0.15" is the wetted area: this file shows "0.2000" in the region bar, while "0
// 0.15" further down leaves every point without a finite value.
std::string goodFile() { return v3File(v3Header("GaAs 0", 0, 0, "0.2 0.15")); }

// Runs File > Open choosing path; returns the folder the dialog started in.
QString openThroughMenu(Window& w, const std::string& path) {
    QString startedIn;
    // The folder is read before selectFile, so it records where the dialog opened, not where the
    // chosen path leads.
    w.withDialog<QFileDialog>(cmd::FileOpen, [&](QFileDialog& d) {
        startedIn = d.directory().absolutePath();
        EXPECT_EQ(d.nameFilters(), QStringList{"Profiler .raw files (*.raw)"});
        d.selectFile(QString::fromStdString(path));
        return accept(d);
    });
    return startedIn;
}

// The frame must accept the drag enter before the drop is sent. A failed ASSERT here returns only
// from drop, so the calling test goes on without the drop event.
void drop(CMainFrame& frame, const QStringList& paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&frame, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent event(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&frame, &event);
}

// Binary mode keeps a trailing carriage return, which is stripped so CRLF and LF files give the
// same first line.
std::string firstLine(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

} // namespace

TEST(OpenFile, FileOpenLoadsTheFileAndRemembersWhereItWas) {
    Window w;
    const std::string path = w.write("good.raw", goodFile());
    // The first Open starts in w.dir.
    EXPECT_EQ(openThroughMenu(w, path).toStdString(), w.dir.string());

    EXPECT_TRUE(w.sink.messages.empty());
    EXPECT_EQ(w.frame().windowTitle(), "Reprocessing [good.raw]");
    EXPECT_EQ(w.frame().functionBar().regionReadout()->text(), "1");
    EXPECT_EQ(w.frame().functionBar().pointReadout()->text(), "5");
    // workDirectory holds the opened file's full path, yet the next dialog starts in that file's
    // folder.
    EXPECT_EQ(w.session().state.workDirectory, path);
    EXPECT_EQ(w.session().state.regions.count(), 1);
    EXPECT_EQ(w.frame().regionBar().wettedArea()->text(), "0.2000");
    // Auto Scale fitted the depth axis to the profile.
    EXPECT_GT(w.frame().graph().view().depthAxis.max, 0.1);

    // The next dialog starts in the folder of that file.
    std::filesystem::create_directories(w.dir / "sub");
    const std::string other = w.write("sub/other.raw", goodFile());
    // Trace: good.raw lies in w.dir, so this dialog starts there; after other.raw is opened, the
    // next one starts in w.dir/sub.
    EXPECT_EQ(openThroughMenu(w, other).toStdString(), w.dir.string());
    EXPECT_EQ(w.frame().windowTitle(), "Reprocessing [other.raw]");
    EXPECT_EQ(openThroughMenu(w, other).toStdString(), (w.dir / "sub").string());
}

TEST(OpenFile, AFileThatCannotBeOpenedChangesNothing) {
    struct Case {
        const char* name;
        std::string bytes;  // empty with missing set: the file does not exist
        bool missing;
        std::vector<std::pair<std::string, std::string>> messages;  // text, caption
    };
    // A wrong type is reported by the file's first eight bytes: "NOT.ETCH 3" gives "NOT.ETCH" and
    // "just some text" gives "just som". The empty text of the missing case stands for its full
    // path, and the xyz case expects two messages, in order.
    const Case cases[] = {
        {"wrong.raw", std::string("NOT.ETCH 3\n") + std::string(300, ' '), false, {{"NOT.ETCH", "Wrong filetype:"}}},
        {"text.raw", "just some text\n", false, {{"just som", "Wrong filetype:"}}},
        {"empty.raw", "", false, {{"Can't read header ident.", "File Error"}}},
        {"missing.raw", "", true, {{"", "Can't open .raw file:"}}},
        {"xyz.raw", v3File(v3Header("XyZ 0")), false,
         {{"Can't find XyZ in Halvenor.ini", "ERROR"}, {"XyZ is not in list, \nEdit Halvenor.ini", "Database Error"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        ASSERT_TRUE(w.open("good.raw", goodFile()));
        CMainFrame& f = w.frame();
        // A plot mode is chosen before the failed open, so the check further down shows that it
        // survives.
        ASSERT_TRUE(f.runCommand(modeCommand(PlotMode::LogNRegions)));
        // Snapshots of the information text, the axis maximum and the picture, taken before the
        // failed open, for comparison afterwards.
        const QString info = displayText(w.session().rawFile.informationText());
        const double depthMax = f.graph().view().depthAxis.max;
        const QImage picture = f.graph().picture();

        // A missing case builds the path without writing anything.
        const std::string path = c.missing ? (w.dir / c.name).string() : w.write(c.name, c.bytes);
        // The open goes straight to openRawFile, bypassing the menu and its dialog.
        EXPECT_FALSE(f.openRawFile(path));

        // A wrong message count aborts the whole test here, not just this case, so later cases go
        // unchecked.
        ASSERT_EQ(w.sink.messages.size(), c.messages.size());
        for (std::size_t i = 0; i < c.messages.size(); ++i) {
            // A file that cannot be opened is named by its full path.
            EXPECT_EQ(w.sink.messages[i].text, c.messages[i].first.empty() ? path : c.messages[i].first);
            EXPECT_EQ(w.sink.messages[i].caption, c.messages[i].second);
        }
        // The previous file stays current in every respect.
        EXPECT_EQ(f.windowTitle().toStdString(), "Reprocessing [good.raw]");
        EXPECT_TRUE(w.session().rawFile.isOpen());
        EXPECT_EQ(w.session().state.regions.count(), 1);
        EXPECT_EQ(w.session().data.pointCount, 5);
        EXPECT_TRUE(w.enabledInMenu(cmd::Information));
        EXPECT_TRUE(w.enabledInMenu(cmd::Reprocess));
        EXPECT_EQ(displayText(w.session().rawFile.informationText()), info);
        EXPECT_EQ(f.regionBar().wettedArea()->text(), "0.2000");
        EXPECT_EQ(f.regionBar().material1()->currentText(), "GaAs");
        EXPECT_EQ(f.graph().view().plotMode, PlotMode::LogNRegions);
        EXPECT_EQ(f.graph().view().depthAxis.max, depthMax);
        // The whole graph is compared pixel for pixel, so any repaint that changed something fails
        // here.
        EXPECT_EQ(f.graph().picture(), picture);
    }
}

TEST(OpenFile, OnlyTheFirstDroppedFileCountsAndOnlyIfItIsRaw) {
    struct Case {
        QStringList names;
        const char* opened;  // null: "Drop Error"
    };
    // Only the first path decides, and the extension match ignores case ("B.RAW" opens). A dot in
    // a folder name does not count, and ".raw.bak" is refused.
    const Case cases[] = {
        {{"a.raw"}, "a.raw"},
        {{"B.RAW"}, "B.RAW"},
        {{"a.raw", "notes.txt"}, "a.raw"},
        {{"notes.txt", "a.raw"}, nullptr},
        {{"a.raw.bak"}, nullptr},
        {{"noextension"}, nullptr},
        {{"dotted.dir/file"}, nullptr},
    };
    for (const Case& c : cases) {
        Window w;
        SCOPED_TRACE(c.names.join(' ').toStdString());
        // The folder is needed so that w.write can create dotted.dir/file.
        std::filesystem::create_directories(w.dir / "dotted.dir");
        QStringList paths;
        for (const QString& n : c.names) paths << QString::fromStdString(w.write(n.toStdString(), goodFile()));
        drop(w.frame(), paths);
        if (c.opened) {
            EXPECT_TRUE(w.sink.messages.empty());
            EXPECT_EQ(w.frame().windowTitle().toStdString(), std::string("Reprocessing [") + c.opened + "]");
            // A dropped file does not move where the Open dialog starts.
            EXPECT_EQ(w.session().state.workDirectory, w.dir.string());
        } else {
            ASSERT_EQ(w.sink.messages.size(), 1u);
            EXPECT_EQ(w.sink.messages[0].text, "Tarvonel accepts profiler .raw files only");
            EXPECT_EQ(w.sink.messages[0].caption, "Drop Error");
            // With nothing open, the title reads "[empty]" and there are no regions.
            EXPECT_EQ(w.frame().windowTitle(), "Reprocessing [empty]");
            EXPECT_EQ(w.session().state.regions.count(), 0);
        }
    }
}

// A profile that is not finite is said once per recompute in the status bar, which
// blocks nothing and goes away with a profile that is finite again.
TEST(OpenFile, AProfileThatIsNotFiniteIsNotedWithoutADialog) {
    Window w;
    // A wetted area of 0 in the header leaves all five points without a finite concentration.
    ASSERT_TRUE(w.open("zero.raw", v3File(v3Header("GaAs 0", 0, 0, "0 0.15"))));
    // The header's area is a message of its own, pointing at the region bar.
    ASSERT_EQ(w.sink.messages.size(), 1u);
    EXPECT_EQ(w.sink.messages[0].caption, "Warning");
    EXPECT_NE(w.sink.messages[0].text.find("set it in the region bar"), std::string::npos);
    QStatusBar* note = w.frame().findChild<QStatusBar*>();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisibleTo(&w.frame()));
    // The note counts the points: 5 of the file's 5.
    EXPECT_EQ(note->currentMessage().toStdString(),
              "Warning: 5 of 5 points have no finite value: the wetted area in the header is 0 cm\u00B2");

    // Typing an area and reprocessing recomputes the profile from the region bar's value.
    w.frame().regionBar().wettedArea()->setText(QStringLiteral("0.2"));
    w.frame().runCommand(cmd::Reprocess);
    // Still only the header warning: recovering adds no dialog message, and the status note is
    // hidden.
    EXPECT_EQ(w.sink.messages.size(), 1u);
    EXPECT_FALSE(note->isVisibleTo(&w.frame()));
    EXPECT_TRUE(std::isfinite(w.session().data.points[0].concentration));
}

TEST(SaveAs, LogNModesOfferTnAndCsvAndAddTheExtension) {
    Window w;
    ASSERT_TRUE(w.open("good.raw", goodFile()));
    // The name is typed without an extension, so the chosen filter's extension is added to it.
    const std::string typed = (w.dir / "prof").string();
    w.withDialog<QFileDialog>(cmd::SaveAs, [&](QFileDialog& d) {
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(d.nameFilters(), (QStringList{"ETCH (*.tn)", "Export to Spreadsheet (*.csv)"}));
        d.selectNameFilter("Export to Spreadsheet (*.csv)");
        d.selectFile(QString::fromStdString(typed));
        return accept(d);
    });
    EXPECT_TRUE(w.sink.messages.empty());
    // The CSV export starts with the line REPROC.
    EXPECT_EQ(firstLine(typed + ".csv"), "REPROC");

    w.withDialog<QFileDialog>(cmd::SaveAs, [&](QFileDialog& d) {
        d.selectNameFilter("ETCH (*.tn)");
        d.selectFile(QString::fromStdString(typed));
        return accept(d);
    });
    // The same name under the ETCH filter becomes prof.tn, a separate file whose first line is
    // "ETCH 4".
    EXPECT_EQ(firstLine(typed + ".tn"), "ETCH 4");
}

TEST(SaveAs, OtherModesWriteTheNameAsTyped) {
    Window w;
    ASSERT_TRUE(w.open("good.raw", goodFile()));
    // In I-etch mode the dialog offers only All Files, and the name is written exactly as typed.
    w.frame().runCommand(modeCommand(PlotMode::IEtch));
    const std::string typed = (w.dir / "etch").string();
    w.withDialog<QFileDialog>(cmd::SaveAs, [&](QFileDialog& d) {
        EXPECT_EQ(d.nameFilters(), QStringList{"All Files (*)"});
        d.selectFile(QString::fromStdString(typed));
        return accept(d);
    });
    EXPECT_EQ(firstLine(typed), "Ietch 4");
    // No ".tn" is added in this mode.
    EXPECT_FALSE(std::filesystem::exists(typed + ".tn"));
}

TEST(SaveAs, AnUnwritablePlaceIsReported) {
    Window w;
    ASSERT_TRUE(w.open("good.raw", goodFile()));
    // A folder named taken.tn sits where the file should go. Writing fails only because ".tn" is
    // added to "taken", which shows the extension is added before writing.
    std::filesystem::create_directories(w.dir / "taken.tn");  // a folder where the file should go
    w.withDialog<QFileDialog>(cmd::SaveAs, [&](QFileDialog& d) {
        d.selectFile(QString::fromStdString((w.dir / "taken").string()));
        return accept(d);
    });
    ASSERT_EQ(w.sink.messages.size(), 1u);
    // The caption is checked but not the text, which names the system's reason.
    EXPECT_EQ(w.sink.messages[0].caption, "File Error");
}
