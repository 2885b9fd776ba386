#pragma once
// Draws the shape pictures: the preview (navy outline on grey, the datum or the dimension being
// typed marked in red) and the 32 x 32 button icons (the shape filled in blue with a light
// outline and a dark shadow on grey).

#include <QIcon>
#include <QPixmap>
#include <QRectF>

#include "shapebook/shape_catalog.h"
#include "shapebook/shape_picture.h"

class QPainter;

namespace marvane::shapebook::ui {

// Paints `picture` fitted into `area`. Row 0 or 1 marks the datum point; a row from 2 on marks
// that row's dimension; any other row marks nothing.
void PaintPreview(QPainter& painter, const QRectF& area, const ShapePicture& picture,
                  int marked_row);

// The icon of a shape button; with `drop_mark` the small triangle of a family button is added.
QPixmap ShapeIcon(ShapeCode code, bool drop_mark = false, int size = 32);

// The icon of family button k: its first shape with the drop-down mark.
QPixmap FamilyIcon(int family_index, int size = 32);

QPixmap OkPicture(int size = 28);
QPixmap CancelPicture(int size = 28);
QIcon WindowIcon();

}  // namespace marvane::shapebook::ui
