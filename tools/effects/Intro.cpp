// The credits scene: the light of its rays, the ring of crew portraits, the
// group picture, the bricks of its rising panels and the slides that the
// self-test's viewer puts on the cube.
//
// The portraits and the group are seen through translucent tints and the
// ring's portraits from behind with their texture mirrored back, so each is
// a plain picture that reads the right way round. The rays take the light's
// colour at whatever texture coordinate the triangle is left with, so the
// light picture is bright and nearly opaque everywhere, brightest inside.

#include "Effects.h"

#include "ImageFiles.h"
#include "Noise.h"
#include "Paint.h"
#include "Scenery.h"
#include "Text.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// The name plate in portrait() and the figures in group() are placed with plain numbers meant for
// 256, so changing this alone would misplace them.
constexpr int portraitSize = 256;

Image light()
{
    Image image(128, 128);
    Canvas(image).fill([](float x, float y) {
        const float u = (x - 64) / 64, v = (y - 64) / 64;
        const float r = std::sqrt(u * u + v * v);
        const float angle = std::atan2(v, u);
        // A whole number of rays, twelve, makes the cosine meet itself where atan2 jumps from pi
        // to -pi, so no seam shows.
        const float rays = 0.5f + 0.5f * std::cos(angle * 12.0f);
        const float glow = std::exp(-r * r * 3.0f);
        // The floor of 0.62 keeps the edges bright. At the centre glow is 1 and alpha reaches 1;
        // in a corner glow is about 0.002 and a ray adds about 0.07, giving roughly 0.65.
        const float a = 0.62f + 0.38f * std::min(1.0f, glow + rays * 0.25f * (1.0f - r * 0.5f));
        return withAlpha(mix(Rgba{255, 230, 170, 255}, Rgba{255, 255, 255, 255}, glow), a);
    });
    return image;
}

// One person of the crew. The same look drives both the bust in portrait() and the full figure in
// group(), so the two pictures agree. The text pointers refer to string literals and need no
// owner.
struct CrewMember {
    const char* file;
    const char* name;
    const char* role;
    AlienLook look;
};

// Lets each crew member fit on one table row. Several neighbouring arguments share a type, so
// swapping two of them, such as ears and spots, still compiles and quietly changes the face.
AlienLook look(Rgba skin, Rgba uniform, Rgba backdrop, float headWidth, float chin, int eyes, int antennae, bool ears,
               bool spots, bool visor, unsigned seed)
{
    AlienLook l;
    l.skin = skin;
    l.uniform = uniform;
    l.backdrop = backdrop;
    l.headWidth = headWidth;
    l.chin = chin;
    l.eyes = eyes;
    l.antennae = antennae;
    l.ears = ears;
    l.spots = spots;
    l.visor = visor;
    l.seed = seed;
    return l;
}

// The intro's five agents and the self-test's own five crew members.
std::vector<CrewMember> crew()
{
    // The order matters: group() takes the first five entries, so the agents must stay in front.
    // Each entry has its own seed.
    return {
        {"agent01.png", "AGENT 01", "PILOT", look({96, 236, 124, 255}, {40, 52, 90, 255}, {20, 50, 70, 255}, 1.0f, 1.0f, 2, 0, false, false, false, 301)},
        {"agent02.png", "AGENT 02", "NAVIGATOR", look({150, 170, 190, 255}, {70, 40, 80, 255}, {50, 30, 70, 255}, 1.18f, 0.8f, 2, 0, false, false, true, 302)},
        {"agent03.png", "AGENT 03", "PROBE TECH", look({176, 120, 220, 255}, {30, 70, 60, 255}, {20, 60, 50, 255}, 0.95f, 1.1f, 3, 0, true, false, false, 303)},
        {"agent04.png", "AGENT 04", "ENGINEER", look({70, 200, 200, 255}, {90, 60, 30, 255}, {70, 50, 20, 255}, 1.05f, 0.9f, 1, 2, false, false, false, 304)},
        {"agent05.png", "AGENT 05", "COMMANDER", look({220, 160, 90, 255}, {110, 20, 30, 255}, {80, 20, 30, 255}, 0.9f, 1.3f, 2, 1, false, true, false, 305)},
        {"trebb.png", "TREBB", "CREW", look({236, 140, 170, 255}, {40, 80, 110, 255}, {30, 60, 90, 255}, 1.0f, 1.0f, 2, 2, true, false, false, 311)},
        {"mirvosh.png", "MIRVOSH", "CREW", look({90, 140, 240, 255}, {100, 80, 30, 255}, {60, 50, 20, 255}, 1.1f, 0.9f, 3, 0, false, true, false, 312)},
        {"pazdrel.png", "PAZDREL", "CREW", look({190, 220, 80, 255}, {60, 30, 80, 255}, {40, 20, 60, 255}, 0.92f, 1.2f, 2, 1, false, false, true, 313)},
        {"orlu.png", "ORLU", "CREW", look({200, 100, 70, 255}, {30, 60, 40, 255}, {20, 50, 40, 255}, 1.0f, 1.0f, 1, 0, true, false, false, 314)},
        {"vennick.png", "VENNICK", "CREW", look({214, 220, 226, 255}, {30, 40, 70, 255}, {30, 40, 80, 255}, 1.22f, 0.85f, 2, 2, false, true, false, 315)},
    };
}

