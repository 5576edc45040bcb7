/*
 * Shows a one-file profile summary as a read-only table and copies it to the clipboard. Both the
 * table and the clipboard come from one text, summaryTsv of files_. The table is rebuilt by
 * splitting that text into lines and cells.
 */
#include "app/CSummaryDlg.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tarvonel {

CSummaryDlg::CSummaryDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Profile Summary"));
    auto* layout = new QVBoxLayout(this);
    table_ = new QTableWidget(this);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    // Sized to about 110 average characters wide and 10 lines high.
    table_->setMinimumSize(table_->fontMetrics().averageCharWidth() * 110, table_->fontMetrics().lineSpacing() * 10);
    layout->addWidget(table_);

    auto* row = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral("Copy Table"), this);
    copy->setToolTip(QStringLiteral("Copy the table to the clipboard, tab-separated, for a spreadsheet"));
    connect(copy, &QPushButton::clicked, this, [this] { copyToClipboard(); });
    row->addWidget(copy);
    row->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(close);
    layout->addLayout(row);
    // Starts from an empty name and a default summary, so the table is built the same way as for
    // any later file.
    setSummary({}, {});
}

void CSummaryDlg::setSummary(const std::string& file, const ProfileSummary& summary) {
    // Each call replaces the whole list: the dialog holds one file at a time.
    files_ = {{file, summary}};
    // The widget shows exactly the text that is copied, cell by cell.
    const QStringList lines = tableText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList header = lines.value(0).split('\t');
    table_->clear();
    table_->setColumnCount(static_cast<int>(header.size()));
    table_->setHorizontalHeaderLabels(header);
    // The first line is the header, so there is one table row fewer than there are lines.
    table_->setRowCount(static_cast<int>(lines.size()) - 1);
    for (int r = 1; r < lines.size(); ++r) {
        const QStringList cells = lines[r].split('\t');
        // A line with fewer cells than the header leaves the remaining cells of its row empty.
        for (int c = 0; c < cells.size(); ++c) table_->setItem(r - 1, c, new QTableWidgetItem(cells[c]));
    }
    table_->resizeColumnsToContents();
}

// This is recomputed from files_ on every call, so the clipboard always matches the table.
QString CSummaryDlg::tableText() const { return QString::fromStdString(summaryTsv(files_)); }

void CSummaryDlg::copyToClipboard() const { QGuiApplication::clipboard()->setText(tableText()); }

} // namespace tarvonel
