#include "app/PageSetup.h"

#include <QPageSetupDialog>
#include <QPrinterInfo>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "processing/IniFile.h"

namespace tarvonel {

namespace {

// An integer key as the private-profile functions read it: the default when the key
// is missing, else its leading whole number; no digits or a negative number read as 0.
int iniInteger(const IniFile& ini, const char* key, int fallback) {
    const auto text = ini.value("PRINTOUT", key);
    if (!text) return fallback;
    const std::string& s = *text;
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i < s.size() && s[i] == '-') return 0;
    if (i < s.size() && s[i] == '+') ++i;
    long long value = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
        value = std::min<long long>(value * 10 + (s[i] - '0'), std::numeric_limits<int>::max());
    return static_cast<int>(value);
}

} // namespace

PageSetup::PageSetup() = default;
PageSetup::~PageSetup() = default;

QPrinter& PageSetup::printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // With no printer installed the page still goes to a PDF file.
        if (QPrinterInfo::availablePrinterNames().isEmpty()) printer_->setOutputFormat(QPrinter::PdfFormat);
        applyToPrinter();
    }
    return *printer_;
}

void PageSetup::readSettings(const std::string& iniPath) {
    const IniFile ini(iniPath);
    orientation = iniInteger(ini, "Orientation", 1) == 2 ? Orientation::Landscape : Orientation::Portrait;
    margins.top = iniInteger(ini, "Margin.top", 2000);
    margins.bottom = iniInteger(ini, "Margin.bottom", 2000);
    margins.left = iniInteger(ini, "Margin.left", 2000);
    margins.right = iniInteger(ini, "Margin.right", 2000);
    if (printer_) applyToPrinter();
}

void PageSetup::applyToPrinter() {
    printer_->setPageOrientation(orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
    // The dialog shows millimetres; the values stay in hundredths of a millimetre.
    printer_->setPageMargins(QMarginsF(margins.left / 100.0, margins.top / 100.0, margins.right / 100.0,
                                       margins.bottom / 100.0),
                             QPageLayout::Millimeter);
}

bool PageSetup::run(QWidget* parent, const std::function<int(QDialog&)>& runner) {
    QPageSetupDialog dialog(&printer(), parent);
    const int result = runner ? runner(dialog) : dialog.exec();
    if (result != QDialog::Accepted) return false;
    const QPageLayout layout = printer().pageLayout();
    orientation = layout.orientation() == QPageLayout::Landscape ? Orientation::Landscape : Orientation::Portrait;
    const QMarginsF mm = layout.margins(QPageLayout::Millimeter);
    auto hundredths = [](double v) { return static_cast<int>(std::lround(v * 100.0)); };
    margins = {hundredths(mm.top()), hundredths(mm.bottom()), hundredths(mm.left()), hundredths(mm.right())};
    return true;
}

} // namespace tarvonel
