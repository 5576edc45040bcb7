#pragma once
// The real window shown on the offscreen platform with a file open, and the user's
// hand on it: the tool buttons, the left and right mouse buttons on the graph, the
// arrow keys, and the popup menu read and chosen from as it opens.

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <map>
#include <optional>
#include <string>

#include "AppTestSupport.h"
#include "app/CFunctionBar.h"
#include "app/CGraphWnd.h"

namespace tarvonel::test {

struct ShownGraph {
    Window w;

    // Shows the window at a size that leaves the graph a few hundred pixels each way,
    // and paints it.
    void show() {
        w.frame().resize(1000, 720);
        w.frame().show();
        QApplication::setActiveWindow(&w.frame());
        (void)QTest::qWaitForWindowExposed(&w.frame());
        graph().setFocus();
        graph().picture();
    }
    bool open(const std::string& name, const std::string& bytes) {
        const bool ok = w.open(name, bytes);
        graph().picture();
        return ok;
    }

    CGraphWnd& graph() { return w.frame().graph(); }
    GraphView& view() { return graph().view(); }
    CFunctionBar& bar() { return w.frame().functionBar(); }
    AppState& state() { return w.session().state; }
    Rect plot() { return view().plotRect(); }

    // A click on the tool's button in the function bar.
    void tool(MouseFunction f) { QTest::mouseClick(bar().functionButton(f), Qt::LeftButton); }

    void press(QPoint p) { QTest::mousePress(&graph(), Qt::LeftButton, {}, p); }
    // A move while the left button is down (QTest keeps the button pressed above).
    void moveTo(QPoint p) { QTest::mouseMove(&graph(), p); }
    void release(QPoint p) { QTest::mouseRelease(&graph(), Qt::LeftButton, {}, p); }
    void drag(QPoint from, QPoint to) {
        press(from);
        moveTo((from + to) / 2);
        moveTo(to);
        release(to);
    }
    void click(QPoint p) { QTest::mouseClick(&graph(), Qt::LeftButton, {}, p); }
    void key(Qt::Key k) { QTest::keyClick(&graph(), k); }

    // The pointer moved over the graph with no button down: the platform moves the
    // cursor and reports the move to whatever window lies under it.
    void hover(QPoint p) { QTest::mouseMove(&graph(), p); }

    QPoint pointOnScreen(int i) {
        const ProfilePoint& p = w.session().data.points[i];
        return {p.screenX, p.screenY};
    }
    std::string readout(int k) { return bar().cursorReadout(k)->text().toStdString(); }

    // What a right click on the graph opened: nothing, or the popup with the enabled
    // state of each item by its text. The item named by choose is chosen, if any.
    struct Popup {
        bool shown = false;
        std::map<std::string, bool> enabled;
        std::string submenus;
    };
    Popup rightClick(const char* choose = nullptr, QPoint at = {}) {
        Popup seen;
        graph().setMenuRunner([&](QMenu& menu, const QPoint&) -> QAction* {
            seen.shown = true;
            QAction* chosen = nullptr;
            for (QAction* top : menu.actions()) {
                if (!top->menu()) continue;
                seen.submenus += top->text().toStdString() + ";";
                for (QAction* item : top->menu()->actions()) {
                    const QString text = item->text().section(QLatin1Char('\t'), 0, 0);  // without its key
                    seen.enabled[text.toStdString()] = item->isEnabled();
                    if (choose && text == QLatin1String(choose)) chosen = item;
                }
            }
            return chosen;
        });
        QTest::mouseClick(&graph(), Qt::RightButton, {}, at.isNull() ? QPoint(plot().left + 10, plot().top + 10) : at);
        return seen;
    }
    // Steps the current point with the arrow keys, as the user would.
    void stepTo(int point) {
        while (state().currentPoint > point) key(Qt::Key_Left);
        while (state().currentPoint < point) key(Qt::Key_Right);
        ASSERT_EQ(state().currentPoint, point);
    }
    // A popup item that must be enabled, chosen.
    void popup(const char* item) {
        const Popup p = rightClick(item);
        ASSERT_TRUE(p.enabled.at(item)) << item;
    }
};

} // namespace tarvonel::test
