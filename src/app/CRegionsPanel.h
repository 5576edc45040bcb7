#pragma once
// Data > Regions Panel: a dock with one row per region, its points and depths as the
// profile summary gives them and the parameters the region bar edits. A cell is edited
// through the main frame, by the bar's rules and as one undo step; the panel itself only
// shows what the session holds, so a refused value is simply not there after the edit.

#include <QAbstractTableModel>
#include <QDockWidget>
#include <span>
#include <string>
#include <vector>

#include "data/Region.h"
#include "processing/ProfileSummary.h"

class QTableView;

namespace tarvonel {

class CMainFrame;
class ProfileSession;

struct RegionRow {
    Region region;
    RegionSummary summary;
};

// What the editor of a cell offers to choose from.
enum class RegionChoice { None, Material, Model };

// One column of the panel. Whether a column can be edited is whether it has an edit.
struct RegionColumn {
    const char* head;
    const char* tip;
    QString (*text)(const RegionRow& row);      // what the cell shows
    QString (*editText)(const RegionRow& row);  // what its editor starts from; null: the text
    RegionChoice choice;
    bool checkBox;  // shown and edited as a check box; its value is a bool
    // Applies an edited value (the editor's text, or the check box's bool) to the
    // region; false when it was refused. Null: the column is read only.
    bool (*edit)(CMainFrame& frame, int region, const QVariant& value);
};

std::span<const RegionColumn> regionColumns();

class RegionTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The texts an editor chooses from, for the columns that have a choice.
    static constexpr int kChoicesRole = Qt::UserRole + 1;

    RegionTableModel(CMainFrame& frame, const ProfileSession& session, QObject* parent = nullptr);

    // Both material columns offer these names (Windows-1252 bytes), as the bar does.
    void setMaterials(const std::vector<std::string>& names);
    // Reads the regions and the profile again.
    void refresh();
    const std::vector<RegionRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    CMainFrame& frame_;
    const ProfileSession& session_;
    std::vector<RegionRow> rows_;
    QStringList materials_;
};

class CRegionsPanel : public QDockWidget {
    Q_OBJECT
public:
    CRegionsPanel(CMainFrame& frame, const ProfileSession& session);

    RegionTableModel& model() { return *model_; }
    QTableView* table() const { return table_; }
    void setMaterials(const std::vector<std::string>& names) { model_->setMaterials(names); }
    // The rows read again and the current region's row selected.
    void refresh(int currentRegion);

signals:
    // The user selected the row of a region (0-based).
    void regionChosen(int region);
    // The dock's own close button; the frame remembers the panel as hidden.
    void closedByUser();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    RegionTableModel* model_;
    QTableView* table_;
    bool selecting_ = false;
    int shownRows_ = -1;
};

} // namespace tarvonel
