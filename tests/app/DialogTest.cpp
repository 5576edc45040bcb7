// Set Scale, Global Parameters, the font dialog and the small dialogs, run from their
// commands in the real window.

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>

#include "AppTestSupport.h"
#include "app/CAboutDlg.h"
#include "app/CFontDlg.h"
#include "app/CGlobalParamsDlg.h"
#include "app/CGraphWnd.h"
#include "app/CHelpWnd.h"
#include "app/CInfoDlg.h"
#include "app/CSetScaleDlg.h"
#include "app/Commands.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

// Names the edit box a refused entry leaves focus in; None stands for an accepted entry, or for
// focus on any other widget.
enum class Field { None, Upper, Lower, Depth };

// Three texts to type into the Set Scale dialog and the field expected to be refused, with None
// meaning the entry must be accepted.
struct ScaleCase {
    const char* upper;
    const char* lower;
    const char* depth;
    Field refused;
};

// What runSetScale saw after OK. It records whether the dialog accepted, how many beeps were made
// and which edit box holds focus.
struct ScaleOutcome {
    bool accepted = false;
    int beeps = 0;
    Field focus = Field::None;
};

// Opens Set Scale through its command and types the three texts. It then clicks OK and reads the
// result and focus while the dialog is still at hand. The dialog's own result is what the callback
// returns to withDialog.
ScaleOutcome runSetScale(Window& w, const ScaleCase& c) {
    ScaleOutcome out;
    w.withDialog<CSetScaleDlg>(cmd::SetScale, [&](CSetScaleDlg& d) {
        // The beep hook is replaced before the click, because a refusal beeps while OK is being
        // handled; each beep adds one to the count.
        d.beep = [&] { ++out.beeps; };
        d.upperEdit()->setText(QString::fromLatin1(c.upper));
        d.lowerEdit()->setText(QString::fromLatin1(c.lower));
        d.depthEdit()->setText(QString::fromLatin1(c.depth));
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
        out.accepted = d.result() == QDialog::Accepted;
        QWidget* f = d.focusWidget();
        // Any focus outside the three edits maps to None, so an accepted case and a lost focus
        // look the same.
        out.focus = f == d.upperEdit() ? Field::Upper : f == d.lowerEdit() ? Field::Lower
                  : f == d.depthEdit() ? Field::Depth : Field::None;
        return d.result();
    });
    return out;
}

} // namespace

// The default view shows concentration exponents 19 and 14. The depth maximum of 3.456 is shown to
// two decimals as "3.46".
TEST(SetScale, OpensWithTheShownRanges) {
    Window w;
    GraphView& v = w.frame().graph().view();
    v.depthAxis.max = 3.456;
    std::string texts[3];
    // Returning Rejected closes the dialog without storing anything, so the same reader can be
    // used again after the mode change.
    auto read = [&](CSetScaleDlg& d) {
        texts[0] = d.upperEdit()->text().toStdString();
        texts[1] = d.lowerEdit()->text().toStdString();
        texts[2] = d.depthEdit()->text().toStdString();
        return int(QDialog::Rejected);
    };
    w.withDialog<CSetScaleDlg>(cmd::SetScale, read);
    EXPECT_EQ(texts[0], "19");
    EXPECT_EQ(texts[1], "14");
    EXPECT_EQ(texts[2], "3.46");

    w.frame().runCommand(modeCommand(PlotMode::VmIm));  // Vm + Im: the left axis is V meas, -5 to 5
    w.withDialog<CSetScaleDlg>(cmd::SetScale, read);
    // Linear axes are shown with one decimal, so 5 and -5 appear as "5.0" and "-5.0".
    EXPECT_EQ(texts[0], "5.0");
    EXPECT_EQ(texts[1], "-5.0");
}

