/*
 * Builds the column-major matrices that place model parts, and applies them. The static makers
 * start from the identity that Mat4 defaults to and write just the elements that differ, so their
 * results can be chained with operator*. Points take the translation in column 3 and vectors do
 * not; normals go through the cofactors of the upper 3x3, so that uneven scaling keeps them
 * perpendicular to their surface.
 */
#include "ModelMath.h"

#include <cmath>

Vec3 operator+(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(const Vec3& a, double s) { return Vec3{a.x * s, a.y * s, a.z * s}; }
double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 cross(const Vec3& a, const Vec3& b)
{
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double length(const Vec3& a) { return std::sqrt(dot(a, a)); }

Vec3 normalized(const Vec3& a)
{
    const double len = length(a);
    return len > 0 ? a * (1.0 / len) : a;
}

Vec3 lerp(const Vec3& a, const Vec3& b, double t) { return a + (b - a) * t; }

Mat4 Mat4::translation(const Vec3& t)
{
    Mat4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Mat4 Mat4::rotationX(double angle)
{
    Mat4 r;
    const double c = std::cos(angle), s = std::sin(angle);
    r.m[5] = c;
    r.m[6] = s;
    r.m[9] = -s;
    r.m[10] = c;
    return r;
}

Mat4 Mat4::rotationY(double angle)
{
    Mat4 r;
    const double c = std::cos(angle), s = std::sin(angle);
    r.m[0] = c;
    r.m[2] = -s;
    r.m[8] = s;
    r.m[10] = c;
    return r;
}

Mat4 Mat4::rotationZ(double angle)
{
    Mat4 r;
    const double c = std::cos(angle), s = std::sin(angle);
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    return r;
}

Mat4 Mat4::scaling(const Vec3& s)
{
    Mat4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

// from and to must differ: with equal points all three axes come out zero and the matrix flattens
// the part to one point. For a segment straight up, y is (0, 1, 0), the helper gives x = (1, 0, 0)
// and z = (0, 0, 1), and the result is a plain translation to from.
Mat4 Mat4::alignY(const Vec3& from, const Vec3& to)
{
    const Vec3 y = normalized(to - from);
    // Any axis not parallel to y completes the frame; the part is round about
    // y, so which one only turns its texture seam.
    const Vec3 helper = std::fabs(y.z) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    const Vec3 x = normalized(cross(y, helper));
    const Vec3 z = cross(x, y);
    Mat4 r;
    const Vec3 axes[3] = {x, y, z};
    for (int c = 0; c < 3; ++c) {
        r.m[4 * c] = axes[c].x;
        r.m[4 * c + 1] = axes[c].y;
        r.m[4 * c + 2] = axes[c].z;
    }
    r.m[12] = from.x;
    r.m[13] = from.y;
    r.m[14] = from.z;
    return r;
}

// The right-hand matrix acts first: a * b moves a point by b and then by a.
Mat4 Mat4::operator*(const Mat4& b) const
{
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m[4 * k + row] * b.m[4 * c + k];
            r.m[4 * c + row] = sum;
        }
    return r;
}

Vec3 Mat4::transformPoint(const Vec3& p) const { return transformVector(p) + column(3); }

Vec3 Mat4::transformVector(const Vec3& v) const
{
    return Vec3{m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Vec3 Mat4::transformNormal(const Vec3& n) const
{
    // The rows of the inverse transpose are the cross products of the columns
    // (up to the determinant, which normalising removes, apart from its sign).
    const Vec3 c0 = column(0), c1 = column(1), c2 = column(2);
    const Vec3 r0 = cross(c1, c2), r1 = cross(c2, c0), r2 = cross(c0, c1);
    const Vec3 out = r0 * n.x + r1 * n.y + r2 * n.z;
    // Under a scaling of (-1, 1, 1) the normal (0, 1, 0) sums to (0, -1, 0); the determinant is
    // -1, so the flip restores (0, 1, 0).
    return normalized(determinant3() < 0 ? out * -1.0 : out);
}

double Mat4::determinant3() const { return dot(column(0), cross(column(1), column(2))); }
