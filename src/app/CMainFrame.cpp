/*
 * Runs the main window. It joins the graph window, the region and function bars and the regions
 * panel to one session, builds the menus and keys from the command table, and sends every command
 * through runCommand. runCommand checks the command's enabling rule, records edit steps in the
 * undo history, and then refreshes the plot-mode mark, the check marks, the point values and the
 * regions panel. The file, recipe, reference and export handlers run their dialogs through
 * runDialog and keep the last folder and recent files in the user settings. Before the open file
 * is replaced or the window closes, settleUnsavedEdits is asked first.
 */
#include "app/CMainFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <algorithm>

#include "app/AppText.h"
#include "app/CDataStyleDlg.h"
#include "app/CFontDlg.h"
#include "app/CFunctionBar.h"
#include "app/CGlobalParamsDlg.h"
#include "app/CGraphWnd.h"
#include "app/CInfoDlg.h"
#include "app/CProposeDlg.h"
#include "app/CSummaryDlg.h"
#include "data/NumberFormat.h"
#include "processing/EndDepth.h"
#include "processing/ProfileSummary.h"
#include "app/CRegionBar.h"
#include "app/CRegionsPanel.h"
#include "app/CSetScaleDlg.h"
#include "app/Commands.h"
#include "app/EditHistory.h"
#include "app/Resources.h"
#include "app/UserSettings.h"
#include "data/Messages.h"
#include "data/PointTable.h"
#include "data/Recipe.h"
#include "data/ResultWriter.h"
#include "graph/PointStyle.h"
#include "platform/PagePrint.h"
#include "platform/PrinterPrint.h"
#include "platform/Render.h"
#include "processing/RecipeApply.h"
#include "processing/RegionBarModel.h"
#include "processing/ReferenceLoader.h"

