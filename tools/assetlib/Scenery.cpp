/*
 * Paints a moonlit farm at night, its people and its alien visitors as layers of simple shapes.
 * Each function draws one element straight into the canvas's image, and what is drawn later covers
 * what is already there, so the order of calls is the order of depth. Elements take a position and
 * one or two sizes, and their parts are mostly fractions of those sizes. drawFarmScene stacks the
 * landscape from the sky up to the saucer, while the farmer, the alien portraits and the title are
 * separate entry points. No state is kept between calls; variation comes from seeds that are
 * passed in or fixed.
 */
#include "Scenery.h"

#include "Noise.h"
#include "Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr float pi = 3.14159265f;

// Bounds for a shape whose two corners may come in either order, as happens with mirrored figures.
Box boxOf(float x0, float y0, float x1, float y1)
{
    // The margin of 2 design units leaves room for the soft edge, which reaches slightly past the
    // shape and would be cut off by a tight box.
    return Box{std::min(x0, x1) - 2, std::min(y0, y1) - 2, std::max(x0, x1) + 2, std::max(y0, y1) + 2};
}

// A soft halo: the colour at the centre, fading out to nothing at radius r1.
void drawHalo(const Canvas& canvas, float cx, float cy, float r1, Rgba colour)
{
    // The outer stop is the same colour with its alpha at 0, not a transparent black, because
    // gradients mix the colour channels too and a black stop would darken the halo on its way out.
    canvas.draw(circleBox(cx, cy, r1), circle(cx, cy, r1),
                radialGradient(cx, cy, r1, {{0.0f, colour}, {1.0f, withAlpha(colour, 0.0f)}}));
}

// Paints the shape with the colour shaded from light on the left to dark on
// the right, as the moon stands to the left of most buildings.
Paint moonShade(Rgba colour, float x0, float x1)
{
    // Both ends of the gradient have the same y, so the shade depends on x alone. The gradient is
    // clamped, so parts that overhang x0 or x1 keep the shade of the nearer end; halfway across
    // the factor is about 0.93.
    return linearGradient(x0, 0, x1, 0, {{0.0f, shade(colour, 1.15f)}, {1.0f, shade(colour, 0.7f)}});
}

// Draws from back to front: the glow, a frame larger than the pane, the glass, then the crossbars.
// The glow has to come first so that it shows around the frame without washing over the glass. An
// unlit window gets no glow and a dark blue pane.
void drawLitWindow(const Canvas& canvas, float x0, float y0, float x1, float y1, bool lit)
{
    const float w = x1 - x0, h = y1 - y0;
    const Rgba frame = shade(palette::trim, 0.8f);
    if (lit)
        drawHalo(canvas, (x0 + x1) * 0.5f, (y0 + y1) * 0.5f, std::max(w, h) * 1.3f, withAlpha(palette::lampLight, 0.35f));
    // The border is 8% of the width on all four sides, even above and below, so the frame is
    // equally thick all round however tall the window is.
    fillRect(canvas, x0 - w * 0.08f, y0 - w * 0.08f, x1 + w * 0.08f, y1 + w * 0.08f, frame);
    const Paint glass = lit ? linearGradient(0, y0, 0, y1, {{0.0f, rgb(255, 232, 160)}, {1.0f, rgb(230, 160, 70)}})
                            : linearGradient(0, y0, 0, y1, {{0.0f, rgb(40, 50, 80)}, {1.0f, rgb(16, 20, 34)}});
    fillRect(canvas, x0, y0, x1, y1, glass);
    strokeLine(canvas, (x0 + x1) * 0.5f, y0, (x0 + x1) * 0.5f, y1, w * 0.08f, frame);
    strokeLine(canvas, x0, (y0 + y1) * 0.5f, x1, (y0 + y1) * 0.5f, w * 0.08f, frame);
}

}  // namespace

void drawNightSky(const Canvas& canvas, const Box& area, float horizonY, std::uint32_t seed)
{
    const float top = area.y0;
    // Kept at 1 or more so that the division by span below stays valid when the horizon lies at or
    // above the top of the area.
    const float span = std::max(horizonY - top, 1.0f);
    const Paint sky = [=](float x, float y) {
        const float t = (y - top) / span;
        Rgba base = sampleStops({{0.0f, palette::skyTop}, {0.55f, palette::skyMiddle}, {1.0f, palette::skyHorizon}}, t);
        // A faint band of haze across the sky.
        const float haze = fractalNoise(x / 90.0f, y / 60.0f, 0, 0, 4, seed);
        // Noise up to 0.55 leaves the sky as it is, and only the excess tints it: a value of 0.75
        // mixes in 0.2 * 0.5 = 10% of the haze colour.
        return mix(base, rgb(60, 70, 130), std::max(0.0f, haze - 0.55f) * 0.5f);
    };
    fillRect(canvas, area.x0, area.y0, area.x1, area.y1, sky);

    // The stars share one generator, so an extra draw, or a draw moved within the loop, changes
    // the stars that follow.
    Rng rng(seed);
    const float areaSize = (area.x1 - area.x0) * (horizonY - area.y0);
    // One star for each 900 square units of sky: 800 units across with the horizon 450 below the
    // top gives 360000 / 900 = 400. A horizon above the area makes the count negative, and the
    // loop draws nothing.
    const int stars = int(areaSize / 900.0f);
    for (int i = 0; i < stars; ++i) {
        const float x = rng.range(area.x0, area.x1);
        // Fewer stars low down, where the haze of the horizon hides them.
        const float y = top + span * std::pow(rng.uniform(), 1.4f) * 0.95f;
        // The cube keeps most stars small: a draw of 0.5 gives 0.35 + 0.125 * 1.3 = 0.51. The
        // limit of 1.2 below needs a draw above about 0.87, so roughly one star in eight gets a
        // halo and a cross of rays.
        const float size = 0.35f + std::pow(rng.uniform(), 3.0f) * 1.3f;
        const float bright = 0.45f + rng.uniform() * 0.55f;
        const Rgba tint = mix(rgb(200, 215, 255), rgb(255, 240, 210), rng.uniform());
        fillCircle(canvas, x, y, size, withAlpha(tint, bright));
        if (size > 1.2f) {
            drawHalo(canvas, x, y, size * 4.0f, withAlpha(tint, 0.25f));
            strokeLine(canvas, x - size * 3.5f, y, x + size * 3.5f, y, 0.5f, withAlpha(tint, 0.5f));
            strokeLine(canvas, x, y - size * 3.5f, x, y + size * 3.5f, 0.5f, withAlpha(tint, 0.5f));
        }
    }
}

