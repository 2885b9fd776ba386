#pragma once
// The trace filter of development mode: the drawing's points, taken in store order, become a bare
// list of toolpath motion records. Runs of points on a straight line become one feed move to the
// run's last point; runs of at least four points on one circle in a principal plane (XY, YZ or XZ)
// become one arc move. Every point that is neither merged into a line nor into an arc is written
// as a feed record, in order and exactly once.

#include <filesystem>
#include <string>
#include <vector>

#include "tessmark/drawing/drawing_database.h"

namespace marvane::tessmark {

struct TracePoint {
  double X = 0, Y = 0, Z = 0;
};

// One toolpath record: its code ("1" feed, "2" clockwise arc, "3" anticlockwise arc) and its data
// line.
struct TraceRecord {
  std::string Code;
  std::string Data;
  bool operator==(const TraceRecord&) const = default;
};

struct TraceFilterResult {
  std::vector<TraceRecord> Records;
  int LineMerged = 0;  // points dropped inside straight runs
  int ArcPoints = 0;   // points taken into arcs, plus one for each finished arc
  int PointsRead = 0;
  // " Compressed by " + the whole percentage (nothing when 0) + "%".
  std::string Report() const;
  // The records as the toolpath file holds them: code line, data line, each ending in CR LF.
  std::string FileText() const;
};

// "########0.0#######" without blanks: at least one and at most eight decimals.
std::string FormatTraceNumber(double value);

// The first coordinate triple of every element from 11 to Count (a line's start, an arc's centre,
// a point's place); deleted slots are skipped.
std::vector<TracePoint> CollectTracePoints(DrawingDatabase& db);

TraceFilterResult FilterPoints(const std::vector<TracePoint>& points);

}  // namespace marvane::tessmark