namespace tarvonel {

namespace {
// An id of 0 in a list given to addCommands puts a menu separator there instead of a command, so a
// command with id 0 could not be placed in a menu.
constexpr int kSeparator = 0;

} // namespace

// The order of construction matters. The graph window comes before the history, which takes its
// view. The history comes before the connects and buildMenus that use its stack. The bars and
// panel come before the settings that fill them.
CMainFrame::CMainFrame(CReprocessApp& app, ProfileSession& session, const std::string& startDirectory)
    : app_(app), session_(session) {
    graph_ = new CGraphWnd(session_, this);
    // The graph's point and region commands report to this frame through its ProfileView side.
    // Without this call the graph has no editor, and those commands do nothing.
    graph_->setProfileView(*this);
    // The comment and Point Information boxes of the graph go through the frame's runDialog, so a
    // runner set on the frame covers them too, and focus returns to the graph afterwards.
    graph_->setDialogRunner([this](QDialog& dialog) { return runDialog(dialog); });
    setCentralWidget(graph_);
    setWindowIcon(applicationIcon());
    setWindowTitle(QStringLiteral("Reprocessing [empty]"));
    // A new frame starts with the default view and an empty region list, so commands under the
    // RegionsNotEmpty rule stay disabled until a file fills it.
    graph_->view().resetView();
    session_.state.regions.clear();
    history_ = std::make_unique<EditHistory>(session_, graph_->view(), *this);
    // The zoom and a new comment are steps of their own.
    graph_->setEditRunner([this](const QString& name, const std::function<void()>& edit) { history_->record(name, edit); });

    functionBar_ = new CFunctionBar(this);
    // No Function is checked at first, the same tool the graph window starts with.
    functionBar_->checkFunction(MouseFunction::NoFunction);
    regionBar_ = new CRegionBar(session_, this);
    addToolBar(Qt::TopToolBarArea, regionBar_);
    addToolBar(Qt::BottomToolBarArea, functionBar_);
    // Below the graph, where a wide table of a few rows fits at any window size.
    regionsPanel_ = new CRegionsPanel(*this, session_);
    addDockWidget(Qt::BottomDockWidgetArea, regionsPanel_);
    // The panel is hidden until the remembered setting or the Regions Panel command shows it.
    regionsPanel_->hide();
    // Picking a row in the panel moves the current point into that region; see selectRegion.
    connect(regionsPanel_, &CRegionsPanel::regionChosen, this, &CMainFrame::selectRegion);
    // Closing the panel goes through showRegionsPanel, so the stored setting and the menu check
    // mark follow.
    connect(regionsPanel_, &CRegionsPanel::closedByUser, this, [this] { showRegionsPanel(false); });
    // Every step made, undone or redone.
    connect(&history_->stack(), &QUndoStack::indexChanged, this, &CMainFrame::refreshRegionsPanel);
    connect(functionBar_, &CFunctionBar::functionCommand, this, [this](int id) { runCommand(id); });
    // Each pointer move, and each full repaint, passes the depth and the two values under the
    // pointer to the function bar.
    connect(graph_, &CGraphWnd::cursorReadoutChanged, functionBar_, [this](const CursorReadout& r) {
        functionBar_->setCursorReadouts(r.depth, r.first, r.second);
    });
    // When Enter Comment falls back to No Function after one use, the bar's check mark follows.
    connect(graph_, &CGraphWnd::mouseFunctionChanged, functionBar_, &CFunctionBar::checkFunction);
    // Popup choices run as commands, so they get the same enabling check, undo step and refresh as
    // menu items and keys.
    connect(graph_, &CGraphWnd::commandChosen, this, [this](int id) { runCommand(id); });
    // The bars are part of the window, not something to hide from a context menu.
    setContextMenuPolicy(Qt::NoContextMenu);

    buildMenus();
    buildAccelerators();
    // Modes chosen from the graph check the matching Graph menu item. The direct call then marks
    // the starting mode; it needs the mode actions that buildMenus has just made.
    connect(graph_, &CGraphWnd::plotModeSelected, this, &CMainFrame::markPlotMode);
    markPlotMode(static_cast<int>(graph_->view().plotMode));
    // Any drag that carries URLs is accepted; the .raw test comes only on drop, in dropFiles.
    setAcceptDrops(true);

    const std::string& iniPath = session_.state.iniPath;
    // Point styles and page setup are read from the session's ini file, with the session's sink
    // given for their messages.
    loadPointStyles(iniPath, graph_->view().nStyle, graph_->view().pStyle, &session_.sink());
    regionBar_->setMaterials(session_.materials.listMaterials());
    regionsPanel_->setMaterials(session_.materials.listMaterials());
    // The work directory starts at the given start directory; fileOpen later sets it to the file
    // opened.
    session_.state.workDirectory = startDirectory;
    pageSetup_.readSettings(iniPath, &session_.sink());

    setMinimumSize(640, 480);
    // This is the default size; restoreGeometry below replaces it when an earlier run saved a
    // geometry.
    resize(1100, 760);
    // The place and size of the last run, and the folder its dialogs were last in.
    const auto settings = userSettings();
    restoreGeometry(settings->value(settingsKey::kGeometry).toByteArray());
    const QString folder = settings->value(settingsKey::kLastFolder).toString();
    // The saved folder is used only while it still exists as a folder; otherwise the file dialogs
    // start in the start directory.
    lastFolder_ = !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : displayText(startDirectory);
    updateRecentFiles();
    // The panel opens again if it was shown when the last run ended. showRegionsPanel also checks
    // its menu item.
    if (settings->value(settingsKey::kRegionsPanel, false).toBool()) showRegionsPanel(true);
    // Keys go to the graph window whenever the frame itself would take them.
    setFocusProxy(graph_);
    graph_->setFocus();
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The close is refused when the user cancels the save question or the save fails. The geometry
    // is stored only for a close that goes ahead.
    if (!settleUnsavedEdits()) {
        event->ignore();
        return;
    }
    userSettings()->setValue(settingsKey::kGeometry, saveGeometry());
    QMainWindow::closeEvent(event);
}

// ---- what is remembered between runs ----------------------------------------------------

void CMainFrame::useFolderOf(const QString& path) {
    // A folder path is kept as it is, and a file path gives its folder. Example: /data/w1.raw
    // gives /data.
    const QFileInfo info(path);
    lastFolder_ = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    userSettings()->setValue(settingsKey::kLastFolder, lastFolder_);
}

QString CMainFrame::startIn() const { return lastFolder_; }

// The list is empty when nothing has been stored yet.
QStringList CMainFrame::recentFiles() const {
    return userSettings()->value(settingsKey::kRecentFiles).toStringList();
}

void CMainFrame::setRecentFiles(QStringList files) {
    while (files.size() > kRecentFileCount) files.removeLast();
    userSettings()->setValue(settingsKey::kRecentFiles, files);
    updateRecentFiles();
}

// There is one menu action per slot; slots beyond the stored list are hidden, so only as many
// files show as recentActions_ holds.
void CMainFrame::updateRecentFiles() {
    const QStringList files = recentFiles();
    for (int k = 0; k < static_cast<int>(recentActions_.size()); ++k) {
        QAction* action = recentActions_[static_cast<std::size_t>(k)];
        action->setVisible(k < files.size());
        if (k >= files.size()) continue;
        const QFileInfo info(files[k]);
        // "&1 name.raw — /folder"; an & of a name is no shortcut mark.
        const auto plain = [](QString t) { return t.replace(QLatin1Char('&'), QStringLiteral("&&")); };
        // Example: a second entry /data/a&b.raw shows as "&2 a&&b.raw — /data". Alt+2 picks it,
        // and the & of the name shows as a character.
        action->setText(QStringLiteral("&%1 %2 \u2014 %3")
                            .arg(k + 1)
                            .arg(plain(info.fileName()), plain(QDir::toNativeSeparators(info.absolutePath()))));
        // The path is kept on the action too, but the triggered slot opens by index from the list
        // read at that moment.
        action->setData(files[k]);
    }
    // The separator shows only when there is a recent file. It is skipped while it does not yet
    // exist.
    if (recentSeparator_) recentSeparator_->setVisible(!files.isEmpty());
}

void CMainFrame::openRecentFile(int index) {
    const QStringList files = recentFiles();
    // An index past the list as it stands now is ignored. The user can still stop at the
    // unsaved-edits question below.
    if (index < 0 || index >= files.size()) return;
    const QString path = files[index];
    if (!settleUnsavedEdits()) return;
    // On success openRawFile itself moves the path to the top of the list.
    if (!openRawFile(localPath(path))) {
        // Moved, deleted or no longer readable: it has no place in the list.
        QStringList left = recentFiles();
        left.removeAll(path);
        setRecentFiles(left);
    }
}

// ---- the session's view -------------------------------------------------------------

void CMainFrame::resetView() { graph_->view().resetView(); }

// Fills the region bar from region. storeRegion does the reverse, from the bar's fields into
// region. Both pass on the bar's result.
bool CMainFrame::loadRegion(const Region& region) { return regionBar_->loadRegion(region); }

bool CMainFrame::storeRegion(Region& region) { return regionBar_->storeRegion(region); }

void CMainFrame::setTitle(const std::string& title) { setWindowTitle(displayText(title)); }

// Callers pass 1-based numbers, as currentRegion + 1 and currentPoint + 1.
void CMainFrame::setReadouts(int regionNumber, int pointNumber) {
    functionBar_->setRegionReadout(regionNumber);
    functionBar_->setPointReadout(pointNumber);
    showPointValues();
    // The current region changed, or the bar stored into the region it left.
    refreshRegionsPanel();
}

// A recompute moves the points without moving the current one, so every command ends
// with this as well as every change of the current point.
void CMainFrame::showPointValues() {
    const DataSet& d = session_.data;
    const std::int32_t k = session_.state.currentPoint;
    // An index outside 0 .. pointCount - 1, such as a negative one, passes null, and the bar shows
    // no point values.
    functionBar_->setPointValues(pointValuesText(k >= 0 && k < d.pointCount ? &d.points[k] : nullptr));
}

void CMainFrame::autoScale() { graph_->view().AutoScale(); }

void CMainFrame::invalidate() { graph_->invalidate(); }

// An empty text hides the note. The status bar is made at the first warning, so until then the
// window has none.
void CMainFrame::showProfileNote(const std::string& text) {
    if (text.empty()) {
        if (noteBar_) noteBar_->hide();
        return;
    }
    if (!noteBar_) noteBar_ = statusBar();
    noteBar_->showMessage(displayText("Warning: " + text));
    noteBar_->show();
}

// ---- commands ---------------------------------------------------------------------------

bool CMainFrame::isCommandEnabled(int id) const {
    // A command with no table entry, or one whose handler is missing, is never enabled. For any
    // other, its rule decides from the session and the undo stack as they stand now.
    const Command* c = findCommand(id);
    if (!c || !c->handler) return false;
    switch (c->enabling) {
    case Enabling::Always: return true;
    case Enabling::StreamOpen: return session_.rawFile.isOpen();
    case Enabling::RegionsNotEmpty: return !session_.state.regions.empty();
    case Enabling::Version4: return session_.state.version == 4;
    case Enabling::CanUndo: return history_->stack().canUndo();
    case Enabling::CanRedo: return history_->stack().canRedo();
    case Enabling::HaveReferences: return !session_.references.profiles.empty();
    }
    // This is reached only for an enabling value that the switch does not list.
    return false;
}

bool CMainFrame::runCommand(int id) {
    const Command* c = findCommand(id);
    // The call does nothing and returns false for an unknown command, one without a handler, or
    // one disabled now. Menu items, keys and the graph's popup all come through here.
    if (!c || !c->handler || !isCommandEnabled(id)) return false;
    // A command with an edit step name runs inside history_->record as one undoable step; the
    // others run directly.
    if (const char* step = editStepName(id)) {
        QString name = QString::fromLatin1(step);
        // Hide Point names its point 1-based. Example: hiding point index 41 gives the step name
        // followed by " 42".
        if (id == cmd::PointHide) name += QStringLiteral(" %1").arg(session_.state.currentPoint + 1);
        history_->record(name, [this, c] { c->handler(*this); });
    } else {
        c->handler(*this);
    }
    // A mode item checks itself when clicked; the mark must show the mode in force.
    markPlotMode(static_cast<int>(graph_->view().plotMode));
    // The check marks are set from the state, because clicking a checkable item toggles it whether
    // or not the command changed anything.
    if (QAction* show = commandAction(cmd::ShowReferences)) show->setChecked(session_.references.shown);
    if (QAction* panel = commandAction(cmd::RegionsPanel)) panel->setChecked(!regionsPanel_->isHidden());
    // Point values and the panel follow every command, since any command may have recomputed the
    // points or moved the current region.
    showPointValues();
    refreshRegionsPanel();
    return true;
}

// Returns null for an id that no menu has an action for.
QAction* CMainFrame::commandAction(int id) const {
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

void CMainFrame::updateCommandStates() {
    // Each menu action is enabled by its rule. The two check marks are set from the state, and the
    // panel's mark is skipped while the panel does not exist.
    for (const auto& [id, action] : actions_) action->setEnabled(isCommandEnabled(id));
    if (QAction* show = commandAction(cmd::ShowReferences)) show->setChecked(session_.references.shown);
    if (QAction* panel = commandAction(cmd::RegionsPanel); panel && regionsPanel_)
        panel->setChecked(!regionsPanel_->isHidden());
}

// Each id other than kSeparator is looked up in the command table and gets a QAction owned by the
// frame, stored in actions_ under that id. Adding the same id again replaces the stored action.
void CMainFrame::addCommands(QMenu* menu, std::initializer_list<int> ids) {
    for (const int id : ids) {
        if (id == kSeparator) {
            menu->addSeparator();
            continue;
        }
        const Command* c = findCommand(id);
        auto* action = new QAction(QString::fromLatin1(c->text), this);
        // The action runs through runCommand, so clicking it gets the same enabling check, undo
        // step and refresh as its key.
        connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
        menu->addAction(action);
        actions_[id] = action;
    }
    // The rules are asked each time a menu opens, so it always shows the state of now.
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::updateCommandStates);
}

void CMainFrame::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    addCommands(file, {cmd::FileOpen, cmd::SaveAs, cmd::ExportTable, cmd::Information, kSeparator, cmd::SaveRecipe,
                       cmd::ApplyRecipe, kSeparator, cmd::AddReference, kSeparator, cmd::PageSetup, cmd::PrintGraph, cmd::ExportGraph});
    // The recent files come after this separator, below the fixed File items; updateRecentFiles
    // fills them and hides the separator when the list is empty.
    recentSeparator_ = file->addSeparator();
    for (int k = 0; k < kRecentFileCount; ++k) {
        auto* action = file->addAction(QString());
        action->setObjectName(QStringLiteral("recentFile%1").arg(k + 1));
        // Each slot keeps its index, not a path, so it opens whatever stands at that position of
        // the list when clicked.
        connect(action, &QAction::triggered, this, [this, k] { openRecentFile(k); });
        recentActions_.push_back(action);
    }

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    addCommands(edit, {cmd::Undo, cmd::Redo});
    // The Undo and Redo texts follow every change of the stack's index or clean state. The direct
    // call names them for the empty stack.
    connect(&history_->stack(), &QUndoStack::indexChanged, this, &CMainFrame::nameEditSteps);
    connect(&history_->stack(), &QUndoStack::cleanChanged, this, &CMainFrame::nameEditSteps);
    nameEditSteps();

