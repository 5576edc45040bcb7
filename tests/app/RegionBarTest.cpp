// The region parameters bar in the real window: what Reset shows in it, what Reprocess
// takes from it, and the messages of a refused area or a missing material.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <cstring>

#include "AppTestSupport.h"
#include "app/CRegionBar.h"
#include "app/Commands.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

// Series model, compensation on, 0.2 and 0.15 cm2.
std::string seriesFile() { return v3File(v3Header("GaAs 0", 1, 1, "0.2 0.15")); }

// Selecting all first makes the key clicks replace the field's text instead of adding to it, so
// the value reaches the field through keyboard events as a user's typing would.
void typeInto(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClicks(field, text);
}

} // namespace

// The header gives model 1 (Series) and compensation on; the bar shows composition with three
// decimals and areas with four.
TEST(RegionBar, ResetShowsTheFirstRegion) {
    Window w;
    ASSERT_TRUE(w.open("s.raw", seriesFile()));
    CRegionBar& bar = w.frame().regionBar();
    EXPECT_EQ(bar.material1()->currentText(), "GaAs");
    EXPECT_EQ(bar.material2()->currentText(), "GaAs");
    EXPECT_EQ(bar.composition()->text(), "0.000");
    EXPECT_EQ(bar.wettedArea()->text(), "0.2000");
    EXPECT_EQ(bar.illuminatedArea()->text(), "0.1500");
    EXPECT_TRUE(bar.eac()->isChecked());
    EXPECT_TRUE(bar.modelButton(1)->isChecked());
    EXPECT_FALSE(bar.modelButton(0)->isChecked());
    EXPECT_FALSE(bar.modelButton(2)->isChecked());
    // Both lists hold the INI's materials in section order.
    EXPECT_EQ(bar.material1()->count(), 4);
    EXPECT_EQ(bar.material2()->itemText(1), "AlAs");
}

TEST(RegionBar, ReprocessTakesWhatWasTypedIntoTheCurrentRegion) {
    Window w;
    ASSERT_TRUE(w.open("s.raw", seriesFile()));
    CRegionBar& bar = w.frame().regionBar();
    const float depthBefore = w.session().data.points[4].depth;

    // The material is chosen by finding its index in the list, so the test fails if AlAs is not
    // among the materials.
    bar.material2()->setCurrentIndex(bar.material2()->findText("AlAs"));
    typeInto(bar.composition(), "0.3");
    typeInto(bar.wettedArea(), "0.25");
    typeInto(bar.illuminatedArea(), "0.125");
    // The file has compensation on, so this click turns it off.
    QTest::mouseClick(bar.eac(), Qt::LeftButton);
    QTest::mouseClick(bar.modelButton(2), Qt::LeftButton);
    EXPECT_FALSE(bar.modelButton(1)->isChecked());  // one model at a time

    // Reprocess reads every bar field into the current region, region 0 here, then computes the
    // profile again.
    ASSERT_TRUE(w.frame().runCommand(cmd::Reprocess));
    const Region& r = w.session().state.regions[0];
    EXPECT_STREQ(r.material1, "GaAs");
    EXPECT_STREQ(r.material2, "AlAs");
    EXPECT_DOUBLE_EQ(r.composition, 0.3);
    EXPECT_DOUBLE_EQ(r.wettedArea, 0.25);
    EXPECT_DOUBLE_EQ(r.illuminatedArea, 0.125);
    EXPECT_FALSE(r.eac);
    EXPECT_EQ(r.model, 2);
    EXPECT_TRUE(w.sink.messages.empty());
    // The profile was computed again with them.
    EXPECT_NE(w.session().data.points[4].depth, depthBefore);
    // The region table text names the model as 3-Term, compensation as Off, and the areas with
    // four decimals.
    EXPECT_NE(w.session().regionTableText.find("3-Term Off 0.2500 0.1250"), std::string::npos)
        << w.session().regionTableText;

    // Reset discards it all and shows the file's region again.
    ASSERT_TRUE(w.frame().runCommand(cmd::Reset));
    EXPECT_EQ(bar.wettedArea()->text(), "0.2000");
    EXPECT_EQ(bar.material2()->currentText(), "GaAs");
    EXPECT_TRUE(bar.modelButton(1)->isChecked());
}

