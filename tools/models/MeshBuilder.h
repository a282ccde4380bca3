#ifndef KAVREL_TOOLS_MESHBUILDER_H
#define KAVREL_TOOLS_MESHBUILDER_H

/*
  The geometry of one model node, built from closed shells: boxes, surfaces of
  revolution (spheres, cylinders, cones, heads, bodies) and extruded outlines.
  The game casts stencil shadows from every mesh, so each shell is closed and
  wound counter-clockwise seen from outside: every edge of it runs once in each
  direction. Shells share no positions with one another, so several shells in
  one mesh stay closed even where they overlap.

  Positions are indexed per shell (corners of a shell that meet share one
  position index, which is how the game's reader welds its topology); normals
  and texture coordinates are shared where equal, so hard edges and texture
  seams cost no extra positions. Texture coordinates follow the game's
  convention: v = 0 is the bottom row of the picture.
*/

#include "ModelMath.h"

#include <map>
#include <tuple>
#include <vector>

// A rectangle of the texture, in texture coordinates.
struct UvRect {
    double u0 = 0, v0 = 0, u1 = 1, v1 = 1;

    // The point at fractions (s, t) across and up the rectangle.
    Vec2 at(double s, double t) const { return Vec2{u0 + (u1 - u0) * s, v0 + (v1 - v0) * t}; }
    // The rectangle of pixels (x, y, w, h), y from the top, of a square
    // texture of the given size; inset by half a pixel so that filtering
    // stays inside it.
    static UvRect pixels(int x, int y, int w, int h, int textureSize);
};

// One rectangle per box face, in the order +x, -x, +y, -y, +z, -z. Each face
// is mapped as seen from outside with the model upright: u to the viewer's
// right, v up (the top and bottom faces with the model's back up).
struct BoxUv {
    UvRect faces[6];

    static BoxUv all(const UvRect& r) { return BoxUv{{r, r, r, r, r, r}}; }
};

struct Corner {
    int position = 0;
    int normal = 0;
    int texCoord = 0;
};

// A triangle or a quad; quads are what a modeller would keep, and the game
// needs triangles (triangulate).
struct Face {
    std::vector<Corner> corners;
};

// How a surface of revolution is shaded: round everywhere, round about its
// axis but flat along each profile segment, or flat on every face.
enum class Shading { Smooth, Banded, Faceted };

class MeshBuilder {
public:
    bool empty() const { return faces.empty(); }
    const std::vector<Vec3>& positionList() const { return positions; }
    const std::vector<Vec3>& normalList() const { return normals; }
    const std::vector<Vec2>& texCoordList() const { return texCoords; }
    const std::vector<Face>& faceList() const { return faces; }

    // A unit cube (-0.5 to 0.5 on every axis) under place.
    void addBox(const Mat4& place, const BoxUv& uv);

    // The surface made by turning a profile of (radius, height) points, from
    // the bottom up, about the y axis, under place. An end of radius 0 closes
    // in a point, any other end gets a flat cap mapped into caps. u runs once
    // round (u = 0.5 at +z, the front), v up the profile by its length.
    void addLathe(const std::vector<Vec2>& profile, int segments, const Mat4& place, const UvRect& side,
                  const UvRect& caps, Shading shading);

    // A sphere of radius 1 under place (an ellipsoid with a scaling place).
    void addSphere(const Mat4& place, int segments, int rings, const UvRect& uv);
    // A closed tube from a to b whose radius goes from ra to rb.
    void addTube(const Vec3& a, const Vec3& b, double ra, double rb, int segments, const UvRect& side,
                 const UvRect& caps);

    // A counter-clockwise outline in the xy plane, extruded along z from
    // -depth / 2 to depth / 2, under place. The ends are mapped by their
    // bounding box into caps (as seen from +z), the sides round the outline
    // into side (u along the outline, v from -z to +z). Outline corners whose
    // sides turn by less than smoothDegrees are shaded round.
    void addExtrusion(const std::vector<Vec2>& outline, double depth, const Mat4& place, const UvRect& side,
                      const UvRect& caps, double smoothDegrees);

    // Splits every quad along its first diagonal.
    void triangulate();

private:
    int addPosition(const Vec3& p);
    int addNormal(const Vec3& n);
    int addTexCoord(const Vec2& t);
    void addFace(std::vector<Corner> corners);
    // Keeps the faces added since firstFace facing outward under a mirroring
    // placement, which would otherwise turn them inside out.
    void fixWinding(const Mat4& place, std::size_t firstFace);

    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> texCoords;
    std::vector<Face> faces;
    std::map<std::tuple<long long, long long, long long>, int> normalIndex;
    std::map<std::tuple<long long, long long>, int> texCoordIndex;
};

// A counter-clockwise rectangle of the given size with its corners rounded
// by radius (segments steps per corner), centred on the origin.
std::vector<Vec2> roundedRectangle(double width, double height, double radius, int segments);

#endif
