#include "core/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// The float functions and their double twins share one body each: every
// template computes in T alone, so the float forms stay single precision.

constexpr float IDENTITY_3X3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
constexpr double IDENTITY_3X3_D[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
constexpr float IDENTITY_4X4[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr double IDENTITY_4X4_D[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

template <typename T, int N>
const T* identityTable();
template <>
const float* identityTable<float, 3>() { return IDENTITY_3X3; }
template <>
const double* identityTable<double, 3>() { return IDENTITY_3X3_D; }
template <>
const float* identityTable<float, 4>() { return IDENTITY_4X4; }
template <>
const double* identityTable<double, 4>() { return IDENTITY_4X4_D; }

template <typename T, int N>
void copyIdentity(T* m)
{
    std::copy_n(identityTable<T, N>(), N * N, m);
}

template <typename T>
void subtract(T out[3], const T a[3], const T b[3])
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

template <typename T>
void cross(T out[3], const T a[3], const T b[3])
{
    out[0] = a[1] * b[2] - b[1] * a[2];
    out[1] = b[0] * a[2] - a[0] * b[2];
    out[2] = a[0] * b[1] - b[0] * a[1];
}

template <typename T>
T dot(const T a[3], const T b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

template <typename T>
T distanceSquared(const T a[3], const T b[3])
{
    const T dx = a[0] - b[0];
    const T dy = a[1] - b[1];
    const T dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// Row i of the product depends only on row i of a, which is read before that
// row of out is written: out may therefore be a, but not b.
template <typename T, int N>
void multiply(const T* a, const T* b, T* out)
{
    for (int i = 0; i < N; ++i) {
        T row[N];
        for (int k = 0; k < N; ++k)
            row[k] = a[k * N + i];
        for (int c = 0; c < N; ++c) {
            T sum = 0;
            for (int k = 0; k < N; ++k)
                sum += row[k] * b[c * N + k];
            out[c * N + i] = sum;
        }
    }
}

// Fills the upper 3x3 of an N x N column-major matrix (N = 3 or 4).
template <typename T, int N>
void rotation(T* m, T angle, T x, T y, T z)
{
    const T s = std::sin(angle);
    const T c = std::cos(angle);
    const T length = std::sqrt(x * x + y * y + z * z);
    if (length == T(0)) {
        copyIdentity<T, N>(m);
        return;
    }
    x /= length;
    y /= length;
    z /= length;
    const T t = T(1) - c;
    const auto at = [m](int row, int column) -> T& { return m[column * N + row]; };
    at(0, 0) = t * x * x + c;
    at(0, 1) = t * x * y - z * s;
    at(0, 2) = t * x * z + y * s;
    at(1, 0) = t * x * y + z * s;
    at(1, 1) = t * y * y + c;
    at(1, 2) = t * y * z - x * s;
    at(2, 0) = t * x * z - y * s;
    at(2, 1) = t * y * z + x * s;
    at(2, 2) = t * z * z + c;
    if constexpr (N == 4) {
        m[3] = m[7] = m[11] = 0;
        m[12] = m[13] = m[14] = 0;
        m[15] = 1;
    }
}

// The work array of the inverse: four rows of eight, the matrix on the left
// and the identity on the right. Rows are swapped by pointer.
template <typename T>
using WorkRows = T* [4];

// Brings the largest magnitude of the column to the pivot row by pairwise
// comparisons from the bottom; a tie keeps the upper row.
template <typename T>
void bringLargestUp(WorkRows<T>& rows, int column)
{
    for (int r = 3; r > column; --r) {
        if (std::fabs(rows[r][column]) > std::fabs(rows[r - 1][column]))
            std::swap(rows[r], rows[r - 1]);
    }
}

// Subtracts multiples of the pivot row from the rows below it. With
// skipZeroRight, a right-half column whose pivot-row entry is 0 is left alone.
template <typename T>
void eliminateBelow(WorkRows<T>& rows, int column, bool skipZeroRight)
{
    const T* pivot = rows[column];
    for (int r = column + 1; r < 4; ++r) {
        T* row = rows[r];
        const T factor = row[column] / pivot[column];
        for (int j = column + 1; j < 4; ++j)
            row[j] -= factor * pivot[j];
        for (int j = 4; j < 8; ++j) {
            if (!skipZeroRight || pivot[j] != T(0))
                row[j] -= factor * pivot[j];
        }
    }
}

// With rows[column]'s right half already scaled, removes that column from the
// rows above it, scaling the row just above by the inverse of its pivot.
template <typename T>
void eliminateAbove(WorkRows<T>& rows, int column)
{
    const T* pivot = rows[column];
    T* above = rows[column - 1];
    const T factor = above[column];
    const T scale = T(1) / above[column - 1];
    for (int j = 4; j < 8; ++j)
        above[j] = scale * (above[j] - pivot[j] * factor);
    for (int r = column - 2; r >= 0; --r) {
        T* row = rows[r];
        const T rowFactor = row[column];
        for (int j = 4; j < 8; ++j)
            row[j] -= pivot[j] * rowFactor;
    }
}

template <typename T>
bool invert(T out[16], const T m[16])
{
    T work[4][8];
    WorkRows<T> rows = {work[0], work[1], work[2], work[3]};
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 4; ++c) {
            work[i][c] = m[c * 4 + i];
            work[i][4 + c] = i == c ? T(1) : T(0);
        }
    }

    for (int column = 0; column < 3; ++column) {
        bringLargestUp(rows, column);
        if (rows[column][column] == T(0))
            return false;
        eliminateBelow(rows, column, column < 2);
    }
    if (rows[3][3] == T(0))
        return false;

    const T scale = T(1) / rows[3][3];
    for (int j = 4; j < 8; ++j)
        rows[3][j] *= scale;
    for (int column = 3; column > 0; --column)
        eliminateAbove(rows, column);

    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 4; ++c)
            out[c * 4 + i] = rows[i][4 + c];
    }
    return true;
}

template <typename T>
T* normalOfTriangle(T out[3], const T p1[3], const T p2[3], const T p3[3])
{
    T a[3];
    T b[3];
    subtract(a, p1, p2);
    subtract(b, p2, p3);
    cross(out, a, b);
    return out;
}

template <typename T>
T* planeThrough(T out[4], const T p1[3], const T p2[3], const T p3[3])
{
    T u[3];
    T v[3];
    subtract(u, p3, p1);
    subtract(v, p2, p1);
    cross(out, u, v);
    const T length = std::sqrt(dot(out, out));
    out[0] /= length;
    out[1] /= length;
    out[2] /= length;
    out[3] = -dot(out, p3);
    return out;
}

}  // namespace

