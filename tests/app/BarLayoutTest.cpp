// Both bars at the window's minimum size: every control there, whole, and none behind
// a tool bar's extension button; the same after the window was large and small again.

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/CFunctionBar.h"
#include "app/CGraphWnd.h"
#include "app/CRegionBar.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

void settle(CMainFrame& frame, QSize size) {
    frame.resize(size);
    for (int k = 0; k < 3; ++k) QCoreApplication::processEvents();
}

// Every control of bar is shown, lies inside the bar and the window, and has the room
// its text needs.
void expectWhole(CMainFrame& frame, QToolBar& bar) {
    SCOPED_TRACE(bar.windowTitle().toStdString());
    if (auto* more = bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        EXPECT_FALSE(more->isVisible()) << "the bar hides controls behind its extension button";
    }
    int controls = 0;
    for (QWidget* w : bar.findChildren<QWidget*>()) {
        if (w->objectName() == QStringLiteral("qt_toolbar_ext_button")) continue;
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QComboBox*>(w) &&
            !qobject_cast<QLineEdit*>(w))
            continue;
        // The parts of a combo box or line edit are not controls of their own.
        if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QLineEdit*>(w->parentWidget())) continue;
        ++controls;
        QString name = w->objectName();
        if (auto* l = qobject_cast<QLabel*>(w)) name += l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) name += b->text() + b->toolTip();
        name += QString::fromLatin1(w->metaObject()->className());
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(w->isVisible());
        const QRect inBar(w->mapTo(&bar, QPoint(0, 0)), w->size());
        EXPECT_TRUE(bar.rect().contains(inBar)) << inBar.x() << "," << inBar.y() << " " << inBar.width() << "x"
                                                << inBar.height() << " in " << bar.width() << "x" << bar.height();
        const QRect inFrame(w->mapTo(&frame, QPoint(0, 0)), w->size());
        EXPECT_TRUE(frame.rect().contains(inFrame));
        auto* label = qobject_cast<QLabel*>(w);
        if (label && label->wordWrap()) {
            EXPECT_LE(label->heightForWidth(label->width()), label->height());
        } else if (qobject_cast<QLineEdit*>(w)) {
            EXPECT_LE(w->minimumSizeHint().width(), w->width());
            EXPECT_LE(w->sizeHint().height(), w->height());
        } else {
            EXPECT_LE(w->sizeHint().width(), w->width());
            EXPECT_LE(w->minimumSizeHint().height(), w->height());
        }
    }
    EXPECT_GT(controls, 10);
}

} // namespace

TEST(BarLayout, BothBarsAreWholeAtTheMinimumSizeAndAfterGrowingAndShrinking) {
    Window w;
    ASSERT_TRUE(w.open("v4.raw", v4File()));
    CMainFrame& frame = w.frame();
    // The widest texts the readouts can get.
    frame.functionBar().setPointReadout(2147483647);
    frame.functionBar().setRegionReadout(99999);
    frame.functionBar().setCursorReadouts("X= 99.999 \xB5m", "N= -9.99E+99", "Y= 99.999");
    frame.show();
    for (const QSize size : {QSize(640, 480), QSize(1600, 1000), QSize(640, 480)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        settle(frame, size);
        ASSERT_EQ(frame.size(), size);
        expectWhole(frame, frame.regionBar());
        expectWhole(frame, frame.functionBar());
        // The graph keeps room to be worked in.
        EXPECT_GE(frame.graph().height(), size.height() / 2);
    }
}
