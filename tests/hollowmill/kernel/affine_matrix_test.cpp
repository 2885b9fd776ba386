/*
 * Checks plane affine maps by where they send points: a matrix is built, a point is put through
 * it, and the result is compared with one worked out by hand or by another route. Inverse, frame
 * change, fitting and the 3x3 solver are also given degenerate input, which they must refuse with
 * a null or false result. The tests share no matrices, but within a test one matrix is often
 * refilled by call after call.
 */
#include "hollowmill/kernel/affine_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::PointNear;

class AffineMatrixTest : public testing::RunTimeTolerances {};

Point2D Map(const AffineMatrix& m, Point2D p) {
  Point2D out;
  PointTransform(p, m, out);
  return out;
}

TEST_F(AffineMatrixTest, ComposeAppliesTheFirstMapFirst) {
  AffineMatrix shift;
  AffineTranslation({1, 0}, shift);
  AffineMatrix turn;
  AffineRotation({0, 0}, std::numbers::pi / 2, turn);
  AffineMatrix both;
  // The origin tells the two orders apart: shifted to (1, 0) and then turned a quarter it lands on
  // (0, 1), while turned first it stays put and ends at (1, 0).
  AffineCompose(shift, turn, both);
  EXPECT_TRUE(PointNear(Map(both, {0, 0}), {0, 1}, 1e-12));
  AffineMatrix other_way;
  AffineCompose(turn, shift, other_way);
  EXPECT_TRUE(PointNear(Map(other_way, {0, 0}), {1, 0}, 1e-12));
  // Either operand may take the product.
  AffineMatrix in_place = shift;
  AffineMultiply(in_place, turn, in_place);
  EXPECT_TRUE(PointNear(Map(in_place, {2, 3}), Map(both, {2, 3}), 1e-12));
}

TEST_F(AffineMatrixTest, ElementaryMapsMoveKnownPoints) {
  // Refilled by each builder below, so a builder that left an old coefficient in place would spoil
  // the next expected point.
  AffineMatrix m;
  AffineRotationCS({1, 1}, 0.0, 1.0, m);
  EXPECT_TRUE(PointNear(Map(m, {2, 1}), {1, 2}, 1e-12));
  AffineScale({1, 1}, 2, 3, m);
  EXPECT_TRUE(PointNear(Map(m, {2, 2}), {3, 4}, 1e-12));
  // The second argument acts as the mirror line's normal: the line is y = 1, so (5, 3) goes to (5,
  // -1). Taken as a direction it would give (-5, 3).
  AffineMirror({0, 1}, {0, 1}, m);
  EXPECT_TRUE(PointNear(Map(m, {5, 3}), {5, -1}, 1e-12));
  EXPECT_FALSE(AffinePreservesOrientation(m));
  EXPECT_TRUE(AffineIsConformal(m));
  AffineMirrorLine({0, 0}, {1, 1}, m);
  EXPECT_TRUE(PointNear(Map(m, {3, 1}), {1, 3}, 1e-12));
  Point2D v;
  AffineTranslation({7, 7}, m);
  VectorTransform({1, 2}, m, v);
  EXPECT_TRUE(PointNear(v, {1, 2}));
  AffineScale({0, 0}, 2, 1, m);
  EXPECT_FALSE(AffineIsConformal(m));
  AffineScale({0, 0}, 2, 2, m);
  EXPECT_TRUE(AffineIsConformal(m));
}

TEST_F(AffineMatrixTest, InverseUndoesAndRefusesSingularMatrices) {
  AffineMatrix m;
  AffineRotation({3, -2}, 0.7, m);
  // Doubling the first column makes the map stretch unevenly, so an inverse that merely turned
  // back would not pass.
  m.m00 *= 2;
  m.m10 *= 2;
  AffineMatrix inverse;
  ASSERT_EQ(AffineInverse(m, inverse), &inverse);
  AffineMatrix round_trip;
  AffineCompose(m, inverse, round_trip);
  EXPECT_TRUE(PointNear(Map(round_trip, {5, 9}), {5, 9}, 1e-12));
  // The determinant is 1 * (1 + 4e-6) - 2 * 0.5 = 4e-6, so a nearly singular matrix is refused
  // too, not just an exact zero.
  AffineMatrix flat{1, 2, 0, 0.5, 1.0 + 4e-6, 0};
  AffineMatrix untouched;
  EXPECT_EQ(AffineInverse(flat, untouched), nullptr);
  EXPECT_EQ(untouched.m00, 1.0);
  EXPECT_EQ(untouched.m01, 0.0);
}

