#pragma once
// Plane affine maps and a small matrix library: identity, composition, inverse, the matrices of the
// elementary transforms, a frame change and a least-squares fit. Also the 3 x 3 matrix in which the
// preview keeps its view frame.

#include <array>
#include <span>

#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

// Row-major: (x, y) maps to (m00 x + m01 y + m02, m10 x + m11 y + m12).
struct AffineMatrix {
  double m00 = 1.0;
  double m01 = 0.0;
  double m02 = 0.0;
  double m10 = 0.0;
  double m11 = 1.0;
  double m12 = 0.0;
};

// Nine values, row by row.
struct Matrix3 {
  std::array<double, 9> values{};
};

// ---- Records ----

// A new identity matrix; null when memory runs out.
AffineMatrix* AffineNew();
void AffineFree(AffineMatrix* matrix);
void AffineSetIdentity(AffineMatrix& matrix);
void AffineCopy(const AffineMatrix& source, AffineMatrix& destination);
// A new matrix of zeros; null when memory runs out.
Matrix3* Matrix3New();
void Matrix3Copy(const Matrix3& source, Matrix3& destination);
void Matrix3Free(Matrix3* matrix);

// ---- Mapping ----

void PointTransform(Point2D p, const AffineMatrix& m, Point2D& out);
// The linear part only.
void VectorTransform(Point2D v, const AffineMatrix& m, Point2D& out);
double AffineDeterminant(const AffineMatrix& m);
bool AffinePreservesOrientation(const AffineMatrix& m);
// A rotation with a uniform scale, possibly reflected: circles stay circles.
bool AffineIsConformal(const AffineMatrix& m);

// ---- Composition ----

// The map that applies first, then second; out may be either operand.
void AffineCompose(const AffineMatrix& first, const AffineMatrix& second, AffineMatrix& out);
void AffineMultiply(const AffineMatrix& first, const AffineMatrix& second, AffineMatrix& out);
// Null when the matrix cannot be inverted (|determinant| within the resolution); dst unchanged.
AffineMatrix* AffineInverse(const AffineMatrix& source, AffineMatrix& destination);

// ---- Elementary maps ----

void AffineTranslation(Point2D v, AffineMatrix& out);
// Rotation about the centre.
void AffineRotation(Point2D centre, double angle, AffineMatrix& out);
void AffineRotationCS(Point2D centre, double cos, double sin, AffineMatrix& out);
void AffineScale(Point2D centre, double kx, double ky, AffineMatrix& out);
// Reflection in the line through p with unit normal n.
void AffineMirror(Point2D p, Point2D n, AffineMatrix& out);
// Reflection in the line through a and b.
void AffineMirrorLine(Point2D a, Point2D b, AffineMatrix& out);
// The map taking origin + a u + b v to (a, b); null for a degenerate frame (out unchanged).
AffineMatrix* AffineToFrame(Point2D origin, Point2D u, Point2D v, AffineMatrix& out);

// ---- Fitting ----

// The least-squares map taking source[i] to target[(offset + i) mod n] over the first n points of
// both. False when the points cannot fix a map (for example all sources on one line).
bool AffineFitPoints(std::span<const Point2D> source, std::span<const Point2D> target, int n,
                     int offset, AffineMatrix& out);
// Cramer's rule on a 3 x 3 system given row by row; false when |determinant| is within the
// coincidence tolerance.
bool Solve3x3(const std::array<double, 9>& matrix, const std::array<double, 3>& rhs,
              std::array<double, 3>& out);

}  // namespace marvane::hollowmill
