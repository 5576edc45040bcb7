// Reference profiles in the window: added from the File menu, shown, switched off and
// removed from the Graph menu, kept across opening another file.

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QImage>

#include "AppTestSupport.h"
#include "app/CGraphWnd.h"
#include "app/Commands.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

int accept(QFileDialog& d) {
    static_cast<QDialog&>(d).accept();
    return d.result();
}

// Pixels of the first reference's colour in the window's picture.
int referencePixels(Window& w) {
    const QImage image = w.frame().graph().picture().convertToFormat(QImage::Format_RGB32);
    const ColorRef c = referenceStyle(0).lineColor;
    const QRgb wanted = qRgb(redOf(c), greenOf(c), blueOf(c));
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == wanted;
    return n;
}

std::vector<std::string> names(Window& w) {
    std::vector<std::string> out;
    for (const ReferenceProfile& r : w.session().references.profiles) out.push_back(r.name);
    return out;
}

} // namespace

TEST(ReferenceCommands, AddedFromTheFileMenuAndKeptWhenAnotherFileOpens) {
    Window w;
    w.frame().graph().resize(640, 480);
    ASSERT_TRUE(w.open("wafer1.raw", v3File(v3Header("GaAs 0", 0, 0, "0.2 0.15"))));
    EXPECT_FALSE(w.enabledInMenu(cmd::ShowReferences));
    EXPECT_FALSE(w.enabledInMenu(cmd::RemoveReferences));
    EXPECT_EQ(referencePixels(w), 0);

    // A SIMS table and the neighbouring wafer's .raw file, chosen together.
    const std::string sims = w.write("sims.csv", "Depth (um),N (cm-3)\n0.0,1e17\n0.5,1e17\n1.0,1e17\n");
    const std::string neighbour = w.write("wafer2.raw", v3File(v3Header("GaAs 0", 0, 0, "0.25 0.15")));
    const int dialogs = w.withDialog<QFileDialog>(cmd::AddReference, [&](QFileDialog& d) {
        EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFiles);
        d.selectFile("\"sims.csv\" \"wafer2.raw\"");
        return accept(d);
    });
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(w.sink.messages.empty());
    ASSERT_EQ(names(w), (std::vector<std::string>{"sims.csv", "wafer2.raw"}));
    EXPECT_EQ(w.session().references.profiles[1].points.size(), 5u);
    EXPECT_TRUE(w.enabledInMenu(cmd::ShowReferences));
    EXPECT_TRUE(w.frame().commandAction(cmd::ShowReferences)->isChecked());
    const int shown = referencePixels(w);
    EXPECT_GT(shown, 10);

    // Stepping to the next file keeps them, drawn on the new profile.
    ASSERT_TRUE(w.open("wafer3.raw", v3File(v3Header("GaAs 0", 0, 0, "0.3 0.15"))));
    EXPECT_EQ(names(w), (std::vector<std::string>{"sims.csv", "wafer2.raw"}));
    EXPECT_GT(referencePixels(w), 10);

    // Show References switches them off and on, its check mark following.
    ASSERT_TRUE(w.choose(cmd::ShowReferences));
    EXPECT_FALSE(w.session().references.shown);
    EXPECT_FALSE(w.frame().commandAction(cmd::ShowReferences)->isChecked());
    EXPECT_EQ(referencePixels(w), 0);
    ASSERT_TRUE(w.choose(cmd::ShowReferences));
    EXPECT_TRUE(w.frame().commandAction(cmd::ShowReferences)->isChecked());
    EXPECT_GT(referencePixels(w), 10);

    // Remove References drops them all.
    ASSERT_TRUE(w.choose(cmd::RemoveReferences));
    EXPECT_TRUE(names(w).empty());
    EXPECT_EQ(referencePixels(w), 0);
    EXPECT_FALSE(w.enabledInMenu(cmd::ShowReferences));
    EXPECT_FALSE(w.enabledInMenu(cmd::RemoveReferences));
}

TEST(ReferenceCommands, AFileThatCannotBeReadIsNamedAndNothingIsAdded) {
    Window w;
    const std::string bad = w.write("broken.csv", "depth,N\n0.1,1e17\n0.2\n");
    w.withDialog<QFileDialog>(cmd::AddReference, [&](QFileDialog& d) {
        d.selectFile(QString::fromStdString(bad));
        return accept(d);
    });
    ASSERT_EQ(w.sink.messages.size(), 1u);
    EXPECT_EQ(w.sink.messages[0].caption, "Reference Error");
    EXPECT_EQ(w.sink.messages[0].text, "A depth and a concentration expected in broken.csv, line 3");
    EXPECT_TRUE(names(w).empty());
}
