/*
 * Builds, combines, inverts and applies plane affine maps held as two rows of three, with the
 * shift in m02 and m12. Points are columns to the right of the matrix, so x becomes m00 x + m01 y
 * + m02. Functions that can meet a degenerate case answer null or false and leave their output as
 * it was. The least-squares fit rests on Solve3x3, which in turn works through Det3.
 */
#include "hollowmill/kernel/affine_matrix.h"

#include <cmath>
#include <new>

#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// Expands along the first row; the nine numbers are stored row by row.
double Det3(const std::array<double, 9>& a) {
  return a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) +
         a[2] * (a[3] * a[7] - a[4] * a[6]);
}

}  // namespace

// Answers null when memory runs out instead of throwing. The caller owns the matrix and gives it
// back through AffineFree, which accepts null.
AffineMatrix* AffineNew() {
  return new (std::nothrow) AffineMatrix{};
}

void AffineFree(AffineMatrix* matrix) {
  delete matrix;
}

void AffineSetIdentity(AffineMatrix& matrix) {
  matrix = AffineMatrix{};
}

void AffineCopy(const AffineMatrix& source, AffineMatrix& destination) {
  destination = source;
}

Matrix3* Matrix3New() {
  return new (std::nothrow) Matrix3{};
}

void Matrix3Copy(const Matrix3& source, Matrix3& destination) {
  destination = source;
}

void Matrix3Free(Matrix3* matrix) {
  delete matrix;
}

void PointTransform(Point2D p, const AffineMatrix& m, Point2D& out) {
  out = {m.m00 * p.x + m.m01 * p.y + m.m02, m.m10 * p.x + m.m11 * p.y + m.m12};
}

// Leaves out the shift, so differences of points keep their meaning under a translation.
void VectorTransform(Point2D v, const AffineMatrix& m, Point2D& out) {
  out = {m.m00 * v.x + m.m01 * v.y, m.m10 * v.x + m.m11 * v.y};
}

double AffineDeterminant(const AffineMatrix& m) {
  return m.m00 * m.m11 - m.m01 * m.m10;
}

// A determinant of exactly 0, a map that flattens the plane, counts as not preserving orientation.
bool AffinePreservesOrientation(const AffineMatrix& m) {
  return AffineDeterminant(m) > 0.0;
}

// Tests that the two columns are equally long and at right angles. The allowance grows with their
// squared lengths, so the overall scale does not matter. Mirrors pass as well.
bool AffineIsConformal(const AffineMatrix& m) {
  const double a = m.m00 * m.m00 + m.m10 * m.m10;
  const double d = m.m01 * m.m01 + m.m11 * m.m11;
  const double allowance = (a + d) * Tolerances().Resolution();
  return std::abs(a - d) <= allowance && std::abs(m.m00 * m.m01 + m.m10 * m.m11) <= allowance;
}

// The result applies first and then second. A shift by (1, 0) followed by scaling by 2 about the
// origin gives m02 = 2 * 1 + 0 = 2.
void AffineCompose(const AffineMatrix& first, const AffineMatrix& second, AffineMatrix& out) {
  const AffineMatrix& f = first;
  const AffineMatrix& s = second;
  // Formed aside so that out may be one of the operands.
  const AffineMatrix product{
      s.m00 * f.m00 + s.m01 * f.m10,         s.m00 * f.m01 + s.m01 * f.m11,
      s.m00 * f.m02 + s.m01 * f.m12 + s.m02, s.m10 * f.m00 + s.m11 * f.m10,
      s.m10 * f.m01 + s.m11 * f.m11,         s.m10 * f.m02 + s.m11 * f.m12 + s.m12,
  };
  out = product;
}

void AffineMultiply(const AffineMatrix& first, const AffineMatrix& second, AffineMatrix& out) {
  AffineCompose(first, second, out);
}

// The determinant is held against a fixed limit, so a strongly shrinking map can be refused too:
// scaling by 0.001 gives only 0.000001. The inverse is formed aside, which lets source and
// destination be the same matrix.
AffineMatrix* AffineInverse(const AffineMatrix& source, AffineMatrix& destination) {
  const double det = AffineDeterminant(source);
  if (std::abs(det) <= Tolerances().Resolution()) return nullptr;
  AffineMatrix inverse;
  inverse.m00 = source.m11 / det;
  inverse.m01 = -source.m01 / det;
  inverse.m10 = -source.m10 / det;
  inverse.m11 = source.m00 / det;
  // Undoes the shift through the inverted linear part, which must be ready by now. Scaling by 2
  // with shift (4, 0) gives -(0.5 * 4) = -2.
  inverse.m02 = -(inverse.m00 * source.m02 + inverse.m01 * source.m12);
  inverse.m12 = -(inverse.m10 * source.m02 + inverse.m11 * source.m12);
  destination = inverse;
  return &destination;
}

void AffineTranslation(Point2D v, AffineMatrix& out) {
  out = AffineMatrix{};
  out.m02 = v.x;
  out.m12 = v.y;
}

void AffineRotation(Point2D centre, double angle, AffineMatrix& out) {
  AffineRotationCS(centre, std::cos(angle), std::sin(angle), out);
}