void drawMoon(const Canvas& canvas, float cx, float cy, float r)
{
    // Two halos, a wide faint one and a tighter brighter one, add up to a glow that falls off
    // quickly near the disc. They go on before the disc so that they do not veil its face.
    drawHalo(canvas, cx, cy, r * 3.2f, withAlpha(rgb(150, 170, 230), 0.22f));
    drawHalo(canvas, cx, cy, r * 1.6f, withAlpha(palette::moonlight, 0.3f));
    const Paint face = [=](float x, float y) {
        // Sampling relative to the centre and in units of the radius makes the pattern move and
        // scale with the moon. Across the disc the coordinates run from 7.5 to 12.5, as the offset
        // of 10 keeps them positive.
        const float n = fractalNoise((x - cx) / r * 2.5f + 10, (y - cy) / r * 2.5f + 10, 0, 0, 4, 77);
        Rgba c = mix(palette::moonlight, rgb(170, 172, 160), std::max(0.0f, n - 0.45f) * 2.0f);
        // Darker toward the lower right, the moon's own terminator.
        const float shadeT = ((x - cx) + (y - cy)) / (2.0f * r);
        // Only the half toward the lower right is darkened, since negative values are cut to 0. On
        // the rim at 45 degrees shadeT is about 0.71, which gives a factor of 1 - 0.71 * 0.25 =
        // 0.82.
        return shade(c, 1.0f - std::max(0.0f, shadeT) * 0.25f);
    };
    canvas.draw(circleBox(cx, cy, r), circle(cx, cy, r), face);
    // A fixed seed gives the same seven craters on each moon, whatever the scene's seed is.
    Rng rng(99);
    for (int i = 0; i < 7; ++i) {
        // A crater's centre lies at most 0.7 r out and its radius is at most 0.18 r, so it ends at
        // 0.88 r and stays on the disc.
        const float a = rng.range(0, 2 * pi), d = rng.range(0.1f, 0.7f) * r;
        const float cr = rng.range(0.07f, 0.18f) * r;
        const float x = cx + std::cos(a) * d, y = cy + std::sin(a) * d;
        canvas.draw(circleBox(x, y, cr), circle(x, y, cr), withAlpha(rgb(150, 150, 140), 0.55f));
        canvas.draw(circleBox(x, y, cr), outline(circle(x + cr * 0.15f, y + cr * 0.15f, cr), cr * 0.12f),
                    withAlpha(rgb(235, 235, 225), 0.4f));
    }
}

void drawHills(const Canvas& canvas, const Box& area, float baseY, float amplitude, Rgba colour, std::uint32_t seed)
{
    // Gives the height difference to the crest, negative below it, so everything under the crest
    // counts as inside. This is not the shortest distance, but the crest changes slowly along x,
    // so the soft edge still looks even.
    const Shape hills = [=](float x, float y) {
        // Noise of 0.5 puts the crest on baseY, and 0 or 1 moves it a full amplitude down or up.
        // With baseY 400 and amplitude 24, noise of 0.75 gives 400 - 24 * 0.25 * 2 = 388. The top
        // of the bounds below relies on noise that does not exceed 1.
        const float crest = baseY - amplitude * (fractalNoise(x / 160.0f, 0.5f, 0, 0, 3, seed) - 0.5f) * 2.0f;
        return crest - y;
    };
    canvas.draw(Box{area.x0, baseY - amplitude - 2, area.x1, area.y1}, hills,
                linearGradient(0, baseY - amplitude, 0, area.y1, {{0.0f, shade(colour, 1.2f)}, {1.0f, colour}}));
}

void drawField(const Canvas& canvas, const Box& area, float topY, std::uint32_t seed)
{
    const float depth = std::max(area.y1 - topY, 1.0f);
    // The noise is stretched sideways, 40 units across against 14 down, so the ground shows flat
    // streaks as if seen at a low angle. The colour darkens toward the viewer as t goes from 0 at
    // topY to 1 at the bottom.
    const Paint ground = [=](float x, float y) {
        const float t = (y - topY) / depth;
        const float n = fractalNoise(x / 40.0f, y / 14.0f, 0, 0, 4, seed);
        Rgba c = mix(rgb(26, 46, 46), rgb(10, 22, 16), t);
        return shade(c, 0.8f + n * 0.45f);
    };
    fillRect(canvas, area.x0, topY, area.x1, area.y1, ground);
    Rng rng(seed * 31 + 5);
    // One blade of grass for each 60 square units: a field of 800 x 150 gets 2000.
    const int blades = int((area.x1 - area.x0) * depth / 60.0f);
    for (int i = 0; i < blades; ++i) {
        const float x = rng.range(area.x0, area.x1);
        // An exponent below 1 pushes the blades toward the foreground: a draw of 0.5 lands at 0.62
        // of the depth.
        const float t = std::pow(rng.uniform(), 0.7f);
        const float y = topY + t * depth;
        // Blades grow with nearness, from 2 units at the far edge to 11 at the near one, before
        // the random factor. Their stroke widens with t in the same way, which gives the field its
        // perspective.
        const float h = (2.0f + 9.0f * t) * rng.range(0.6f, 1.2f);
        const float lean = rng.range(-0.5f, 0.5f) * h;
        strokeLine(canvas, x, y, x + lean, y - h, 0.6f + t * 0.8f, withAlpha(rgb(40, 78, 58), 0.7f));
    }
}

void drawTree(const Canvas& canvas, float x, float groundY, float height, std::uint32_t seed)
{
    const Rgba dark{10, 16, 24, 255};
    fillRect(canvas, x - height * 0.04f, groundY - height * 0.45f, x + height * 0.04f, groundY, dark);
    Rng rng(seed);
    // The crown is built as one shape, each pass wrapping the previous union together with one
    // more circle. Painting it once gives a single gradient across the whole crown, where separate
    // circles would each show their own edges.
    Shape crown = circle(x, groundY - height * 0.6f, height * 0.22f);
    for (int i = 0; i < 10; ++i) {
        const float a = rng.range(0, 2 * pi);
        const float d = rng.range(0.05f, 0.22f) * height;
        crown = unite(crown, circle(x + std::cos(a) * d, groundY - height * 0.62f + std::sin(a) * d * 1.2f,
                                    rng.range(0.1f, 0.18f) * height));
    }
    canvas.draw(Box{x - height * 0.5f, groundY - height * 1.05f, x + height * 0.5f, groundY - height * 0.2f}, crown,
                linearGradient(x - height * 0.3f, 0, x + height * 0.3f, 0,
                               {{0.0f, rgb(22, 34, 44)}, {1.0f, dark}}));
}

void drawFence(const Canvas& canvas, float x0, float x1, float groundY, float height)
{
    const Rgba wood{70, 58, 52, 255};
    // The distance between posts, which is also the step of the loop below, so height must be
    // positive for that loop to end. A height of 20 puts a post every 32 units.
    const float spacing = height * 1.6f;
    for (float y : {groundY - height * 0.8f, groundY - height * 0.4f})
        fillRect(canvas, x0, y - height * 0.06f, x1, y + height * 0.06f, moonShade(wood, x0, x1));
    // The small tolerance keeps a post that should stand exactly on x1 from being lost when the
    // repeated additions overshoot it by a rounding error. Posts are drawn after the rails and so
    // stand in front of them.
    for (float x = x0; x <= x1 + 0.01f; x += spacing)
        fillRect(canvas, x - height * 0.07f, groundY - height, x + height * 0.07f, groundY, shade(wood, 1.1f));
}

