/*
 * Builds polygon meshes from boxes, turned profiles and extruded outlines, appending them to
 * shared lists of positions, normals, texture coordinates and faces. Each shape adds its
 * transformed points first, then faces whose corners hold indices into those lists. Positions are
 * appended without merging, so a shape finds its own by a base index plus an offset, while equal
 * normals and texture coordinates are stored once. Spheres and tubes are only profiles handed to
 * the lathe. Shapes wind their faces counter-clockwise from outside, and a mirroring matrix is
 * made good after the last face. Splitting quads into triangles is a separate pass over all the
 * faces.
 */
#include "MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace {

// Normals and texture coordinates are shared when they agree to this many
// parts per unit: far finer than the five decimals the files keep.
constexpr double kShareScale = 1e6;

// Rounding to whole steps gives integer keys that compare exactly, and 0.0 and -0.0 land on the
// same key. Two values on either side of a rounding boundary stay apart even when they are closer
// than one step.
long long quantise(double v) { return std::llround(v * kShareScale); }

double cross2(const Vec2& o, const Vec2& a, const Vec2& b)
{
    // Twice the signed area of the triangle o, a, b: positive for a left turn at a, zero for three
    // points in line.
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Holds only for a counter-clockwise triangle. Points on an edge count as inside, so an outline
// corner that merely touches a candidate ear blocks it.
bool insideTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c)
{
    return cross2(a, b, p) >= 0 && cross2(b, c, p) >= 0 && cross2(c, a, p) >= 0;
}

// Ear clipping of a simple counter-clockwise polygon: the triangles come out
// counter-clockwise, as index triples into the outline.
std::vector<int> triangulateOutline(const std::vector<Vec2>& outline)
{
    // Works on indices rather than points, so the result can address both the front and the back
    // copy of the outline. Fewer than three points give no triangles.
    std::vector<int> remaining(outline.size());
    for (std::size_t i = 0; i < outline.size(); ++i)
        remaining[i] = int(i);
    std::vector<int> triangles;
    while (remaining.size() > 3) {
        const std::size_t n = remaining.size();
        bool clipped = false;
        for (std::size_t i = 0; i < n && !clipped; ++i) {
            const int prev = remaining[(i + n - 1) % n], cur = remaining[i], next = remaining[(i + 1) % n];
            const Vec2 &a = outline[prev], &b = outline[cur], &c = outline[next];
            // Only a left turn can be an ear. (0,0), (1,0), (2,0) gives 0, so the middle point is
            // passed over until clipping changes one of its neighbours.
            if (cross2(a, b, c) <= 0)
                continue;
            bool blocked = false;
            for (int other : remaining)
                if (other != prev && other != cur && other != next && insideTriangle(outline[other], a, b, c))
                    blocked = true;
            if (blocked)
                continue;
            triangles.insert(triangles.end(), {prev, cur, next});
            // Erasing keeps the others in order, so the smaller polygon is still
            // counter-clockwise. The indices behind i shift and n is out of date, which is why the
            // scan ends here and starts again from 0. Each ear removes one corner, so n corners
            // give n - 2 triangles.
            remaining.erase(remaining.begin() + std::ptrdiff_t(i));
            clipped = true;
        }
        if (!clipped)
            break;  // not a simple counter-clockwise outline: leave the rest open
    }
    if (remaining.size() == 3)
        triangles.insert(triangles.end(), remaining.begin(), remaining.end());
    return triangles;
}

}  // namespace

UvRect UvRect::pixels(int x, int y, int w, int h, int textureSize)
{
    // The rectangle runs between the centres of its outermost pixels, so its corners do not sample
    // a neighbouring area. Image rows count downwards and v upwards: x 0, y 0, w 128, h 64 in a
    // 256 texture gives u from 0.5/256 to 127.5/256 and v from 1 - 63.5/256 to 1 - 0.5/256.
    const double s = textureSize;
    return UvRect{(x + 0.5) / s, 1.0 - (y + h - 0.5) / s, (x + w - 0.5) / s, 1.0 - (y + 0.5) / s};
}

