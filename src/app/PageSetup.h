#pragma once
// The page set-up of the run: the printer with its orientation and paper, and the
// margins that printing reads as hundredths of a millimetre. One object for the whole
// run; nothing of it is written back to Halvenor.ini.

#include <QPrinter>
#include <functional>
#include <memory>
#include <string>

class QDialog;
class QWidget;

namespace tarvonel {

struct PrintMargins {
    int top = 2000;  // hundredths of a millimetre: 2000 is 2 cm
    int bottom = 2000;
    int left = 2000;
    int right = 2000;
    friend bool operator==(const PrintMargins&, const PrintMargins&) = default;
};

enum class Orientation : int { Portrait = 1, Landscape = 2 };

class PageSetup {
public:
    PageSetup();
    ~PageSetup();

    // Orientation and margins from the PRINTOUT section, or their defaults.
    void readSettings(const std::string& iniPath);

    // The page set-up dialog on the printer; runner shows it (exec when not given).
    // The margins and orientation are taken back only when it ends with OK.
    bool run(QWidget* parent, const std::function<int(QDialog&)>& runner);

    QPrinter& printer();
    PrintMargins margins;
    Orientation orientation = Orientation::Portrait;

private:
    void applyToPrinter();
    std::unique_ptr<QPrinter> printer_;
};

} // namespace tarvonel
