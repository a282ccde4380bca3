/*
 * Checks the matrix, vector, triangle and plane functions against values worked out by hand and
 * against algebraic rules such as M times its inverse being the identity. The typed tests reach
 * the functions through FloatMath or DoubleMath, so one test body covers both precisions; the
 * plain tests at the end cover float functions alone. Matrices are stored by columns: row r,
 * column c of an n by n matrix is element c * n + r, which puts a translation in elements 12 to
 * 14. Angles are in radians.
 */
#include "core/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr double PI = 3.14159265358979323846;

// The float functions and their double twins, under one set of names, so that
// each behaviour is checked once for both precisions.
struct FloatMath {
    using Real = float;
    // The bound is absolute, not relative. A float carries about seven significant digits, so
    // expected values have to stay small for 1e-5 to be reachable.
    static constexpr Real tolerance = 1e-5f;
    static void identity3(Real* m) { matIdentity3x3(m); }
    static void identity4(Real* m) { matIdentity4x4(m); }
    static void multiply3(const Real* a, const Real* b, Real* out) { matMultiply3x3(a, b, out); }
    static void multiply4(const Real* a, const Real* b, Real* out) { matMultiply4x4(a, b, out); }
    static void rotation3(Real* m, Real a, Real x, Real y, Real z) { matRotation3x3(m, a, x, y, z); }
    static void rotation4(Real* m, Real a, Real x, Real y, Real z) { matRotation4x4(m, a, x, y, z); }
    static bool invert(Real* out, const Real* m) { return matInvert4x4(out, m); }
    static Real distanceSquared(const Real* a, const Real* b) { return vecDistanceSquared(a, b); }
    static Real* normal(Real* out, const Real* p1, const Real* p2, const Real* p3)
    {
        return triangleNormal(out, p1, p2, p3);
    }
    static Real* plane(Real* out, const Real* p1, const Real* p2, const Real* p3)
    {
        return planeEquation(out, p1, p2, p3);
    }
};

// Must offer the same names as FloatMath, because a typed test compiles against both. A function
// added to one needs its twin in the other.
struct DoubleMath {
    using Real = double;
    static constexpr Real tolerance = 1e-12;
    static void identity3(Real* m) { matIdentity3x3D(m); }
    static void identity4(Real* m) { matIdentity4x4D(m); }
    static void multiply3(const Real* a, const Real* b, Real* out) { matMultiply3x3D(a, b, out); }
    static void multiply4(const Real* a, const Real* b, Real* out) { matMultiply4x4D(a, b, out); }
    static void rotation3(Real* m, Real a, Real x, Real y, Real z) { matRotation3x3D(m, a, x, y, z); }
    static void rotation4(Real* m, Real a, Real x, Real y, Real z) { matRotation4x4D(m, a, x, y, z); }
    static bool invert(Real* out, const Real* m) { return matInvert4x4D(out, m); }
    static Real distanceSquared(const Real* a, const Real* b) { return vecDistanceSquaredD(a, b); }
    static Real* normal(Real* out, const Real* p1, const Real* p2, const Real* p3)
    {
        return triangleNormalD(out, p1, p2, p3);
    }
    static Real* plane(Real* out, const Real* p1, const Real* p2, const Real* p3)
    {
        return planeEquationD(out, p1, p2, p3);
    }
};

// Holds the helpers of the typed tests. In a test body the fixture is a base class that depends on
// the type parameter, so its members have to be reached through this->.
template <typename Math>
class VectorMathTwins : public testing::Test {
protected:
    using Real = typename Math::Real;

    static void expectNear(const Real* actual, const Real* expected, int n)
    {
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(actual[i], expected[i], Math::tolerance) << "element " << i;
    }

    // v = the upper 3x3 of a matrix of stride n applied to v.
    static void apply(const Real* m, int n, const Real in[3], Real out[3])
    {
        // The elements i, n + i and 2n + i form row i across the first three columns; with n = 4
        // the fourth row and column are skipped. The output must be a different array from the
        // input, since out[0] is written before in[0] is read for the next row.
        for (int i = 0; i < 3; ++i)
            out[i] = m[i] * in[0] + m[n + i] * in[1] + m[2 * n + i] * in[2];
    }

    static void expectIdentity(const Real* m, int n)
    {
        for (int c = 0; c < n; ++c) {
            for (int r = 0; r < n; ++r)
                EXPECT_NEAR(m[c * n + r], r == c ? 1 : 0, Math::tolerance) << "row " << r << " column " << c;
        }
    }

