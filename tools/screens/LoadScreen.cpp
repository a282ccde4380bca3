// The load screen: background, logo, the level's objectives, the load bar and
// its nub. The page draws the logo over the screen rows 0 to 256, the
// objectives over rows 50 to 562 and the bar over rows 450 to 578 (x 144 to
// 656 for all three), so each picture keeps its content to the part of its
// rectangle that the others leave free. The logo also heads the statistics
// page, where labels lie over its rows 160 and down.

#include "Pages.h"

#include "Scenery.h"
#include "Ui.h"

namespace {

const std::string folder = "World Textures/";

Image background()
{
    Page page;
    FarmScene scene;
    scene.seed = 71;
    scene.ufoX = 0.9f;
    scene.ufoY = 0.42f;
    scene.moonX = 0.1f;
    scene.moonY = 0.12f;
    scene.barnX = 0.08f;
    scene.houseX = 0.74f;
    scene.darken = 0.4f;
    drawFarmScene(page.canvas(), scene);
    return page.image();
}

Image logo()
{
    Image image(512, 256);
    const Canvas canvas(image);
    drawUfo(canvas, 256, 20, 76);
    drawTitle(canvas, 256, 128, 112);
    TextStyle tagline = bodyStyle(18);
    tagline.fill = solid(rgb(200, 240, 200));
    drawText(canvas, Face::SansBold, 17, 256, 153, "ABDUCTIONS AFTER DARK", tagline, Align::Centre);
    return image;
}

Image objectives()
{
    Image image(512, 512);
    const Canvas canvas(image);
    drawPanel(canvas, Box{16, 152, 496, 392}, 16);
    drawText(canvas, Face::SansBold, 26, 256, 188, "OBJECTIVES", headingStyle(26, 188), Align::Centre);
    const char* lines[] = {
        "Abduct 5 rednecks with your probe.",
        "Keep to the shadows: rednecks shoot at what they see and hear.",
        "You hold 3 visas. Every hit costs you one.",
        "Decoy, hole and force wall burn probe juice; it flows back while you hold off.",
    };
    float y = 222;
    for (const char* line : lines) {
        const auto wrapped = wrapText(canvas, Face::Sans, 17, 420, line);
        fillCircle(canvas, 38, y - 6, 4, palette::alienGreen);
        for (const std::string& part : wrapped) {
            drawText(canvas, Face::Sans, 17, 52, y, part, bodyStyle(17));
            y += 22;
        }
        y += 8;
    }
    return image;
}

// The bar's frame. The page lays its nubs (19 x 20 each, twenty at full
// progress) along x 65 to 445 and rows 43 to 63 of this picture, and prints
// its message from x 70 on row 47.
Image loadBar()
{
    Image image(512, 128);
    const Canvas canvas(image);
    drawPanel(canvas, Box{20, 20, 492, 100}, 16, 0.9f);
    canvas.draw(Box{50, 30, 462, 76}, roundRect(56, 36, 454, 70, 6), rgb(2, 8, 10, 235));
    canvas.draw(Box{50, 30, 462, 76}, outline(roundRect(56, 36, 454, 70, 6), 1.0f), withAlpha(palette::alienGreen, 0.6f));
    for (int i = 0; i <= 20; ++i) {
        const float x = 65 + 19.0f * i;
        strokeLine(canvas, x, 74, x, i % 5 == 0 ? 82 : 78, 1.2f, withAlpha(palette::text, 0.7f));
    }
    TextStyle small = bodyStyle(11);
    drawText(canvas, Face::SansBold, 11, 65, 94, "0%", small, Align::Centre);
    drawText(canvas, Face::SansBold, 11, 255, 94, "50%", small, Align::Centre);
    drawText(canvas, Face::SansBold, 11, 445, 94, "100%", small, Align::Centre);
    return image;
}

// One nub of the bar, drawn 19 x 20; the page fades it in with the progress.
Image nub()
{
    Image image(32, 32);
    const Canvas canvas(image);
    canvas.draw(Box{0, 0, 32, 32}, roundRect(2, 2, 30, 30, 7),
                radialGradient(12, 10, 26, {{0.0f, rgb(230, 255, 220)}, {0.45f, rgb(110, 240, 120)}, {1.0f, rgb(20, 110, 50)}}));
    canvas.draw(Box{0, 0, 32, 32}, outline(roundRect(2, 2, 30, 30, 7), 0.8f), rgb(10, 60, 20));
    return image;
}

}  // namespace

bool writeLoadScreen(const std::string& assets)
{
    bool ok = savePicture(assets, folder + "loadscreen_background.png", background(), false);
    ok = savePicture(assets, folder + "loadscreen_logo.png", logo()) && ok;
    ok = savePicture(assets, folder + "loadscreen_objectives.png", objectives()) && ok;
    ok = savePicture(assets, folder + "loadscreen_loadbar.png", loadBar()) && ok;
    ok = savePicture(assets, folder + "loadscreen_loadnub.png", nub()) && ok;
    return ok;
}
