// Particle sprites. Each is drawn on a camera-facing quad, tinted by the
// particle's colour and faded by its alpha, so they are light-coloured shapes
// on a fully transparent ground, soft at their edges. The quads' shapes set
// the pictures' proportions: the beam's streaks are five times as high as
// wide (32 x 128), raindrops four times (16 x 64), the rest square.

#include "Effects.h"

#include "ImageFiles.h"
#include "Noise.h"
#include "Paint.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float pi = 3.14159265f;

// A sprite whose every pixel comes from a function of its position in -1..1
// across and down (y downwards). Whatever the function gives, the outermost
// pixels are clear and the next few fade in, so that no quad shows its border.
Image sprite(int width, int height, const std::function<Rgba(float u, float v)>& pixel)
{
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgba c = pixel((x + 0.5f) / width * 2 - 1, (y + 0.5f) / height * 2 - 1);
            const int border = std::min(std::min(x, y), std::min(width - 1 - x, height - 1 - y));
            c.a = std::uint8_t(c.a * std::min(1.0f, border / 3.0f));
            image.set(x, y, c);
        }
    return image;
}

// A streak of the beam: a bright core across, tapered at both ends.
Image beamStreak()
{
    return sprite(32, 128, [](float u, float v) {
        const float across = std::exp(-u * u * 9.0f);
        const float along = std::pow(std::max(0.0f, std::cos(v * pi * 0.5f)), 0.6f);
        const float a = across * along;
        return withAlpha(mix(Rgba{160, 255, 210, 255}, Rgba{255, 255, 255, 255}, across * across), a);
    });
}

// A four-pointed twinkle with a round glow.
Image sparkle()
{
    return sprite(64, 64, [](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        const float glow = std::exp(-r * r * 10.0f);
        const float rays = std::exp(-std::abs(u) * 30.0f) * std::exp(-std::abs(v) * 3.0f) +
                           std::exp(-std::abs(v) * 30.0f) * std::exp(-std::abs(u) * 3.0f);
        const float a = std::min(1.0f, glow + rays * 0.8f);
        return withAlpha(Rgba{255, 255, 255, 255}, a);
    });
}

// A ball of flame: yellow-white heart, orange and red licks at its rim.
Image rage()
{
    return sprite(64, 64, [](float u, float v) {
        const float angle = std::atan2(v, u);
        const float flicker = fractalNoise((angle + pi) / (2 * pi) * 8.0f, std::sqrt(u * u + v * v) * 3.0f, 8, 0, 3, 201);
        const float r = std::sqrt(u * u + v * v) / (0.55f + 0.4f * flicker);
        const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
        const Rgba c = sampleStops({{0.0f, Rgba{255, 250, 200, 255}}, {0.35f, Rgba{255, 170, 40, 255}}, {0.8f, Rgba{220, 40, 20, 255}}}, r);
        return withAlpha(c, std::pow(a, 0.7f));
    });
}

// The particle's flesh colour: raw red with darker fibres.
Paint meatPaint(unsigned seed)
{
    return [seed](float x, float y) {
        const float fibre = valueNoise(x / 2.0f, y / 6.0f, 0, 0, seed);
        return mix(Rgba{150, 20, 24, 255}, Rgba{220, 60, 60, 255}, fibre);
    };
}

// A cow's leg torn off at the thigh: spotted white hide down to a black hoof.
Image cowPart()
{
    Image image(64, 64);
    const Canvas canvas(image);
    const Shape leg = unite(segment(20, 20, 42, 42, 9), segment(42, 42, 46, 52, 6.5f));
    const Box box{4, 4, 60, 60};
    canvas.draw(box, leg, [](float x, float y) {
        const float spot = fractalNoise(x / 10.0f, y / 10.0f, 0, 0, 3, 211);
        return spot > 0.58f ? Rgba{40, 40, 46, 255} : Rgba{240, 240, 236, 255};
    });
    canvas.draw(box, outline(leg, 0.8f), Rgba{90, 90, 96, 255});
    fillPolygon(canvas, {{40, 52}, {52, 50}, {56, 58}, {42, 60}}, solid(Rgba{30, 26, 26, 255}));
    // The torn end: meat and a round of bone.
    fillEllipse(canvas, 17, 17, 11, 9, meatPaint(212));
    fillCircle(canvas, 17, 17, 3.5f, Rgba{250, 240, 220, 255});
    return image;
}

