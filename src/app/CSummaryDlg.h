#pragma once
// Data > Profile Summary...: the layer figures of the open file, one row per region,
// refreshed whenever Reset or Reprocess recomputes, with a button that copies the
// table as tab-separated text for a spreadsheet.

#include <QDialog>

#include "processing/ProfileSummary.h"

class QTableWidget;

namespace tarvonel {

class CSummaryDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSummaryDlg(QWidget* parent = nullptr);

    // file: the name shown in the file column.
    void setSummary(const std::string& file, const ProfileSummary& summary);
    // The table as the Copy button puts it on the clipboard.
    QString tableText() const;
    void copyToClipboard() const;
    QTableWidget* table() const { return table_; }

private:
    QTableWidget* table_;
    std::vector<FileSummary> files_;
};

} // namespace tarvonel