    QMenu* graph = menuBar()->addMenu(QStringLiteral("&Graph"));
    addCommands(graph, {cmd::SetScale, cmd::AutoScale, cmd::FitToData});
    addCommands(graph->addMenu(QStringLiteral("Features")), {cmd::DeleteComments, cmd::Redraw, cmd::CopyToClipboard});
    addCommands(graph->addMenu(QStringLiteral("Style")), {cmd::Gridlines, cmd::PointStyle, cmd::Font});
    addCommands(graph, {cmd::ShowReferences, cmd::RemoveReferences});
    // Checkable so it can show whether the references are shown; runCommand and
    // updateCommandStates set its mark from the session.
    actions_[cmd::ShowReferences]->setCheckable(true);
    graph->addSeparator();
    // One exclusive group holds the plot-mode actions, so checking one mode unchecks the others.
    // Each mode is added by its commandId from plotModes().
    modeGroup_ = new QActionGroup(this);
    modeGroup_->setExclusive(true);
    for (const PlotModeInfo& mode : plotModes()) {
        addCommands(graph, {mode.commandId});
        actions_[mode.commandId]->setCheckable(true);
        modeGroup_->addAction(actions_[mode.commandId]);
    }

    QMenu* data = menuBar()->addMenu(QStringLiteral("&Data"));
    addCommands(data, {cmd::Reprocess, cmd::Reset, cmd::Global, kSeparator, cmd::ProfileSummary, cmd::ProposeRegions});
    addCommands(data, {cmd::RegionsPanel});
    actions_[cmd::RegionsPanel]->setCheckable(true);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    addCommands(help, {cmd::Version, cmd::Instructions});
    // This sets the enabled states once, before any menu has been opened.
    updateCommandStates();
}

