#pragma once
// The graph window: the client of the main frame. It keeps a backing image of its
// client area; a full repaint draws the whole graph into it, and paintEvent only
// copies it to the screen. Temporary marks (the current-point highlight) are drawn
// straight into the image by inversion.

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/MouseFunction.h"
#include "graph/GraphEditor.h"
#include "graph/GraphView.h"

namespace tarvonel {

class ProfileSession;
class ProfileView;

class CGraphWnd : public QWidget, public GraphViewHost {
    Q_OBJECT
public:
    CGraphWnd(ProfileSession& session, QWidget* parent = nullptr);

    GraphView& view() { return view_; }
    const GraphView& view() const { return view_; }

    // Where the bar and the readouts are (the main frame), for the point commands.
    void setProfileView(ProfileView& frame);

    // GraphViewHost: requests a full repaint, which runs when the event loop next
    // paints, so a command that changes several things is drawn once, complete.
    void invalidate() override;
    void plotModeChanged(PlotMode mode) override;
    bool repaintPending() const { return dirty_; }

    // The mode commands of the Graph menu.
    void selectPlotMode(PlotMode mode);
    void toggleGridlines();
    void redraw() { invalidate(); }
    void deleteComments();
    void copyToClipboard();

    MouseFunction mouseFunction() const { return mouseFunction_; }
    void setMouseFunction(MouseFunction f) { mouseFunction_ = f; }

    // Left and Right arrows: the current point steps by one and the current region
    // follows it.
    void previousPoint();
    void nextPoint();

    // The picture as the screen shows it, repainted first if a repaint is pending.
    const QImage& picture();

signals:
    void plotModeSelected(int mode);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void repaintBacking();
    // Draws a direct mark (the highlight moving) into the picture as it stands.
    void drawOnPicture(const std::function<void(Canvas&)>& draw);

    ProfileSession& session_;
    GraphView view_;
    std::unique_ptr<GraphEditor> editor_;
    QImage backing_;
    bool dirty_ = true;
    MouseFunction mouseFunction_ = MouseFunction::NoFunction;
};

} // namespace tarvonel