int MeshBuilder::addPosition(const Vec3& p)
{
    // Never shared, even for equal points: the lathe and the extrusion rely on consecutive
    // indices.
    positions.push_back(p);
    return int(positions.size()) - 1;
}

int MeshBuilder::addNormal(const Vec3& n)
{
    // The first normal stored under a key stands for all later ones that round to it.
    const auto key = std::make_tuple(quantise(n.x), quantise(n.y), quantise(n.z));
    const auto found = normalIndex.find(key);
    if (found != normalIndex.end())
        return found->second;
    normals.push_back(n);
    return normalIndex[key] = int(normals.size()) - 1;
}

int MeshBuilder::addTexCoord(const Vec2& t)
{
    const auto key = std::make_tuple(quantise(t.x), quantise(t.y));
    const auto found = texCoordIndex.find(key);
    if (found != texCoordIndex.end())
        return found->second;
    texCoords.push_back(t);
    return texCoordIndex[key] = int(texCoords.size()) - 1;
}

void MeshBuilder::addFace(std::vector<Corner> corners) { faces.push_back(Face{std::move(corners)}); }

void MeshBuilder::fixWinding(const Mat4& place, std::size_t firstFace)
{
    // A negative determinant means the matrix mirrors, which turns every face inside out. The
    // caller notes the face count before its first face and calls this after its last, so that
    // earlier shapes keep their order.
    if (place.determinant3() >= 0)
        return;
    for (std::size_t f = firstFace; f < faces.size(); ++f)
        std::reverse(faces[f].corners.begin(), faces[f].corners.end());
}

void MeshBuilder::addBox(const Mat4& place, const BoxUv& uv)
{
    const std::size_t firstFace = faces.size();
    int corner[8];
    // The bits of i choose the sides: bit 0 upper x, bit 1 upper y, bit 2 upper z. The box is a
    // unit cube about the origin, so place carries its size.
    for (int i = 0; i < 8; ++i)
        corner[i] = addPosition(place.transformPoint(Vec3{i & 1 ? 0.5 : -0.5, i & 2 ? 0.5 : -0.5, i & 4 ? 0.5 : -0.5}));
    // Per face: its outward normal and its up direction; the viewer's right
    // is up x normal, so right x up is the normal and the quad turns
    // counter-clockwise.
    const Vec3 normal[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const Vec3 up[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, -1}, {0, 1, 0}, {0, 1, 0}};
    for (int f = 0; f < 6; ++f) {
        const Vec3 right = cross(up[f], normal[f]);
        const int n = addNormal(place.transformNormal(normal[f]));
        const double s[4] = {-1, 1, 1, -1}, t[4] = {-1, -1, 1, 1};
        std::vector<Corner> corners;
        for (int k = 0; k < 4; ++k) {
            // From the lower left corner, counter-clockwise. For the +x face right is -z, so k = 0
            // gives (0.5, -0.5, 0.5), whose signs rebuild index 1 + 4 = 5 from the numbering
            // above.
            const Vec3 p = (normal[f] + right * s[k] + up[f] * t[k]) * 0.5;
            const int index = (p.x > 0 ? 1 : 0) | (p.y > 0 ? 2 : 0) | (p.z > 0 ? 4 : 0);
            corners.push_back(Corner{corner[index], n, addTexCoord(uv.faces[f].at((s[k] + 1) / 2, (t[k] + 1) / 2))});
        }
        addFace(std::move(corners));
    }
    fixWinding(place, firstFace);
}