void CMainFrame::nameEditSteps() {
    // "Undo Insert Region", or the bare word when there is nothing to undo.
    const QUndoStack& stack = history_->stack();
    const auto name = [](int id, bool can, const QString& step, const char* keys) {
        const QString word = QString::fromLatin1(findCommand(id)->text);
        // Example: with "Insert Region" on top of the stack, the Undo item reads "Undo Insert
        // Region", then a tab and "Ctrl+Z", which shows as the shortcut column.
        return (can ? word + QLatin1Char(' ') + step : word) + QLatin1Char('\t') + QLatin1String(keys);
    };
    if (QAction* a = commandAction(cmd::Undo)) a->setText(name(cmd::Undo, stack.canUndo(), stack.undoText(), "Ctrl+Z"));
    if (QAction* a = commandAction(cmd::Redo)) a->setText(name(cmd::Redo, stack.canRedo(), stack.redoText(), "Ctrl+Y"));
    // Enabling is refreshed as well, since canUndo or canRedo may have changed.
    updateCommandStates();
}

void CMainFrame::buildAccelerators() {
    // Each entry of the accelerator table becomes a window-wide shortcut for its command, whether
    // or not that command has a menu action.
    for (const Accelerator& a : acceleratorTable()) {
        auto* key = new QShortcut(QKeySequence(a.key), this);
        key->setContext(Qt::WindowShortcut);
        const int id = a.command;
        // runCommand asks the rule first: a disabled command is ignored.
        connect(key, &QShortcut::activated, this, [this, id] { runCommand(id); });
    }
}

void CMainFrame::markPlotMode(int mode) {
    // Checks the menu action of mode, and the exclusive group unchecks the one before. A mode
    // whose command has no action is left alone.
    if (QAction* a = commandAction(plotModeInfo(static_cast<PlotMode>(mode)).commandId)) a->setChecked(true);
}

int CMainFrame::runDialog(QDialog& dialog) {
    // Every dialog of the frame runs here: through runner_ when one is set, otherwise modally with
    // exec. Afterwards the graph takes the keys again.
    const int result = runner_ ? runner_(dialog) : dialog.exec();
    graph_->setFocus();
    return result;
}

// ---- the frame's handlers ---------------------------------------------------------