// In the log modes the exponents must be whole, at most 22 for the upper and at least 12 for the
// lower, with the lower below the upper. The depth must lie from 0.1 to 100. Spaces and a plus
// sign are read; "15.5", an empty field, equal exponents and "100.01" are refused.
TEST(SetScale, LogModesTakeWholeDecadesBetween12And22) {
    const ScaleCase cases[] = {
        {"22", "12", "2", Field::None},    {"18", "14", "100", Field::None},  {" 17 ", "+13", "0.1", Field::None},
        {"23", "12", "2", Field::Upper},   {"15.5", "12", "2", Field::Upper}, {"", "12", "2", Field::Upper},
        {"20", "11", "2", Field::Lower},   {"15", "15", "2", Field::Lower},   {"15", "16", "2", Field::Lower},
        {"18", "14", "0.09", Field::Depth}, {"18", "14", "100.01", Field::Depth}, {"18", "14", "abc", Field::Depth},
        {"99", "1", "0", Field::Depth},  // the depth is checked first
    };
    // Each case gets a fresh Window, so every refusal is checked against the defaults 19, 14 and
    // 2.
    for (const ScaleCase& c : cases) {
        Window w;
        GraphView& v = w.frame().graph().view();
        // Because the paint clears any pending repaint, a pending repaint seen later can only come
        // from the dialog's OK.
        w.frame().graph().picture();  // nothing pending before the dialog
        const ScaleOutcome out = runSetScale(w, c);
        SCOPED_TRACE(std::string(c.upper) + " / " + c.lower + " / " + c.depth);
        if (c.refused == Field::None) {
            EXPECT_TRUE(out.accepted);
            EXPECT_EQ(out.beeps, 0);
            // std::stoi reads " 17 " as 17 and "+13" as 13, the same whole numbers the dialog is
            // expected to store.
            EXPECT_EQ(v.concentrationAxis.maxExponent, std::stoi(c.upper));
            EXPECT_EQ(v.concentrationAxis.minExponent, std::stoi(c.lower));
            EXPECT_DOUBLE_EQ(v.depthAxis.max, std::stod(c.depth));
            EXPECT_TRUE(w.frame().graph().repaintPending());
        } else {
            EXPECT_FALSE(out.accepted);
            EXPECT_EQ(out.beeps, 1);
            EXPECT_EQ(out.focus, c.refused);
            // A refused entry stores none of the three fields, not even the ones that were valid.
            EXPECT_EQ(v.concentrationAxis.maxExponent, 19);  // nothing changed
            EXPECT_EQ(v.concentrationAxis.minExponent, 14);
            EXPECT_DOUBLE_EQ(v.depthAxis.max, 2.0);
            EXPECT_FALSE(w.frame().graph().repaintPending());
        }
    }
}

// In a linear mode any two finite numbers are taken, in either order and even when equal. A
// leading number is read and the text after it is ignored, so "1.5e1xyz" gives 15 and " -.5" gives
// -0.5. An empty field, "abc" and "inf" are refused, and the I-etch range then stays 0 to 5.
TEST(SetScale, LinearModesTakeAnyTwoNumbers) {
    struct Case {
        ScaleCase input;
        double min, max;
    };
    const Case cases[] = {
        {{"8", "1", "3", Field::None}, 1, 8},
        {{"-5", "5", "3", Field::None}, 5, -5},  // turned round
        {{"2", "2", "3", Field::None}, 2, 2},
        {{"1.5e1xyz", " -.5", "3", Field::None}, -0.5, 15},
        {{"", "1", "3", Field::Upper}, 0, 5},
        {{"abc", "1", "3", Field::Upper}, 0, 5},
        {{"inf", "1", "3", Field::Upper}, 0, 5},
        {{"1", "x", "3", Field::Lower}, 0, 5},
    };
    for (const Case& c : cases) {
        Window w;
        w.frame().runCommand(modeCommand(PlotMode::IEtch));  // I-etch: 0 to 5
        GraphView& v = w.frame().graph().view();
        const ScaleOutcome out = runSetScale(w, c.input);
        SCOPED_TRACE(std::string(c.input.upper) + " / " + c.input.lower);
        EXPECT_EQ(out.accepted, c.input.refused == Field::None);
        EXPECT_EQ(out.focus, c.input.refused == Field::None ? Field::None : c.input.refused);
        // The lower field becomes the minimum even when it is larger, so "-5" over "5" gives a
        // minimum of 5 and a maximum of -5.
        EXPECT_DOUBLE_EQ(v.etchCurrentAxis.min, c.min);
        EXPECT_DOUBLE_EQ(v.etchCurrentAxis.max, c.max);
        // A linear-mode OK leaves the log exponents at their default.
        EXPECT_EQ(v.concentrationAxis.maxExponent, 19);
    }
}

