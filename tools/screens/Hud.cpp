// The heads-up display's pictures, each at the size of the rectangle it is
// drawn on: the quota panel (256 x 128, bottom right, with the count printed
// from x 170, rows 64 to 88 of the panel), the ability monitor and its static
// (128 x 128, top right), the visa (64 x 64 per visa, top left) and the
// probe-juice gauge (64 x 256, bottom left; its fill shows the picture's
// lowest 180 rows at full power, and the frame is drawn over the fill).

#include "Pages.h"

#include "Noise.h"
#include "Scenery.h"
#include "Ui.h"

#include <cmath>

namespace {

const std::string folder = "World Textures/";

Image quota()
{
    Image image(256, 128);
    const Canvas canvas(image);
    drawPanel(canvas, Box{4, 4, 252, 124}, 14);
    drawText(canvas, Face::SansBold, 17, 128, 29, "ABDUCTION QUOTA", labelStyle(17), Align::Centre);
    // A redneck caught in a saucer's beam.
    drawBeam(canvas, 80, 48, 116, 14, 56);
    drawRedneck(canvas, 80, 114, 52);
    drawUfo(canvas, 80, 44, 56);
    // The window for the count.
    canvas.draw(Box{150, 44, 252, 108}, roundRect(156, 50, 246, 102, 8), rgb(2, 8, 10, 240));
    canvas.draw(Box{150, 44, 252, 108}, outline(roundRect(156, 50, 246, 102, 8), 1.0f), withAlpha(palette::alienGreen, 0.8f));
    return image;
}

Image visa()
{
    Image image(64, 64);
    const Canvas canvas(image);
    canvas.draw(Box{0, 4, 64, 60}, roundRect(2, 8, 62, 56, 5),
                linearGradient(0, 8, 0, 56, {{0.0f, rgb(214, 236, 200)}, {1.0f, rgb(150, 196, 150)}}));
    canvas.draw(Box{0, 4, 64, 60}, outline(roundRect(2, 8, 62, 56, 5), 0.7f), rgb(30, 70, 40));
    fillRect(canvas, 6, 14, 28, 42, rgb(40, 60, 90));
    AlienLook look;
    drawAlienHead(canvas, 17, 27, 22, look);
    drawText(canvas, Face::SansBold, 11, 45, 24, "VISA", bodyStyle(11), Align::Centre);
    for (float y : {32.0f, 37.0f, 42.0f})
        strokeLine(canvas, 32, y, 59, y, 1.2f, rgb(60, 90, 70));
    // An entry stamp across the corner.
    canvas.draw(Box{28, 34, 62, 62}, outline(circle(48, 48, 9), 1.2f), rgb(200, 40, 40, 220));
    fillCircle(canvas, 48, 48, 3, rgb(200, 40, 40, 220));
    return image;
}

// The ability monitor: a bezel, a screen and a caption strip.
void drawMonitor(const Canvas& canvas, const std::string& caption)
{
    canvas.draw(Box{0, 0, 128, 128}, roundRect(2, 2, 126, 126, 12),
                linearGradient(0, 0, 0, 128, {{0.0f, rgb(90, 100, 116)}, {1.0f, rgb(34, 38, 50)}}));
    canvas.draw(Box{0, 0, 128, 128}, outline(roundRect(2, 2, 126, 126, 12), 1.0f), rgb(10, 12, 18));
    canvas.draw(Box{8, 8, 120, 102}, roundRect(10, 10, 118, 100, 6),
                radialGradient(64, 50, 70, {{0.0f, rgb(20, 50, 44)}, {1.0f, rgb(4, 14, 14)}}));
    for (float y = 12; y < 100; y += 3)
        strokeLine(canvas, 11, y, 117, y, 0.6f, rgb(0, 0, 0, 70));
    fillRoundRect(canvas, 10, 104, 118, 122, 4, solid(rgb(8, 12, 16)));
    drawFittedText(canvas, Face::SansBold, 13, 64, 118, 104, caption, labelStyle(13));
}

Image contextNone()
{
    Image image(128, 128);
    const Canvas canvas(image);
    drawMonitor(canvas, "NO ABILITY");
    canvas.draw(Box{30, 22, 98, 90}, outline(circle(64, 55, 26), 3.0f), withAlpha(palette::alienGreen, 0.6f));
    strokeLine(canvas, 46, 73, 82, 37, 6.0f, withAlpha(palette::alienGreen, 0.6f));
    return image;
}

Image contextDecoy()
{
    Image image(128, 128);
    const Canvas canvas(image);
    drawMonitor(canvas, "DECOY");
    AlienLook look;
    drawAlienFigure(canvas, 80, 98, 76, look, 0.45f);
    drawAlienFigure(canvas, 50, 98, 80, look);
    return image;
}

Image contextHole()
{
    Image image(128, 128);
    const Canvas canvas(image);
    drawMonitor(canvas, "HOLE");
    // A brick wall with an alien-shaped way through it.
    const Paint bricks = [](float x, float y) {
        const int row = int((y - 10) / 9.0f);
        const float shift = row % 2 ? 8.0f : 0.0f;
        const bool mortar = std::fmod(y - 10, 9.0f) < 1.5f || std::fmod(x - 10 + shift, 16.0f) < 1.5f;
        return mortar ? rgb(70, 70, 76) : shade(rgb(150, 60, 46), 0.8f + 0.3f * latticeHash(int((x + shift) / 16), row, 3));
    };
    const Shape hole = unite(ellipse(64, 40, 17, 19), roundRect(50, 48, 78, 100, 10));
    canvas.draw(Box{10, 10, 118, 100}, subtract(roundRect(10, 10, 118, 100, 6), hole), bricks);
    canvas.draw(Box{10, 10, 118, 100}, intersect(hole, roundRect(10, 10, 118, 100, 6)),
                radialGradient(64, 60, 40, {{0.0f, rgb(200, 255, 220, 230)}, {1.0f, rgb(40, 160, 100, 200)}}));
    canvas.draw(Box{10, 10, 118, 100}, intersect(outline(hole, 1.5f), roundRect(10, 10, 118, 100, 6)), palette::alienGreen);
    return image;
}

Image contextWall()
{
    Image image(128, 128);
    const Canvas canvas(image);
    drawMonitor(canvas, "FORCE WALL");
    const Paint field = [](float x, float y) {
        const float hexX = std::fmod(x + (int(y / 10) % 2) * 6.0f, 12.0f), hexY = std::fmod(y, 10.0f);
        const bool edge = hexX < 1.2f || hexY < 1.2f;
        const float shimmer = 0.5f + 0.5f * std::sin(x * 0.2f + y * 0.1f);
        return edge ? rgb(190, 255, 255, 230) : rgb(60, 200, 230, int(110 + 70 * shimmer));
    };
    fillRoundRect(canvas, 30, 18, 98, 96, 4, field);
    canvas.draw(Box{24, 12, 104, 102}, outline(roundRect(30, 18, 98, 96, 4), 2.0f), rgb(220, 255, 255));
    AlienLook look;
    drawAlienFigure(canvas, 64, 98, 46, look, 0.8f);
    return image;
}

// TV static over the monitor's whole face; each frame has its own grain and
// a bright band rolling at a different height.
Image staticFrame(std::uint32_t seed)
{
    Image image(128, 128);
    const Canvas canvas(image);
    drawMonitor(canvas, "");
    const float band = 20.0f + 35.0f * float(seed % 3);
    canvas.draw(Box{8, 8, 120, 124}, unite(roundRect(10, 10, 118, 100, 6), roundRect(10, 104, 118, 122, 4)),
                [seed, band](float x, float y) {
                    const float grain = latticeHash(int(x), int(y), seed);
                    const float lines = latticeHash(0, int(y), seed + 5) * 0.3f;
                    const float glow = std::exp(-((y - band) * (y - band)) / 60.0f) * 0.4f;
                    const int v = int(255 * std::min(1.0f, grain * 0.8f + lines + glow));
                    return rgb(v, v, int(v * 0.95f + 10));
                });
    return image;
}

// The gauge's liquid, shaped to the inside of the tube.
Image probePower()
{
    Image image(64, 256);
    const Canvas canvas(image);
    const Shape inside = roundRect(18, 74, 46, 252, 13);
    canvas.draw(Box{14, 70, 50, 256}, inside, [](float x, float y) {
        const float round = std::sin((x - 18) / 28.0f * 3.14159f);
        const float swirl = fractalNoise(x / 8.0f, y / 20.0f, 0, 0, 3, 8);
        return shade(rgb(70, 230, 110), 0.55f + 0.6f * round + (swirl - 0.5f) * 0.3f);
    });
    Rng rng(12);
    for (int i = 0; i < 14; ++i) {
        const float bx = rng.range(23, 41), by = rng.range(90, 245), r = rng.range(1.0f, 2.6f);
        canvas.draw(circleBox(bx, by, r), outline(circle(bx, by, r), 0.5f), rgb(220, 255, 220, 200));
    }
    return image;
}

// The glass tube over the liquid, with its level marks and its cap.
Image probeFrame()
{
    Image image(64, 256);
    const Canvas canvas(image);
    const Shape tube = roundRect(14, 70, 50, 254, 17);
    canvas.draw(Box{10, 66, 54, 256}, tube, rgb(170, 220, 255, 28));
    canvas.draw(Box{10, 66, 54, 256}, outline(tube, 1.6f), rgb(200, 230, 240, 230));
    strokeLine(canvas, 20, 92, 20, 238, 2.0f, rgb(255, 255, 255, 90));
    // Level marks: full power fills to row 76, empty is the bottom.
    for (int level = 25; level <= 100; level += 25) {
        const float y = 256 - level * 1.8f;
        strokeLine(canvas, 40, y, 50, y, 1.4f, rgb(230, 245, 255, 220));
    }
    canvas.draw(Box{2, 0, 62, 72}, roundRect(6, 4, 58, 68, 10),
                linearGradient(6, 0, 58, 0, {{0.0f, rgb(120, 130, 150)}, {0.5f, rgb(70, 76, 92)}, {1.0f, rgb(34, 38, 50)}}));
    canvas.draw(Box{2, 0, 62, 72}, outline(roundRect(6, 4, 58, 68, 10), 0.8f), rgb(10, 12, 18));
    drawText(canvas, Face::SansBold, 12, 32, 27, "PROBE", labelStyle(12), Align::Centre);
    drawText(canvas, Face::SansBold, 12, 32, 44, "JUICE", labelStyle(12), Align::Centre);
    fillCircle(canvas, 32, 56, 4, palette::alienGreen);
    return image;
}

}  // namespace

bool writeHud(const std::string& assets)
{
    bool ok = true;
    auto save = [&](const std::string& name, const Image& image) { ok = savePicture(assets, folder + name, image) && ok; };
    save("Quota.png", quota());
    save("Visa.png", visa());
    save("Context_None.png", contextNone());
    save("Context_Decoy.png", contextDecoy());
    save("Context_Hole.png", contextHole());
    save("Context_Wall.png", contextWall());
    save("Context_Static01.png", staticFrame(101));
    save("Context_Static02.png", staticFrame(202));
    save("Context_Static03.png", staticFrame(303));
    save("ProbeJuice_Power.png", probePower());
    save("ProbeJuice_BG.png", probeFrame());
    return ok;
}
