/*
 * Paints soft-edged pictures into an Image from small functions: a Shape gives the signed distance
 * from a point to an outline, negative inside, and a Paint gives the colour at a point. Both work
 * in design units, which Canvas maps to pixels. Canvas::draw turns the distance at each pixel
 * centre into coverage, scales the paint's alpha by it and blends, so later drawing lies over
 * earlier. Shapes can be wrapped into new shapes before drawing. Masks take another path: they
 * hold coverage per pixel, may be blurred or dilated, and reach the image through paintMask.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds to nearest after clamping. The order is sound at the top end: 255 becomes 255.5, which
// the cast cuts back to 255.
std::uint8_t channel(float value)
{
    return std::uint8_t(std::clamp(value, 0.0f, 255.0f) + 0.5f);
}

float clamp01(float t)
{
    return std::clamp(t, 0.0f, 1.0f);
}

float length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

// Pixel columns or rows whose centres lie within design [from, to].
std::pair<int, int> pixelSpan(float from, float to, float scale, int limit)
{
    // Rounds outward, leaving spare pixels for the soft edge: 2 to 4 at scale 1 gives pixels 1 to
    // 5. A span wholly off the image ends with first above last, so the caller's loop does
    // nothing.
    const int first = std::max(0, int(std::floor(from * scale - 0.5f)));
    const int last = std::min(limit - 1, int(std::ceil(to * scale + 0.5f)));
    return {first, last};
}

// Resamples one line of premultiplied RGBA values by averaging the source
// area under each destination sample.
void resampleLine(const float* in, int inCount, int inStride, float* out, int outCount, int outStride)
{
    // Source samples per destination sample. Going from 3 to 2 it is 1.5: the first output takes
    // sample 0 with weight 1 and sample 1 with weight 0.5, and the sum is divided by 1.5. When
    // enlarging, step is below 1 and a source sample is simply repeated or shared between
    // neighbours.
    const float step = float(inCount) / float(outCount);
    for (int o = 0; o < outCount; ++o) {
        const float from = o * step, to = (o + 1) * step;
        float sum[4] = {0, 0, 0, 0};
        for (int i = int(from); i < inCount && i < to; ++i) {
            const float weight = std::min(to, float(i + 1)) - std::max(from, float(i));
            for (int c = 0; c < 4; ++c)
                sum[c] += weight * in[i * inStride + c];
        }
        for (int c = 0; c < 4; ++c)
            out[o * outStride + c] = sum[c] / step;
    }
}

// One pass of a box blur of the given radius along a line; outside is empty.
void boxLine(const float* in, float* out, int count, int stride, int radius)
{
    // Starts as the window around sample 0, whose left half lies outside the line. After each
    // output one sample enters and one leaves, so the cost does not grow with the radius.
    float sum = 0;
    for (int i = 0; i <= radius && i < count; ++i)
        sum += in[i * stride];
    // The divisor stays the full window width even near the ends, so values fade towards the
    // border as if zeros lay beyond it. in and out must be different lines, since samples are read
    // again when they leave.
    const float scale = 1.0f / float(2 * radius + 1);
    for (int i = 0; i < count; ++i) {
        out[i * stride] = sum * scale;
        const int enter = i + radius + 1, leave = i - radius;
        if (enter < count)
            sum += in[enter * stride];
        if (leave >= 0)
            sum -= in[leave * stride];
    }
}

}  // namespace

Rgba rgb(int r, int g, int b, int a)
{
    return Rgba{channel(float(r)), channel(float(g)), channel(float(b)), channel(float(a))};
}

// Interpolates all four channels separately, alpha included, without weighting colour by alpha.
// 100 to 200 at t 0.25 gives 125; t outside 0 to 1 gives one of the ends.
Rgba mix(Rgba a, Rgba b, float t)
{
    t = clamp01(t);
    auto lerp = [t](std::uint8_t x, std::uint8_t y) { return channel(x + (y - x) * t); };
    return Rgba{lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

Rgba withAlpha(Rgba colour, float alpha)
{
    colour.a = channel(clamp01(alpha) * 255.0f);
    return colour;
}

// A factor above 1 brightens until a channel stops at 255, which can shift the hue; alpha is kept.
Rgba shade(Rgba colour, float factor)
{
    return Rgba{channel(colour.r * factor), channel(colour.g * factor), channel(colour.b * factor), colour.a};
}

// The stops must be in ascending order of position, because the first one at or beyond t ends the
// search. Positions outside the stops take the nearest end's colour. Two stops at the same
// position make a hard edge: t exactly there gives the earlier colour, anything just above starts
// from the later one.
Rgba sampleStops(const Stops& stops, float t)
{
    if (stops.empty())
        return Rgba{0, 0, 0, 0};
    if (t <= stops.front().first)
        return stops.front().second;
    for (std::size_t i = 1; i < stops.size(); ++i)
        if (t <= stops[i].first) {
            const float span = stops[i].first - stops[i - 1].first;
            return mix(stops[i - 1].second, stops[i].second, span > 0 ? (t - stops[i - 1].first) / span : 1.0f);
        }
    return stops.back().second;
}

Paint solid(Rgba colour)
{
    return [colour](float, float) { return colour; };
}

Paint linearGradient(float x0, float y0, float x1, float y1, Stops stops)
{
    const float dx = x1 - x0, dy = y1 - y0;
    // The lower limit avoids a division by zero when both ends coincide.
    const float lengthSquared = std::max(dx * dx + dy * dy, 1e-6f);
    return [=, stops = std::move(stops)](float x, float y) {
        // Projects the point on the gradient's line, so points on a perpendicular share a colour.
        // From (0, 0) to (10, 0), the point (5, 3) gives 50 / 100 = 0.5.
        return sampleStops(stops, ((x - x0) * dx + (y - y0) * dy) / lengthSquared);
    };
}

Paint radialGradient(float cx, float cy, float radius, Stops stops)
{
    return [=, stops = std::move(stops)](float x, float y) {
        return sampleStops(stops, length(x - cx, y - cy) / radius);
    };
}

// sx and sy are image pixels per design unit, and pixel is the size of one image pixel in design
// units, taken as the geometric mean when the two scales differ. A design 64 wide on an image 256
// wide, with the same ratio in height, gives scale 4 and pixel 0.25. Members are initialised in
// the order of their declaration, so pixel must stay declared after sx and sy.
Canvas::Canvas(Image& image, float designWidth, float designHeight)
    : target(image), sx(image.width() / designWidth), sy(image.height() / designHeight),
      pixel(1.0f / std::sqrt(sx * sy))
{
}

Canvas::Canvas(Image& image) : Canvas(image, float(image.width()), float(image.height()))
{
}

// Replaces every pixel, alpha included, instead of blending, so whatever was drawn before is lost.
void Canvas::fill(const Paint& paint) const
{
    for (int py = 0; py < target.height(); ++py)
        for (int px = 0; px < target.width(); ++px)
            target.set(px, py, paint((px + 0.5f) / sx, (py + 0.5f) / sy));
}

// Only pixels in bounds are visited, so bounds must enclose the shape and its soft edge or the
// shape is cut off. A larger box costs time but does not change the picture.
void Canvas::draw(const Box& bounds, const Shape& shape, const Paint& paint) const
{
    const auto [col0, col1] = pixelSpan(bounds.x0, bounds.x1, sx, target.width());
    const auto [row0, row1] = pixelSpan(bounds.y0, bounds.y1, sy, target.height());
    for (int py = row0; py <= row1; ++py)
        for (int px = col0; px <= col1; ++px) {
            const float x = (px + 0.5f) / sx, y = (py + 0.5f) / sy;
            // The edge is one pixel wide and centred on the outline: a distance of 0 gives
            // coverage 0.5, half a pixel inside gives 1 and half a pixel outside gives 0. This
            // relies on the shape giving true distances near its outline.
            const float coverage = clamp01(0.5f - shape(x, y) / pixel);
            if (coverage <= 0)
                continue;
            Rgba colour = paint(x, y);
            colour.a = channel(colour.a * coverage);
            target.blend(px, py, colour);
        }
}

void Canvas::draw(const Box& bounds, const Shape& shape, Rgba colour) const
{
    draw(bounds, shape, solid(colour));
}

Shape circle(float cx, float cy, float r)
{
    return [=](float x, float y) { return length(x - cx, y - cy) - r; };
}

Shape ellipse(float cx, float cy, float rx, float ry)
{
    // A close approximation of the distance to an ellipse that is exact on
    // its outline, which is all that the soft edge needs.
    return [=](float x, float y) {
        const float px = (x - cx) / rx, py = (y - cy) / ry;
        const float k0 = length(px, py);
        const float k1 = length(px / rx, py / ry);
        // At the centre both lengths are zero and the quotient is undefined; the distance there is
        // the shorter radius, negative as inside.
        if (k1 < 1e-6f)
            return -std::min(rx, ry);
        return k0 * (k0 - 1.0f) / k1;
    };
}

Shape roundRect(float x0, float y0, float x1, float y1, float radius)
{
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    // Half the size of the inner rectangle that remains when the corner radius is taken off each
    // side; growing it by radius again rounds the corners.
    const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
    return [=](float x, float y) {
        const float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
        // The first term is the distance outside the inner rectangle, the second the negative
        // depth inside it, and at most one is nonzero. For a box from 0 to 10 with radius 2, the
        // point (10, 5) gives 2 + 0 - 2 = 0, on the outline, and the centre gives 0 - 3 - 2 = -5.
        return length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Shape segment(float ax, float ay, float bx, float by, float halfWidth)
{
    const float dx = bx - ax, dy = by - ay;
    const float lengthSquared = std::max(dx * dx + dy * dy, 1e-9f);
    return [=](float x, float y) {
        // Clamping to the ends measures from the nearer end point beyond them, which gives the
        // line round caps. A segment of no length becomes a circle.
        const float t = clamp01(((x - ax) * dx + (y - ay) * dy) / lengthSquared);
        return length(x - ax - dx * t, y - ay - dy * t) - halfWidth;
    };
}

// Takes the distance to the nearest side and its sign from an even-odd crossing count, so the
// winding direction does not matter and doubly enclosed areas count as outside. The last point
// joins the first without being repeated. Fewer than three points give a large positive distance,
// so nothing is drawn.
Shape polygon(std::vector<Point> points)
{
    return [points = std::move(points)](float x, float y) {
        const std::size_t n = points.size();
        if (n < 3)
            return 1e9f;
        float best = 1e30f;
        bool inside = false;
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const Point a = points[j], b = points[i];
            const float ex = b.x - a.x, ey = b.y - a.y;
            const float wx = x - a.x, wy = y - a.y;
            const float t = clamp01((wx * ex + wy * ey) / std::max(ex * ex + ey * ey, 1e-9f));
            const float distX = wx - ex * t, distY = wy - ey * t;
            // Squared distances are compared, which leaves a single square root after the loop.
            best = std::min(best, distX * distX + distY * distY);
            // Counts the sides crossed by a ray running right from the point. The first test
            // treats each side as half open, so a corner shared by two sides is not counted twice,
            // and it also rules out ey being zero before the division.
            if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * ex / ey)
                inside = !inside;
        }
        const float distance = std::sqrt(best);
        return inside ? -distance : distance;
    };
}

Shape unite(Shape a, Shape b)
{
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Shape subtract(Shape from, Shape cut)
{
    return [from = std::move(from), cut = std::move(cut)](float x, float y) {
        // Negating cut swaps its inside and outside, so the maximum is negative only where the
        // point is in from and not in cut.
        return std::max(from(x, y), -cut(x, y));
    };
}

Shape intersect(Shape a, Shape b)
{
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Shape smoothUnite(Shape a, Shape b, float blend)
{
    return [a = std::move(a), b = std::move(b), blend](float x, float y) {
        const float da = a(x, y), db = b(x, y);
        // h is the share of a: 1 when a is nearer by blend or more, 0 when b is, so the result
        // there equals a plain unite. Between them the last term lowers the distance and fills the
        // joint: with both distances 0 and blend 2, h is 0.5 and the result -0.5. blend must be
        // above zero.
        const float h = clamp01(0.5f + 0.5f * (db - da) / blend);
        return db + (da - db) * h - blend * h * (1.0f - h);
    };
}

Shape rotated(Shape shape, float cx, float cy, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return [shape = std::move(shape), cx, cy, c, s](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        // Turns the queried point back by angle, which makes the shape itself appear turned by
        // angle in radians about (cx, cy). With y growing downwards, a positive angle turns it
        // clockwise.
        return shape(cx + dx * c + dy * s, cy - dx * s + dy * c);
    };
}

Shape outline(Shape shape, float halfWidth)
{
    // The absolute value makes both sides of the outline positive, so a band of halfWidth remains
    // on either side of it and the interior becomes empty.
    return [shape = std::move(shape), halfWidth](float x, float y) { return std::abs(shape(x, y)) - halfWidth; };
}

// The extra design unit on each side leaves room for the soft edge, which reaches half an image
// pixel beyond the outline. The other fill helpers add the same margin.
Box circleBox(float cx, float cy, float r)
{
    return Box{cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1};
}

Box pointsBox(const std::vector<Point>& points, float margin)
{
    Box box{1e30f, 1e30f, -1e30f, -1e30f};
    for (const Point& p : points) {
        box.x0 = std::min(box.x0, p.x);
        box.y0 = std::min(box.y0, p.y);
        box.x1 = std::max(box.x1, p.x);
        box.y1 = std::max(box.y1, p.y);
    }
    return Box{box.x0 - margin, box.y0 - margin, box.x1 + margin, box.y1 + margin};
}

void fillRect(const Canvas& canvas, float x0, float y0, float x1, float y1, const Paint& paint)
{
    // The corners may come in either order. roundRect needs them sorted, since a negative half
    // size would give wrong distances.
    canvas.draw(Box{std::min(x0, x1) - 1, std::min(y0, y1) - 1, std::max(x0, x1) + 1, std::max(y0, y1) + 1},
                roundRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), 0.0f), paint);
}

void fillRect(const Canvas& canvas, float x0, float y0, float x1, float y1, Rgba colour)
{
    fillRect(canvas, x0, y0, x1, y1, solid(colour));
}

void fillCircle(const Canvas& canvas, float cx, float cy, float r, Rgba colour)
{
    canvas.draw(circleBox(cx, cy, r), circle(cx, cy, r), colour);
}

void fillEllipse(const Canvas& canvas, float cx, float cy, float rx, float ry, const Paint& paint)
{
    canvas.draw(Box{cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1}, ellipse(cx, cy, rx, ry), paint);
}

void fillRoundRect(const Canvas& canvas, float x0, float y0, float x1, float y1, float radius, const Paint& paint)
{
    canvas.draw(Box{x0 - 1, y0 - 1, x1 + 1, y1 + 1}, roundRect(x0, y0, x1, y1, radius), paint);
}

void fillPolygon(const Canvas& canvas, const std::vector<Point>& points, const Paint& paint)
{
    canvas.draw(pointsBox(points), polygon(points), paint);
}

// width is the full thickness in design units; the box grows by half of it because the round caps
// reach past both end points.
void strokeLine(const Canvas& canvas, float ax, float ay, float bx, float by, float width, Rgba colour)
{
    const float half = width * 0.5f;
    canvas.draw(Box{std::min(ax, bx) - half - 1, std::min(ay, by) - half - 1, std::max(ax, bx) + half + 1,
                    std::max(ay, by) + half + 1},
                segment(ax, ay, bx, by, half), colour);
}

Mask::Mask(int width, int height)
    : w(std::max(width, 0)), h(std::max(height, 0)), values(std::size_t(w) * std::size_t(h), 0.0f)
{
}

float Mask::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return 0;
    return values[std::size_t(y) * w + x];
}

void Mask::set(int x, int y, float value)
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return;
    values[std::size_t(y) * w + x] = value;
}

// Keeps the larger of the old and new values, so overlapping marks do not add up and the order of
// calls does not matter. Positions outside the mask are ignored.
void Mask::raise(int x, int y, float value)
{
    set(x, y, std::max(at(x, y), value));
}

Mask blurred(const Mask& mask, float radius)
{
    // Three box passes per axis approximate a Gaussian whose standard
    // deviation is about radius / 2.
    const int box = std::max(1, int(radius * 0.5f + 0.5f));
    const int w = mask.width(), h = mask.height();
    std::vector<float> a(std::size_t(w) * h), b(a.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            a[std::size_t(y) * w + x] = mask.at(x, y);
    for (int pass = 0; pass < 3; ++pass) {
        // The rows go from a to b and the columns back from b to a, so each pass ends with its
        // result in a, ready for the next.
        for (int y = 0; y < h; ++y)
            boxLine(&a[std::size_t(y) * w], &b[std::size_t(y) * w], w, 1, box);
        for (int x = 0; x < w; ++x)
            boxLine(&b[x], &a[x], h, w, box);
    }
    Mask out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.set(x, y, a[std::size_t(y) * w + x]);
    return out;
}

// Each output value is the largest mask value under the pen, scaled by the pen's weight there, so
// partial coverage in the source stays partial.
Mask dilated(const Mask& mask, int radius)
{
    // The round pen as offsets and weights; its rim is soft so that the
    // grown edge stays smooth.
    struct Tap {
        int dx, dy;
        float weight;
    };
    std::vector<Tap> pen;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            // With radius 1 the centre weighs 1, a direct neighbour 0.5 and a diagonal one 1.5 -
            // 1.414, about 0.09.
            const float rim = clamp01(radius + 0.5f - length(float(dx), float(dy)));
            if (rim > 0)
                pen.push_back(Tap{dx, dy, rim});
        }
    Mask out(mask.width(), mask.height());
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            float best = 0;
            for (const Tap& tap : pen)
                best = std::max(best, mask.at(x + tap.dx, y + tap.dy) * tap.weight);
            out.set(x, y, best);
        }
    return out;
}

// One mask cell covers one image pixel whatever the canvas scale, and the offsets are in image
// pixels too. Only the paint is asked in design units, at the destination pixel, so a gradient
// stays fixed to the canvas when the offset changes.
void paintMask(const Canvas& canvas, const Mask& mask, const Paint& paint, int offsetX, int offsetY)
{
    Image& image = canvas.image();
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const float coverage = clamp01(mask.at(x, y));
            const int px = x + offsetX, py = y + offsetY;
            if (coverage <= 0 || !image.contains(px, py))
                continue;
            Rgba colour = paint((px + 0.5f) / canvas.scaleX(), (py + 0.5f) / canvas.scaleY());
            colour.a = channel(colour.a * coverage);
            image.blend(px, py, colour);
        }
}

void paintMask(const Canvas& canvas, const Mask& mask, Rgba colour, int offsetX, int offsetY)
{
    paintMask(canvas, mask, solid(colour), offsetX, offsetY);
}

// Blends source over destination pixel for pixel at its own size; parts that fall outside are
// dropped by blend.
void drawImage(Image& destination, const Image& source, int x, int y)
{
    for (int row = 0; row < source.height(); ++row)
        for (int col = 0; col < source.width(); ++col)
            destination.blend(x + col, y + row, source.get(col, row));
}

// Scales rows first and then columns, through across, which already has the new width but still
// the old height. An empty source or target size gives a fully transparent image.
Image resized(const Image& source, int width, int height)
{
    const int sw = source.width(), sh = source.height();
    if (width <= 0 || height <= 0 || sw == 0 || sh == 0)
        return Image(width, height);
    std::vector<float> in(std::size_t(sw) * sh * 4), across(std::size_t(width) * sh * 4),
        out(std::size_t(width) * height * 4);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            const Rgba p = source.get(x, y);
            float* q = &in[(std::size_t(y) * sw + x) * 4];
            // Colours are weighted by alpha before averaging, so that the hidden colour of
            // transparent pixels does not bleed into the edges. An opaque red pixel averaged with
            // a transparent black one stays pure red at half alpha.
            const float a = p.a / 255.0f;
            q[0] = p.r * a;
            q[1] = p.g * a;
            q[2] = p.b * a;
            q[3] = p.a;
        }
    for (int y = 0; y < sh; ++y)
        resampleLine(&in[std::size_t(y) * sw * 4], sw, 4, &across[std::size_t(y) * width * 4], width, 4);
    // Neighbours in a column lie a whole row apart, hence the stride of width * 4 floats.
    for (int x = 0; x < width; ++x)
        resampleLine(&across[std::size_t(x) * 4], sh, width * 4, &out[std::size_t(x) * 4], height, width * 4);
    Image result(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float* q = &out[(std::size_t(y) * width + x) * 4];
            // Undoes the weighting by alpha; where alpha is zero no colour can be recovered, and
            // the division is avoided.
            const float a = q[3] / 255.0f;
            result.set(x, y,
                       a > 0 ? Rgba{channel(q[0] / a), channel(q[1] / a), channel(q[2] / a), channel(q[3])}
                             : Rgba{0, 0, 0, 0});
        }
    return result;
}