TEST_F(AffineMatrixTest, FrameChangeTakesFrameCoordinates) {
  AffineMatrix m;
  const Point2D origin{2, 1};
  // The axes are neither perpendicular nor equally long, so plain projection onto them would give
  // wrong coordinates.
  const Point2D u{1, 1};
  const Point2D v{-2, 1};
  ASSERT_NE(AffineToFrame(origin, u, v, m), nullptr);
  EXPECT_TRUE(PointNear(Map(m, origin + 3.0 * u + (-0.5) * v), {3, -0.5}, 1e-12));
  EXPECT_EQ(AffineToFrame(origin, u, 2.0 * u, m), nullptr);
  EXPECT_EQ(AffineToFrame(origin, {0, 0}, v, m), nullptr);
}

TEST_F(AffineMatrixTest, FitRecoversAnExactMap) {
  const AffineMatrix truth{1.5, -0.25, 3, 0.5, 2, -1};
  const std::vector<Point2D> source{{0, 0}, {1, 0}, {0, 1}, {2, 3}};
  std::vector<Point2D> target;
  for (Point2D p : source) target.push_back(Map(truth, p));
  AffineMatrix fitted;
  ASSERT_TRUE(AffineFitPoints(source, target, 3, 0, fitted));
  for (Point2D p : {Point2D{4, -7}, Point2D{0.5, 0.5}}) {
    EXPECT_TRUE(PointNear(Map(fitted, p), Map(truth, p), 1e-9));
  }
  // The targets named with an offset: source i goes to target (i + 1) mod n.
  std::vector<Point2D> shifted{target[2], target[0], target[1]};
  // With offset 1, sources 0, 1 and 2 go to shifted[1], shifted[2] and shifted[0], which are
  // target[0], target[1] and target[2].
  ASSERT_TRUE(AffineFitPoints(std::span(source).first(3), shifted, 3, 1, fitted));
  EXPECT_TRUE(PointNear(Map(fitted, {4, -7}), Map(truth, {4, -7}), 1e-9));
  const std::vector<Point2D> collinear{{0, 0}, {1, 1}, {2, 2}};
  EXPECT_FALSE(AffineFitPoints(collinear, target, 3, 0, fitted));
}

TEST_F(AffineMatrixTest, RecordsAndSmallSystems) {
  AffineMatrix* m = AffineNew();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->m00, 1.0);
  EXPECT_EQ(m->m01, 0.0);
  m->m12 = 5;
  AffineMatrix copy;
  AffineCopy(*m, copy);
  EXPECT_EQ(copy.m12, 5.0);
  AffineSetIdentity(*m);
  EXPECT_EQ(m->m12, 0.0);
  AffineFree(m);
  AffineFree(nullptr);
  Matrix3* frame = Matrix3New();
  frame->values[4] = 2;
  Matrix3 other;
  Matrix3Copy(*frame, other);
  EXPECT_EQ(other.values[4], 2.0);
  Matrix3Free(frame);

  std::array<double, 3> x;
  // Coefficients are read row by row: 2x = 4, 3y = 9 and x + z = 5 give (2, 3, 3).
  ASSERT_TRUE(Solve3x3({2, 0, 0, 0, 3, 0, 1, 0, 1}, {4, 9, 5}, x));
  EXPECT_NEAR(x[0], 2, 1e-12);
  EXPECT_NEAR(x[1], 3, 1e-12);
  EXPECT_NEAR(x[2], 3, 1e-12);
  // The second row is twice the first, so there is no unique solution.
  EXPECT_FALSE(Solve3x3({1, 2, 3, 2, 4, 6, 0, 1, 1}, {1, 2, 3}, x));
}

}  // namespace
}  // namespace marvane::hollowmill
