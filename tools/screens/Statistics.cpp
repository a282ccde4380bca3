// The statistics page: its background and the two headings. The page draws
// the logo over rows 0 to 256, the ranking heading over rows 160 to 224 and
// the statistics heading over rows 320 to 384 (x 272 to 528), and prints the
// ranking title on row 250 and the figures on rows 380 to 504, each line
// centred on x 400 in the 16-pixel console font.

#include "Pages.h"

#include "Scenery.h"
#include "Ui.h"

namespace {

const std::string folder = "World Textures/";

Image background()
{
    Page page;
    FarmScene scene;
    scene.seed = 89;
    scene.beam = false;
    scene.ufoX = 0.88f;
    scene.ufoY = 0.1f;
    scene.moonX = 0.1f;
    scene.moonY = 0.1f;
    scene.barnX = 0.66f;
    scene.houseX = 0.06f;
    drawFarmScene(page.canvas(), scene);
    // The saucer's trail as it heads home.
    const Canvas& canvas = page.canvas();
    for (int i = 0; i < 12; ++i)
        fillCircle(canvas, 700 - i * 22.0f, 60 + i * 9.0f, 5.0f - i * 0.35f, withAlpha(palette::beam, 0.5f - i * 0.04f));
    drawPanel(canvas, Box{70, 160, 730, 518}, 20, 0.82f);
    return page.image();
}

Image heading(const std::string& word)
{
    Image image(256, 64);
    const Canvas canvas(image);
    drawFittedText(canvas, Face::SansBold, 34, 128, 46, 240, word, headingStyle(34, 46));
    return image;
}

}  // namespace

bool writeStatistics(const std::string& assets)
{
    bool ok = savePicture(assets, folder + "outro_background.png", background(), false);
    ok = savePicture(assets, folder + "outro_ranking.png", heading("RANKING")) && ok;
    ok = savePicture(assets, folder + "outro_stats.png", heading("STATISTICS")) && ok;
    return ok;
}
