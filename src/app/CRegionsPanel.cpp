/*
 * Shows the regions as a table, with each column described by one kColumns entry. An entry gives
 * the column's display text, the text its editor starts from, its list of choices and its edit
 * function, all as plain functions. RegionTableModel answers data, flags and setData by looking up
 * the column in kColumns. refresh rebuilds the rows from the session's regions and
 * summarizeProfile. An edit goes to CMainFrame: the end depth directly, the other editable columns
 * through editByBar, which changes a RegionBarModel. setData changes no row itself; the rows
 * change only on the next refresh. CRegionsPanel::refresh reloads the model, sizes the columns and
 * selects the current region, with selecting_ set so this selection emits no regionChosen.
 */
#include "app/CRegionsPanel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <cstring>

#include "app/AppText.h"
#include "app/CMainFrame.h"
#include "data/NumberFormat.h"
#include "processing/ProfileSession.h"
#include "processing/RegionBarModel.h"

namespace tarvonel {

namespace {

// The Model column's choice list uses this order, and putModel maps a chosen name back through it.
constexpr ModelKind kModels[] = {Parallel, Series, ThreeTerm};

QString text(const std::string& bytes) { return displayText(bytes); }
// The field is eight bytes and need not end in a NUL; strnlen stops at eight, so a full field
// gives all eight bytes and "Si" followed by NULs gives two.
QString name(const char (&field)[8]) { return displayText(std::string(field, strnlen(field, sizeof field))); }

// The index of the list entry spelled exactly as text; -1 (nothing chosen, so the
// store keeps the name) when there is none.
int entryOf(const std::vector<std::string>& entries, const QVariant& value) {
    // The comparison is done in Windows-1252 bytes, the form the material names are held in.
    const std::string wanted = toCp1252(value.toString());
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == wanted) return static_cast<int>(i);
    return -1;
}

// The cells the region bar edits: the edited value goes into the bar's model of the
// region, which stores it by the bar's rules.
template <void (*put)(RegionBarModel&, const QVariant&)>
bool editByBar(CMainFrame& frame, int region, const QVariant& value) {
    // put is a template argument rather than a captured value, so each column gets a plain
    // function that fits RegionColumn::edit's pointer type.
    return frame.editRegionParameters(region, [&value](RegionBarModel& bar) { put(bar, value); });
}

void putMaterial1(RegionBarModel& bar, const QVariant& v) { bar.selection1 = entryOf(bar.materials, v); }
void putMaterial2(RegionBarModel& bar, const QVariant& v) { bar.selection2 = entryOf(bar.materials, v); }
// The panel shows per cent where the bar holds the fraction: the typed text is read as
// the bar reads its field, and the fraction goes in as text the bar's store reads back
// (seven digits: within the field's nine characters for every fraction below 1).
void putComposition(RegionBarModel& bar, const QVariant& v) {
    // For example, typed "12.5" reads as 12.5, divides to 0.125 and goes in as the text "0.125".
    bar.compositionText = formatGeneral(leadingNumber(toCp1252(v.toString()), 9) / 100, 7);
}
void putWetted(RegionBarModel& bar, const QVariant& v) { bar.wettedText = toCp1252(v.toString()); }
void putIlluminated(RegionBarModel& bar, const QVariant& v) { bar.illuminatedText = toCp1252(v.toString()); }
void putModel(RegionBarModel& bar, const QVariant& v) {
    bar.modelChecked = -1;  // a name not in the list keeps the model
    for (ModelKind m : kModels)
        if (v.toString() == QLatin1String(modelName(m))) bar.modelChecked = m;
}
void putEac(RegionBarModel& bar, const QVariant& v) { bar.eacChecked = v.toBool(); }

QString depthText(double um) { return text(formatFixed(um, 3)); }

// Read as the other cells read their numbers; text that is no number changes nothing.
bool editEndDepth(CMainFrame& frame, int region, const QVariant& value) {
    const std::string typed = toCp1252(value.toString());
    // Text with no digit at all, such as "abc" or an empty cell, is refused before it is read, so
    // setData redraws the old value.
    if (typed.find_first_of("0123456789") == std::string::npos) return false;
    return frame.editRegionEndDepth(region, leadingNumber(typed, 16));
}

// Column order here is the table's column order; the entries with no edit function (First, Last,
// Start) are read only.
const RegionColumn kColumns[] = {
    {"First", "The region's first point (1-based)",
     [](const RegionRow& r) { return QString::number(r.summary.firstPoint); }, nullptr, RegionChoice::None, false,
     nullptr},
    {"Last", "The region's last point (1-based)",
     [](const RegionRow& r) { return QString::number(r.summary.lastPoint); }, nullptr, RegionChoice::None, false,
     nullptr},
    {"Start (\u00B5m)", "Depth where the region starts: the surface for the first region, else the depth of the "
                        "previous region's last visible point",
     [](const RegionRow& r) { return depthText(r.summary.startDepth); }, nullptr, RegionChoice::None, false, nullptr},
    // A depth typed here ends the region there, as a recipe's end depth does.
    {"End (\u00B5m)", "Depth of the region's last visible point; type a depth to end the region there",
     [](const RegionRow& r) { return depthText(r.summary.endDepth); },
     [](const RegionRow& r) { return text(formatGeneral(r.summary.endDepth, 9)); }, RegionChoice::None, false,
     editEndDepth},
    {"Material 1", "First material", [](const RegionRow& r) { return name(r.region.material1); }, nullptr,
     RegionChoice::Material, false, editByBar<putMaterial1>},
    {"+ %", "Composition: per cent of the second material",
     [](const RegionRow& r) { return text(formatFixed(r.region.composition * 100, 1)); },
     [](const RegionRow& r) { return text(formatGeneral(r.region.composition * 100, 6)); }, RegionChoice::None,
     false, editByBar<putComposition>},
    {"Material 2", "Second material", [](const RegionRow& r) { return name(r.region.material2); }, nullptr,
     RegionChoice::Material, false, editByBar<putMaterial2>},
    {"Wetted (cm\u00B2)", "Wetted area, at least 0.001 cm\u00B2",
     [](const RegionRow& r) { return text(formatFixed(r.region.wettedArea, 4)); }, nullptr, RegionChoice::None, false,
     editByBar<putWetted>},
    {"Illuminated (cm\u00B2)", "Illuminated area, at least 0.001 cm\u00B2",
     [](const RegionRow& r) { return text(formatFixed(r.region.illuminatedArea, 4)); }, nullptr, RegionChoice::None,
     false, editByBar<putIlluminated>},
    {"Model", "Admittance model", [](const RegionRow& r) { return QString::fromLatin1(modelName(r.region.model)); },
     nullptr, RegionChoice::Model, false, editByBar<putModel>},
    {"EAC", "Excess Area Compensation", [](const RegionRow&) { return QString(); }, nullptr, RegionChoice::None, true,
     editByBar<putEac>},
};

// Chooses from a list where the column has one, and commits the choice at once.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // An empty list, as for the number columns, means a plain text editor.
        const QStringList choices = index.data(RegionTableModel::kChoicesRole).toStringList();
        if (choices.isEmpty()) return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        box->addItems(choices);
        // activated comes only from the user's pick, not from setEditorData, so one pick commits
        // and closes at once. The const_cast is needed because createEditor is const while the
        // signals are not.
        connect(box, &QComboBox::activated, this, [this, box] {
            emit const_cast<CellDelegate*>(this)->commitData(box);
            emit const_cast<CellDelegate*>(this)->closeEditor(box);
        });
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // findText gives -1 when the cell's text is not in the list, so the box then opens
            // with nothing chosen.
            box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // The chosen text is stored; entryOf or putModel turns it back into an index or a
            // model.
            model->setData(index, box->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

// The table keeps the keys it moves and edits with; elsewhere in the window they step
// and hide points.
class RegionTableView : public QTableView {
public:
    using QTableView::QTableView;

    // Three rows high: a file rarely has more regions, and the graph keeps its room.
    QSize sizeHint() const override { return {QTableView::sizeHint().width(), rowsHeight(3)}; }
    // At least two rows stay visible when the dock is made smaller.
    QSize minimumSizeHint() const override { return {QTableView::minimumSizeHint().width(), rowsHeight(2)}; }

    // A wider value widens its column; a width the user chose is otherwise kept.
    void widenToContents() {
        for (int c = 0; c < model()->columnCount(); ++c)
            if (sizeHintForColumn(c) > columnWidth(c)) resizeColumnToContents(c);
    }

protected:
    bool event(QEvent* e) override {
        // Accepting ShortcutOverride makes the unmodified arrows and Delete reach the table, not
        // the window's shortcuts for these keys; with any modifier held they pass on.
        if (e->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(e);
            switch (key->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Delete:
                if (key->modifiers() == Qt::NoModifier) {
                    e->accept();
                    return true;
                }
                break;
            default: break;
            }
        }
        return QTableView::event(e);
    }

private:
    int rowsHeight(int rows) const {
        // Height = the header, plus the rows at the default row height, plus the frame on both
        // sides, plus two pixels.
        return horizontalHeader()->sizeHint().height() + rows * verticalHeader()->defaultSectionSize() +
               2 * frameWidth() + 2;
    }
};

} // namespace

// Exposes the static column table without copying it.
std::span<const RegionColumn> regionColumns() { return kColumns; }

// ---- the model ------------------------------------------------------------------------

RegionTableModel::RegionTableModel(CMainFrame& frame, const ProfileSession& session, QObject* parent)
    : QAbstractTableModel(parent), frame_(frame), session_(session) {}

void RegionTableModel::setMaterials(const std::vector<std::string>& names) {
    materials_.clear();
    // Held in display form, as the choice list offers them.
    for (const std::string& n : names) materials_ << displayText(n);
}

void RegionTableModel::refresh() {
    const RegionTable& regions = session_.state.regions;
    // The summary's entries are taken by the same index k as the regions, so the summary must have
    // one per region.
    const ProfileSummary summary = summarizeProfile(session_.data, regions);
    std::vector<RegionRow> rows;
    rows.reserve(static_cast<std::size_t>(regions.count()));
    for (std::int32_t k = 0; k < regions.count(); ++k) rows.push_back({regions[k], summary.regions[static_cast<std::size_t>(k)]});
    // A different number of rows resets the model; the same number only reports changed data.
    if (rows.size() != rows_.size()) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return;
    }
    // The same rows: the view keeps its selection and scroll position.
    rows_ = std::move(rows);
    // The empty check avoids building an index for row -1.
    if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int RegionTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RegionTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(std::size(kColumns));
}

