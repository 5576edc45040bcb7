#pragma once
// The main window: the graph window as its client, the region parameters bar on top,
// the function bar at the bottom, the menus, and the handlers of the commands that
// belong to the frame. It is the session's ProfileView: Reset and Reprocess reach the
// bar, the title, the readouts and the graph through it.

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/MouseFunction.h"
#include "app/PageSetup.h"
#include "processing/ProfileSession.h"

class QAction;
class QActionGroup;
class QStatusBar;
class QDialog;
class QMenu;

namespace tarvonel {

class CFunctionBar;
class EditHistory;
class CGraphWnd;
class CRegionBar;
class CRegionsPanel;
class CReprocessApp;
struct RegionBarModel;
class CSummaryDlg;

class CMainFrame : public QMainWindow, public ProfileView {
    Q_OBJECT
public:
    // startDirectory: where the Open and Save As dialogs start.
    CMainFrame(CReprocessApp& app, ProfileSession& session, const std::string& startDirectory);
    ~CMainFrame() override;

    // ProfileView
    void resetView() override;
    bool loadRegion(const Region& region) override;
    bool storeRegion(Region& region) override;
    void setTitle(const std::string& title) override;
    void setReadouts(int regionNumber, int pointNumber) override;
    void autoScale() override;
    void invalidate() override;
    // Shown in the status bar, which is there only while it has something to say.
    void showProfileNote(const std::string& text) override;

    // The command table at work. runCommand asks the enabling rule first and ignores
    // a disabled command; it returns whether the command ran.
    bool isCommandEnabled(int id) const;
    bool runCommand(int id);
    QAction* commandAction(int id) const;
    // What showing a menu does: every item's enabled state from its rule.
    void updateCommandStates();

    // Handlers of the frame's commands.
    void fileOpen();
    // Save As; with its check box on (remembered), the recipe beside the result too.
    // True when the result was written; a written result is the saved state of the
    // edit history.
    bool saveResult();
    // Before the open file is left (another file opened, the window closed): with edits
    // not saved, asks whether to save them. True to go on: saved, discarded, or nothing
    // to save; false when the user cancelled or the save did not happen.
    bool settleUnsavedEdits();
    // Every point at full precision, with the current mode's measured values.
    void exportTable();
    // The regions, global parameters, hidden points and comments as a recipe file.
    void saveRecipe();
    // A recipe file applied to the open file, recomputed as Reprocess does.
    void applyRecipe();
    void undo();
    void redo();
    void showInformation();
    void runPageSetup();
    // The graph on one page of the page set-up's printer; without a printer, a message.
    void printGraph();
    // The printed page to a PDF or SVG file, or the window's picture to PNG.
    void exportGraph();
    // Reference profiles: read each chosen file and draw it behind the profile; switch
    // them off and on; drop them all. They belong to the session and outlive a file.
    void addReferenceProfiles();
    bool addReferenceProfile(const std::string& path);
    void toggleReferences();
    void removeReferences();
    void setScale();
    void editPointStyles();
    void chooseGraphFont();
    void runGlobalDialog();
    void reset();
    void reprocess();
    // The layer figures of the open file in a window of their own, kept up to date by
    // Reset and Reprocess while it is shown.
    void showProfileSummary();
    CSummaryDlg* summaryDialog() const { return summary_; }
    // The Regions dock: shown or hidden (and remembered so for the next run).
    void toggleRegionsPanel();
    void showRegionsPanel(bool shown);
    CRegionsPanel& regionsPanel() { return *regionsPanel_; }
    // A region made current from the panel: the current point goes to its first point.
    void selectRegion(int region);
    // One edit of a region's parameters by the region bar's rules, as one undo step.
    // change is made on the bar's model of the region (the bar itself for the current
    // region, with what is typed there) and the model stored into the region; a refused
    // value gets the bar's message and changes nothing. Returns whether it was taken.
    bool editRegionParameters(int region, const std::function<void(RegionBarModel&)>& change);
    // Ends region (0-based) at the last visible point no deeper than depth um, as a
    // recipe's end depth does, and recomputes: one undo step. False, with nothing
    // changed, for the last region (it always ends at the last point) and for a depth
    // that is negative or not a number.
    bool editRegionEndDepth(int region, double depth);
    // Boundaries proposed from the profile, drawn on the graph while the user checks
    // them; the accepted ones split their regions, as Insert Region does, in one step.
    void proposeRegions();
    void selectMouseFunction(MouseFunction f);

    // Opens path (the bytes the C library takes) and resets onto it.
    bool openRawFile(const std::string& path);
    // File > recent files, newest first: the files opened last, as full paths. A file
    // that no longer opens is dropped from the list.
    QStringList recentFiles() const;
    void openRecentFile(int index);
    // The folder the file dialogs start in, and the one they will start in next.
    QString lastFolder() const { return lastFolder_; }
    void useFolderOf(const QString& path);

    // Files dropped on the window: only the first counts, and only a .raw file.
    void dropFiles(const QStringList& paths);

    CGraphWnd& graph() { return *graph_; }
    CRegionBar& regionBar() { return *regionBar_; }
    CFunctionBar& functionBar() { return *functionBar_; }
    ProfileSession& session() { return session_; }
    CReprocessApp& app() { return app_; }
    PageSetup& pageSetup() { return pageSetup_; }
    EditHistory& history() { return *history_; }

    // Every modal dialog runs through this; the tests fill and close the dialogs here
    // instead of waiting on a nested event loop.
    using DialogRunner = std::function<int(QDialog&)>;
    void setDialogRunner(DialogRunner runner) { runner_ = std::move(runner); }
    int runDialog(QDialog& dialog);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Keeps the window's place and size for the next run.
    void closeEvent(QCloseEvent* event) override;

private:
    void showPointValues();
    void buildMenus();
    void addCommands(QMenu* menu, std::initializer_list<int> ids);
    void buildAccelerators();
    void markPlotMode(int mode);
    void nameEditSteps();
    PageText pageText() const;
    QString startIn() const;
    void setRecentFiles(QStringList files);
    void updateRecentFiles();
    void refreshSummary();
    // The session and the graph's comments as a recipe, written to path.
    bool writeRecipe(const std::string& path, bool endsAsDepths);
    void refreshRegionsPanel();

    CReprocessApp& app_;
    ProfileSession& session_;
    CGraphWnd* graph_;
    CRegionBar* regionBar_;
    CFunctionBar* functionBar_;
    PageSetup pageSetup_;
    std::map<int, QAction*> actions_;
    QActionGroup* modeGroup_ = nullptr;
    DialogRunner runner_;
    std::unique_ptr<EditHistory> history_;
    CSummaryDlg* summary_ = nullptr;
    CRegionsPanel* regionsPanel_ = nullptr;
    QStatusBar* noteBar_ = nullptr;
    QString lastFolder_;
    std::vector<QAction*> recentActions_;
    QAction* recentSeparator_ = nullptr;
};

} // namespace tarvonel