void MeshBuilder::addLathe(const std::vector<Vec2>& profile, int segments, const Mat4& place, const UvRect& side,
                           const UvRect& caps, Shading shading)
{
    const int n = int(profile.size());
    if (n < 2 || segments < 3)
        return;
    const std::size_t firstFace = faces.size();
    // A radius of zero at an end closes the surface in a single point; any other end gets a flat
    // cap.
    const bool bottomPole = profile.front().x <= 0, topPole = profile.back().x <= 0;

    // Along the profile: each segment's outward normal in the (radius, height)
    // plane and the distance from the bottom, for v.
    std::vector<Vec2> segmentNormal(n - 1);
    std::vector<double> along(n, 0.0);
    for (int k = 0; k + 1 < n; ++k) {
        const double dr = profile[k + 1].x - profile[k].x, dy = profile[k + 1].y - profile[k].y;
        const double len = std::sqrt(dr * dr + dy * dy);
        // The profile has to run from bottom to top for this to point outwards: a vertical segment
        // going up gives (1, 0). A segment without length gets a level normal instead of a
        // division by zero.
        segmentNormal[k] = len > 0 ? Vec2{dy / len, -dr / len} : Vec2{1, 0};
        along[k + 1] = along[k] + len;
    }
    const double total = along.back() > 0 ? along.back() : 1.0;

    // Step 0 lies at -z and the steps pass -x, +z and +x. The texture seam is therefore at the
    // back, and u = 0.5 faces +z.
    const auto angle = [&](double j) { return kPi + 2 * kPi * j / segments; };
    const auto surfaceNormal = [&](Vec2 radial, double theta) {
        return place.transformNormal(Vec3{radial.x * std::sin(theta), radial.y, radial.x * std::cos(theta)});
    };
    // The normal of the corner at profile point i on the faces of segment k.
    const auto profileNormal = [&](int i, int k) {
        if (shading != Shading::Smooth)
            return segmentNormal[k];
        if ((i == 0 && bottomPole) || (i == n - 1 && topPole))
            return Vec2{0, i == 0 ? -1.0 : 1.0};
        if (i == 0 || i == n - 1)
            return segmentNormal[k];
        // Inner points take the direction midway between both segments, so neighbouring bands
        // shade as one surface. If the two normals cancel out, the upper one is used.
        const Vec2 a = segmentNormal[i - 1], b = segmentNormal[i];
        const double len = std::sqrt((a.x + b.x) * (a.x + b.x) + (a.y + b.y) * (a.y + b.y));
        return len > 0 ? Vec2{(a.x + b.x) / len, (a.y + b.y) / len} : b;
    };

    // Positions: a ring per profile point, a single point at a closed end.
    std::vector<int> ringStart(n);
    for (int i = 0; i < n; ++i) {
        const bool pole = (i == 0 && bottomPole) || (i == n - 1 && topPole);
        ringStart[i] = int(positions.size());
        for (int j = 0; j < (pole ? 1 : segments); ++j) {
            const double theta = angle(j), r = profile[i].x;
            addPosition(place.transformPoint(Vec3{r * std::sin(theta), profile[i].y, r * std::cos(theta)}));
        }
    }
    // The corner at profile point i and step j round, on the face of profile
    // segment k and step face round.
    const auto corner = [&](int i, int j, int k, int face) {
        const bool pole = (i == 0 && bottomPole) || (i == n - 1 && topPole);
        // At a pole, u is taken from the middle of the face, since all the faces there meet in one
        // position.
        const double uj = pole ? j + 0.5 : j;
        const double theta = angle(shading == Shading::Faceted ? face + 0.5 : uj);
        // The position wraps round but u does not: with 8 segments the last face ends at position
        // 0 of the ring with u = 1. Wrapping u as well would squeeze the whole picture backwards
        // into that face.
        return Corner{ringStart[i] + (pole ? 0 : j % segments), addNormal(surfaceNormal(profileNormal(i, k), theta)),
                      addTexCoord(side.at(uj / segments, along[i] / total))};
    };
    for (int k = 0; k + 1 < n; ++k)
        for (int j = 0; j < segments; ++j) {
            if (k == 0 && bottomPole)
                addFace({corner(0, j, k, j), corner(1, j + 1, k, j), corner(1, j, k, j)});
            else if (k == n - 2 && topPole)
                addFace({corner(k, j, k, j), corner(k, j + 1, k, j), corner(k + 1, j, k, j)});
            else
                addFace({corner(k, j, k, j), corner(k, j + 1, k, j), corner(k + 1, j + 1, k, j),
                         corner(k + 1, j, k, j)});
        }

    // Flat caps on open ends, mapped as seen from outside (model back up).
    for (int end = 0; end < 2; ++end) {
        const int i = end == 0 ? 0 : n - 1;
        if (end == 0 ? bottomPole : topPole)
            continue;
        const double sign = end == 0 ? -1.0 : 1.0;
        const int centre = addPosition(place.transformPoint(Vec3{0, profile[i].y, 0}));
        const int normal = addNormal(place.transformNormal(Vec3{0, sign, 0}));
        const int centreUv = addTexCoord(caps.at(0.5, 0.5));
        const auto rim = [&](int j) {
            const double theta = angle(j);
            // The cap reuses the ring's positions with its own normal, which keeps the rim a hard
            // edge. The sign mirrors u on the bottom cap because it is seen from below.
            const Vec2 uv = caps.at(0.5 + 0.5 * sign * std::sin(theta), 0.5 - 0.5 * std::cos(theta));
            return Corner{ringStart[i] + j % segments, normal, addTexCoord(uv)};
        };
        for (int j = 0; j < segments; ++j) {
            const Corner c{centre, normal, centreUv};
            if (end == 0)
                addFace({c, rim(j + 1), rim(j)});
            else
                addFace({c, rim(j), rim(j + 1)});
        }
    }
    fixWinding(place, firstFace);
}