void CMainFrame::fileOpen() {
    // Unsaved edits are settled before the dialog opens, so cancelling either one leaves the open
    // file as it was.
    if (!settleUnsavedEdits()) return;
    QFileDialog dialog(this, QStringLiteral("Open"), startIn(),
                       QStringLiteral("Profiler .raw files (*.raw)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (runDialog(dialog) != QDialog::Accepted) return;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return;
    // The next dialogs start from the file chosen now.
    session_.state.workDirectory = localPath(files.first());
    useFolderOf(files.first());
    // The work directory is also the path of the file opened.
    openRawFile(session_.state.workDirectory);
}

bool CMainFrame::openRawFile(const std::string& path) {
    // The session opens the file and updates this frame through the reference it is given.
    const bool ok = session_.openRawFile(path, *this);
    // Another file, another history. A file that could not be opened leaves the old
    // file and its history; one whose header was refused has emptied the regions.
    if (ok || session_.state.regions.empty()) history_->clear();
    showPointValues();
    if (ok) {
        // The recent list keeps one absolute path per file: the path is removed wherever it stood
        // and put first. Example: opening b with the list [a, b, c] gives [b, a, c].
        const QString full = QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).absoluteFilePath();
        QStringList files = recentFiles();
        files.removeAll(full);
        files.prepend(full);
        setRecentFiles(files);
    }
    // The summary and the panel are refreshed whatever the outcome, since a refused header has
    // emptied the regions.
    refreshSummary();
    refreshRegionsPanel();
    graph_->setFocus();
    return ok;
}

void CMainFrame::dropFiles(const QStringList& paths) {
    if (paths.isEmpty()) return;
    const QString& path = paths.first();
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // Only the first path is used, and only if the text after its last dot is "raw" in any case.
    // Example: "W1.RAW" opens, while "w1.raw.txt" and "README" are reported.
    if (dot < 0 || path.mid(dot + 1).compare(QLatin1String("raw"), Qt::CaseInsensitive) != 0) {
        report(session_.sink(), Msg::DropNotRaw);
        return;
    }
    // The extension is tested first, so a wrong file never raises the save question.
    if (!settleUnsavedEdits()) return;
    openRawFile(localPath(path));
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        paths << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    event->acceptProposedAction();
    dropFiles(paths);
}

bool CMainFrame::saveResult() {
    const PlotMode mode = graph_->view().plotMode;
    // In a log-N mode the dialog offers .tn and .csv. In any other mode it has one unrestricted
    // filter, and the result kind is always Tn.
    const bool logN = isLogNMode(mode);
    // "*" rather than "*.*": on Linux many names have no dot.
    const QStringList filters = logN ? QStringList{QStringLiteral("ETCH (*.tn)"), QStringLiteral("Export to Spreadsheet (*.csv)")}
                                     : QStringList{QStringLiteral("All Files (*)")};
    // In the folder used last, proposing the name of the open file.
    QFileDialog dialog(this, QStringLiteral("Save As"), startIn());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog, which has room for the check box below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(filters);
    // The box is parented to the dialog, which owns it. It shows its last state, true when none is
    // stored.
    auto* besideBox = new QCheckBox(QStringLiteral("Save the recipe beside the result (NAME.recipe.json)"), &dialog);
    besideBox->setObjectName(QStringLiteral("saveRecipeBeside"));
    besideBox->setChecked(userSettings()->value(settingsKey::kSaveRecipeBeside, true).toBool());
    // The box goes in only when the dialog's layout is a QGridLayout, as a new last row across all
    // columns.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(besideBox, grid->rowCount(), 0, 1, grid->columnCount());
    // The name of the open file is proposed.
    if (session_.rawFile.isOpen()) dialog.selectFile(displayText(session_.rawFile.header.fileName));
    if (runDialog(dialog) != QDialog::Accepted) return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return false;
    useFolderOf(files.first());
    // The box is read after the dialog has closed; it lives as long as the dialog, until this
    // function ends.
    const bool beside = besideBox->isChecked();
    userSettings()->setValue(settingsKey::kSaveRecipeBeside, beside);
    // CSV is chosen only in a log-N mode with the second filter selected. Example: "Export to
    // Spreadsheet (*.csv)" is index 1 and gives Csv; anything else gives Tn.
    const ResultKind kind = logN && filters.indexOf(dialog.selectedNameFilter()) == 1 ? ResultKind::Csv : ResultKind::Tn;
    const std::string path = resultFileName(localPath(files.first()), kind, mode);
    const GraphView& view = graph_->view();
    const ScaleLine scale{view.depthAxis.min, view.depthAxis.max, view.concentrationAxis.minExponent,
                          view.concentrationAxis.maxExponent};
    // A failed write returns false before the recipe and the clean mark, so the edits stay unsaved
    // and settleUnsavedEdits refuses the close or open that asked.
    if (!saveResultFile(path, kind, mode, session_.rawFile, session_.state, session_.data, scale, session_.sink()))
        return false;
    // The recipe's own success is not checked: a failed recipe write still marks the edits as
    // saved.
    if (beside) writeRecipe(recipePathBeside(path), false);
    // The current undo index becomes the saved one, so undoing back to it later counts as no
    // unsaved edit.
    history_->stack().setClean();
    return true;
}

void CMainFrame::exportTable() {
    QFileDialog dialog(this, QStringLiteral("Export Table"), startIn());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("Full-precision table (*.csv)"), QStringLiteral("All Files (*)")});
    // NAME.table.csv is proposed from the open file. Example: a header name "w12.raw" gives
    // "w12.table.csv".
    if (session_.rawFile.isOpen())
        dialog.selectFile(QFileInfo(displayText(session_.rawFile.header.fileName)).completeBaseName() +
                          QStringLiteral(".table.csv"));
    if (runDialog(dialog) != QDialog::Accepted) return;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return;
    useFolderOf(files.first());
    // A name typed without an extension gets the table's.
    const QString chosen = files.first();
    // Example: "out" becomes "out.csv", while "out.txt" stays as typed.
    const std::string path = localPath(QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".csv") : chosen);
    // The table is written for the plot mode in force. An export leaves the undo stack's clean
    // mark alone, so the edits still count as unsaved.
    savePointTable(path, graph_->view().plotMode, session_.state.regions, session_.data, session_.sink());
}

bool CMainFrame::settleUnsavedEdits() {
    // An edit undone back to the saved state is no unsaved edit.
    if (history_->stack().isClean()) return true;
    // Save ends the way saveResult does: a cancelled or failed save stops the caller. Discard lets
    // the caller go on, and the edits are lost.
    switch (askToSave(session_.sink(), Msg::SaveChanges, session_.rawFile.header.fileName)) {
    case SaveAnswer::Save: return saveResult();
    case SaveAnswer::Discard: return true;
    case SaveAnswer::Cancel: return false;
    }
    // This is reached only for an answer the switch does not list.
    return false;
}

