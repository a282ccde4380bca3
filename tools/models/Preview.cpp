/*
 * Renders a model file to one PNG sheet, with a row for each chosen frame and a column for each
 * fixed view, using a small software rasteriser. The text is read and checked first, and any
 * problem ends the run, because the later steps index the mesh lists without tests of their own.
 * Each frame is posed into a flat list of triangles, and the bounds of all the frames give one
 * shared scale. Every cell then gets its own canvas, which draws the guide lines before the
 * triangles; lines ignore depth, so that order keeps them behind the model.
 */
#include "Preview.h"

#include "ImageFiles.h"
#include "ModelReader.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace {

// Limits only the automatic choice of frames; a list given by the caller is not cut to it.
constexpr int kMaxRows = 8;
constexpr int kGridReach = 3;  // floor grid lines from -3 to 3 units
const Rgba kBackground{34, 38, 52, 255};

struct View {
    Vec3 forward;  // from the eye toward the model
    bool heightLines;
};

View viewFrom(double azimuthDegrees, double elevationDegrees, bool heightLines)
{
    // Azimuth 0 looks at the model's front (the eye on +z), 90 at its left.
    const double a = degrees(azimuthDegrees), e = degrees(elevationDegrees);
    // A point on the unit sphere: azimuth 90 at elevation 0 gives (1, 0, 0), so the view direction
    // is -x.
    const Vec3 eye{std::sin(a) * std::cos(e), std::sin(e), std::cos(a) * std::cos(e)};
    return View{eye * -1.0, heightLines};
}

struct Basis {
    Vec3 right, up, forward;
};

Basis basisOf(const View& v)
{
    // For the front view, forward (0, 0, -1) gives right (1, 0, 0) and up (0, 1, 0). The elevation
    // must stay short of 90 degrees either way, where forward is parallel to the y axis and the
    // cross product vanishes.
    const Vec3 right = normalized(cross(v.forward, Vec3{0, 1, 0}));
    return Basis{right, cross(right, v.forward), v.forward};
}

struct Texture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    Rgba sample(double u, double v) const
    {
        // Zero width stands for no texture; magenta makes that plain in the picture.
        if (width == 0)
            return Rgba{255, 0, 255, 255};
        // With a width of 64, u = 1 gives 64 and is clamped to 63. Coordinates outside 0 to 1 take
        // the border pixel; they do not repeat.
        const int x = std::clamp(int(u * width), 0, width - 1);
        const int y = std::clamp(int((1 - v) * height), 0, height - 1);  // v = 0 is the bottom row
        const std::uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    }
};

Texture loadTexture(const std::string& path)
{
    Texture t;
    png_image image;
    // The libpng simplified interface needs a zeroed structure with its version set before reading
    // begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        std::fprintf(stderr, "preview: no texture %s\n", path.c_str());
        return t;
    }
    // The format has to be set before the size is taken, which depends on it: 64 by 48 pixels at
    // four bytes each need 12288 bytes.
    image.format = PNG_FORMAT_RGBA;
    t.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, t.rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "preview: cannot decode %s\n", path.c_str());
        return Texture{};
    }
    // The size is filled in only after decoding has succeeded, so a texture that failed to load
    // keeps width 0 and the preview goes on without it.
    t.width = int(image.width);
    t.height = int(image.height);
    return t;
}

struct WorldVertex {
    Vec3 position, normal;
    Vec2 uv;
};

// Returns the corners unindexed, three in a row per triangle, relative to the model. Nodes without
// geometry add nothing.
std::vector<WorldVertex> posedTriangles(const ReadModel& model, int frame)
{
    std::vector<WorldVertex> out;
    for (std::size_t n = 0; n < model.nodes.size(); ++n) {
        const ReadMesh& mesh = model.nodes[n].mesh;
        const Mat4 m = modelMatrix(model, int(n), frame);
        for (std::size_t c = 0; c < mesh.positionIndices.size(); ++c)
            out.push_back(WorldVertex{m.transformPoint(mesh.positions[mesh.positionIndices[c]]),
                                      m.transformNormal(mesh.normals[mesh.normalIndices[c]]),
                                      mesh.texCoords[mesh.texCoordIndices[c]]});
    }
    return out;
}

// One square cell of the sheet with its own depth buffer. It draws into an image it does not own,
// which must outlive it. Coordinates run from 0 to cell - 1 and are shifted by x0 and y0 only when
// a pixel is set.
class Canvas {
public:
    Canvas(Image& image, int cell, int x0, int y0, const Basis& basis, const Vec3& centre, double scale)
        : image(image), cell(cell), x0(x0), y0(y0), basis(basis), centre(centre), scale(scale),
          depth(std::size_t(cell) * cell, std::numeric_limits<double>::max())
    {
    }

