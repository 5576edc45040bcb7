#pragma once
// The page set-up of the run: the printer with its paper and orientation, and the
// margins that printing reads as hundredths of a millimetre. One object for the whole
// run; nothing of it is written back to Halvenor.ini.

#include <QDialog>
#include <QPageSize>
#include <QPrinter>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "data/MessageSink.h"
#include "graph/PrintPage.h"

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace tarvonel {

// Hundredths of a millimetre, 2000 (2 cm) each by default. The printed page applies
// them itself, inside the printer's printable area.
using PrintMargins = PageMargins;

enum class Orientation : int { Portrait = 1, Landscape = 2 };

class PageSetup {
public:
    PageSetup();
    ~PageSetup();

    // Orientation and margins from the PRINTOUT section, or their defaults.
    void readSettings(const std::string& iniPath, MessageSink* sink = nullptr);

    // The page set-up dialog; runner shows it (exec when not given). The settings
    // change only when it ends with OK.
    bool run(QWidget* parent, const std::function<int(QDialog&)>& runner);

    // The printer with the settings below. With no printer chosen it writes PDF, but
    // only to a file someone has named; Print Graph then says that no printer is set up.
    QPrinter& printer();
    // Settings changed directly are passed on to the printer here.
    void apply();

    PrintMargins margins;
    Orientation orientation = Orientation::Portrait;
    QString printerName;  // empty: no printer
    QPageSize paper;

private:
    std::unique_ptr<QPrinter> printer_;
};

// Page set-up on our own terms: printer, paper, orientation and the four margins,
// shown in millimetres with two decimals, so they stay exact in hundredths.
class CPageSetupDlg : public QDialog {
    Q_OBJECT
public:
    CPageSetupDlg(PageSetup& setup, QWidget* parent = nullptr);

    enum Side { Top, Bottom, Left, Right };
    QComboBox* printerBox() const { return printer_; }
    QComboBox* paperBox() const { return paper_; }
    QRadioButton* portrait() const { return portrait_; }
    QRadioButton* landscape() const { return landscape_; }
    QDoubleSpinBox* margin(Side side) const { return margins_[side]; }

public slots:
    void accept() override;

private:
    PageSetup& setup_;
    QComboBox* printer_;
    QComboBox* paper_;
    QRadioButton* portrait_;
    QRadioButton* landscape_;
    std::array<QDoubleSpinBox*, 4> margins_{};
};

} // namespace tarvonel