    // Builds the matrix that moves a point by (x, y, z): the identity with the fourth column's
    // first three elements replaced.
    static void translation(Real m[16], Real x, Real y, Real z)
    {
        Math::identity4(m);
        m[12] = x;
        m[13] = y;
        m[14] = z;
    }
};

using MathTypes = testing::Types<FloatMath, DoubleMath>;
// Instantiates the typed tests once for each listed type, and has to stand before the first
// TYPED_TEST of the suite.
TYPED_TEST_SUITE(VectorMathTwins, MathTypes);

TYPED_TEST(VectorMathTwins, IdentitiesFillEveryElement)
{
    using Real = typename TypeParam::Real;
    Real m3[9];
    Real m4[16];
    // Filled with 7 first, so that an element the function fails to write is noticed, zeros
    // included.
    for (Real& e : m3)
        e = 7;
    for (Real& e : m4)
        e = 7;
    TypeParam::identity3(m3);
    TypeParam::identity4(m4);
    // The diagonal lies n + 1 elements apart: 0, 4, 8 for the 3x3 matrix and 0, 5, 10, 15 for the
    // 4x4 one.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m3[i], i % 4 == 0 ? 1 : 0) << "element " << i;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m4[i], i % 5 == 0 ? 1 : 0) << "element " << i;
}

TYPED_TEST(VectorMathTwins, DistanceSquared)
{
    using Real = typename TypeParam::Real;
    const Real a[3] = {1, 2, 3};
    const Real b[3] = {4, 6, 3};
    // The differences 3, 4 and 0 give 9 + 16 + 0 = 25, with no root taken. Small integers are
    // exact in both precisions, so exact comparison is fair.
    EXPECT_EQ(TypeParam::distanceSquared(a, b), 25);
    EXPECT_EQ(TypeParam::distanceSquared(b, a), 25);
    EXPECT_EQ(TypeParam::distanceSquared(a, a), 0);
}