void CMainFrame::showInformation() {
    CInfoDlg dialog(QStringLiteral("Dialog"), displayText(session_.rawFile.informationText()), this);
    runDialog(dialog);
}

// Page Setup uses the same runner as runDialog when one is set.
void CMainFrame::runPageSetup() { pageSetup_.run(this, runner_); }

PageText CMainFrame::pageText() const {
    // The page carries the region table as Reset or Reprocess last built it.
    return {toCp1252(windowTitle()), session_.regionTableText};
}

void CMainFrame::printGraph() {
    QPrinter& printer = pageSetup_.printer();
    // Without a usable printer nothing is printed; the message points to Page Setup, or to a PDF
    // through Export Graph.
    if (!printerIsUsable(printer)) {
        session_.sink().show("No printer is set up. Choose one in File > Page Setup, or write the page to a PDF "
                             "file with File > Export Graph...",
                             "Print Error", MessageIcon::None);
        return;
    }
    std::string error;
    if (!tarvonel::printGraph(printer, graph_->view(), pageSetup_.margins, pageText(), error,
                              printLogo(printer.resolution())))
        session_.sink().show(error, "Print Error", MessageIcon::None);
}

void CMainFrame::exportGraph() {
    const QStringList filters{QStringLiteral("PDF page (*.pdf)"), QStringLiteral("SVG page (*.svg)"),
                              QStringLiteral("PNG picture of the window (*.png)")};
    // This list is kept in step with filters: entry k is the extension of filter k.
    const char* const extensions[] = {".pdf", ".svg", ".png"};
    // In the folder used last, under the name of the open file.
    QFileDialog dialog(this, QStringLiteral("Export Graph"), startIn());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    if (session_.rawFile.isOpen())
        dialog.selectFile(QFileInfo(displayText(session_.rawFile.header.fileName)).completeBaseName() + QStringLiteral(".pdf"));
    if (runDialog(dialog) != QDialog::Accepted) return;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return;
    useFolderOf(files.first());
    std::string path = localPath(files.first());
    // A name without one of the three extensions gets the one of the chosen type.
    if (!renderFormatOf(path)) path += extensions[std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter()))];

    std::string error;
    bool ok = false;
    // PNG writes what the window shows. PDF and SVG lay out a page from Page Setup.
    if (*renderFormatOf(path) == RenderFormat::Png) {
        // What the window shows, as the clipboard gets it.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The picture is encoded into memory first, so a failed encoding is reported apart from a
        // failed file write.
        ok = graph_->picture().save(&buffer, "PNG");
        if (!ok) error = "Can't draw the picture for " + path;
        // The file is written only when the encoding succeeded.
        ok = ok && writePictureFile(path, bytes, error);
    } else {
        PageFileOptions options;
        options.path = path;
        // The page file takes its paper size in millimetres, its orientation and its margins from
        // Page Setup.
        const QSizeF paper = pageSetup_.paper.size(QPageSize::Millimeter);
        options.widthMm = paper.width();
        options.heightMm = paper.height();
        options.landscape = pageSetup_.orientation == Orientation::Landscape;
        options.margins = pageSetup_.margins;
        // The logo is made at the page file's own resolution.
        ok = writePageFile(options, graph_->view(), pageText(), error, printLogo(options.dpi));
    }
    if (!ok) session_.sink().show(error, "File Error", MessageIcon::None);
}

void CMainFrame::addReferenceProfiles() {
    QFileDialog dialog(this, QStringLiteral("Add Reference Profile"), startIn());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters({QStringLiteral("Profiles (*.csv *.txt *.dat *.tn *.raw)"), QStringLiteral("All Files (*)")});
    if (runDialog(dialog) != QDialog::Accepted) return;
    // The folder remembered is that of the first file. Each file is then loaded by itself, so one
    // that fails does not stop the rest.
    if (!dialog.selectedFiles().isEmpty()) useFolderOf(dialog.selectedFiles().first());
    for (const QString& file : dialog.selectedFiles()) addReferenceProfile(localPath(file));
}

bool CMainFrame::addReferenceProfile(const std::string& path) {
    ReferenceProfile reference;
    if (!loadReferenceProfile(path, session_.state.iniPath, reference, session_.sink())) return false;
    session_.references.profiles.push_back(std::move(reference));
    // A reference just added is meant to be seen.
    session_.references.shown = true;
    // Enabling is refreshed, since the HaveReferences rule may now hold.
    updateCommandStates();
    graph_->invalidate();
    return true;
}

void CMainFrame::toggleReferences() {
    session_.references.shown = !session_.references.shown;
    graph_->invalidate();
}

void CMainFrame::removeReferences() {
    session_.references.profiles.clear();
    session_.references.shown = true;
    updateCommandStates();
    // The repaint removes the reference curves from the graph.
    graph_->invalidate();
}

void CMainFrame::setScale() {
    CSetScaleDlg dialog(graph_->view(), graph_);
    // Only an accepted dialog leads to a repaint.
    if (runDialog(dialog) == QDialog::Accepted) graph_->invalidate();
}

void CMainFrame::editPointStyles() {
    CDataStyleDlg dialog(graph_->view().nStyle, graph_->view().pStyle, this);
    runDialog(dialog);
    // Changes went straight into the styles, however the dialog was closed.
    graph_->invalidate();
}

void CMainFrame::chooseGraphFont() {
    CFontDlg dialog(graph_->view().graphFont(), this);
    if (runDialog(dialog) == QDialog::Accepted) graph_->invalidate();
}