void MeshBuilder::addSphere(const Mat4& place, int segments, int rings, const UvRect& uv)
{
    std::vector<Vec2> profile;
    for (int k = 0; k <= rings; ++k) {
        const double phi = kPi * k / rings;
        // sin(kPi) comes out slightly above zero in floating point, and the lathe would then take
        // the top for an open end and cap it. The exact 0.0 makes both ends poles.
        profile.push_back(Vec2{k == 0 || k == rings ? 0.0 : std::sin(phi), -std::cos(phi)});
    }
    addLathe(profile, segments, place, uv, uv, Shading::Smooth);
}

void MeshBuilder::addTube(const Vec3& a, const Vec3& b, double ra, double rb, int segments, const UvRect& side,
                          const UvRect& caps)
{
    // With a single segment, Banded differs from Smooth only at an end of radius zero, where the
    // tip keeps the slope's normal instead of pointing straight along the axis.
    addLathe({Vec2{ra, 0}, Vec2{rb, length(b - a)}}, segments, Mat4::alignY(a, b), side, caps, Shading::Banded);
}

void MeshBuilder::addExtrusion(const std::vector<Vec2>& outline, double depth, const Mat4& place,
                               const UvRect& side, const UvRect& caps, double smoothDegrees)
{
    const int m = int(outline.size());
    if (m < 3)
        return;
    const std::size_t firstFace = faces.size();
    const double z0 = -depth / 2, z1 = depth / 2;
    const int back = int(positions.size());
    for (const Vec2& p : outline)
        addPosition(place.transformPoint(Vec3{p.x, p.y, z0}));
    const int front = int(positions.size());
    for (const Vec2& p : outline)
        addPosition(place.transformPoint(Vec3{p.x, p.y, z1}));

    std::vector<Vec3> edgeNormal(m);
    std::vector<double> along(m + 1, 0.0);
    for (int k = 0; k < m; ++k) {
        const Vec2 a = outline[k], b = outline[(k + 1) % m];
        // The edge turned a quarter to the right, which is outwards only for a counter-clockwise
        // outline: (0,0) to (1,0) gives (0, -1).
        edgeNormal[k] = normalized(Vec3{b.y - a.y, a.x - b.x, 0});
        along[k + 1] = along[k] + std::hypot(b.x - a.x, b.y - a.y);
    }
    const double smoothCos = std::cos(degrees(smoothDegrees));
    // The normal at outline corner v on the side of edge k (k is v or v - 1).
    const auto cornerNormal = [&](int v, int k) {
        // Edges that turn by less than smoothDegrees share one averaged normal. At a limit of 30
        // degrees a square corner has dot 0 against 0.866, so each side keeps its own normal and
        // the edge stays sharp.
        const Vec3 before = edgeNormal[(v + m - 1) % m], after = edgeNormal[v % m];
        const Vec3 n = dot(before, after) > smoothCos ? normalized(before + after) : edgeNormal[k];
        return addNormal(place.transformNormal(n));
    };
    for (int k = 0; k < m; ++k) {
        const int next = (k + 1) % m;
        // Taking along[k + 1] rather than along[next] lets the closing edge end at u = 1: on a
        // square it runs from 0.75 to 1, not back to 0.
        const double ua = along[k] / along[m], ub = along[k + 1] / along[m];
        const int na = cornerNormal(k, k), nb = cornerNormal(next, k);
        addFace({Corner{back + k, na, addTexCoord(side.at(ua, 0))}, Corner{back + next, nb, addTexCoord(side.at(ub, 0))},
                 Corner{front + next, nb, addTexCoord(side.at(ub, 1))}, Corner{front + k, na, addTexCoord(side.at(ua, 1))}});
    }

    double minX = outline[0].x, maxX = minX, minY = outline[0].y, maxY = minY;
    for (const Vec2& p : outline) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const int frontNormal = addNormal(place.transformNormal(Vec3{0, 0, 1}));
    const int backNormal = addNormal(place.transformNormal(Vec3{0, 0, -1}));
    const auto capCorner = [&](int v, bool atFront) {
        // The caps stretch their picture over the outline's bounding box, so the outline needs
        // some extent in both x and y. The back mirrors s because it is seen from behind.
        const double s = (outline[v].x - minX) / (maxX - minX), t = (outline[v].y - minY) / (maxY - minY);
        return atFront ? Corner{front + v, frontNormal, addTexCoord(caps.at(s, t))}
                       : Corner{back + v, backNormal, addTexCoord(caps.at(1 - s, t))};
    };
    const std::vector<int> triangles = triangulateOutline(outline);
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        addFace({capCorner(a, true), capCorner(b, true), capCorner(c, true)});
        // The same triangle in reverse order, so that it faces -z.
        addFace({capCorner(c, false), capCorner(b, false), capCorner(a, false)});
    }
    fixWinding(place, firstFace);
}