// The two values must belong to one angle, or the map also scales. The shift keeps the centre in
// place: a quarter turn about (1, 0) has shift (1, -1) and sends (1, 0) to itself.
void AffineRotationCS(Point2D centre, double cos, double sin, AffineMatrix& out) {
  out.m00 = cos;
  out.m01 = -sin;
  out.m10 = sin;
  out.m11 = cos;
  out.m02 = centre.x - cos * centre.x + sin * centre.y;
  out.m12 = centre.y - sin * centre.x - cos * centre.y;
}

void AffineScale(Point2D centre, double kx, double ky, AffineMatrix& out) {
  out.m00 = kx;
  out.m11 = ky;
  out.m01 = out.m10 = 0.0;
  out.m02 = (1.0 - kx) * centre.x;
  out.m12 = (1.0 - ky) * centre.y;
}

// The normal n must have unit length. For p = (3, 0) and n = (1, 0), m00 is -1 and m02 is 6, so x
// = 1 goes to 5.
void AffineMirror(Point2D p, Point2D n, AffineMatrix& out) {
  const double pn = VectorDot(p, n);
  out.m00 = 1.0 - 2.0 * n.x * n.x;
  out.m01 = out.m10 = -2.0 * n.x * n.y;
  out.m11 = 1.0 - 2.0 * n.y * n.y;
  out.m02 = 2.0 * pn * n.x;
  out.m12 = 2.0 * pn * n.y;
}

void AffineMirrorLine(Point2D a, Point2D b, AffineMatrix& out) {
  const Point2D normal{b.y - a.y, a.x - b.x};
  AffineMirror(a, VectorNormalize(normal).value_or(normal), out);
}

// Answers the map from a point to its coordinates along u and v, which need not be perpendicular
// or of unit length. With origin (1, 1), u = (2, 0) and v = (0, 1), the point (3, 1) becomes (1,
// 0).
AffineMatrix* AffineToFrame(Point2D origin, Point2D u, Point2D v, AffineMatrix& out) {
  const KernelTolerances& tol = Tolerances();
  if ((tol.WithinCoincidence(u.x) && tol.WithinCoincidence(u.y)) ||
      (tol.WithinCoincidence(v.x) && tol.WithinCoincidence(v.y))) {
    return nullptr;
  }
  const double d = VectorCross(u, v);
  // Scaled by the lengths of both axes, so this rejects nearly parallel directions however long
  // the axes are.
  if (std::abs(d) <= tol.Resolution() * VectorL1Norm(u) * VectorL1Norm(v)) return nullptr;
  out.m00 = v.y / d;
  out.m01 = -v.x / d;
  out.m02 = (v.x * origin.y - v.y * origin.x) / d;
  out.m10 = -u.y / d;
  out.m11 = u.x / d;
  out.m12 = (u.y * origin.x - u.x * origin.y) / d;
  return &out;
}

bool AffineFitPoints(std::span<const Point2D> source, std::span<const Point2D> target, int n,
                     int offset, AffineMatrix& out) {
  if (n <= 0 || source.size() < static_cast<std::size_t>(n) ||
      target.size() < static_cast<std::size_t>(n)) {
    return false;
  }
  double sxx = 0, sxy = 0, syy = 0, sx = 0, sy = 0, s_x = 0, s_y = 0;
  double sx_x = 0, sy_x = 0, sx_y = 0, sy_y = 0;
  for (int i = 0; i < n; ++i) {
    const Point2D p = source[static_cast<std::size_t>(i)];
    // The second remainder brings negative offsets into range: with n = 4, offset -1 and i = 0, -1
    // becomes 3.
    const int j = ((offset + i) % n + n) % n;
    const Point2D q = target[static_cast<std::size_t>(j)];
    sxx += p.x * p.x;
    sxy += p.x * p.y;
    syy += p.y * p.y;
    sx += p.x;
    sy += p.y;
    sx_x += p.x * q.x;
    sy_x += p.y * q.x;
    sx_y += p.x * q.y;
    sy_y += p.y * q.y;
  }
  for (const Point2D& q : target.first(static_cast<std::size_t>(n))) {
    s_x += q.x;
    s_y += q.y;
  }
  // Normal equations of the least-squares fit. Both rows of the result share this matrix, so the
  // second solve meets the same determinant as the first. Points all on one line make it singular.
  const std::array<double, 9> normal{sxx, sxy, sx, sxy, syy, sy, sx, sy, static_cast<double>(n)};
  std::array<double, 3> row;
  if (!Solve3x3(normal, {sx_x, sy_x, s_x}, row)) return false;
  out.m00 = row[0];
  out.m01 = row[1];
  out.m02 = row[2];
  if (!Solve3x3(normal, {sx_y, sy_y, s_y}, row)) return false;
  out.m10 = row[0];
  out.m11 = row[1];
  out.m12 = row[2];
  return true;
}

// Cramer's rule: each unknown is the determinant with its column replaced by rhs, over the full
// one. The arrays rhs and out must be distinct, since out is written while rhs is still being
// read.
bool Solve3x3(const std::array<double, 9>& matrix, const std::array<double, 3>& rhs,
              std::array<double, 3>& out) {
  const double det = Det3(matrix);
  if (std::abs(det) <= Tolerances().Coincidence()) return false;
  for (std::size_t column = 0; column < 3; ++column) {
    std::array<double, 9> replaced = matrix;
    for (std::size_t r = 0; r < 3; ++r) replaced[r * 3 + column] = rhs[r];
    out[column] = Det3(replaced) / det;
  }
  return true;
}

}  // namespace marvane::hollowmill