TYPED_TEST(VectorMathTwins, RotationTurnsCounterClockwiseAboutItsAxis)
{
    using Real = typename TypeParam::Real;
    struct Case {
        double angle;
        Real axis[3];
        Real in[3];
        Real expected[3];
    };
    // The second row repeats the first with an axis of length 2, so the axis need not have unit
    // length. A half turn about (1, 1, 0) swaps x and y, and a third of a turn about (1, 1, 1)
    // carries x to y. In the last row a zero angle leaves the vector as it is, whatever the axis.
    const Case cases[] = {
        {PI / 2, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {PI / 2, {0, 2, 0}, {1, 0, 0}, {0, 0, -1}},
        {PI / 2, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {PI / 2, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {-PI / 2, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {PI, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}},
        {2 * PI / 3, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
        {0, {3, 4, 5}, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " axis (" << c.axis[0] << ", " << c.axis[1]
                                        << ", " << c.axis[2] << ")");
        Real m3[9];
        Real m4[16];
        const Real angle = static_cast<Real>(c.angle);
        TypeParam::rotation3(m3, angle, c.axis[0], c.axis[1], c.axis[2]);
        TypeParam::rotation4(m4, angle, c.axis[0], c.axis[1], c.axis[2]);
        Real out[3];
        this->apply(m3, 3, c.in, out);
        this->expectNear(out, c.expected, 3);
        this->apply(m4, 4, c.in, out);
        this->expectNear(out, c.expected, 3);
        // The 3x3 and 4x4 versions must agree exactly, not just within the tolerance; the strides
        // 3 and 4 address the same row and column.
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 3; ++col)
                EXPECT_EQ(m4[col * 4 + r], m3[col * 3 + r]);
        }
        // Elements 3, 7 and 11 are the bottom row and 12 to 14 the translation, so a rotation
        // neither moves the origin nor changes the fourth coordinate.
        for (const int i : {3, 7, 11, 12, 13, 14})
            EXPECT_EQ(m4[i], 0) << "element " << i;
        EXPECT_EQ(m4[15], 1);
    }
}

TYPED_TEST(VectorMathTwins, RotationAboutAGeneralAxisIsOrthonormalAndKeepsTheAxis)
{
    using Real = typename TypeParam::Real;
    // Neither of unit length nor along a coordinate axis, so the elements off the diagonal come
    // into play as well.
    const Real axis[3] = {1, -2, 3};
    Real m[9];
    TypeParam::rotation3(m, Real(0.7), axis[0], axis[1], axis[2]);
    Real transposed[9];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            transposed[c * 3 + r] = m[r * 3 + c];
    }
    Real product[9];
    // A matrix times its transpose is the identity exactly when its rows are perpendicular and of
    // unit length. That alone would not show the axis is right, hence the second check that the
    // axis is mapped onto itself.
    TypeParam::multiply3(m, transposed, product);
    this->expectIdentity(product, 3);
    Real turned[3];
    this->apply(m, 3, axis, turned);
    this->expectNear(turned, axis, 3);
}

// An axis of length 0 has no direction and cannot be scaled to unit length, since dividing by that
// length would fill the matrix with NaN. The expected answer is the exact identity for any of the
// angles.
TYPED_TEST(VectorMathTwins, RotationAboutAZeroAxisIsTheIdentity)
{
    using Real = typename TypeParam::Real;
    for (const double angle : {0.0, 1.0, -PI}) {
        SCOPED_TRACE(angle);
        Real m3[9];
        Real m4[16];
        TypeParam::rotation3(m3, static_cast<Real>(angle), 0, 0, 0);
        TypeParam::rotation4(m4, static_cast<Real>(angle), 0, 0, 0);
        Real identity3[9];
        Real identity4[16];
        TypeParam::identity3(identity3);
        TypeParam::identity4(identity4);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(m3[i], identity3[i]) << "element " << i;
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(m4[i], identity4[i]) << "element " << i;
    }
}

TYPED_TEST(VectorMathTwins, ProductsMultiplyInTheOrderGiven)
{
    using Real = typename TypeParam::Real;
    Real turn[16];
    Real shift[16];
    TypeParam::rotation4(turn, static_cast<Real>(PI / 2), 0, 0, 1);
    this->translation(shift, 1, 0, 0);

    // turn * shift moves first, then turns the moved origin onto +y.
    Real turnThenShift[16];
    // The product a * b applies b first. Elements 12 to 14 of the result are the image of the
    // origin: shift takes it to (1, 0, 0), and the quarter turn about z takes that to (0, 1, 0).
    TypeParam::multiply4(turn, shift, turnThenShift);
    const Real movedOnY[3] = {0, 1, 0};
    this->expectNear(turnThenShift + 12, movedOnY, 3);
    Real shiftThenTurn[16];
    // In this order the turn leaves the origin in place and the shift then moves it to (1, 0, 0).
    TypeParam::multiply4(shift, turn, shiftThenTurn);
    const Real movedOnX[3] = {1, 0, 0};
    this->expectNear(shiftThenTurn + 12, movedOnX, 3);

    Real turn3[9];
    TypeParam::rotation3(turn3, static_cast<Real>(PI / 2), 0, 0, 1);
    Real stretch3[9];
    TypeParam::identity3(stretch3);
    // Doubles x and leaves y and z alone. The first column of each product below is the image of
    // (1, 0, 0).
    stretch3[0] = 2;
    Real product3[9];
    TypeParam::multiply3(turn3, stretch3, product3);
    const Real stretchedThenTurned[3] = {0, 2, 0};
    this->expectNear(product3, stretchedThenTurned, 3);
    // Now the turn comes first and puts the vector on y, where the stretch along x no longer
    // reaches it, so the length stays 1.
    TypeParam::multiply3(stretch3, turn3, product3);
    const Real turnedThenStretched[3] = {0, 1, 0};
    this->expectNear(product3, turnedThenStretched, 3);
}

TYPED_TEST(VectorMathTwins, ProductMayOverwriteItsFirstFactor)
{
    using Real = typename TypeParam::Real;
    Real a[16];
    Real b[16];
    for (int i = 0; i < 16; ++i) {
        // These formulas give whole numbers from -3 to 1 and, below, from 1 to 5. Their products
        // and sums are exact in float as well, so results can be compared with EXPECT_EQ.
        a[i] = static_cast<Real>(i * i % 7) - 3;
        b[i] = static_cast<Real>(i % 5) + 1;
    }
    Real identity[16];
    TypeParam::identity4(identity);
    Real unchanged[16];
    std::copy(a, a + 16, unchanged);
    // The output is also the first factor here. Writing an element before the last read of its old
    // value would spoil later sums. Output over the second factor is not covered by this test.
    TypeParam::multiply4(a, identity, a);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a[i], unchanged[i]) << "element " << i;

    Real separate[16];
    // The separate result has to be computed first, because the next call replaces a.
    TypeParam::multiply4(a, b, separate);
    TypeParam::multiply4(a, b, a);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a[i], separate[i]) << "element " << i;

    Real a3[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
    const Real b3[9] = {2, 0, 1, 1, 3, 0, 0, 1, 4};
    Real separate3[9];
    TypeParam::multiply3(a3, b3, separate3);
    TypeParam::multiply3(a3, b3, a3);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(a3[i], separate3[i]) << "element " << i;
}

