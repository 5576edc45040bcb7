#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "AppTestSupport.h"
#include "app/CRegionBar.h"
#include "app/CSummaryDlg.h"
#include "app/Commands.h"
#include "processing/ProfileSummary.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

// What the dialog must show: the figures of the session as it stands.
QString expectedTable(ProfileSession& s, const std::string& file) {
    return QString::fromStdString(summaryTsv({{file, summarizeProfile(s.data, s.state.regions)}}));
}

QString cell(const CSummaryDlg& d, int row, const char* column) {
    QTableWidget* t = d.table();
    for (int c = 0; c < t->columnCount(); ++c)
        if (t->horizontalHeaderItem(c)->text() == QLatin1String(column)) return t->item(row, c)->text();
    return QStringLiteral("no column ") + column;
}

} // namespace

TEST(SummaryDialog, ShowsTheOpenFileAndFollowsReprocess) {
    Window w;
    ASSERT_TRUE(w.open("s.raw", v3File(v3Header("GaAs 0", 1, 1, "0.2 0.15"), 6)));
    ASSERT_TRUE(w.choose(cmd::ProfileSummary));
    CSummaryDlg* d = w.frame().summaryDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->tableText(), expectedTable(w.session(), "s.raw"));
    ASSERT_EQ(d->table()->rowCount(), 1);
    EXPECT_EQ(cell(*d, 0, "file"), "s.raw");
    EXPECT_EQ(cell(*d, 0, "points"), "6");
    EXPECT_EQ(cell(*d, 0, "type"), "n");
    const QString meanBefore = cell(*d, 0, "meanN");

    // A larger wetted area and Reprocess: N changes, and so does the table.
    QLineEdit* wet = w.frame().regionBar().wettedArea();
    wet->setText(QStringLiteral("0.4"));
    ASSERT_TRUE(w.frame().runCommand(cmd::Reprocess));
    EXPECT_EQ(d->tableText(), expectedTable(w.session(), "s.raw"));
    EXPECT_NE(cell(*d, 0, "meanN"), meanBefore);

    // The button puts exactly the table on the clipboard, tab-separated.
    QGuiApplication::clipboard()->clear();
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Copy Table")) QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), d->tableText());
    EXPECT_TRUE(d->tableText().startsWith(QStringLiteral("file\tregion\tfirstPoint\t")));

    // Another file: its own figures; a closed dialog is left alone until shown again.
    ASSERT_TRUE(w.open("other.raw", v3File(v3Header("GaAs 0", 1, 1, "0.2 0.15"), 4)));
    EXPECT_EQ(cell(*d, 0, "file"), "other.raw");
    EXPECT_EQ(cell(*d, 0, "points"), "4");
    d->close();
    ASSERT_TRUE(w.open("s.raw", v3File(v3Header("GaAs 0", 1, 1, "0.2 0.15"), 6)));
    EXPECT_EQ(cell(*d, 0, "file"), "other.raw");
    ASSERT_TRUE(w.choose(cmd::ProfileSummary));
    EXPECT_EQ(cell(*d, 0, "file"), "s.raw");
}