TEST(SetScale, CancelChangesNothing) {
    Window w;
    GraphView& v = w.frame().graph().view();
    w.withDialog<CSetScaleDlg>(cmd::SetScale, [](CSetScaleDlg& d) {
        d.upperEdit()->setText("20");
        d.reject();
        return d.result();
    });
    EXPECT_EQ(v.concentrationAxis.maxExponent, 19);
}

// Opens a v3 file whose description carries a single 0xB5 byte and whose resistance is 150.9. run
// passes each check through a std::function and requires withDialog to return 1. That 1 is
// required even when a callback returns Rejected.
class GlobalParams : public ::testing::Test {
protected:
    void SetUp() override {
        // Description with a micro sign (0xB5), electrolyte resistance 150.9 ohms.
        std::string header = v3Header("GaAs 0", 2, 0, "0.1963 0.1257", "150.9");
        // 17 is the length of "Description three", so the placeholder is replaced whole.
        const auto at = header.find("Description three");
        header.replace(at, 17, "Layer 2 \xB5m thick");
        ASSERT_TRUE(w.open("g.raw", v3File(header)));
    }
    template <typename F>
    void run(F&& f) {
        ASSERT_EQ(w.withDialog<CGlobalParamsDlg>(cmd::Global, std::function<int(CGlobalParamsDlg&)>(f)), 1);
    }
    AppState& state() { return w.session().state; }
    Window w;
};

TEST_F(GlobalParams, OpensWithTheFilesValues) {
    run([](CGlobalParamsDlg& d) {
        EXPECT_EQ(d.description()->text(), QStringLiteral("Layer 2 \u00B5m thick"));
        // The resistance field shows a whole number, so 150.9 appears as "150"; the stored 150.9
        // is kept unless OK is pressed.
        EXPECT_EQ(d.resistance()->text(), "150");
        EXPECT_TRUE(d.resistance()->isEnabled());
        EXPECT_TRUE(d.calculate()->isChecked());
        EXPECT_TRUE(d.forcedDepth()->text().isEmpty());
        return int(QDialog::Rejected);
    });
}

// The same edits are made twice. The first time is cancelled and must leave the state and the
// file's description bytes untouched; the OK that follows stores them all.
TEST_F(GlobalParams, OkStoresAndCancelDoesNot) {
    auto edit = [](CGlobalParamsDlg& d) {
        d.description()->setText(QStringLiteral("Grown 2026 \u00B5 \u00B2"));
        d.forceTo()->setChecked(true);
        d.forcedDepth()->setText("5");
        d.resistance()->setText("200");
    };
    run([&](CGlobalParamsDlg& d) {
        edit(d);
        QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
        return d.result();
    });
    EXPECT_FALSE(state().forceDepth);
    EXPECT_DOUBLE_EQ(state().electrolyteResistance, 150.9);
    EXPECT_STREQ(w.session().rawFile.header.description, "Layer 2 \xB5m thick");

    run([&](CGlobalParamsDlg& d) {
        edit(d);
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
        return d.result();
    });
    EXPECT_TRUE(state().forceDepth);
    EXPECT_DOUBLE_EQ(state().forcedDepth, 5.0);
    EXPECT_DOUBLE_EQ(state().electrolyteResistance, 200.0);
    // The micro and superscript-two characters are stored back as the single bytes 0xB5 and 0xB2.
    EXPECT_STREQ(w.session().rawFile.header.description, "Grown 2026 \xB5 \xB2");  // back in Windows-1252
}

// Choosing Calculate clears forceDepth, but forcedDepth keeps 5 and the typed 7 is dropped. On
// reopening, the field is empty, whereas a forced value shows three decimals as "5.000".
TEST_F(GlobalParams, CalculateKeepsTheForcedValueButShowsAnEmptyField) {
    state().forceDepth = true;
    state().forcedDepth = 5;
    run([](CGlobalParamsDlg& d) {
        EXPECT_TRUE(d.forceTo()->isChecked());
        EXPECT_EQ(d.forcedDepth()->text(), "5.000");
        d.calculate()->setChecked(true);
        d.forcedDepth()->setText("7");
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
        return d.result();
    });
    EXPECT_FALSE(state().forceDepth);
    EXPECT_DOUBLE_EQ(state().forcedDepth, 5.0);
    run([](CGlobalParamsDlg& d) {
        EXPECT_TRUE(d.calculate()->isChecked());
        EXPECT_TRUE(d.forcedDepth()->text().isEmpty());
        return int(QDialog::Rejected);
    });
}