QVariant RegionTableModel::data(const QModelIndex& index, int role) const {
    // Out-of-range or invalid indexes get an empty value for every role.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const RegionRow& row = rows_[static_cast<std::size_t>(index.row())];
    const RegionColumn& c = kColumns[index.column()];
    switch (role) {
    case Qt::DisplayRole: return c.text(row);
    // For example, the End cell shows three decimals but its editor starts from nine significant
    // digits, so an edit keeps the full depth.
    case Qt::EditRole: return c.editText ? c.editText(row) : c.text(row);
    case Qt::CheckStateRole:
        // Only the EAC column has a check box; it shows the region's eac flag.
        if (c.checkBox) return row.region.eac ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        // Plain number columns are right-aligned; list and check box columns keep the default.
        if (c.choice == RegionChoice::None && !c.checkBox) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case kChoicesRole:
        if (c.choice == RegionChoice::Material) return materials_;
        if (c.choice == RegionChoice::Model) {
            QStringList names;
            for (ModelKind m : kModels) names << QString::fromLatin1(modelName(m));
            return names;
        }
        return {};
    default: return {};
    }
}

QVariant RegionTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // Rows are numbered from 1, as the regions are elsewhere in the window.
        if (role == Qt::DisplayRole) return section + 1;
        if (role == Qt::ToolTipRole) return QStringLiteral("Region %1").arg(section + 1);
        return {};
    }
    if (section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return QString::fromUtf8(kColumns[section].head);
    if (role == Qt::ToolTipRole) return QString::fromUtf8(kColumns[section].tip);
    return {};
}