// Here x is the barn's left wall and groundY its foot. The walls are half as high as the barn is
// wide, and the ridge is another 0.42 of the width above the eaves, so the whole barn is 0.92 of
// its width high.
void drawBarn(const Canvas& canvas, float x, float groundY, float width)
{
    const float w = width, wallH = 0.5f * w;
    const float eave = groundY - wallH;
    const std::vector<Point> gable = {{x, groundY},
                                      {x, eave},
                                      {x + 0.16f * w, eave - 0.26f * w},
                                      {x + 0.5f * w, eave - 0.42f * w},
                                      {x + 0.84f * w, eave - 0.26f * w},
                                      {x + w, eave},
                                      {x + w, groundY}};
    const Paint boards = [=](float px, float py) {
        // Divides the front into 16 boards. The distance to the nearest whole number tells how
        // close a point is to a joint, and 0.06 on either side is darkened. At a width of 192 a
        // board is 12 units wide and the joint about 1.4.
        const float u = (px - x) / w * 16.0f;
        const float seam = std::abs(u - std::round(u));
        const float n = fractalNoise(px / 6.0f, py / 40.0f, 0, 0, 3, 5);
        Rgba c = shade(palette::barnRed, 0.85f + n * 0.3f);
        if (seam < 0.06f)
            c = shade(c, 0.55f);
        // The gradient is rebuilt for each point because its base colour already holds the grain
        // and the joints of that point.
        return moonShade(c, x, x + w)(px, py);
    };
    fillPolygon(canvas, gable, boards);
    // The roof's edge: a dark band along the gambrel with a moonlit rim.
    const std::vector<Point> edge = {{x - 0.05f * w, eave + 0.02f * w}, {x + 0.16f * w, eave - 0.26f * w},
                                     {x + 0.5f * w, eave - 0.42f * w},  {x + 0.84f * w, eave - 0.26f * w},
                                     {x + 1.05f * w, eave + 0.02f * w}};
    // Five points make four strokes, hence the test on i + 1. The round ends of the strokes close
    // the bends of the roof.
    for (std::size_t i = 0; i + 1 < edge.size(); ++i) {
        strokeLine(canvas, edge[i].x, edge[i].y, edge[i + 1].x, edge[i + 1].y, 0.06f * w, palette::roof);
        // Lifted by 0.025 w inside a band that reaches 0.03 w to either side of its line, so the
        // highlight sits along the band's upper edge.
        strokeLine(canvas, edge[i].x, edge[i].y - 0.025f * w, edge[i + 1].x, edge[i + 1].y - 0.025f * w, 0.012f * w,
                   withAlpha(palette::moonlight, 0.45f));
    }
    // The big doors with their white frame and cross braces.
    const float dx0 = x + 0.28f * w, dx1 = x + 0.72f * w, dy0 = groundY - 0.42f * w;
    const float t = 0.025f * w;
    fillRect(canvas, dx0, dy0, dx1, groundY, shade(palette::barnRed, 0.75f));
    const Rgba white = shade(palette::trim, 0.9f);
    // The first four strokes are the lintel, the two sides and the post in the middle; the other
    // four are one pair of crossing diagonals for each leaf. The ground closes the frame at the
    // bottom, so there is no stroke there.
    for (const auto& [ax, ay, bx, by] : std::vector<std::array<float, 4>>{{dx0, dy0, dx1, dy0},
                                                                        {dx0, dy0, dx0, groundY},
                                                                        {dx1, dy0, dx1, groundY},
                                                                        {(dx0 + dx1) / 2, dy0, (dx0 + dx1) / 2, groundY},
                                                                        {dx0, dy0, (dx0 + dx1) / 2, groundY},
                                                                        {(dx0 + dx1) / 2, dy0, dx0, groundY},
                                                                        {(dx0 + dx1) / 2, dy0, dx1, groundY},
                                                                        {dx1, dy0, (dx0 + dx1) / 2, groundY}})
        strokeLine(canvas, ax, ay, bx, by, t, white);
    // The hayloft door, a warm glow of lamp light inside.
    const float hx0 = x + 0.4f * w, hx1 = x + 0.6f * w, hy0 = eave - 0.2f * w, hy1 = eave - 0.02f * w;
    // Drawn before the opening, so that the glow spreads over the boards around it and the opening
    // keeps its own gradient.
    drawHalo(canvas, (hx0 + hx1) / 2, (hy0 + hy1) / 2, 0.22f * w, withAlpha(palette::lampLight, 0.25f));
    fillRect(canvas, hx0, hy0, hx1, hy1, linearGradient(0, hy0, 0, hy1, {{0.0f, rgb(120, 80, 40)}, {1.0f, rgb(230, 170, 80)}}));
    canvas.draw(boxOf(hx0, hy0, hx1, hy1), outline(roundRect(hx0, hy0, hx1, hy1, 0), t * 0.5f), white);
    strokeLine(canvas, hx0, hy0, hx1, hy1, t * 0.8f, white);
}

void drawFarmhouse(const Canvas& canvas, float x, float groundY, float width)
{
    const float w = width, h = 0.62f * w, top = groundY - h;
    const Rgba siding{128, 132, 150, 255};
    const Paint clapboard = [=](float px, float py) {
        // Counts clapboards of 0.045 w down from the top of the wall. The fractional part lightens
        // each board from 0.8 at its top to 1.1 at its lower edge, and the sudden drop back to 0.8
        // looks like the shadow under an overlap.
        const float v = (py - top) / (w * 0.045f);
        const float lap = v - std::floor(v);
        Rgba c = shade(siding, 0.8f + lap * 0.3f);
        return moonShade(c, x, x + w)(px, py);
    };
    fillRect(canvas, x, top, x + w, groundY, clapboard);
    // Chimney, then the gable roof over it all.
    fillRect(canvas, x + 0.72f * w, top - 0.34f * w, x + 0.82f * w, top - 0.05f * w, rgb(90, 40, 36));
    const std::vector<Point> roofShape = {{x - 0.07f * w, top + 0.02f * w}, {x + 0.5f * w, top - 0.3f * w},
                                          {x + 1.07f * w, top + 0.02f * w}};
    fillPolygon(canvas, roofShape, linearGradient(0, top - 0.3f * w, 0, top, {{0.0f, rgb(60, 58, 72)}, {1.0f, palette::roof}}));
    // Only the left slope gets a bright rim, since the moonlight comes from that side.
    strokeLine(canvas, x - 0.07f * w, top + 0.01f * w, x + 0.5f * w, top - 0.31f * w, 0.012f * w,
               withAlpha(palette::moonlight, 0.5f));
    // Windows: upstairs one lit, one dark; downstairs both lit beside the door.
    const float ww = 0.14f * w, wh = 0.17f * w;
    drawLitWindow(canvas, x + 0.14f * w, top + 0.08f * w, x + 0.14f * w + ww, top + 0.08f * w + wh, true);
    drawLitWindow(canvas, x + 0.72f * w, top + 0.08f * w, x + 0.72f * w + ww, top + 0.08f * w + wh, false);
    drawLitWindow(canvas, x + 0.1f * w, top + 0.36f * w, x + 0.1f * w + ww, top + 0.36f * w + wh, true);
    drawLitWindow(canvas, x + 0.76f * w, top + 0.36f * w, x + 0.76f * w + ww, top + 0.36f * w + wh, true);
    // Porch roof and door.
    const float px0 = x + 0.34f * w, px1 = x + 0.66f * w;
    fillRect(canvas, x + 0.43f * w, groundY - 0.27f * w, x + 0.57f * w, groundY, rgb(70, 44, 34));
    fillCircle(canvas, x + 0.545f * w, groundY - 0.13f * w, 0.008f * w, palette::lampLight);
    // The porch light is drawn over the door and the wall but before the porch roof, which
    // therefore stays dark against the glow.
    drawHalo(canvas, x + 0.5f * w, groundY - 0.3f * w, 0.12f * w, withAlpha(palette::lampLight, 0.5f));
    fillPolygon(canvas, {{px0, groundY - 0.29f * w}, {px1, groundY - 0.29f * w}, {px1 + 0.03f * w, groundY - 0.25f * w},
                         {px0 - 0.03f * w, groundY - 0.25f * w}},
                solid(palette::roof));
    for (float postX : {px0, px1})
        fillRect(canvas, postX - 0.008f * w, groundY - 0.25f * w, postX + 0.008f * w, groundY, shade(palette::trim, 0.8f));
}