void vecSubtract(float out[3], const float a[3], const float b[3]) { subtract(out, a, b); }
void vecCross(float out[3], const float a[3], const float b[3]) { cross(out, a, b); }
float vecDot(const float a[3], const float b[3]) { return dot(a, b); }
float vecLengthSquared(const float v[3]) { return dot(v, v); }

float vecDistanceSquared(const float a[3], const float b[3]) { return distanceSquared(a, b); }
double vecDistanceSquaredD(const double a[3], const double b[3]) { return distanceSquared(a, b); }

void matIdentity3x3(float m[9]) { copyIdentity<float, 3>(m); }
void matIdentity3x3D(double m[9]) { copyIdentity<double, 3>(m); }
void matIdentity4x4(float m[16]) { copyIdentity<float, 4>(m); }
void matIdentity4x4D(double m[16]) { copyIdentity<double, 4>(m); }

void matMultiply3x3(const float a[9], const float b[9], float out[9]) { multiply<float, 3>(a, b, out); }
void matMultiply3x3D(const double a[9], const double b[9], double out[9]) { multiply<double, 3>(a, b, out); }
void matMultiply4x4(const float a[16], const float b[16], float out[16]) { multiply<float, 4>(a, b, out); }
void matMultiply4x4D(const double a[16], const double b[16], double out[16]) { multiply<double, 4>(a, b, out); }

void matRotation3x3(float m[9], float angle, float x, float y, float z)
{
    rotation<float, 3>(m, angle, x, y, z);
}

void matRotation3x3D(double m[9], double angle, double x, double y, double z)
{
    rotation<double, 3>(m, angle, x, y, z);
}

void matRotation4x4(float m[16], float angle, float x, float y, float z)
{
    rotation<float, 4>(m, angle, x, y, z);
}

void matRotation4x4D(double m[16], double angle, double x, double y, double z)
{
    rotation<double, 4>(m, angle, x, y, z);
}

bool matInvert4x4(float out[16], const float m[16]) { return invert(out, m); }
bool matInvert4x4D(double out[16], const double m[16]) { return invert(out, m); }

float* triangleNormal(float out[3], const float p1[3], const float p2[3], const float p3[3])
{
    return normalOfTriangle(out, p1, p2, p3);
}

double* triangleNormalD(double out[3], const double p1[3], const double p2[3], const double p3[3])
{
    return normalOfTriangle(out, p1, p2, p3);
}

float* planeEquation(float out[4], const float p1[3], const float p2[3], const float p3[3])
{
    return planeThrough(out, p1, p2, p3);
}

double* planeEquationD(double out[4], const double p1[3], const double p2[3], const double p3[3])
{
    return planeThrough(out, p1, p2, p3);
}

void matPrint4x4(const float m[16])
{
    for (int r = 0; r < 4; ++r) {
        std::printf("[");
        for (int c = 0; c < 4; ++c)
            std::printf("\t%f", m[c * 4 + r]);
        std::printf("]\n");
    }
}

void vecPrint3(const float v[3])
{
    std::printf("(%f, %f, %f)", v[0], v[1], v[2]);
}