TYPED_TEST(VectorMathTwins, InverseOfRegularMatrices)
{
    using Real = typename TypeParam::Real;
    struct Case {
        const char* name;
        Real m[16];
    };
    Real general[16];
    {
        Real turn[16];
        Real shift[16];
        TypeParam::rotation4(turn, Real(0.9), 1, 2, -1);
        this->translation(shift, 4, -2, 7);
        TypeParam::multiply4(shift, turn, general);
        // Scaling two diagonal elements makes this more than a turn and a move, so an inverse that
        // merely transposes the 3x3 part would fail.
        general[0] *= 3;
        general[5] *= Real(0.5);
    }
    // The rows aim at elimination with row swaps. In the second, the first column's one non-zero
    // element is in the last row. In the fourth, subtracting row 0 (1 1 0 0) from row 1 (1 1 1 0)
    // leaves 0 0 1 0, so the next pivot is zero until rows are swapped, although the matrix is
    // regular.
    Case cases[] = {
        {"identity", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"pivot found in the last row", {0, 0, 0, 5, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}},
        {"equal magnitudes in every column",
         {1, 1, 1, 1, 1, -1, 1, -1, 1, 1, -1, -1, 1, -1, -1, 1}},
        {"zero pivot after elimination", {1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 2}},
        {"turned, moved and stretched", {}},
    };
    // Fills the empty last entry, whose values are computed at run time. The index 4 must follow
    // if entries are added or moved.
    std::copy(general, general + 16, cases[4].m);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Real inverse[16];
        ASSERT_TRUE(TypeParam::invert(inverse, c.m));
        Real product[16];
        // The product is checked in both orders, so the result has to serve as a right and as a
        // left inverse.
        TypeParam::multiply4(c.m, inverse, product);
        this->expectIdentity(product, 4);
        TypeParam::multiply4(inverse, c.m, product);
        this->expectIdentity(product, 4);

        Real inPlace[16];
        std::copy(c.m, c.m + 16, inPlace);
        // Output and input are the same array here, and the result must equal the separate one to
        // the last bit.
        ASSERT_TRUE(TypeParam::invert(inPlace, inPlace));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(inPlace[i], inverse[i]) << "element " << i;
    }
}

TYPED_TEST(VectorMathTwins, InverseOfATranslationMovesBack)
{
    using Real = typename TypeParam::Real;
    Real shift[16];
    this->translation(shift, 1, 2, 3);
    Real inverse[16];
    ASSERT_TRUE(TypeParam::invert(inverse, shift));
    Real expected[16];
    this->translation(expected, -1, -2, -3);
    // Compares the whole matrix, so the part outside the translation has to remain an identity
    // too.
    this->expectNear(inverse, expected, 16);
}

