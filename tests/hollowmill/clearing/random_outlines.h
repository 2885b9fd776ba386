#pragma once
// Random outlines round the origin for tests that compare a quick way against a plain one: lines or
// arcs between corners at random radii.

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "tests/hollowmill/clearing/clearing_test_support.h"

namespace marvane::hollowmill::testing {

// The corners of an 80 x 36 ellipse round the origin as 500 lines, each jittered by up to 0.002
// in both coordinates: a drawing brought in from another program's fitting.
inline std::vector<Point2D> JitteredEllipseCorners(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> jitter(-0.002, 0.002);
  std::vector<Point2D> points;
  for (int i = 0; i < 500; ++i) {
    const double a = 2.0 * std::numbers::pi * i / 500;
    const double x = 40 * std::cos(a) + jitter(random);
    const double y = 18 * std::sin(a) + jitter(random);
    points.push_back({x, y});
  }
  return points;
}

// The corners of a 60 x 40 rectangle, counter-clockwise from the origin, whose sides are sine
// waves of the amplitude with the number of whole cycles along each side, sampled at n points
// evenly spaced along the perimeter: a spline handed over as a polyline. Near every inflection the
// neighbouring lines turn by less than the resolution.
inline std::vector<Point2D> WavyRectangleCorners(int n, double amplitude, double cycles) {
  constexpr double kWidth = 60.0;
  constexpr double kHeight = 40.0;
  const double perimeter = 2.0 * (kWidth + kHeight);
  // Each side from where it starts, along and inwards, with its length.
  struct Side {
    Point2D start;
    Point2D along;
    double length;
  };
  const Side sides[4] = {{{0, 0}, {1, 0}, kWidth},
                         {{kWidth, 0}, {0, 1}, kHeight},
                         {{kWidth, kHeight}, {-1, 0}, kWidth},
                         {{0, kHeight}, {0, -1}, kHeight}};
  std::vector<Point2D> points;
  for (int i = 0; i < n; ++i) {
    double s = perimeter * i / n;
    std::size_t k = 0;
    while (k < 3 && s >= sides[k].length) s -= sides[k++].length;
    const Side& side = sides[k];
    const Point2D inwards{-side.along.y, side.along.x};
    const double off = amplitude * std::sin(2.0 * std::numbers::pi * cycles * s / side.length);
    points.push_back(side.start + s * side.along + off * inwards);
  }
  return points;
}

// With `arcs`, every edge gets a random bulge in [-0.4, 0.4].
inline Loop* RandomOutline(std::mt19937& random, int corners, bool arcs) {
  std::uniform_real_distribution<double> radius(20.0, 40.0);
  std::uniform_real_distribution<double> bulge(-0.4, 0.4);
  std::vector<BulgeVertex> vertices;
  for (int i = 0; i < corners; ++i) {
    const double angle = 2.0 * std::numbers::pi * i / corners;
    const double r = radius(random);
    vertices.push_back({{r * std::cos(angle), r * std::sin(angle)}, arcs ? bulge(random) : 0.0});
  }
  return LoopFromBulges(vertices, true);
}

// Lines and arcs round the origin, about half the sides straight so most junctions between lines
// are met, the corners at random radii so about half of them are concave. Bulges up to `most`: deep
// ones make tight arcs that turn both ways, against offsets larger than their radii.
inline Loop* MixedOutline(std::mt19937& random, int corners, bool closed, double most = 0.3) {
  std::uniform_real_distribution<double> radius(6.0, 12.0);
  std::uniform_real_distribution<double> bulge(-most, most);
  std::bernoulli_distribution straight(0.6);
  std::vector<BulgeVertex> vertices;
  for (int i = 0; i < corners; ++i) {
    const double angle = 2.0 * std::numbers::pi * i / corners;
    const double r = radius(random);
    vertices.push_back(
        {{r * std::cos(angle), r * std::sin(angle)}, straight(random) ? 0.0 : bulge(random)});
  }
  return LoopFromBulges(vertices, closed);
}

// Outlines that searches are checked on: random polygons and bulged outlines, and the two stars
// whose many short edges crowd the index.
struct OutlineShape {
  const char* name;
  Loop* (*make)(std::mt19937&);
};

inline std::vector<OutlineShape> SearchOutlines(bool withFinePolygon) {
  std::vector<OutlineShape> shapes = {
      {"polygon", [](std::mt19937& r) { return RandomOutline(r, 24, false); }},
      {"bulges", [](std::mt19937& r) { return RandomOutline(r, 24, true); }},
      {"line star", [](std::mt19937&) { return LineStar(800); }},
      {"arc star", [](std::mt19937&) { return ArcStar(120); }},
  };
  if (withFinePolygon) {
    shapes.insert(shapes.begin() + 2,
                  {"fine polygon", [](std::mt19937& r) { return RandomOutline(r, 300, false); }});
  }
  return shapes;
}

}  // namespace marvane::hollowmill::testing