void drawSilo(const Canvas& canvas, float x, float groundY, float width, float height)
{
    const float top = groundY - height;
    const Paint metal = [=](float px, float py) {
        const float u = (px - x) / width;
        // Rises from 0 at the left edge to 1 in the middle and back to 0, like the light on a
        // cylinder seen from the side.
        const float round = std::sin(u * pi);
        // The last factor falls toward the right and moves the brightest part left of the middle.
        // The shade is 0.45 at both edges, about 0.95 at a quarter of the width, 1.05 in the
        // middle and 0.80 at three quarters.
        Rgba c = shade(rgb(120, 128, 140), 0.45f + 0.75f * round * (1.1f - u * 0.6f));
        // Marks hoops at regular steps down from the top: at a width of 40, a dark band 1.2 units
        // high every 14 units.
        if (std::fmod(py - top, width * 0.35f) < width * 0.03f)
            c = shade(c, 0.7f);
        return c;
    };
    fillRect(canvas, x, top, x + width, groundY, metal);
    // The rectangle keeps the upper part of the ellipse as the dome. It reaches half a unit below
    // the top of the cylinder, so the soft edges overlap and no gap shows between the two.
    canvas.draw(Box{x - 2, top - width * 0.5f - 2, x + width + 2, top + 2},
                intersect(ellipse(x + width / 2, top, width / 2, width * 0.45f),
                          roundRect(x - 1, top - width, x + width + 1, top + 0.5f, 0)),
                linearGradient(x, 0, x + width, 0, {{0.0f, rgb(160, 166, 178)}, {1.0f, rgb(50, 54, 66)}}));
}

// The parts are stacked from back to front. The dome is cut off at cy - 0.02 w, and that straight
// cut stays hidden because the hull, drawn later, rises to cy - 0.12 w in the middle.
void drawUfo(const Canvas& canvas, float cx, float cy, float width)
{
    const float w = width;
    drawHalo(canvas, cx, cy + 0.05f * w, 0.75f * w, withAlpha(palette::beam, 0.18f));
    // The glass dome with a crew member's head in it.
    canvas.draw(circleBox(cx, cy - 0.1f * w, 0.24f * w),
                intersect(ellipse(cx, cy - 0.08f * w, 0.22f * w, 0.2f * w), roundRect(cx - w, cy - w, cx + w, cy - 0.02f * w, 0)),
                radialGradient(cx - 0.06f * w, cy - 0.18f * w, 0.26f * w,
                               {{0.0f, rgb(200, 255, 240, 230)}, {0.5f, rgb(80, 200, 180, 200)}, {1.0f, rgb(20, 90, 90, 220)}}));
    fillEllipse(canvas, cx, cy - 0.1f * w, 0.06f * w, 0.07f * w, solid(withAlpha(palette::alienGreen, 0.8f)));
    fillEllipse(canvas, cx - 0.025f * w, cy - 0.1f * w, 0.02f * w, 0.012f * w, solid(rgb(10, 10, 20)));
    fillEllipse(canvas, cx + 0.025f * w, cy - 0.1f * w, 0.02f * w, 0.012f * w, solid(rgb(10, 10, 20)));
    // The hull: a wide lens, lit from above.
    fillEllipse(canvas, cx, cy, 0.5f * w, 0.12f * w,
                linearGradient(0, cy - 0.12f * w, 0, cy + 0.12f * w,
                               {{0.0f, rgb(220, 230, 245)}, {0.45f, rgb(140, 152, 175)}, {0.55f, rgb(70, 78, 98)}, {1.0f, rgb(40, 44, 60)}}));
    fillEllipse(canvas, cx, cy + 0.07f * w, 0.26f * w, 0.06f * w,
                linearGradient(0, cy + 0.02f * w, 0, cy + 0.13f * w, {{0.0f, rgb(70, 80, 100)}, {1.0f, rgb(30, 34, 48)}}));
    fillEllipse(canvas, cx, cy + 0.1f * w, 0.14f * w, 0.03f * w, solid(withAlpha(palette::beam, 0.9f)));
    // Rim lights round the edge.
    for (int i = 0; i < 7; ++i) {
        // Spreads seven lights over angles from 0.12 pi to 0.88 pi, running from left to right
        // with the fourth at the centre. The sine is positive throughout, so they lie on the near,
        // lower side of the hull and crowd together toward its ends, as on a ring seen from the
        // side.
        const float a = pi * (0.12f + 0.76f * i / 6.0f);
        const float lx = cx - std::cos(a) * 0.42f * w, ly = cy + std::sin(a) * 0.05f * w;
        const Rgba light = i % 2 == 0 ? rgb(255, 230, 120) : rgb(120, 255, 170);
        drawHalo(canvas, lx, ly, 0.045f * w, withAlpha(light, 0.6f));
        fillCircle(canvas, lx, ly, 0.015f * w, light);
    }
}

