#pragma once
// The program's own pictures: the window icon, the logo and the tool-button icons,
// drawn from SVG files bundled in the program.

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "app/MouseFunction.h"

namespace tarvonel {

QIcon applicationIcon();
// The icon of a function-bar button, 16 x 16, sharp at any screen scale.
QIcon toolIcon(MouseFunction function);
// The logo at the given size in logical pixels (the About box; 133 x 21 on paper).
QPixmap logoPixmap(QSize size, qreal devicePixelRatio);
QImage logoImage(QSize size);

} // namespace tarvonel