// Each case opens its own window, so a refusal or a changed region in one case never carries into
// the next.
TEST(RegionBar, ARefusedAreaIsReportedAndKeepsTheRegionsValue) {
    struct Case {
        const char* wetted;
        const char* illuminated;
        const char* message;  // null: accepted
    };
    // The 0.0009 and 0.001 pairs set the lower bound: 0.001 is accepted for both areas, and
    // anything below it is refused, as are text, an empty field and nan.
    const Case cases[] = {
        {"0.0009", "0.1", "Wetted Area"},
        {"abc", "0.1", "Wetted Area"},
        {"", "0.1", "Wetted Area"},
        {"0.001", "0.0005", "Illuminated Area"},
        {"0.3", "nan", "Illuminated Area"},
        {"0.001", "0.001", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wetted) + " / " + c.illuminated);
        Window w;
        ASSERT_TRUE(w.open("s.raw", seriesFile()));
        CRegionBar& bar = w.frame().regionBar();
        const Region before = w.session().state.regions[0];
        // Composition 30 goes in before the refused area, showing that fields read earlier are
        // still stored.
        typeInto(bar.composition(), "30");
        // setText is used instead of typeInto so that an empty string and text such as nan reach
        // the field exactly as given.
        bar.wettedArea()->setText(QString::fromLatin1(c.wetted));
        bar.illuminatedArea()->setText(QString::fromLatin1(c.illuminated));
        // Model 0 is clicked so an accepted case can be told apart by its model; in a refused case
        // the region keeps model 1 from the file.
        QTest::mouseClick(bar.modelButton(0), Qt::LeftButton);
        w.frame().runCommand(cmd::Reprocess);

        const Region& r = w.session().state.regions[0];
        EXPECT_DOUBLE_EQ(r.composition, 30.0);  // read before the areas, with no range check
        if (!c.message) {
            EXPECT_TRUE(w.sink.messages.empty());
            EXPECT_EQ(r.model, 0);
            continue;
        }
        ASSERT_EQ(w.sink.messages.size(), 1u);
        EXPECT_EQ(w.sink.messages[0].text, c.message);
        EXPECT_EQ(w.sink.messages[0].caption, "Bad Parameter in Toolbar:");
        EXPECT_EQ(w.sink.messages[0].icon, MessageIcon::None);
        // The fields after the refused one, and the model, stay as they were.
        EXPECT_EQ(r.model, 1);
        EXPECT_TRUE(r.eac);
        if (std::string(c.message) == "Wetted Area") {
            // The refused value never reaches the region, and the recompute runs on.
            EXPECT_EQ(r.wettedArea, before.wettedArea);
            EXPECT_DOUBLE_EQ(r.illuminatedArea, 0.15);
        } else {
            EXPECT_DOUBLE_EQ(r.wettedArea, std::stod(c.wetted));
            EXPECT_EQ(r.illuminatedArea, before.illuminatedArea);
        }
        // Even after a refusal the recompute leaves finite depths.
        EXPECT_TRUE(std::isfinite(w.session().data.points[3].depth));
    }
}

TEST(RegionBar, MaterialsAreFoundByPrefixWithoutRegardToCase) {
    // The INI lists GaAsP before GaAs, so the lower-case gaas from the file matches the first
    // entry that starts with it in section order, not the exact name.
    Window w("[SEMICONDUCTORS]\nGaAsP=2 12 100 5\nGaAs=2 12.9 144.64 5.317\nInP=2 12.4 145.79 4.81\n");
    ASSERT_TRUE(w.open("lower.raw", v3File(v3Header("gaas 0"))));
    CRegionBar& bar = w.frame().regionBar();
    EXPECT_EQ(bar.material1()->currentText(), "GaAsP");
    ASSERT_TRUE(w.frame().runCommand(cmd::Reprocess));
    EXPECT_STREQ(w.session().state.regions[0].material1, "GaAsP");
}

TEST(RegionBar, AMissingMaterialLeavesTheFieldsShowingTheRegion) {
    Window w;
    // InAs is not in the standard INI, so opening fails; the bar still shows the file's area 0.3
    // and model 2.
    ASSERT_FALSE(w.open("inas.raw", v3File(v3Header("InAs 0", 2, 0, "0.3 0.2"))));
    CRegionBar& bar = w.frame().regionBar();
    EXPECT_EQ(bar.wettedArea()->text(), "0.3000");
    EXPECT_TRUE(bar.modelButton(2)->isChecked());
    ASSERT_FALSE(w.sink.messages.empty());
    // The message text keeps its space before the line break and is shown with the error icon.
    EXPECT_EQ(w.sink.messages.back().text, "InAs is not in list, \nEdit Halvenor.ini");
    EXPECT_EQ(w.sink.messages.back().icon, MessageIcon::Error);
}
