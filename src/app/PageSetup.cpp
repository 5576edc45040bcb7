/*
 * Holds the page set-up for printing and the dialog that edits it. PageSetup starts from the
 * system's default printer, or the first one listed, and takes orientation and margins from the
 * PRINTOUT section of the ini file. Its QPrinter is built only when first asked for, and apply
 * copies the fields onto it whenever it exists. CPageSetupDlg reads those fields when it is built
 * and writes them back, then calls apply, only in accept, so Cancel leaves everything as it was.
 */
#include "app/PageSetup.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "data/Messages.h"
#include "processing/IniFile.h"

namespace tarvonel {

namespace {

// An integer key as the private-profile functions read it: the default when the key
// is missing, else its leading whole number; no digits or a negative number read as 0.
int iniInteger(const IniFile& ini, const char* key, int fallback, MessageSink* sink) {
    // Traced: " +42mm" reads 42, "-5" reads 0, "abc" reads 0, and a missing key returns fallback
    // untouched.
    const auto text = ini.value("PRINTOUT", key);
    if (!text) return fallback;
    if (text->size() > kIniValueLimit) {
        // Refused whole rather than read as a cut number.
        if (sink) report(*sink, Msg::IniValueTooLong, key);
        return fallback;
    }
    const std::string& s = *text;
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i < s.size() && s[i] == '-') return 0;
    if (i < s.size() && s[i] == '+') ++i;
    long long value = 0;
    // Capping at each digit keeps value within int range, so a long run of digits reads as the
    // largest int instead of overflowing.
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
        value = std::min<long long>(value * 10 + (s[i] - '0'), std::numeric_limits<int>::max());
    return static_cast<int>(value);
}

constexpr double kMaxMarginMm = 200;

} // namespace

PageSetup::PageSetup() {
    // With a default printer, its page size is taken. With only other printers, the first name is
    // used and paper stays unset, so the A4 fallback below applies. With none at all, printerName
    // stays empty, which means PDF output.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        printerName = info.printerName();
        paper = info.defaultPageSize();
    } else if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
        printerName = QPrinterInfo::availablePrinterNames().first();
    }
    if (!paper.isValid()) paper = QPageSize(QPageSize::A4);
}

PageSetup::~PageSetup() = default;

QPrinter& PageSetup::printer() {
    // Built on first use, so a run that never prints creates no printer; the settings read so far
    // reach it through apply.
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        apply();
    }
    return *printer_;
}

void PageSetup::readSettings(const std::string& iniPath, MessageSink* sink) {
    const IniFile ini(iniPath);
    // Only the value 2 selects landscape; 1, a missing key or any other number gives portrait.
    // Margins default to 2000 hundredths, that is 20 mm.
    orientation = iniInteger(ini, "Orientation", 1, sink) == 2 ? Orientation::Landscape : Orientation::Portrait;
    margins.top = iniInteger(ini, "Margin.top", 2000, sink);
    margins.bottom = iniInteger(ini, "Margin.bottom", 2000, sink);
    margins.left = iniInteger(ini, "Margin.left", 2000, sink);
    margins.right = iniInteger(ini, "Margin.right", 2000, sink);
    // Before printer() has run there is nothing to update; it applies these values itself when it
    // builds the printer.
    if (printer_) apply();
}

