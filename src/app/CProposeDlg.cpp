/*
 * Lets the user review proposed region boundaries, with check boxes, before any region is split.
 * The constructor lays out a factor field, a table and the buttons, connects them, then calls
 * propose once. propose asks proposeRegions for boundaries at the field's factor and refills the
 * table, and it records that factor in usedFactor_. checksChanged runs after each refill and each
 * check box change. It enables Split Regions only while a row is checked and passes the checked
 * boundaries' depths to showBoundaries. Row r of the table always stands for proposals_[r],
 * because propose rebuilds both together.
 */
#include "app/CProposeDlg.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/AppText.h"
#include "data/NumberFormat.h"

namespace tarvonel {

CProposeDlg::CProposeDlg(const DataSet& data, const RegionTable& regions,
                         std::function<void(const std::vector<double>&)> showBoundaries, QWidget* parent)
    : QDialog(parent), data_(data), regions_(regions), showBoundaries_(std::move(showBoundaries)) {
    setWindowTitle(QStringLiteral("Propose Regions"));
    auto* layout = new QVBoxLayout(this);

    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Step factor in |N|:"), this);
    factor_ = new QDoubleSpinBox(this);
    factor_->setRange(1.1, 1000);
    factor_->setDecimals(1);
    factor_->setSingleStep(0.5);
    // The field starts at the default settings' step factor, so the first look uses the same
    // factor as proposeRegions would with no dialog.
    factor_->setValue(ProposalSettings{}.stepFactor);
    factor_->setToolTip(QStringLiteral("A step is a change of |N| by more than this factor between two flat stretches"));
    label->setBuddy(factor_);
    propose_ = new QPushButton(QStringLiteral("Propose"), this);
    // Not auto-default either, so Enter in the factor field ends its editing and presses no
    // button.
    propose_->setAutoDefault(false);
    row->addWidget(label);
    row->addWidget(factor_);
    row->addWidget(propose_);
    row->addStretch(1);
    layout->addLayout(row);

    table_ = new QTableWidget(0, 3, this);
    table_->setHorizontalHeaderLabels({QStringLiteral("Last point"), QStringLiteral("Depth (\u00B5m)"),
                                       QStringLiteral("Reason")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    // The minimum size follows the font: about 45 average characters wide and ten lines high.
    table_->setMinimumSize(table_->fontMetrics().averageCharWidth() * 45, table_->fontMetrics().lineSpacing() * 10);
    layout->addWidget(table_);
    note_ = new QLabel(this);
    layout->addWidget(note_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    accept_ = new QPushButton(QStringLiteral("Split Regions"), this);
    accept_->setToolTip(QStringLiteral("Split the regions at the checked boundaries"));
    // Enter in the factor field looks again; it must not accept as well.
    accept_->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    buttons->addWidget(accept_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(propose_, &QPushButton::clicked, this, &CProposeDlg::propose);
    // The field finishes its editing whenever it loses the focus, to the accept button
    // too: only a new factor may look again, or the user's unchecked rows come back.
    connect(factor_, &QDoubleSpinBox::editingFinished, this, [this] {
        // Comparing with usedFactor_ means that leaving the field with the factor unchanged keeps
        // the table and its checks as they are.
        if (factor_->value() != usedFactor_) propose();
    });
    // Only the first column is checkable, so in practice this runs on a check box toggle.
    connect(table_, &QTableWidget::itemChanged, this, [this] { checksChanged(); });
    connect(accept_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog opens with proposals already listed, all checked and drawn on the graph.
    propose();
}

void CProposeDlg::propose() {
    ProposalSettings settings;
    // The chained assignment records the factor these rows were made with.
    settings.stepFactor = usedFactor_ = factor_->value();
    proposals_ = proposeRegions(data_, regions_, settings);
    // Filling the table would emit itemChanged for the new cells; blocking it leaves a single
    // checksChanged at the end.
    const QSignalBlocker block(table_);
    table_->setRowCount(static_cast<int>(proposals_.size()));
    for (int r = 0; r < table_->rowCount(); ++r) {
        const RegionProposal& p = proposals_[static_cast<std::size_t>(r)];
        // lastPoint is 0-based; the table shows it 1-based, so point 0 appears as 1.
        auto* point = new QTableWidgetItem(QString::number(p.lastPoint + 1));
        // Checkable and enabled, but neither editable nor selectable: only the check box responds.
        point->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        point->setCheckState(Qt::Checked);
        table_->setItem(r, 0, point);
        table_->setItem(r, 1, new QTableWidgetItem(displayText(formatFixed(p.depth, 3))));
        table_->setItem(r, 2, new QTableWidgetItem(displayText(proposalReasonText(p))));
    }
    table_->resizeColumnsToContents();
    note_->setText(proposals_.empty() ? QStringLiteral("Nothing to propose: no junction, and no step of more than this "
                                                       "factor between flat stretches.")
                                      : QStringLiteral("Uncheck what you do not want; the checked boundaries are "
                                                       "drawn dashed on the graph."));
    // Called directly because the blocker kept itemChanged from calling it.
    checksChanged();
}

std::vector<RegionProposal> CProposeDlg::checkedProposals() const {
    std::vector<RegionProposal> out;
    for (int r = 0; r < table_->rowCount(); ++r)
        if (table_->item(r, 0)->checkState() == Qt::Checked) out.push_back(proposals_[static_cast<std::size_t>(r)]);
    return out;
}

void CProposeDlg::checksChanged() {
    const std::vector<RegionProposal> checked = checkedProposals();
    // With no proposals, or all of them unchecked, Split Regions is disabled.
    accept_->setEnabled(!checked.empty());
    std::vector<double> depths;
    // Each depth is that of the point after the boundary, where the new region would begin.
    for (const RegionProposal& p : checked) depths.push_back(data_.points[p.nextPoint].depth);
    // An empty callback is allowed; then nothing is drawn.
    if (showBoundaries_) showBoundaries_(depths);
}

} // namespace tarvonel
