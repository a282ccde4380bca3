#ifndef KAVREL_TOOLS_PAINT_H
#define KAVREL_TOOLS_PAINT_H

// Drawing on an Image for the picture generators: colours, gradients, shapes
// with anti-aliased edges, and coverage masks for glows and outlines.
//
// Pictures are laid out in design units (for a screen page, the 800 x 600
// pixels it is shown on; x to the right, y downwards) and drawn through a
// Canvas, which maps them onto the pixels of the image. A page stored at a
// power-of-two size is therefore drawn straight at that size, with nothing
// resampled. Shapes are given as signed distance functions (negative inside,
// in design units), which gives every edge the same one-pixel soft border.

#include "Image.h"

#include <functional>
#include <utility>
#include <vector>

Rgba rgb(int r, int g, int b, int a = 255);
// Linear mix of two colours, all four channels; t is clamped to 0..1.
Rgba mix(Rgba a, Rgba b, float t);
Rgba withAlpha(Rgba colour, float alpha);
// Colour channels times factor (clamped), alpha unchanged.
Rgba shade(Rgba colour, float factor);

// A colour at a design point.
using Paint = std::function<Rgba(float x, float y)>;
// Signed distance in design units at a design point; negative inside.
using Shape = std::function<float(float x, float y)>;

struct Point {
    float x, y;
};

struct Box {
    float x0, y0, x1, y1;
};

// Colour stops at positions 0..1, in increasing order.
using Stops = std::vector<std::pair<float, Rgba>>;
Rgba sampleStops(const Stops& stops, float t);
Paint solid(Rgba colour);
// Gradient along the line from (x0, y0) to (x1, y1), clamped at both ends.
Paint linearGradient(float x0, float y0, float x1, float y1, Stops stops);
// Gradient from the centre (0) to the radius (1) and beyond.
Paint radialGradient(float cx, float cy, float radius, Stops stops);

class Canvas {
public:
    // Maps a design area of designWidth x designHeight onto the whole image.
    Canvas(Image& image, float designWidth, float designHeight);
    // One design unit per pixel.
    explicit Canvas(Image& image);

    Image& image() const { return target; }
    float scaleX() const { return sx; }
    float scaleY() const { return sy; }
    float designWidth() const { return target.width() / sx; }
    float designHeight() const { return target.height() / sy; }
    // Design units covered by one pixel, for the width of soft edges.
    float pixelSize() const { return pixel; }

    // Every pixel gets the paint's colour at its centre, replacing what was there.
    void fill(const Paint& paint) const;
    // Draws the paint over the shape within its bounds, source-over.
    void draw(const Box& bounds, const Shape& shape, const Paint& paint) const;
    void draw(const Box& bounds, const Shape& shape, Rgba colour) const;

private:
    Image& target;
    float sx, sy, pixel;
};

// Shapes. Coordinates and sizes in design units.
Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape roundRect(float x0, float y0, float x1, float y1, float radius);
// A stroke of the given half width around the segment, with round ends.
Shape segment(float ax, float ay, float bx, float by, float halfWidth);
Shape polygon(std::vector<Point> points);
Shape unite(Shape a, Shape b);
Shape subtract(Shape from, Shape cut);
Shape intersect(Shape a, Shape b);
// Union whose seam is rounded over the given blend distance.
Shape smoothUnite(Shape a, Shape b, float blend);
// The shape turned by angle (radians, clockwise on screen) about (cx, cy).
Shape rotated(Shape shape, float cx, float cy, float angle);
// The band of the given half width around the outline of a shape.
Shape outline(Shape shape, float halfWidth);

Box circleBox(float cx, float cy, float r);
Box pointsBox(const std::vector<Point>& points, float margin = 1.0f);

// Convenience forms of Canvas::draw.
void fillRect(const Canvas& canvas, float x0, float y0, float x1, float y1, const Paint& paint);
void fillRect(const Canvas& canvas, float x0, float y0, float x1, float y1, Rgba colour);
void fillCircle(const Canvas& canvas, float cx, float cy, float r, Rgba colour);
void fillEllipse(const Canvas& canvas, float cx, float cy, float rx, float ry, const Paint& paint);
void fillRoundRect(const Canvas& canvas, float x0, float y0, float x1, float y1, float radius, const Paint& paint);
void fillPolygon(const Canvas& canvas, const std::vector<Point>& points, const Paint& paint);
void strokeLine(const Canvas& canvas, float ax, float ay, float bx, float by, float width, Rgba colour);

// Per-pixel coverage, 0..1, of the size of an image.
class Mask {
public:
    Mask(int width, int height);
    int width() const { return w; }
    int height() const { return h; }
    float at(int x, int y) const;
    void set(int x, int y, float value);
    // Keeps the larger of the two values.
    void raise(int x, int y, float value);

private:
    int w, h;
    std::vector<float> values;
};

// Approximately Gaussian blur of the given radius in pixels.
Mask blurred(const Mask& mask, float radius);
// Grows the covered area by the radius in pixels (round pen).
Mask dilated(const Mask& mask, int radius);
// Draws the paint over the canvas's image with its alpha times the mask's
// coverage; the mask's pixel (0, 0) lands on image pixel (offsetX, offsetY).
void paintMask(const Canvas& canvas, const Mask& mask, const Paint& paint, int offsetX = 0, int offsetY = 0);
void paintMask(const Canvas& canvas, const Mask& mask, Rgba colour, int offsetX = 0, int offsetY = 0);

// Draws the source image over the destination at (x, y), source-over.
void drawImage(Image& destination, const Image& source, int x, int y);
// A copy resampled to the given size by averaging the covered source area.
Image resized(const Image& source, int width, int height);

#endif