void CMainFrame::runGlobalDialog() {
    // No undo step is recorded for this dialog, and nothing is redrawn here.
    CGlobalParamsDlg dialog(session_.rawFile.header, session_.state, this);
    runDialog(dialog);
}

void CMainFrame::reset() {
    // The file read again from its header: the edits made on it are gone for good.
    session_.resetProfile(*this);
    // The history is cleared, so no undo step can bring back a state from before the reset.
    history_->clear();
    refreshSummary();
}

void CMainFrame::reprocess() {
    // The profile is recomputed first; the history and the summary are told afterwards.
    session_.reprocessProfile(*this);
    history_->profileComputed();
    refreshSummary();
}

void CMainFrame::undo() {
    history_->stack().undo();
    // The summary follows undo and redo, as it follows the commands that made the steps.
    refreshSummary();
}

void CMainFrame::redo() {
    history_->stack().redo();
    refreshSummary();
}

namespace {

// A chosen name without an extension gets ".json".
std::string recipePath(const QString& chosen) {
    const QFileInfo info(chosen);
    // Example: "flat" becomes "flat.json", while "flat.txt" keeps its own extension.
    return localPath(info.suffix().isEmpty() ? chosen + QStringLiteral(".json") : chosen);
}

// The same filter serves Save Recipe and Apply Recipe.
const QString kRecipeFilter = QStringLiteral("Recipes (*.json)");

} // namespace