Qt::ItemFlags RegionTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!index.isValid() || index.column() >= columnCount()) return f;
    const RegionColumn& c = kColumns[index.column()];
    // An edit function makes the cell changeable: as a check box where the column has one, else
    // through an editor.
    if (c.edit) f |= c.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

bool RegionTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return false;
    const RegionColumn& c = kColumns[index.column()];
    // Only the column's own role is accepted: CheckStateRole for the check box, EditRole for the
    // others.
    if (!c.edit || role != (c.checkBox ? Qt::CheckStateRole : Qt::EditRole)) return false;
    // The check state becomes the bool that putEac reads.
    const QVariant given = c.checkBox ? QVariant(value.toInt() == Qt::Checked) : value;
    const bool taken = c.edit(frame_, index.row(), given);
    // A refused value is not in the session: the cell shows what is.
    if (!taken) emit dataChanged(index, index);
    return taken;
}

// ---- the dock -------------------------------------------------------------------------

CRegionsPanel::CRegionsPanel(CMainFrame& frame, const ProfileSession& session)
    : QDockWidget(QStringLiteral("Regions"), &frame) {
    setObjectName(QStringLiteral("regionsPanel"));
    model_ = new RegionTableModel(frame, session, this);
    table_ = new RegionTableView(this);
    table_->setModel(model_);
    // The delegate is parented to the table, so it goes with it.
    table_->setItemDelegate(new CellDelegate(table_));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing alone does not open an editor; a double click, the edit key or a click on the
    // selected cell does.
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::SelectedClicked);
    table_->horizontalHeader()->setHighlightSections(false);
    // Rows as high as the text and the list editors need, not the style's roomier default.
    table_->verticalHeader()->setMinimumSectionSize(1);
    // Row height is one text line plus eight pixels.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().lineSpacing() + 8);
    setWidget(table_);
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& now) {
        // Selection changes made by refresh are not reported as the user's choice.
        if (!selecting_ && now.isValid()) emit regionChosen(now.row());
    });
}

