#pragma once
// The program's own pictures: the window icon, the logo and the tool-button icons,
// drawn from SVG files bundled in the program.

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "app/MouseFunction.h"
#include "graph/Canvas.h"

namespace tarvonel {

QIcon applicationIcon();
// The icon of a function-bar button, 16 x 16, sharp at any screen scale.
QIcon toolIcon(MouseFunction function);
// The logo at the given size in logical pixels (the About box; 133 x 21 on paper).
QPixmap logoPixmap(QSize size, qreal devicePixelRatio);
QImage logoImage(QSize size);
// The logo for a printed page of dpi dots per inch, in the proportions of 133 x 21 and
// at least as large as the page shows it (3 cm wide), so it is never enlarged.
Bitmap printLogo(int dpi);

} // namespace tarvonel