void drawBeam(const Canvas& canvas, float cx, float topY, float bottomY, float topWidth, float bottomWidth)
{
    const std::vector<Point> cone = {{cx - topWidth / 2, topY}, {cx + topWidth / 2, topY},
                                     {cx + bottomWidth / 2, bottomY}, {cx - bottomWidth / 2, bottomY}};
    const Paint light = [=](float x, float y) {
        const float t = (y - topY) / std::max(bottomY - topY, 1.0f);
        // Half the beam's width at this height, interpolated exactly as the sides of the cone run.
        // This makes across 0 on the axis and 1 on the edge at any height.
        const float half = (topWidth + (bottomWidth - topWidth) * t) / 2;
        const float across = std::abs(x - cx) / std::max(half, 1.0f);
        const float ripple = 0.5f + 0.5f * std::sin((y - topY) * 0.25f);
        // The edges are denser than the middle, and the beam thins out by 30% toward the ground.
        // At the very top, where ripple is 0.5, the axis gets 0.22 + 0.025 = 0.245 and the edge
        // 0.425.
        const float alpha = (0.22f + 0.18f * across * across + 0.05f * ripple) * (1.0f - 0.3f * t);
        return withAlpha(mix(rgb(220, 255, 230), palette::beam, across), alpha);
    };
    fillPolygon(canvas, cone, light);
    fillEllipse(canvas, cx, bottomY, bottomWidth / 2, bottomWidth * 0.1f, solid(withAlpha(palette::beam, 0.35f)));
}

void drawCow(const Canvas& canvas, float cx, float cy, float length, bool facingRight)
{
    const float L = length, d = facingRight ? 1.0f : -1.0f;
    // Turns a fraction of the length, counted from the middle and positive toward the head, into
    // an x position. Parts placed with it are mirrored when the cow faces left.
    auto X = [&](float u) { return cx + d * u * L; };
    const Rgba hide{206, 208, 214, 255};
    const Rgba black{24, 24, 30, 255};
    const Rgba pink{214, 150, 160, 255};
    const float legTop = cy + 0.12f * L, legBottom = cy + 0.52f * L;
    // Mirroring swaps the two sides of a leg, so min and max put them back in order for roundRect.
    // Of the four positions only -0.24 meets the test for the darker hide. The legs start at 0.12
    // L, above the belly line at 0.22 L, so the body drawn afterwards covers their tops.
    for (float u : {-0.36f, -0.24f, 0.2f, 0.32f})
        canvas.draw(boxOf(X(u) - 0.05f * L, legTop, X(u) + 0.05f * L, legBottom),
                    roundRect(std::min(X(u - 0.045f), X(u + 0.045f)), legTop, std::max(X(u - 0.045f), X(u + 0.045f)),
                              legBottom, 0.02f * L),
                    u < 0 && u > -0.3f ? shade(hide, 0.75f) : hide);
    for (float u : {-0.36f, -0.24f, 0.2f, 0.32f})
        fillRect(canvas, std::min(X(u - 0.045f), X(u + 0.045f)), legBottom - 0.05f * L,
                std::max(X(u - 0.045f), X(u + 0.045f)), legBottom, black);
    fillEllipse(canvas, X(-0.26f), cy + 0.2f * L, 0.09f * L, 0.06f * L, solid(pink));
    const Shape body = roundRect(cx - 0.48f * L, cy - 0.22f * L, cx + 0.48f * L, cy + 0.22f * L, 0.16f * L);
    const Box bodyBox = boxOf(cx - 0.5f * L, cy - 0.25f * L, cx + 0.5f * L, cy + 0.25f * L);
    canvas.draw(bodyBox, body,
                linearGradient(0, cy - 0.22f * L, 0, cy + 0.22f * L, {{0.0f, shade(hide, 1.1f)}, {1.0f, shade(hide, 0.7f)}}));
    // A fixed seed gives each cow the same patches. They are placed from cx rather than through X,
    // so they do not change sides with the direction.
    Rng rng(41);
    for (int i = 0; i < 4; ++i) {
        const float sx = cx + rng.range(-0.38f, 0.32f) * L, sy = cy + rng.range(-0.2f, 0.12f) * L;
        // Intersecting with the body lets a patch run up to the outline without spilling over it.
        canvas.draw(bodyBox,
                    intersect(body, rotated(ellipse(sx, sy, rng.range(0.09f, 0.15f) * L, rng.range(0.06f, 0.11f) * L), sx, sy,
                                            rng.range(-1.0f, 1.0f))),
                    black);
    }
    // Tail with its tuft.
    strokeLine(canvas, X(-0.47f), cy - 0.16f * L, X(-0.56f), cy + 0.2f * L, 0.025f * L, hide);
    fillEllipse(canvas, X(-0.56f), cy + 0.23f * L, 0.03f * L, 0.05f * L, solid(black));
    // Head, muzzle, ears, horns and an eye.
    const float hx = X(0.56f), hy = cy - 0.2f * L;
    // The tilt takes the sign of d, so the head leans the same way relative to the direction the
    // cow faces. A corner of the head can lie up to 0.194 L from the pivot, which the box's 0.2 L
    // allows for.
    canvas.draw(boxOf(hx - 0.2f * L, hy - 0.2f * L, hx + 0.2f * L, hy + 0.25f * L),
                rotated(roundRect(hx - 0.11f * L, hy - 0.14f * L, hx + 0.11f * L, hy + 0.16f * L, 0.07f * L), hx, hy, d * 0.5f),
                hide);
    fillEllipse(canvas, X(0.63f), hy + 0.13f * L, 0.09f * L, 0.065f * L, solid(pink));
    fillCircle(canvas, X(0.6f), hy + 0.14f * L, 0.012f * L, shade(pink, 0.5f));
    fillCircle(canvas, X(0.67f), hy + 0.12f * L, 0.012f * L, shade(pink, 0.5f));
    fillEllipse(canvas, X(0.44f), hy - 0.08f * L, 0.07f * L, 0.03f * L, solid(shade(hide, 0.8f)));
    strokeLine(canvas, X(0.5f), hy - 0.12f * L, X(0.47f), hy - 0.2f * L, 0.022f * L, rgb(220, 210, 170));
    fillCircle(canvas, X(0.56f), hy - 0.03f * L, 0.018f * L, black);
    fillCircle(canvas, X(0.56f) - d * 0.005f * L, hy - 0.036f * L, 0.006f * L, rgb(240, 240, 240));
}