    void line(const Vec3& a, const Vec3& b, Rgba colour)
    {
        const Vec3 pa = project(a), pb = project(b);
        // One step more than the longer side needs, so points lie less than a pixel apart and the
        // line has no gaps: a span of 10 pixels takes 11 steps. It also keeps the divisor above
        // zero.
        const int steps = int(std::max(std::fabs(pb.x - pa.x), std::fabs(pb.y - pa.y))) + 1;
        for (int s = 0; s <= steps; ++s) {
            const Vec3 p = lerp(pa, pb, double(s) / steps);
            plot(int(p.x), int(p.y), colour);
        }
    }

    void triangle(const WorldVertex* v, const Texture& texture)
    {
        // Corners run counter-clockwise seen from outside. The view direction points away from the
        // eye, so a visible face has a negative dot product: normal +z against forward -z gives a
        // value below zero.
        const Vec3 faceNormal = cross(v[1].position - v[0].position, v[2].position - v[0].position);
        if (dot(faceNormal, basis.forward) >= 0)
            return;  // facing away: a closed mesh shows its outside only
        const Vec3 p[3] = {project(v[0].position), project(v[1].position), project(v[2].position)};
        // Twice the signed area on screen. Dividing the edge values by it cancels the sign, so the
        // weights inside are positive for either winding.
        const double area = edge(p[0], p[1], p[2]);
        if (std::fabs(area) < 1e-12)
            return;
        // Cutting the box to the cell keeps the depth index in range and the pixels out of
        // neighbouring cells.
        const int minX = std::max(0, int(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
        const int maxX = std::min(cell - 1, int(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
        const int minY = std::max(0, int(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
        const int maxY = std::min(cell - 1, int(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
        const Vec3 light = normalized(Vec3{0.45, 0.8, 0.4});
        for (int y = minY; y <= maxY; ++y)
            for (int x = minX; x <= maxX; ++x) {
                const Vec3 q{x + 0.5, y + 0.5, 0};
                // Each weight is 1 at its own corner and 0 on the opposite side. The third is the
                // remainder, so they add up to 1.
                const double w0 = edge(p[1], p[2], q) / area, w1 = edge(p[2], p[0], q) / area, w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0)
                    continue;
                // The projection is parallel, so depth, normals and texture coordinates are linear
                // on screen and need no perspective correction.
                const double z = w0 * p[0].z + w1 * p[1].z + w2 * p[2].z;
                double& stored = depth[std::size_t(y) * cell + x];
                // At equal depth the triangle drawn first keeps the pixel.
                if (z >= stored)
                    continue;
                stored = z;
                const Vec3 n = normalized(v[0].normal * w0 + v[1].normal * w1 + v[2].normal * w2);
                // Runs from 0.45 for surfaces turned away from the light to 1 for those facing it,
                // so a channel cannot exceed 255.
                const double lit = 0.45 + 0.55 * std::max(0.0, dot(n, light));
                const Vec2 uv{w0 * v[0].uv.x + w1 * v[1].uv.x + w2 * v[2].uv.x,
                              w0 * v[0].uv.y + w1 * v[1].uv.y + w2 * v[2].uv.y};
                const Rgba t = texture.sample(uv.x, uv.y);
                image.set(x0 + x, y0 + y,
                          Rgba{std::uint8_t(t.r * lit), std::uint8_t(t.g * lit), std::uint8_t(t.b * lit), 255});
            }
    }

private:
    static double edge(const Vec3& a, const Vec3& b, const Vec3& c)
    {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    }

    // Screen position (x right, y down, in the cell) and depth along the view.
    Vec3 project(const Vec3& p) const
    {
        const Vec3 d = p - centre;
        // The centre lands in the middle of the cell; the up term is subtracted because rows count
        // downward.
        return Vec3{cell / 2.0 + dot(d, basis.right) * scale, cell / 2.0 - dot(d, basis.up) * scale,
                    dot(d, basis.forward)};
    }

    void plot(int x, int y, Rgba colour)
    {
        // Guide lines may reach past the cell and would otherwise run into its neighbours.
        if (x >= 0 && y >= 0 && x < cell && y < cell)
            image.set(x0 + x, y0 + y, colour);
    }

    Image& image;
    int cell;
    int x0, y0;
    Basis basis;
    Vec3 centre;
    double scale;
    std::vector<double> depth;
};

void drawGuides(Canvas& canvas, const View& view, const Basis& basis)
{
    const Rgba floor{70, 80, 105, 255}, height{52, 58, 76, 255};
    for (int k = -kGridReach; k <= kGridReach; ++k) {
        canvas.line(Vec3{double(k), 0, -kGridReach}, Vec3{double(k), 0, kGridReach}, floor);
        canvas.line(Vec3{-kGridReach, 0, double(k)}, Vec3{kGridReach, 0, double(k)}, floor);
    }
    if (!view.heightLines)
        return;
    for (int h = 1; h <= 6; ++h) {
        // Six lines half a unit apart, up to 3 units. Odd h are the half units and get the dimmer
        // colour.
        const Vec3 up{0, h * 0.5, 0};
        canvas.line(up - basis.right * kGridReach, up + basis.right * kGridReach, h % 2 ? height : floor);
    }
}

std::vector<int> chooseFrames(std::vector<int> frames, int frameCount)
{
    if (frames.empty()) {
        const int rows = std::min(frameCount, kMaxRows);
        // Spreads the rows from the first frame to the last: 16 frames in 8 rows give 0, 2, 4, 6,
        // 9, 11, 13 and 15. A single row is handled apart, as rows - 1 would divide by zero.
        for (int r = 0; r < rows; ++r)
            frames.push_back(rows == 1 ? 0 : int(std::lround(double(r) * (frameCount - 1) / (rows - 1))));
    }
    // Frames out of range are dropped without a message; the order and any repeats stay.
    frames.erase(std::remove_if(frames.begin(), frames.end(), [&](int f) { return f < 0 || f >= frameCount; }),
                 frames.end());
    return frames;
}

}  // namespace

bool renderPreview(const std::string& modelPath, const std::string& outPath, std::vector<int> frames, int cell)
{
    std::ifstream file(modelPath, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const ReadModel model = readModelText(text.str());
    const std::vector<std::string> problems = checkModel(model);
    if (!file || !problems.empty()) {
        std::fprintf(stderr, "preview: %s does not read cleanly%s%s\n", modelPath.c_str(),
                     problems.empty() ? "" : ": ", problems.empty() ? "" : problems.front().c_str());
        return false;
    }
    const Texture texture = model.hasTexture ? loadTexture(texturePathFor(modelPath, model.texture)) : Texture{};
    frames = chooseFrames(std::move(frames), model.frameCount);

    // One scale and centre for every view and frame, so that poses compare.
    Vec3 low{0, 0, 0}, high{0, 0, 0};
    std::vector<std::vector<WorldVertex>> posed;
    for (int f : frames) {
        posed.push_back(posedTriangles(model, f));
        // The box starts as the origin alone and only grows, so the origin stays in the picture
        // even when the model floats above it.
        for (const WorldVertex& v : posed.back()) {
            low = Vec3{std::min(low.x, v.position.x), std::min(low.y, v.position.y), std::min(low.z, v.position.z)};
            high = Vec3{std::max(high.x, v.position.x), std::max(high.y, v.position.y), std::max(high.z, v.position.z)};
        }
    }
    const Vec3 centre = lerp(low, high, 0.5);
    // Half the diagonal of the box is the farthest a point can lie from the centre, so the model
    // fits from any direction. The lower limit keeps the divisor above zero for a model without
    // extent.
    const double radius = std::max(0.25, length(high - low) / 2);
    // Pixels per unit: a cell of 200 and a radius of 1 give 94, which leaves 6 pixels of margin on
    // each side.
    const double scale = 0.47 * cell / radius;

    const View views[] = {viewFrom(0, 0, true), viewFrom(90, 0, true), viewFrom(180, std::atan2(5.0, 8.0) * 180 / kPi, false),
                          viewFrom(35, 25, false)};
    const int columns = int(std::size(views));
    Image sheet(columns * cell, int(frames.size()) * cell, kBackground);
    for (std::size_t row = 0; row < frames.size(); ++row)
        for (int c = 0; c < columns; ++c) {
            const Basis basis = basisOf(views[c]);
            // A new canvas for each cell starts with an empty depth buffer, so views cannot hide
            // one another.
            Canvas canvas(sheet, cell, c * cell, int(row) * cell, basis, centre, scale);
            drawGuides(canvas, views[c], basis);
            const std::vector<WorldVertex>& triangles = posed[row];
            for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
                canvas.triangle(&triangles[t], texture);
        }
    // The separators come last, as they cover the first pixel column or row of a cell.
    for (int c = 1; c < columns; ++c)
        sheet.fillRect(c * cell, 0, 1, sheet.height(), Rgba{10, 10, 14, 255});
    for (std::size_t row = 1; row < frames.size(); ++row)
        sheet.fillRect(0, int(row) * cell, sheet.width(), 1, Rgba{10, 10, 14, 255});
    return writePng(outPath, sheet, false);
}
