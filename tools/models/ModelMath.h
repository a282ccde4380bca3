#ifndef KAVREL_TOOLS_MODELMATH_H
#define KAVREL_TOOLS_MODELMATH_H

/*
  The small amount of linear algebra the model tools need: points and
  directions in model space (y up, z forward, x to the model's left) and 4x4
  matrices stored column-major like the game's, element (row r, column c) at
  4c + r. Doubles throughout: files are written rounded, so the extra
  precision only keeps construction errors out of the written digits.
*/

struct Vec2 {
    double x = 0, y = 0;
};

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

Vec3 operator+(const Vec3& a, const Vec3& b);
Vec3 operator-(const Vec3& a, const Vec3& b);
Vec3 operator*(const Vec3& a, double s);
double dot(const Vec3& a, const Vec3& b);
Vec3 cross(const Vec3& a, const Vec3& b);
double length(const Vec3& a);
// The unit vector along a; the zero vector stays zero.
Vec3 normalized(const Vec3& a);
// a + (b - a) * t.
Vec3 lerp(const Vec3& a, const Vec3& b, double t);

constexpr double kPi = 3.14159265358979323846;
constexpr double degrees(double d) { return d * kPi / 180.0; }

struct Mat4 {
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 translation(const Vec3& t);
    // Right-handed rotations by angle radians about the model axes.
    static Mat4 rotationX(double angle);
    static Mat4 rotationY(double angle);
    static Mat4 rotationZ(double angle);
    static Mat4 scaling(const Vec3& s);
    // The rigid placement that puts the origin at from and turns +y toward to:
    // a part modelled along +y from 0 to |to - from| then spans the two points.
    static Mat4 alignY(const Vec3& from, const Vec3& to);

    Mat4 operator*(const Mat4& b) const;
    Vec3 transformPoint(const Vec3& p) const;
    Vec3 transformVector(const Vec3& v) const;
    // The direction a surface normal takes under this matrix (the inverse
    // transpose of its upper 3x3), normalised.
    Vec3 transformNormal(const Vec3& n) const;
    Vec3 column(int c) const { return Vec3{m[4 * c], m[4 * c + 1], m[4 * c + 2]}; }
    // Determinant of the upper 3x3: negative for a mirroring placement.
    double determinant3() const;
};

#endif