void drawRedneck(const Canvas& canvas, float x, float groundY, float height, bool facingRight)
{
    const float H = height, d = facingRight ? 1.0f : -1.0f;
    // The same mirroring as for the cow, here in fractions of the height. Parts that should not
    // turn with the figure, such as the shirt, the bib and the shading of the legs, use x
    // directly.
    auto X = [&](float u) { return x + d * u * H; };
    const Rgba denim{52, 70, 118, 255};
    const Rgba skin{206, 160, 128, 255};
    const Rgba beard{96, 62, 40, 255};
    const Rgba boot{40, 30, 26, 255};
    const float hip = groundY - 0.47f * H, shoulder = groundY - 0.8f * H;
    // Legs and boots.
    for (float u : {-0.06f, 0.06f}) {
        fillRect(canvas, std::min(X(u - 0.05f), X(u + 0.05f)), hip, std::max(X(u - 0.05f), X(u + 0.05f)), groundY - 0.05f * H,
                moonShade(denim, x - 0.1f * H, x + 0.1f * H));
        // The boot reaches 0.055 H behind the leg's line and 0.09 H ahead of it, so the toes point
        // the way the figure faces.
        fillRoundRect(canvas, std::min(X(u - 0.055f), X(u + 0.09f)), groundY - 0.06f * H,
                      std::max(X(u - 0.055f), X(u + 0.09f)), groundY, 0.02f * H, solid(boot));
    }
    // Plaid shirt.
    const Paint plaid = [=](float px, float py) {
        // Position within a check of 0.035 H, from 0 to 1 across and down. Taking the distance
        // from x makes the pattern symmetric about the middle. At a height of 200 a check is 7
        // units, of which the first 2.1 are stripe.
        const float a = std::fmod(std::abs(px - x) / (0.035f * H), 1.0f), b = std::fmod((py - shoulder) / (0.035f * H), 1.0f);
        Rgba c = rgb(170, 40, 36);
        if (a < 0.3f || b < 0.3f)
            c = shade(c, 0.55f);
        // Where a stripe across meets a stripe down, the near-black replaces the darkened red,
        // which gives the weave its third tone.
        if (a < 0.3f && b < 0.3f)
            c = rgb(30, 20, 24);
        return c;
    };
    fillRoundRect(canvas, x - 0.13f * H, shoulder, x + 0.13f * H, hip + 0.04f * H, 0.05f * H, plaid);
    // Overall bib and straps.
    fillRect(canvas, x - 0.09f * H, shoulder + 0.12f * H, x + 0.09f * H, hip + 0.02f * H, denim);
    for (float u : {-0.07f, 0.07f})
        strokeLine(canvas, x + u * H, shoulder + 0.13f * H, x + u * 0.9f * H, shoulder + 0.01f * H, 0.025f * H, shade(denim, 0.85f));
    // Arms holding the shotgun across the chest.
    strokeLine(canvas, X(-0.12f), shoulder + 0.03f * H, X(-0.02f), shoulder + 0.22f * H, 0.06f * H, shade(rgb(170, 40, 36), 0.8f));
    strokeLine(canvas, X(0.12f), shoulder + 0.03f * H, X(0.16f), shoulder + 0.17f * H, 0.06f * H, shade(rgb(170, 40, 36), 0.9f));
    // The barrel and the stock lie on one line. The stock is the shorter and thicker stroke, drawn
    // over the rear part of the barrel, and the hands come last so that they close around the gun.
    strokeLine(canvas, X(-0.14f), shoulder + 0.3f * H, X(0.36f), shoulder - 0.06f * H, 0.025f * H, rgb(40, 40, 46));
    strokeLine(canvas, X(-0.14f), shoulder + 0.3f * H, X(0.04f), shoulder + 0.17f * H, 0.045f * H, rgb(110, 64, 34));
    fillCircle(canvas, X(-0.02f), shoulder + 0.22f * H, 0.03f * H, skin);
    fillCircle(canvas, X(0.16f), shoulder + 0.15f * H, 0.03f * H, skin);
    // Head: face, bushy beard and trucker cap.
    const float hx = x, hy = shoulder - 0.1f * H, r = 0.075f * H;
    fillCircle(canvas, hx, hy, r, skin);
    // The rectangle cuts the ellipse off just below the middle of the face, so the beard covers
    // the chin and leaves the eyes free.
    canvas.draw(circleBox(hx, hy + 0.05f * H, r * 1.2f),
                intersect(ellipse(hx, hy + 0.05f * H, r * 1.0f, r * 1.0f), roundRect(hx - r * 2, hy + 0.01f * H, hx + r * 2, hy + r * 3, 0)),
                beard);
    fillCircle(canvas, X(0.03f), hy - 0.01f * H, 0.01f * H, rgb(20, 20, 20));
    fillCircle(canvas, X(-0.03f), hy - 0.01f * H, 0.01f * H, rgb(20, 20, 20));
    // The same kind of cut, this time keeping the upper part of a circle slightly larger than the
    // head, makes the crown of the cap.
    canvas.draw(circleBox(hx, hy - 0.04f * H, r * 1.1f),
                intersect(circle(hx, hy - 0.03f * H, r * 1.02f), roundRect(hx - r * 2, hy - r * 2, hx + r * 2, hy - 0.035f * H, 0)),
                rgb(190, 40, 40));
    fillRect(canvas, hx - r * 0.5f, hy - r * 1.05f, hx + r * 0.5f, hy - 0.05f * H, rgb(230, 230, 220));
    fillRoundRect(canvas, std::min(X(-0.02f), X(0.14f)), hy - 0.05f * H, std::max(X(-0.02f), X(0.14f)), hy - 0.03f * H,
                  0.01f * H, solid(rgb(150, 30, 30)));
}

