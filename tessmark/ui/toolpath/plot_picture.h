#pragma once
// Paints toolpath plots (lines, dotted rapids, arcs as chords, hole crosses) onto a picture
// through a plot view, for the row thumbnails and previews of the arrange and layout windows.

#include <QColor>
#include <QImage>

#include "tessmark/toolpath/arrange_plot.h"

namespace marvane::tessmark::ui {

// Colours of the 16-colour palette the plots use.
QColor PaletteColour(int index);

// Chords of an arc as the layout window draws it: from angle1 to angle2 (degrees), a positive
// radius anticlockwise; a chord count that keeps each chord within step pixels of the arc.
void PaintArc(QImage& picture, const PlotView& view, double xc, double yc, double angle1,
              double angle2, double radius, const QColor& colour, double step = 0.25);

void PaintPlot(QImage& picture, const PlotView& view, const ToolpathPlot& plot, const QColor& feed,
               const QColor& rapid);

// The dotted cross through the drawing origin.
void PaintAxes(QImage& picture, const PlotView& view);

}  // namespace marvane::tessmark::ui