// Ninety typed characters are stored as 79. Of "123.45678" only 123.456 is kept, and "12 ohms" is
// stored as 0.
TEST_F(GlobalParams, FieldsHoldNoMoreThanIsRead) {
    run([](CGlobalParamsDlg& d) {
        QTest::keyClicks(d.description(), QString(90, QLatin1Char('d')));
        QTest::keyClicks(d.forcedDepth(), QStringLiteral("123.45678"));
        d.forceTo()->setChecked(true);
        d.resistance()->setText("12 ohms");  // not a whole number: 0
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
        return d.result();
    });
    EXPECT_EQ(std::string(w.session().rawFile.header.description).size(), 79u);
    EXPECT_DOUBLE_EQ(state().forcedDepth, 123.456);
    EXPECT_DOUBLE_EQ(state().electrolyteResistance, 0.0);
}

// For a v4 file the resistance cannot be edited, and OK leaves the value already in the state, 77,
// as it was.
TEST(GlobalParamsV4, ResistanceFieldIsDisabledAndKept) {
    Window w;
    ASSERT_TRUE(w.open("v4.raw", v4File()));
    w.session().state.electrolyteResistance = 77;
    w.withDialog<CGlobalParamsDlg>(cmd::Global, [](CGlobalParamsDlg& d) {
        EXPECT_FALSE(d.resistance()->isEnabled());
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
        return d.result();
    });
    EXPECT_DOUBLE_EQ(w.session().state.electrolyteResistance, 77.0);
}

TEST(FontDialog, OkSetsTheGraphFontWithinSixToTwentyPoints) {
    Window w;
    CGraphWnd& graph = w.frame().graph();
    LogFont& font = graph.view().graphFont();
    // The copy is compared field by field below, because drawing changes the escapement.
    const LogFont original = font;

    w.withDialog<CFontDlg>(cmd::Font, [](CFontDlg& d) {
        EXPECT_DOUBLE_EQ(d.size()->value(), 10.5);  // 14 pixels of a 96-dpi screen
        d.size()->setValue(12);
        QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
        return d.result();
    });
    graph.picture();
    // (Drawing the titles turns the escapement; the rest is what the dialog may change.)
    EXPECT_EQ(font.height, original.height);
    EXPECT_EQ(font.face, original.face);
    EXPECT_EQ(font.weight, original.weight);
    EXPECT_FALSE(graph.repaintPending());

    struct Case {
        double points;
        int height;
    };
    for (const Case c : {Case{12, -16}, Case{30, -27}, Case{2, -8}}) {
        w.withDialog<CFontDlg>(cmd::Font, [&](CFontDlg& d) {
            d.size()->setValue(c.points);  // the spin box keeps it within 6 to 20
            d.style()->setCurrentIndex(3);  // bold italic
            QTest::mouseClick(d.okButton(), Qt::LeftButton);
            return d.result();
        });
        EXPECT_EQ(font.height, c.height) << c.points;
        // Style index 3 sets weight 700 together with italic.
        EXPECT_EQ(font.weight, 700);
        EXPECT_TRUE(font.italic);
        EXPECT_TRUE(graph.repaintPending());
        // Painting clears the pending repaint, so the next case's check reflects only its own OK.
        graph.picture();
    }
}

// With the largest size and the widest style, the sample label must still hold its text's bounding
// box plus its frame, and it must lie inside the dialog.
TEST(FontDialog, ThePreviewShowsTheLargestFontWhole) {
    Window w;
    w.withDialog<CFontDlg>(cmd::Font, [](CFontDlg& d) {
        d.show();
        QCoreApplication::processEvents();
        d.size()->setValue(kMaxFontPoints);
        d.style()->setCurrentIndex(3);  // bold italic, the widest
        // Events are processed after the change so that the label has taken its new size before it
        // is measured.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QLabel& sample = *d.sample();
        const QFontMetrics fm(sample.font());
        // Doubled because the frame takes its width on both sides.
        const int frame = 2 * sample.frameWidth();
        EXPECT_GE(sample.width(), fm.boundingRect(sample.text()).width() + frame);
        EXPECT_GE(sample.height(), fm.height() + frame);
        EXPECT_TRUE(d.rect().contains(sample.geometry()));
        return int(QDialog::Rejected);
    });
}