void drawAlienHead(const Canvas& canvas, float cx, float cy, float size, const AlienLook& look)
{
    const float s = size, hw = look.headWidth;
    const float craniumY = cy - 0.12f * s;
    const Shape cranium = ellipse(cx, craniumY, 0.4f * s * hw, 0.36f * s);
    // The chin value moves the lower edge of the jaw: at 0 it lies 0.2 s below cy, at 1 it lies
    // 0.42 s below. The upper edge follows the head's width, while the tip keeps the same width on
    // each head.
    const Shape jaw = polygon({{cx - 0.3f * s * hw, cy - 0.05f * s},
                               {cx + 0.3f * s * hw, cy - 0.05f * s},
                               {cx + 0.05f * s, cy + (0.2f + 0.22f * look.chin) * s},
                               {cx - 0.05f * s, cy + (0.2f + 0.22f * look.chin) * s}});
    // Rounds the seam between skull and jaw so that the cheeks flow into the chin. The result also
    // serves to clip the visor further down.
    const Shape head = smoothUnite(cranium, jaw, 0.14f * s);
    const Box headBox{cx - 0.5f * s * hw - 0.1f * s, cy - 0.55f * s, cx + 0.5f * s * hw + 0.1f * s, cy + 0.55f * s};
    // Antennae and ear fins sit behind the head.
    for (int i = 0; i < look.antennae; ++i) {
        // A single antenna stands in the middle; of two, the first goes left and the second right.
        // The tips are at cy - 0.62 s, so callers need that much room above the centre.
        const float side = look.antennae == 1 ? 0.0f : (i == 0 ? -1.0f : 1.0f);
        const float bx = cx + side * 0.14f * s * hw, by = craniumY - 0.32f * s;
        const float tx = cx + side * 0.3f * s * hw, ty = craniumY - 0.5f * s;
        strokeLine(canvas, bx, by, tx, ty, 0.03f * s, shade(look.skin, 0.8f));
        drawHalo(canvas, tx, ty, 0.1f * s, withAlpha(rgb(255, 255, 160), 0.5f));
        fillCircle(canvas, tx, ty, 0.045f * s, rgb(255, 250, 170));
    }
    if (look.ears)
        for (float side : {-1.0f, 1.0f}) {
            const float ex = cx + side * 0.38f * s * hw;
            fillPolygon(canvas, {{ex, craniumY - 0.02f * s}, {ex + side * 0.2f * s, craniumY - 0.2f * s}, {ex, craniumY + 0.16f * s}},
                        solid(shade(look.skin, 0.7f)));
        }
    const Paint skin = [=](float x, float y) {
        // Distance from a highlight placed up and to the left of the centre, scaled so that 0.85 s
        // gives 1. At the middle of the head it is about 0.39, close to the stop at 0.45 that
        // holds the plain skin colour.
        const float t = std::sqrt((x - (cx - 0.14f * s)) * (x - (cx - 0.14f * s)) + (y - (cy - 0.3f * s)) * (y - (cy - 0.3f * s))) /
                        (0.85f * s);
        Rgba c = sampleStops({{0.0f, shade(look.skin, 1.45f)}, {0.45f, look.skin}, {1.0f, shade(look.skin, 0.45f)}}, t);
        if (look.spots) {
            // Spots appear where a point is close to the nearest cell point, on a grid of 0.09 s
            // that scales with the head. The test on y keeps them above the middle of the face,
            // and the look's seed gives each alien its own pattern.
            const Cells cells = cellNoise(x / (0.09f * s), y / (0.09f * s), 0, 0, look.seed);
            if (cells.nearest < 0.22f && y < cy)
                c = shade(c, 0.75f);
        }
        return c;
    };
    canvas.draw(headBox, head, skin);
    // Eyes: large, dark and glossy.
    auto eye = [&](float ex, float ey, float rx, float ry, float tilt) {
        const Shape shape = rotated(ellipse(ex, ey, rx, ry), ex, ey, tilt);
        // The box uses rx in both directions because the tilt turns the long axis away from the
        // horizontal. It therefore relies on rx being at least as large as ry, as in the calls
        // below.
        canvas.draw(Box{ex - rx - 2, ey - rx - 2, ex + rx + 2, ey + rx + 2}, shape,
                    radialGradient(ex, ey + ry * 0.3f, rx, {{0.0f, rgb(30, 40, 60)}, {1.0f, rgb(4, 4, 10)}}));
        fillEllipse(canvas, ex - rx * 0.35f, ey - ry * 0.35f, rx * 0.22f, ry * 0.25f, solid(rgb(255, 255, 255, 220)));
        fillCircle(canvas, ex + rx * 0.3f, ey + ry * 0.3f, rx * 0.08f, rgb(200, 230, 255, 160));
    };
    const float eyeY = cy + 0.02f * s;
    // One eye is a case of its own; any other number draws the pair, and three adds a small eye on
    // the forehead. The opposite tilts lower the inner corners of the pair, which gives the
    // slanted look.
    if (look.eyes == 1) {
        eye(cx, eyeY, 0.17f * s, 0.12f * s, 0.0f);
    } else {
        eye(cx - 0.17f * s * hw, eyeY, 0.15f * s, 0.08f * s, 0.45f);
        eye(cx + 0.17f * s * hw, eyeY, 0.15f * s, 0.08f * s, -0.45f);
        if (look.eyes == 3)
            eye(cx, cy - 0.2f * s, 0.07f * s, 0.05f * s, 0.0f);
    }
    if (look.visor) {
        // Clipped to the head so that the band ends at its outline. It is translucent and drawn
        // after the eyes, which stay visible through it.
        canvas.draw(headBox, intersect(head, roundRect(cx - s, eyeY - 0.11f * s, cx + s, eyeY + 0.09f * s, 0)),
                    linearGradient(0, eyeY - 0.11f * s, 0, eyeY + 0.09f * s,
                                   {{0.0f, rgb(255, 120, 80, 170)}, {1.0f, rgb(160, 30, 60, 170)}}));
        strokeLine(canvas, cx - 0.3f * s * hw, eyeY - 0.07f * s, cx + 0.1f * s, eyeY - 0.07f * s, 0.012f * s, rgb(255, 220, 200, 160));
    }
    const Rgba deep = shade(look.skin, 0.4f);
    fillCircle(canvas, cx - 0.03f * s, cy + 0.2f * s, 0.011f * s, deep);
    fillCircle(canvas, cx + 0.03f * s, cy + 0.2f * s, 0.011f * s, deep);
    strokeLine(canvas, cx - 0.06f * s, cy + 0.29f * s, cx + 0.06f * s, cy + 0.29f * s, 0.015f * s, deep);
}

void drawAlienBust(const Canvas& canvas, const Box& area, const AlienLook& look)
{
    const float w = area.x1 - area.x0, h = area.y1 - area.y0;
    const float cx = (area.x0 + area.x1) / 2;
    fillRect(canvas, area.x0, area.y0, area.x1, area.y1,
            radialGradient(cx, area.y0 + h * 0.4f, h * 0.75f, {{0.0f, shade(look.backdrop, 1.6f)}, {1.0f, shade(look.backdrop, 0.5f)}}));
    // A faint grid on the backdrop, like a crew photo booth.
    for (float gx = area.x0; gx < area.x1; gx += w / 12)
        strokeLine(canvas, gx, area.y0, gx, area.y1, 0.6f, withAlpha(shade(look.backdrop, 2.2f), 0.18f));
    // The grid is placed from the area's own size, twelve steps each way, so its cells take the
    // proportions of the area.
    for (float gy = area.y0; gy < area.y1; gy += h / 12)
        strokeLine(canvas, area.x0, gy, area.x1, gy, 0.6f, withAlpha(shade(look.backdrop, 2.2f), 0.18f));
    // Shoulders in uniform, a thin neck and a collar.
    const float shoulderY = area.y0 + h * 0.68f;
    // The block continues 0.2 h below the area so that its rounded lower corners fall outside the
    // picture. What lies past area.y1 is cut off only by the edge of the image.
    fillRoundRect(canvas, area.x0 + w * 0.1f, shoulderY, area.x1 - w * 0.1f, area.y1 + h * 0.2f, w * 0.16f,
                  linearGradient(area.x0, 0, area.x1, 0, {{0.0f, shade(look.uniform, 1.3f)}, {1.0f, shade(look.uniform, 0.6f)}}));
    fillRect(canvas, cx - w * 0.045f, area.y0 + h * 0.55f, cx + w * 0.045f, shoulderY + h * 0.05f, shade(look.skin, 0.7f));
    fillPolygon(canvas, {{cx - w * 0.12f, shoulderY}, {cx + w * 0.12f, shoulderY}, {cx, shoulderY + h * 0.12f}},
                solid(shade(look.uniform, 0.45f)));
    // The crew's badge: a little saucer on the chest.
    const float bx = cx + w * 0.22f, by = shoulderY + h * 0.07f;
    fillCircle(canvas, bx, by, w * 0.045f, rgb(230, 200, 90));
    fillEllipse(canvas, bx, by, w * 0.032f, w * 0.01f, solid(rgb(90, 70, 20)));
    fillEllipse(canvas, bx, by - w * 0.01f, w * 0.012f, w * 0.01f, solid(rgb(90, 70, 20)));
    // Drawn last, over the neck. With the centre at 0.37 h and a size of 0.5 h, the antennae end
    // at 0.37 - 0.62 * 0.5 = 0.06 h, just inside the top of the area.
    drawAlienHead(canvas, cx, area.y0 + h * 0.37f, h * 0.5f, look);
}

