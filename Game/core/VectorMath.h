#ifndef KAVREL_CORE_VECTORMATH_H
#define KAVREL_CORE_VECTORMATH_H

/*
  Vector and matrix helpers on plain arrays, for the entities, the camera, the
  model hierarchy, the particles and the script functions.

  - A vector is float[3] (x, y, z), y up.
  - A 3x3 matrix is float[9] and a 4x4 matrix float[16], both column-major as
    OpenGL expects: row r, column c lives at c*3 + r or c*4 + r; a 4x4 matrix
    keeps its translation at 12, 13 and 14.
  - Angles are radians.

  The functions with a D suffix are the double-precision twins; they compute in
  double throughout. Nothing here allocates, and out-parameters come first
  except in the products, whose destination is the third argument.
*/

// Converts degrees to radians.
constexpr double DEGREES_TO_RADIANS = 0.017453292519943295;

// out = a - b.
void vecSubtract(float out[3], const float a[3], const float b[3]);

// out = a x b. out must be neither a nor b.
void vecCross(float out[3], const float a[3], const float b[3]);

float vecDot(const float a[3], const float b[3]);
float vecLengthSquared(const float v[3]);

// The squared distance, each difference and square taken in single precision.
float vecDistanceSquared(const float a[3], const float b[3]);
double vecDistanceSquaredD(const double a[3], const double b[3]);

void matIdentity3x3(float m[9]);
void matIdentity3x3D(double m[9]);
void matIdentity4x4(float m[16]);
void matIdentity4x4D(double m[16]);

// out = a * b. out may be the same array as a, but not as b.
void matMultiply3x3(const float a[9], const float b[9], float out[9]);
void matMultiply3x3D(const double a[9], const double b[9], double out[9]);
void matMultiply4x4(const float a[16], const float b[16], float out[16]);
void matMultiply4x4D(const double a[16], const double b[16], double out[16]);

// The rotation by angle about the axis (x, y, z), which need not be unit
// length; a positive angle turns counter-clockwise when the axis points at the
// viewer (glRotatef's matrix). An axis of length exactly 0 gives the identity.
// The 4x4 form has zero translation and the bottom row (0, 0, 0, 1).
void matRotation3x3(float m[9], float angle, float x, float y, float z);
void matRotation3x3D(double m[9], double angle, double x, double y, double z);
void matRotation4x4(float m[16], float angle, float x, float y, float z);
void matRotation4x4D(double m[16], double angle, double x, double y, double z);

// out = the inverse of m, by Gauss-Jordan elimination with partial pivoting.
// Returns false, leaving out untouched, when a pivot is exactly 0 (a singular
// matrix). m is read completely before out is written, so out may be m.
bool matInvert4x4(float out[16], const float m[16]);
bool matInvert4x4D(double out[16], const double m[16]);

// out = (p1 - p2) x (p2 - p3), not normalised; returns out.
float* triangleNormal(float out[3], const float p1[3], const float p2[3], const float p3[3]);
double* triangleNormalD(double out[3], const double p1[3], const double p2[3], const double p3[3]);

// The plane through three points: out[0..2] = the unit normal
// (p3 - p1) x (p2 - p1), out[3] = -(normal . p3), so that a point q lies on the
// plane when out[0..2] . q + out[3] = 0. Returns out. The points must not be
// collinear: there is no plane to give, and the normal divides 0 by 0.
float* planeEquation(float out[4], const float p1[3], const float p2[3], const float p3[3]);
double* planeEquationD(double out[4], const double p1[3], const double p2[3], const double p3[3]);

// Debug prints to standard output: matPrint4x4 writes each row as
// "[\t%f\t%f\t%f\t%f]\n"; vecPrint3 writes "(%f, %f, %f)" with no line break.
void matPrint4x4(const float m[16]);
void vecPrint3(const float v[3]);

#endif