void MeshBuilder::triangulate()
{
    std::vector<Face> out;
    out.reserve(faces.size() * 2);
    for (const Face& f : faces) {
        if (f.corners.size() == 4) {
            // Both halves keep the quad's corner order, and with it the winding. The cut from
            // corner 0 to corner 2 suits convex quads.
            out.push_back(Face{{f.corners[0], f.corners[1], f.corners[2]}});
            out.push_back(Face{{f.corners[0], f.corners[2], f.corners[3]}});
        } else {
            out.push_back(f);
        }
    }
    faces = std::move(out);
}

std::vector<Vec2> roundedRectangle(double width, double height, double radius, int segments)
{
    // Centres of the corner arcs. The radius should stay below half the shorter side: at half,
    // neighbouring arcs meet in repeated points, and beyond it they cross.
    const double cx = width / 2 - radius, cy = height / 2 - radius;
    const Vec2 centres[4] = {{cx, -cy}, {cx, cy}, {-cx, cy}, {-cx, -cy}};
    std::vector<Vec2> outline;
    for (int c = 0; c < 4; ++c)
        for (int s = 0; s <= segments; ++s) {
            // Each arc covers 90 degrees with both ends included, giving 4 * (segments + 1) points
            // counter-clockwise, as addExtrusion needs. segments divides, so it must be at least
            // 1. Width 2, height 1 and radius 0.25 start at (0.75, -0.5), and the first arc ends
            // at (1, -0.25).
            const double a = degrees(-90.0 + 90.0 * c + 90.0 * s / segments);
            outline.push_back(Vec2{centres[c].x + radius * std::cos(a), centres[c].y + radius * std::sin(a)});
        }
    return outline;
}