TYPED_TEST(VectorMathTwins, SingularMatricesAreRefusedAndLeaveTheResultAlone)
{
    using Real = typename TypeParam::Real;
    struct Case {
        const char* name;
        Real m[16];
    };
    // The names count rows and columns in the column-by-column storage: in the fourth entry row 0
    // is 1 2 3 4 and row 1 is 2 4 6 8. Such small whole numbers cancel to an exact zero, with no
    // rounding left over to pass for a pivot.
    const Case cases[] = {
        {"zero matrix", {}},
        {"zero first column", {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 9, 1, 0, 0, 1}},
        {"zero third column", {1, 2, 3, 4, 0, 1, 0, 0, 0, 0, 0, 0, 5, 6, 7, 8}},
        {"second row twice the first", {1, 2, 0, 0, 2, 4, 0, 0, 3, 6, 1, 0, 4, 8, 0, 1}},
        {"last row zero", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Real out[16];
        // The value 42 marks elements the call has not written; after a refusal it must still be
        // in all 16, so a caller's earlier matrix survives.
        for (Real& e : out)
            e = 42;
        EXPECT_FALSE(TypeParam::invert(out, c.m));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(out[i], 42) << "element " << i;
    }
}

TYPED_TEST(VectorMathTwins, TriangleNormalIsNotNormalised)
{
    using Real = typename TypeParam::Real;
    const Real p1[3] = {0, 0, 0};
    const Real p2[3] = {2, 0, 0};
    const Real p3[3] = {2, 3, 0};
    Real out[3];
    // The edges from p1 are (2, 0, 0) and (2, 3, 0), and their cross product is (0, 0, 6), twice
    // the triangle's area of 3. The returned pointer is the output array itself.
    EXPECT_EQ(TypeParam::normal(out, p1, p2, p3), out);
    const Real expected[3] = {0, 0, 6};
    this->expectNear(out, expected, 3);
}

TYPED_TEST(VectorMathTwins, PlaneEquationHoldsForItsThreePoints)
{
    using Real = typename TypeParam::Real;
    struct Case {
        Real p1[3];
        Real p2[3];
        Real p3[3];
        Real expected[4];
    };
    // This is 1 / sqrt(3), about 0.577, the component of a unit vector along (1, 1, 1).
    const Real third = static_cast<Real>(1 / std::sqrt(3.0));
    // The first three coefficients have unit length and point against the cross product of p2 - p1
    // and p3 - p1. In the first row that product is (0, 0, 15), yet the expected normal is (0, 0,
    // -1), and z = 2 then gives -2 + 2 = 0.
    const Case cases[] = {
        {{0, 0, 2}, {3, 0, 2}, {0, 5, 2}, {0, 0, -1, 2}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-third, -third, -third, third}},
    };
    for (const Case& c : cases) {
        Real out[4];
        EXPECT_EQ(TypeParam::plane(out, c.p1, c.p2, c.p3), out);
        this->expectNear(out, c.expected, 4);
        // Putting a point into the equation must give 0 whichever way the normal points, so this
        // checks the fourth coefficient against the other three.
        for (const Real* p : {c.p1, c.p2, c.p3})
            EXPECT_NEAR(out[0] * p[0] + out[1] * p[1] + out[2] * p[2] + out[3], 0, TypeParam::tolerance);
    }
}

TEST(VectorMath, ThreeVectorArithmetic)
{
    struct Case {
        float a[3];
        float b[3];
        float difference[3];
        float cross[3];
        float dot;
    };
    // The first two rows swap the operands, which flips the sign of the difference and the cross
    // product. In the third, the dot product is 4 + 10 + 18 = 32. In the last, a vector meets
    // itself: difference and cross product vanish, and the dot product is 4 + 0.25 + 16. The
    // values are exact in binary, so no tolerance is needed.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {1, -1, 0}, {0, 0, 1}, 0},
        {{0, 1, 0}, {1, 0, 0}, {-1, 1, 0}, {0, 0, -1}, 0},
        {{1, 2, 3}, {4, 5, 6}, {-3, -3, -3}, {-3, 6, -3}, 32},
        {{-2, 0.5f, 4}, {-2, 0.5f, 4}, {0, 0, 0}, {0, 0, 0}, 20.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a = (" << c.a[0] << ", " << c.a[1] << ", " << c.a[2] << ")");
        float out[3];
        vecSubtract(out, c.a, c.b);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(out[i], c.difference[i]);
        vecCross(out, c.a, c.b);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(out[i], c.cross[i]);
        EXPECT_EQ(vecDot(c.a, c.b), c.dot);
        EXPECT_EQ(vecLengthSquared(c.a), vecDot(c.a, c.a));
    }
}

TEST(VectorMath, DebugPrints)
{
    float m[16];
    matIdentity4x4(m);
    // Elements 12 and 13 must appear at the end of the first and second printed lines, which shows
    // that the matrix is printed by rows although it is stored by columns.
    m[12] = 1.5f;
    m[13] = -2;
    testing::internal::CaptureStdout();
    matPrint4x4(m);
    const float v[3] = {1, -2, 0.25f};
    // Shares the capture with the matrix. The expected text ends right after the parenthesis, so
    // vecPrint3 adds no line break.
    vecPrint3(v);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[\t1.000000\t0.000000\t0.000000\t1.500000]\n"
              "[\t0.000000\t1.000000\t0.000000\t-2.000000]\n"
              "[\t0.000000\t0.000000\t1.000000\t0.000000]\n"
              "[\t0.000000\t0.000000\t0.000000\t1.000000]\n"
              "(1.000000, -2.000000, 0.250000)");
}

}  // namespace