void CRegionsPanel::refresh(int currentRegion) {
    // Set for the whole refresh, since a model reset or reselection also changes the current row.
    selecting_ = true;
    model_->refresh();
    const int rows = model_->rowCount();
    // shownRows_ starts at -1, so the first refresh always fits every column; later ones only
    // widen unless the row count changed.
    if (rows != shownRows_) {
        table_->resizeColumnsToContents();
        shownRows_ = rows;
    } else {
        static_cast<RegionTableView*>(table_)->widenToContents();
    }
    if (currentRegion >= 0 && currentRegion < rows) {
        const QModelIndex now = table_->currentIndex();
        // The selection is set only when the row differs or is not selected; the current column is
        // kept, else column 0.
        if (now.row() != currentRegion || !table_->selectionModel()->isRowSelected(currentRegion, {}))
            table_->selectionModel()->setCurrentIndex(model_->index(currentRegion, now.isValid() ? now.column() : 0),
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        // An out-of-range region, such as -1, leaves no row selected.
        table_->clearSelection();
    }
    selecting_ = false;
}

void CRegionsPanel::closeEvent(QCloseEvent* event) {
    QDockWidget::closeEvent(event);
    // Emitted only when the close went through, after the base class handled it.
    if (event->isAccepted()) emit closedByUser();
}

} // namespace tarvonel