// A T-bone steak: marbled red meat, a rim of fat and the bone.
Image steak()
{
    Image image(64, 64);
    const Canvas canvas(image);
    const Shape meat = smoothUnite(ellipse(30, 34, 24, 18), ellipse(42, 26, 14, 12), 6);
    const Box box{2, 2, 62, 62};
    canvas.draw(box, outline(meat, 2.5f), Rgba{250, 236, 210, 255});
    canvas.draw(box, meat, [](float x, float y) {
        const float marble = fractalNoise(x / 8.0f, y / 8.0f, 0, 0, 2, 221);
        const float vein = std::clamp(1.0f - std::abs(marble - 0.5f) / 0.05f, 0.0f, 1.0f);
        return mix(meatPaint(222)(x, y), Rgba{245, 220, 210, 255}, vein * 0.8f);
    });
    strokeLine(canvas, 32, 14, 32, 52, 4, Rgba{250, 244, 230, 255});
    strokeLine(canvas, 14, 34, 32, 34, 4, Rgba{250, 244, 230, 255});
    return image;
}

// A ham on the bone: a rounded joint of meat with the bone sticking out.
Image ham()
{
    Image image(64, 64);
    const Canvas canvas(image);
    const Box box{2, 2, 62, 62};
    strokeLine(canvas, 38, 26, 54, 10, 6, Rgba{250, 244, 230, 255});
    fillCircle(canvas, 56, 7, 4.5f, Rgba{250, 244, 230, 255});
    fillCircle(canvas, 52, 5, 4.0f, Rgba{250, 244, 230, 255});
    const Shape joint = rotated(ellipse(28, 36, 22, 17), 28, 36, -0.6f);
    canvas.draw(box, joint, [](float x, float y) {
        const float t = std::hypot(x - 22, y - 30) / 26.0f;
        return shade(mix(Rgba{230, 110, 90, 255}, Rgba{150, 40, 34, 255}, t), 1.0f);
    });
    canvas.draw(box, outline(joint, 1.0f), Rgba{110, 30, 24, 255});
    fillEllipse(canvas, 20, 30, 6, 3, solid(Rgba{255, 220, 200, 160}));
    return image;
}

// A falling drop: a thin trail above a round head at the bottom.
Image raindrop()
{
    return sprite(16, 64, [](float u, float v) {
        const float trail = std::exp(-u * u * 14.0f) * std::clamp((v + 1.0f) * 0.6f, 0.0f, 1.0f);
        const float headY = (v - 0.75f) * 4.0f;
        const float head = std::exp(-(u * u * 4.0f + headY * headY) * 2.0f);
        const float a = std::min(1.0f, trail * 0.7f + head);
        return withAlpha(Rgba{210, 228, 255, 255}, a);
    });
}

// Six arms with side branches, on a faint glow.
Image snowflake()
{
    Image image(32, 32);
    const Canvas canvas(image);
    canvas.draw(Box{0, 0, 32, 32}, circle(16, 16, 14),
                radialGradient(16, 16, 14, {{0.0f, Rgba{255, 255, 255, 120}}, {1.0f, Rgba{255, 255, 255, 0}}}));
    for (int arm = 0; arm < 6; ++arm) {
        const float a = arm * pi / 3.0f, c = std::cos(a), s = std::sin(a);
        strokeLine(canvas, 16, 16, 16 + c * 12, 16 + s * 12, 1.6f, Rgba{255, 255, 255, 255});
        for (float along : {5.0f, 8.5f})
            for (float side : {-1.0f, 1.0f}) {
                const float b = a + side * 0.8f;
                strokeLine(canvas, 16 + c * along, 16 + s * along, 16 + c * along + std::cos(b) * 3.2f,
                           16 + s * along + std::sin(b) * 3.2f, 1.1f, Rgba{255, 255, 255, 255});
            }
    }
    return image;
}

}  // namespace

bool writeSprites(const std::string& assets)
{
    bool ok = writePng(assets + "/beam.png", beamStreak());
    ok = writePng(assets + "/snow.png", sparkle()) && ok;
    ok = writePng(assets + "/rage.png", rage()) && ok;
    ok = writePng(assets + "/cowpart.png", cowPart()) && ok;
    ok = writePng(assets + "/meat2.png", steak()) && ok;
    ok = writePng(assets + "/meat3.png", ham()) && ok;
    ok = writePng(assets + "/raindrop.png", raindrop()) && ok;
    ok = writePng(assets + "/snowflake.png", snowflake()) && ok;
    return ok;
}