// The 0xFC byte in the header must appear as ü. The text must be read-only, use bare newlines and
// start with the file's name.
TEST(SmallDialogs, InformationShowsTheHeaderAsSelectableText) {
    Window w;
    std::string header = v3Header();
    header.replace(header.find("Op3"), 3, "M\xFCller");  // a Windows-1252 u umlaut
    ASSERT_TRUE(w.open("info.raw", v3File(header)));
    QString caption, text;
    bool readOnly = false;
    w.withDialog<CInfoDlg>(cmd::Information, [&](CInfoDlg& d) {
        caption = d.windowTitle();
        text = d.textBox()->toPlainText();
        readOnly = d.textBox()->isReadOnly();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(caption, "Dialog");
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(text.startsWith("File: info.raw\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Operator: M\u00FCller\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1Char('\r')));
}

// The logo is found by its object name and must carry a pixmap. Instructions must open and show
// the help window with the bundled page.
TEST(SmallDialogs, AboutShowsTheLogoAndHelpShowsTheBundledPage) {
    Window w;
    bool hasLogo = false;
    w.withDialog<CAboutDlg>(cmd::Version, [&](CAboutDlg& d) {
        auto* logo = d.findChild<QLabel*>("logo");
        hasLogo = logo && !logo->pixmap().isNull();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(hasLogo);

    w.frame().runCommand(cmd::Instructions);
    CHelpWnd* help = w.app->helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->browser()->toPlainText().contains("Halvenor.ini"));
}

// Orientation=2 in the INI means landscape. Margins not given default to 2000, and PrintMargins
// holds top, bottom, left and right in that order.
TEST(SmallDialogs, PageSetupKeepsMarginsInHundredthsOfAMillimetre) {
    Window w("[PRINTOUT]\nOrientation=2\nMargin.top=1500\nMargin.left=2550\n");
    PageSetup& page = w.frame().pageSetup();
    EXPECT_EQ(page.orientation, Orientation::Landscape);
    EXPECT_EQ(page.margins, (PrintMargins{1500, 2000, 2550, 2000}));

    auto edit = [](CPageSetupDlg& d) {
        EXPECT_TRUE(d.landscape()->isChecked());
        // The spin boxes show millimetres, so the stored 2550 appears as 25.5.
        EXPECT_DOUBLE_EQ(d.margin(CPageSetupDlg::Left)->value(), 25.5);
        d.margin(CPageSetupDlg::Top)->setValue(5);
        d.margin(CPageSetupDlg::Bottom)->setValue(7.5);
        d.margin(CPageSetupDlg::Left)->setValue(12.34);
        d.margin(CPageSetupDlg::Right)->setValue(10);
        d.portrait()->setChecked(true);
    };
    w.withDialog<CPageSetupDlg>(cmd::PageSetup, [&](CPageSetupDlg& d) {
        edit(d);
        // Rejecting after the edits must leave the orientation and all four margins as loaded.
        d.reject();
        return d.result();
    });
    EXPECT_EQ(page.orientation, Orientation::Landscape);
    EXPECT_EQ(page.margins, (PrintMargins{1500, 2000, 2550, 2000}));

    w.withDialog<CPageSetupDlg>(cmd::PageSetup, [&](CPageSetupDlg& d) {
        edit(d);
        d.accept();
        return d.result();
    });
    EXPECT_EQ(page.orientation, Orientation::Portrait);
    // Each millimetre value is multiplied by 100, so 12.34 becomes 1234 and 7.5 becomes 750.
    EXPECT_EQ(page.margins, (PrintMargins{500, 750, 1234, 1000}));
    // The printer printing will use has the same orientation. The page drawing applies
    // the margins; the printer keeps only its own minimum, so none is counted twice.
    const QPageLayout layout = page.printer().pageLayout();
    EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
    EXPECT_EQ(layout.margins(), layout.minimumMargins());
}