TextStyle plateStyle(float size)
{
    TextStyle style;
    style.fill = solid(palette::text);
    style.outline = Rgba{0, 0, 0, 220};
    // The outline grows with the lettering: size 24 gets 1.68 units, size 12 gets 0.84.
    style.outlineWidth = size * 0.07f;
    return style;
}

Image portrait(const CrewMember& member)
{
    Image image(portraitSize, portraitSize);
    const Canvas canvas(image);
    drawAlienBust(canvas, Box{0, 0, float(portraitSize), float(portraitSize)}, member.look);
    // The dark strip goes over the finished bust, and the line and lettering over the strip. At
    // alpha 170 of 255 about a third of the bust still shows through.
    fillRect(canvas, 0, 206, portraitSize, portraitSize, Rgba{0, 0, 0, 170});
    strokeLine(canvas, 0, 206, portraitSize, 206, 2, withAlpha(palette::alienGreen, 0.8f));
    drawText(canvas, Face::SansBold, 24, 128, 234, member.name, plateStyle(24), Align::Centre);
    drawText(canvas, Face::SansBold, 12, 128, 250, member.role, plateStyle(12), Align::Centre);
    return image;
}

// The five agents posed together under the saucer, like a crew photograph.
Image group(const std::vector<CrewMember>& members)
{
    Image image(portraitSize, portraitSize);
    const Canvas canvas(image);
    canvas.fill(radialGradient(128, 90, 200, {{0.0f, Rgba{50, 70, 110, 255}}, {1.0f, Rgba{8, 10, 24, 255}}}));
    // Later drawing covers earlier, so the beam comes before the saucer and both come before the
    // figures.
    drawBeam(canvas, 128, 52, 214, 60, 240);
    drawUfo(canvas, 128, 40, 150);
    // The three arrays are read by the same index, which is also the index into members, so at
    // least five members are needed. The order runs from back to front: the outer pair stands at
    // 176, the inner pair at 196 and the fifth at 214, each nearer row taller and painted over the
    // one behind.
    const float xs[] = {64, 192, 100, 156, 128};
    const float grounds[] = {176, 176, 196, 196, 214};
    const float heights[] = {104, 104, 112, 112, 122};
    for (int i = 0; i < 5; ++i)
        drawAlienFigure(canvas, xs[i], grounds[i], heights[i], members[std::size_t(i)].look);
    fillRect(canvas, 0, 220, 256, 256, Rgba{0, 0, 0, 170});
    drawText(canvas, Face::SansBold, 24, 128, 248, "THE CREW", plateStyle(24), Align::Centre);
    return image;
}

// Old red brick in running bond, tiling: eight courses of four bricks.
Image bricks()
{
    Image image(256, 256);
    Canvas(image).fill([](float x, float y) {
        const int row = int(y / 32.0f);
        // Odd courses move by half a brick. Four 64-unit bricks fill the 256 across and the eight
        // courses are an even number, so the bond continues over both edges.
        const float shift = row % 2 ? 32.0f : 0.0f;
        const float u = std::fmod(x + shift, 64.0f), v = std::fmod(y, 32.0f);
        const float grit = latticeHash(int(x), int(y), 401);
        // The mortar is the first 4 units at the left and top of each cell, which leaves a brick
        // face of 60 by 28.
        if (u < 4.0f || v < 4.0f)
            return shade(Rgba{170, 164, 150, 255}, 0.75f + 0.3f * grit);
        // The wrap to 4 columns gives both halves of a brick cut by the picture's edge one colour.
        // In row 1, x = 250 gives 282 / 64 = 4, which wraps to 0, the same column as x = 10.
        const int column = int((x + shift) / 64.0f) % 4;
        Rgba c = mix(Rgba{130, 50, 36, 255}, Rgba{180, 84, 56, 255}, latticeHash(column, row, 402));
        const float worn = fractalNoise(x / 16.0f, y / 16.0f, 16, 16, 4, 403);
        return shade(c, 0.75f + 0.35f * worn + 0.1f * grit);
    });
    return image;
}