void PageSetup::apply() {
    if (!printer_) return;
    if (printerName.isEmpty()) {
        printer_->setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer_->setOutputFormat(QPrinter::NativeFormat);
        printer_->setPrinterName(printerName);
    }
    printer_->setPageSize(paper);
    printer_->setPageOrientation(orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
    // The page drawing measures the margins from the edge of the printable area, as
    // the device reports it; margins of the printer's own would be counted twice.
    printer_->setPageMargins(printer_->pageLayout().minimumMargins(), printer_->pageLayout().units());
}

bool PageSetup::run(QWidget* parent, const std::function<int(QDialog&)>& runner) {
    CPageSetupDlg dialog(*this, parent);
    // True only when the dialog ends Accepted; the runner's return value is read like exec's.
    return (runner ? runner(dialog) : dialog.exec()) == QDialog::Accepted;
}

CPageSetupDlg::CPageSetupDlg(PageSetup& setup, QWidget* parent) : QDialog(parent), setup_(setup) {
    setWindowTitle(QStringLiteral("Page Setup"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;

    printer_ = new QComboBox(this);
    for (const QString& name : QPrinterInfo::availablePrinterNames()) printer_->addItem(name, name);
    // PDF files come from File > Export Graph...; Print Graph says so without a printer.
    printer_->addItem(QStringLiteral("No printer"), QString());
    // findData gives -1 for a name no longer listed, so max picks the first entry then.
    printer_->setCurrentIndex(std::max(0, printer_->findData(setup.printerName)));
    form->addRow(QStringLiteral("&Printer:"), printer_);

    paper_ = new QComboBox(this);
    for (const QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::Letter, QPageSize::A3, QPageSize::A5,
                                           QPageSize::Legal, QPageSize::B5})
        paper_->addItem(QPageSize::name(id), static_cast<int>(id));
    // A size outside the six offered, such as one the default printer reported, is appended so the
    // current paper can still be shown and kept.
    if (paper_->findData(static_cast<int>(setup.paper.id())) < 0)
        paper_->addItem(setup.paper.name(), static_cast<int>(setup.paper.id()));
    paper_->setCurrentIndex(paper_->findData(static_cast<int>(setup.paper.id())));
    form->addRow(QStringLiteral("Paper si&ze:"), paper_);
    layout->addLayout(form);

    auto* orientation = new QGroupBox(QStringLiteral("Orientation"), this);
    auto* orientationRow = new QHBoxLayout(orientation);
    portrait_ = new QRadioButton(QStringLiteral("P&ortrait"), orientation);
    landscape_ = new QRadioButton(QStringLiteral("&Landscape"), orientation);
    orientationRow->addWidget(portrait_);
    orientationRow->addWidget(landscape_);
    (setup.orientation == Orientation::Landscape ? landscape_ : portrait_)->setChecked(true);
    layout->addWidget(orientation);

    auto* marginGroup = new QGroupBox(QStringLiteral("Margins (millimetres)"), this);
    auto* grid = new QGridLayout(marginGroup);
    const char* const names[] = {"&Top:", "&Bottom:", "L&eft:", "&Right:"};
    const int values[] = {setup.margins.top, setup.margins.bottom, setup.margins.left, setup.margins.right};
    for (int side = 0; side < 4; ++side) {
        auto* box = new QDoubleSpinBox(marginGroup);
        box->setDecimals(2);
        box->setRange(0, kMaxMarginMm);
        // Stored hundredths become millimetres: 2000 shows as 20.00.
        box->setValue(values[side] / 100.0);
        margins_[static_cast<std::size_t>(side)] = box;
        auto* label = new QLabel(QString::fromLatin1(names[side]), marginGroup);
        label->setBuddy(box);
        // Two rows of two label-box pairs: Top and Bottom on row 0, Left and Right on row 1, each
        // label in an even column with its box beside it.
        grid->addWidget(label, side / 2, 2 * (side % 2));
        grid->addWidget(box, side / 2, 2 * (side % 2) + 1);
    }
    layout->addWidget(marginGroup);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPageSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPageSetupDlg::reject);
    layout->addWidget(buttons);
}

void CPageSetupDlg::accept() {
    // Rounded, not truncated, so 12.34 mm, which may be held as 12.3399..., stores 1234 rather
    // than 1233.
    auto hundredths = [this](Side s) { return static_cast<int>(std::lround(margins_[s]->value() * 100.0)); };
    setup_.margins = {hundredths(Top), hundredths(Bottom), hundredths(Left), hundredths(Right)};
    setup_.orientation = landscape_->isChecked() ? Orientation::Landscape : Orientation::Portrait;
    setup_.printerName = printer_->currentData().toString();
    setup_.paper = QPageSize(static_cast<QPageSize::PageSizeId>(paper_->currentData().toInt()));
    // apply runs before the dialog closes, so an existing printer already carries the new settings
    // when run returns.
    setup_.apply();
    QDialog::accept();
}

} // namespace tarvonel