void CMainFrame::saveRecipe() {
    QFileDialog dialog(this, QStringLiteral("Save Recipe"), startIn(), kRecipeFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The choice of ends sits in the dialog, which the desktop's own dialog cannot hold.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* asDepths = new QCheckBox(QStringLiteral("Keep region ends as depths (the split carries over to other wafers)"),
                                   &dialog);
    asDepths->setObjectName(QStringLiteral("endsAsDepths"));
    const auto settings = userSettings();
    // The box shows its last state, false when none is stored.
    asDepths->setChecked(settings->value(settingsKey::kRecipeEndsAsDepths, false).toBool());
    // A column span of -1 stretches the box to the grid's right edge, on a new last row.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) grid->addWidget(asDepths, grid->rowCount(), 0, 1, -1);
    // A cancel or an empty choice leaves the stored setting as it was.
    if (runDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    settings->setValue(settingsKey::kRecipeEndsAsDepths, asDepths->isChecked());
    useFolderOf(dialog.selectedFiles().first());
    writeRecipe(recipePath(dialog.selectedFiles().first()), asDepths->isChecked());
}

// The recipe beside a saved result keeps its ends as points: it must give that result
// again, which a depth end only does where a depth tells the point exactly.
bool CMainFrame::writeRecipe(const std::string& path, bool endsAsDepths) {
    Recipe recipe = recipeOfSession(session_);
    if (endsAsDepths) {
        // With depths, the ends are rewritten as depths. Any regions that regionsEndingAtPoints
        // returns are reported as kept at points.
        useEndDepths(recipe, session_);
        if (const std::string kept = regionsEndingAtPoints(recipe); !kept.empty())
            report(session_.sink(), Msg::RecipeEndsKeptAsPoints, kept);
    }
    // The graph's comments go into the recipe with their text and position.
    for (const GraphComment& c : graph_->view().comments) recipe.comments.push_back({c.text, c.x, c.y});
    return writeFileReplacing(path, [&](std::ostream& out) { out << recipeJson(recipe); }, session_.sink());
}

void CMainFrame::applyRecipe() {
    QFileDialog dialog(this, QStringLiteral("Apply Recipe"), startIn(), kRecipeFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (runDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    useFolderOf(dialog.selectedFiles().first());
    Recipe recipe;
    if (!readRecipeFile(localPath(dialog.selectedFiles().first()), recipe, session_.sink())) return;
    // fitRecipe is given this profile's point count. The note it returns is shown only after a
    // successful apply.
    const std::string note = fitRecipe(recipe, session_.data.pointCount);
    // A failed apply returns before the history, the comments or the view change.
    if (!tarvonel::applyRecipe(recipe, session_, regionBar_->model())) return;
    history_->profileComputed();
    GraphView& view = graph_->view();
    // The recipe's comments replace the graph's; they are not merged.
    view.comments.clear();
    for (const RecipeComment& c : recipe.comments) view.comments.emplace_back(c.x, c.y, c.text);
    const AppState& s = session_.state;
    // The bar and readouts are loaded from the region the apply left current.
    loadRegion(s.regions[s.currentRegion]);
    setReadouts(s.currentRegion + 1, s.currentPoint + 1);
    view.AutoScale();
    graph_->invalidate();
    if (!note.empty()) report(session_.sink(), Msg::RecipeFitted, note);
    refreshSummary();
}

void CMainFrame::showProfileSummary() {
    // One summary window is made on first use and kept, owned by the frame. Later calls show it
    // and raise it.
    if (!summary_) summary_ = new CSummaryDlg(this);
    summary_->show();
    // The refresh comes after show, since refreshSummary skips a hidden window.
    refreshSummary();
    summary_->raise();
}

void CMainFrame::proposeRegions() {
    GraphView& view = graph_->view();
    AppState& s = session_.state;
    // While the dialog runs, the callback draws the proposed boundary depths on the graph.
    CProposeDlg dialog(session_.data, s.regions, [this, &view](const std::vector<double>& depths) {
        view.proposedBoundaries = depths;
        graph_->invalidate();
    }, this);
    const bool accepted = runDialog(dialog) == QDialog::Accepted;
    const std::vector<RegionProposal> chosen = dialog.checkedProposals();
    // The preview lines are cleared whether the dialog was accepted or not.
    view.proposedBoundaries.clear();
    graph_->invalidate();
    // Nothing is split when the dialog was cancelled, when no proposal is checked, or when no
    // region is current.
    if (!accepted || chosen.empty() || s.currentRegion < 0 || s.currentRegion >= s.regions.count()) return;
    // As Insert Region: what the bar holds belongs to the current region, and every new
    // piece is a copy of the region it was cut from.
    storeRegion(s.regions[s.currentRegion]);
    // A negative result from splitAtProposals is reported as a lack of memory for the region
    // table.
    if (splitAtProposals(s.regions, chosen) < 0) report(session_.sink(), Msg::NoMemoryForRegionTable);
    std::int32_t k = 0;
    while (k + 1 < s.regions.count() && s.regions[k].endPoint < s.currentPoint) ++k;
    s.currentRegion = k;
    setReadouts(s.currentRegion + 1, s.currentPoint + 1);
    refreshSummary();
}

void CMainFrame::refreshSummary() {
    // Only a visible summary is recomputed. With no points, no file name is shown.
    if (!summary_ || !summary_->isVisible()) return;
    // The name comes as Windows-1252 text from the header and is turned into UTF-8 for the window.
    const std::string file = session_.data.pointCount > 0 ? session_.rawFile.header.fileName : std::string();
    summary_->setSummary(cp1252ToUtf8(file), summarizeProfile(session_.data, session_.state.regions));
}

void CMainFrame::toggleRegionsPanel() { showRegionsPanel(regionsPanel_->isHidden()); }

void CMainFrame::showRegionsPanel(bool shown) {
    // The visibility is remembered for the next run and shown in the menu check mark.
    regionsPanel_->setVisible(shown);
    userSettings()->setValue(settingsKey::kRegionsPanel, shown);
    if (QAction* panel = commandAction(cmd::RegionsPanel)) panel->setChecked(shown);
    refreshRegionsPanel();
}

void CMainFrame::refreshRegionsPanel() {
    // A hidden panel is not refreshed; showRegionsPanel refreshes it as it opens.
    if (regionsPanel_ && !regionsPanel_->isHidden()) regionsPanel_->refresh(session_.state.currentRegion);
}

void CMainFrame::selectRegion(int region) {
    const AppState& s = session_.state;
    // Choosing the current region, or one out of range, does nothing.
    if (region < 0 || region >= s.regions.count() || region == s.currentRegion) return;
    // The move goes to the region's first point, and the current region follows through the
    // graph's goToPoint. Example: index 2, with regions[1] ending at point 199, goes to point 200.
    graph_->goToPoint(region == 0 ? 0 : s.regions[region - 1].endPoint + 1);
    showPointValues();
}

bool CMainFrame::editRegionParameters(int region, const std::function<void(RegionBarModel&)>& change) {
    AppState& s = session_.state;
    if (region < 0 || region >= s.regions.count()) return false;
    // current is taken before the change, since the current region is the one whose bar is
    // reloaded.
    const bool current = region == s.currentRegion;
    // The current region is where the bar holds it, with what is typed there: the edit
    // stores the bar as Reprocess would. Another region is taken as the bar would show it.
    RegionBarModel bar = regionBar_->model();
    if (!current) {
        RegionBarModel shown;
        shown.materials = bar.materials;
        DataSet unused;  // a material missing from the lists was reported when the file opened
        // Loading the other region gets a sink of its own, so nothing reaches the session's sink.
        RecordingSink quiet;
        shown.loadRegion(s.regions[region], unused, quiet);
        bar = std::move(shown);
    }
    // change edits the bar model, and storeRegion turns it back into a Region. A refused store
    // returns false before any undo step is made.
    change(bar);
    Region edited = s.regions[region];
    if (!bar.storeRegion(edited, session_.materials, session_.sink())) return false;
    // The step replaces the region and, for the current region, reloads the bar. Example: index 0
    // gives the step name "Edit Region 1".
    history_->record(QStringLiteral("Edit Region %1").arg(region + 1), [&] {
        s.regions[region] = edited;
        if (current) loadRegion(edited);
    });
    refreshRegionsPanel();
    return true;
}

bool CMainFrame::editRegionEndDepth(int region, double depth) {
    AppState& s = session_.state;
    // Only regions before the last have an end to set, and the depth must be finite and not
    // negative. Example: with 3 regions, indices 0 and 1 are accepted, 2 is not.
    if (region < 0 || region >= s.regions.count() - 1 || !std::isfinite(depth) || depth < 0) return false;
    // ends has one slot for each region up to this one. Only the last slot is set; the earlier
    // ones stay empty. Example: index 2 gives [none, none, depth].
    std::vector<std::optional<double>> ends(static_cast<std::size_t>(region) + 1);
    ends.back() = depth;
    bool ok = true;
    // Example: index 0 at 2.5 gives the step name "End Region 1 at 2.5 µm".
    history_->record(QStringLiteral("End Region %1 at %2 \u00B5m").arg(region + 1).arg(depth), [&] {
        // Inside the same step come the recompute, the bar, the readouts, the warning note and the
        // repaint. ok keeps what resolveEndDepths reported.
        ok = resolveEndDepths(session_, ends).ok;
        history_->profileComputed();
        loadRegion(s.regions[s.currentRegion]);
        setReadouts(s.currentRegion + 1, s.currentPoint + 1);
        showProfileNote(session_.nonFiniteWarning());
        graph_->invalidate();
    });
    refreshRegionsPanel();
    refreshSummary();
    return ok;
}

void CMainFrame::selectMouseFunction(MouseFunction f) {
    // The graph's tool and the bar's check mark are set together, so the two stay in step.
    graph_->setMouseFunction(f);
    functionBar_->checkFunction(f);
}

} // namespace tarvonel