// A slide: a framed dark page with a heading, a picture and a caption.
Image slide(const std::string& heading, const std::string& caption,
            const std::function<void(const Canvas&)>& picture)
{
    Image image(256, 256);
    const Canvas canvas(image);
    canvas.fill(linearGradient(0, 0, 0, 256, {{0.0f, Rgba{16, 24, 56, 255}}, {1.0f, Rgba{4, 6, 16, 255}}}));
    // The picture is painted after the background but before the lettering and frame, so it may
    // spill past its area without hiding them.
    picture(canvas);
    TextStyle title;
    title.fill = solid(palette::text);
    title.outline = Rgba{0, 0, 0, 230};
    title.outlineWidth = 1.6f;
    title.glow = withAlpha(palette::alienGreen, 0.5f);
    title.glowRadius = 4;
    // The 26 is the largest size used; a long heading shrinks to 232 units, leaving 12 free on
    // each side.
    drawFittedText(canvas, Face::SansBold, 26, 128, 36, 232, heading, title);
    drawFittedText(canvas, Face::SansBold, 15, 128, 240, 232, caption, plateStyle(15));
    canvas.draw(Box{0, 0, 256, 256}, outline(roundRect(4, 4, 252, 252, 10), 2.0f), palette::alienGreen);
    return image;
}

// The position in this list becomes the number in the file name, so inserting a slide renumbers
// those after it. Each picture draws its backdrop first and its subjects on top.
std::vector<Image> slides()
{
    std::vector<Image> out;
    out.push_back(slide("KAVREL", "A farm at night. A saucer. You.", [](const Canvas& c) {
        // The sky starts at 46 and ends at 220, leaving the page's gradient behind the heading at
        // 36 and the caption at 240.
        drawNightSky(c, Box{8, 46, 248, 220}, 190, 501);
        drawUfo(c, 128, 120, 150);
    }));
    out.push_back(slide("ABDUCT THE REDNECKS", "Five of them, with your probe", [](const Canvas& c) {
        drawBeam(c, 128, 86, 212, 40, 120);
        drawUfo(c, 128, 76, 130);
        drawRedneck(c, 128, 208, 96);
    }));
    out.push_back(slide("MIND THE CATTLE", "Cows count too", [](const Canvas& c) {
        drawField(c, Box{8, 150, 248, 222}, 150, 502);
        drawCow(c, 128, 150, 120);
    }));
    out.push_back(slide("STAY IN THE SHADOWS", "Rednecks shoot what they see and hear", [](const Canvas& c) {
        drawNightSky(c, Box{8, 46, 248, 222}, 170, 503);
        drawField(c, Box{8, 170, 248, 222}, 170, 504);
        drawBarn(c, 48, 200, 160);
        // Left at its defaults, so this alien takes its look from none of the crew entries.
        AlienLook look;
        drawAlienFigure(c, 30, 204, 60, look);
    }));
    out.push_back(slide("THANKS FOR PLAYING", "The crew will be back", [](const Canvas& c) {
        drawNightSky(c, Box{8, 46, 248, 222}, 222, 505);
        drawMoon(c, 70, 110, 26);
        drawUfo(c, 170, 130, 110);
    }));
    return out;
}

}  // namespace

// Writes every picture even when an earlier one fails, and reports the failures together at the
// end. For that, each write stands to the left of "&& ok"; the other way round, the first failure
// would skip all later files.
bool writeIntro(const std::string& assets)
{
    bool ok = writePng(assets + "/Light.png", light());
    const std::vector<CrewMember> members = crew();
    for (const CrewMember& member : members)
        ok = writePng(assets + "/" + member.file, portrait(member), false) && ok;
    ok = writePng(assets + "/group.png", group(members), false) && ok;
    ok = writeJpeg(assets + "/brick04.jpg", bricks(), 90) && ok;
    const std::vector<Image> pages = slides();
    // Files count from 1, so the five pages become slide1.png to slide5.png.
    for (std::size_t i = 0; i < pages.size(); ++i)
        ok = writePng(assets + "/slide" + std::to_string(i + 1) + ".png", pages[i], false) && ok;
    return ok;
}
