// The night sky box: four sides around the horizon, the ground below and the
// stars overhead. The sides share one gradient and one treeline that runs on
// from side to side (front, right, back, left), so that their edges meet;
// the horizon lies across the middle of each side, and the moon stands in
// the front.

#include "Textures.h"

#include "Noise.h"
#include "Scenery.h"

#include <cmath>

namespace {

constexpr int S = skySize;
constexpr float horizon = S * 0.5f;

void drawStarField(const Canvas& canvas, float bottom, unsigned seed)
{
    Rng rng(seed);
    const int count = int(S * bottom / 260.0f);
    for (int i = 0; i < count; ++i) {
        const float x = rng.range(0, S), y = rng.range(0, bottom);
        const float size = 0.4f + std::pow(rng.uniform(), 3.0f) * 1.1f;
        fillCircle(canvas, x, y, size, withAlpha(Rgba{230, 235, 255, 255}, 0.5f + rng.uniform() * 0.5f));
    }
}

// side: 0 front, 1 right, 2 back, 3 left, in the order the treeline runs.
Image side(int index, unsigned seed)
{
    Image image(S, S);
    const Canvas canvas(image);
    canvas.fill([](float, float y) {
        if (y > horizon)
            return mix(Rgba{16, 22, 30, 255}, Rgba{6, 10, 10, 255}, (y - horizon) / (S - horizon));
        return sampleStops({{0.0f, palette::skyTop}, {0.6f, palette::skyMiddle}, {1.0f, palette::skyHorizon}}, y / horizon);
    });
    drawStarField(canvas, horizon - 10, seed);
    if (index == 0)
        drawMoon(canvas, S * 0.62f, S * 0.22f, S * 0.06f);
    // Hills and trees along the horizon, continuous round the four sides.
    const float offset = float(index * S);
    canvas.draw(Box{0, horizon - 40, float(S), float(S)}, [offset](float x, float y) {
        const float u = (x + offset) / 32.0f;
        const float hill = fractalNoise(u, 0.5f, 4 * S / 32, 0, 3, 111);
        const float trees = fractalNoise((x + offset) / 4.0f, 0.5f, 4 * S / 4, 0, 2, 112);
        const float crest = horizon - 4 - hill * 14 - (trees > 0.55f ? (trees - 0.55f) * 40 : 0);
        return crest - y;
    }, Rgba{10, 14, 22, 255});
    return image;
}

Image ground()
{
    Image image(S, S);
    Canvas(image).fill([](float x, float y) {
        const float n = fractalNoise(x / 32.0f, y / 32.0f, S / 32, S / 32, 4, 121);
        return shade(Rgba{14, 22, 18, 255}, 0.7f + 0.5f * n);
    });
    return image;
}

Image overhead()
{
    Image image(S, S);
    const Canvas canvas(image);
    canvas.fill([](float x, float y) {
        const float haze = fractalNoise(x / 64.0f, y / 64.0f, S / 64, S / 64, 4, 131);
        return mix(palette::skyTop, Rgba{30, 34, 70, 255}, std::max(0.0f, haze - 0.5f));
    });
    drawStarField(canvas, S, 132);
    return image;
}

}  // namespace

std::vector<Image> makeSky()
{
    std::vector<Image> sky;
    sky.push_back(side(2, 141));
    sky.push_back(side(0, 142));
    sky.push_back(side(3, 143));
    sky.push_back(side(1, 144));
    sky.push_back(ground());
    sky.push_back(overhead());
    return sky;
}