void drawAlienFigure(const Canvas& canvas, float cx, float groundY, float height, const AlienLook& look, float opacity)
{
    const float H = height;
    Image& target = canvas.image();
    // Drawn on a layer of its own so that a see-through figure keeps one opacity.
    Image layer(target.width(), target.height());
    // The layer has the image's pixel size and the same design size, so coordinates mean the same
    // on both and the copy below can go pixel by pixel.
    const Canvas onLayer(layer, canvas.designWidth(), canvas.designHeight());
    const Rgba suit = look.uniform;
    const float hip = groundY - 0.42f * H, shoulder = groundY - 0.64f * H;
    for (float side : {-1.0f, 1.0f}) {
        strokeLine(onLayer, cx + side * 0.05f * H, hip, cx + side * 0.08f * H, groundY - 0.02f * H, 0.06f * H, shade(suit, 0.9f));
        strokeLine(onLayer, cx + side * 0.1f * H, shoulder + 0.03f * H, cx + side * 0.17f * H, hip + 0.02f * H, 0.045f * H,
                   shade(suit, 0.8f));
        fillCircle(onLayer, cx + side * 0.17f * H, hip + 0.04f * H, 0.03f * H, look.skin);
    }
    fillRoundRect(onLayer, cx - 0.11f * H, shoulder, cx + 0.11f * H, hip + 0.02f * H, 0.05f * H,
                  linearGradient(cx - 0.1f * H, 0, cx + 0.1f * H, 0, {{0.0f, shade(suit, 1.3f)}, {1.0f, shade(suit, 0.7f)}}));
    fillRect(onLayer, cx - 0.025f * H, shoulder - 0.06f * H, cx + 0.025f * H, shoulder + 0.01f * H, shade(look.skin, 0.7f));
    // The head's centre is 0.84 H above the ground and the skull rises 0.48 of the head's size
    // above it: 0.84 + 0.48 * 0.36 = 1.01 H. The given height thus reaches about the top of the
    // skull, and antennae go beyond it.
    drawAlienHead(onLayer, cx, shoulder - 0.2f * H, 0.36f * H, look);
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x) {
            Rgba p = layer.get(x, y);
            if (p.a == 0)
                continue;
            // Scales the coverage already in the layer, so soft edges remain soft: an alpha of 200
            // at opacity 0.5 becomes 100. Clamping the opacity keeps the product within the range
            // of the 8-bit channel.
            p.a = std::uint8_t(p.a * std::clamp(opacity, 0.0f, 1.0f));
            target.blend(x, y, p);
        }
}

void drawTitle(const Canvas& canvas, float x, float y, float size)
{
    TextStyle style;
    // The gradient is laid out in canvas coordinates, so it has to follow y and size to stay on
    // the letters.
    style.fill = linearGradient(0, y - size * 0.75f, 0, y,
                                {{0.0f, rgb(220, 255, 200)}, {0.45f, rgb(120, 240, 120)}, {1.0f, rgb(30, 140, 60)}});
    style.outline = rgb(6, 26, 12);
    // The outline, shadow and glow are fractions of the size, so the title keeps its look at any
    // scale. At size 100 the outline is 4.5, the shadow is offset by 3 and 5, and the glow reaches
    // 16.
    style.outlineWidth = size * 0.045f;
    style.shadow = rgb(0, 0, 0, 200);
    style.shadowX = size * 0.03f;
    style.shadowY = size * 0.05f;
    style.shadowBlur = size * 0.04f;
    style.glow = withAlpha(palette::beam, 0.55f);
    style.glowRadius = size * 0.16f;
    drawText(canvas, Face::SansBold, size, x, y, "KAVREL", style, Align::Centre);
}

void drawFarmScene(const Canvas& canvas, const FarmScene& scene)
{
    const float W = canvas.designWidth(), H = canvas.designHeight();
    const Box all{0, 0, W, H};
    const float horizon = scene.horizon * H;
    // Each element gets its own offset from the scene's seed, with 10 to 18 for the nine trees.
    // Changing how one element uses its random numbers therefore leaves the others as they are.
    drawNightSky(canvas, all, horizon, scene.seed);
    drawMoon(canvas, scene.moonX * W, scene.moonY * H, 0.045f * W);
    // At a height of 600 these crests lie between 66 and 18 units above the horizon. The fill goes
    // down to the bottom of the picture and is covered later by the near hills and the field.
    drawHills(canvas, all, horizon - 0.07f * H, 0.04f * H, palette::hillFar, scene.seed + 1);
    Rng rng(scene.seed + 2);
    for (int i = 0; i < 9; ++i) {
        const float tx = rng.range(0.0f, 1.0f) * W;
        drawTree(canvas, tx, horizon - 0.02f * H, rng.range(0.08f, 0.14f) * H, scene.seed + 10 + std::uint32_t(i));
    }
    // Comes after the trees so that the near ridge can hide the feet of their trunks, and before
    // the field, which covers everything from the horizon down.
    drawHills(canvas, all, horizon - 0.01f * H, 0.012f * H, palette::hillNear, scene.seed + 3);
    drawField(canvas, all, horizon, scene.seed + 4);
    const float barnW = 0.24f * W;
    // The silo starts just past the barn's right wall and stands 0.01 H higher up the picture, so
    // it reads as farther away. The barn follows it because its overhanging roof has to lie in
    // front.
    drawSilo(canvas, scene.barnX * W + barnW * 1.02f, horizon + 0.03f * H, 0.05f * W, 0.3f * H);
    drawBarn(canvas, scene.barnX * W, horizon + 0.04f * H, barnW);
    drawFarmhouse(canvas, scene.houseX * W, horizon + 0.03f * H, 0.2f * W);
    drawFence(canvas, 0, W, horizon + 0.12f * H, 0.035f * H);
    const float ux = scene.ufoX * W, uy = scene.ufoY * H;
    // The order is beam, cow, saucer: the cow hangs in front of the light, and the hull covers the
    // place where the beam begins.
    if (scene.beam) {
        const float groundY = horizon + 0.2f * H;
        drawBeam(canvas, ux, uy + 0.02f * W, groundY, 0.06f * W, 0.16f * W);
        // The cow floats 42% of the way down from the saucer to the ground: with uy at 150 and
        // groundY at 510 its centre is at about 301.
        drawCow(canvas, ux, uy + (groundY - uy) * 0.42f, 0.09f * W, true);
    }
    drawUfo(canvas, ux, uy, 0.2f * W);
    // A near-black veil over the finished picture, with scene.darken as its alpha. It has to come
    // last to dim all the layers alike, and a value of 0 or less leaves it out.
    if (scene.darken > 0)
        fillRect(canvas, 0, 0, W, H, withAlpha(rgb(0, 0, 6), scene.darken));
}
