// The menu pages: main, options, sound and controls, their buttons and
// labels, the sliders' knife and the binding dialogue. Each picture fits the
// rectangle the menus draw it on; the layout below is in screen pixels from
// the top left, so a menu rectangle (x0, x1, y0, y1) with y upwards covers
// the screen rows 600 - y1 to 600 - y0.

#include "Pages.h"

#include "Scenery.h"
#include "Ui.h"

#include <cmath>

namespace {

const std::string folder = "World Textures/";

// A button picture of the given size: a panel inset from the picture's edges
// (buttons of the main page overlap one another, so their panels leave the
// overlap clear) with its word.
Image buttonPicture(int width, int height, const Box& panel, const std::string& word, float size)
{
    Image image(width, height);
    drawButton(Canvas(image), panel, word, size);
    return image;
}

void drawPageTitle(const Canvas& canvas, const std::string& title, float baseline)
{
    TextStyle style = labelStyle(52);
    style.shadow = rgb(0, 0, 0, 190);
    style.shadowY = 4;
    style.shadowBlur = 3;
    drawText(canvas, Face::SansBold, 52, 400, baseline, title, style, Align::Centre);
}

Image mainBackground()
{
    Page page;
    FarmScene scene;
    scene.seed = 11;
    scene.ufoX = 0.86f;
    scene.ufoY = 0.38f;
    scene.moonX = 0.12f;
    scene.moonY = 0.1f;
    scene.barnX = 0.5f;
    scene.houseX = 0.02f;
    drawFarmScene(page.canvas(), scene);
    drawTitle(page.canvas(), 400, 158, 118);
    return page.image();
}

Image optionsBackground()
{
    Page page;
    FarmScene scene;
    scene.seed = 23;
    scene.ufoX = 0.72f;
    scene.ufoY = 0.34f;
    scene.moonX = 0.9f;
    scene.moonY = 0.12f;
    scene.barnX = 0.62f;
    scene.houseX = 0.36f;
    scene.darken = 0.25f;
    drawFarmScene(page.canvas(), scene);
    drawPageTitle(page.canvas(), "OPTIONS", 96);
    return page.image();
}

// The sliders' tracks: a ramp that grows from quiet on the left to loud on
// the right, under the knife that rides along it.
void drawVolumeTrack(const Canvas& canvas, float y)
{
    const float x0 = 290, x1 = 511;
    drawPanel(canvas, Box{x0 - 40, y - 34, x1 + 40, y + 34}, 14, 0.8f);
    fillPolygon(canvas, {{x0, y + 12}, {x1, y + 12}, {x1, y - 18}, {x0, y + 8}},
                linearGradient(x0, 0, x1, 0, {{0.0f, rgb(40, 120, 60)}, {0.7f, rgb(140, 240, 120)}, {1.0f, rgb(250, 220, 90)}}));
    for (int i = 0; i <= 10; ++i) {
        const float x = x0 + (x1 - x0) * i / 10.0f;
        strokeLine(canvas, x, y + 14, x, y + 20, 1.5f, withAlpha(palette::text, 0.7f));
    }
    // A speaker at each end: small and silent, large and loud.
    for (const auto& [x, scale] : {std::pair<float, float>{x0 - 24, 0.6f}, {x1 + 24, 1.0f}}) {
        fillRect(canvas, x - 7 * scale, y - 5 * scale, x - 2 * scale, y + 5 * scale, palette::text);
        fillPolygon(canvas, {{x - 2 * scale, y - 5 * scale}, {x + 6 * scale, y - 11 * scale}, {x + 6 * scale, y + 11 * scale},
                             {x - 2 * scale, y + 5 * scale}},
                    solid(palette::text));
    }
}

Image soundBackground()
{
    Page page;
    FarmScene scene;
    scene.seed = 37;
    scene.beam = false;
    scene.ufoX = 0.84f;
    scene.ufoY = 0.12f;
    scene.moonX = 0.1f;
    scene.barnX = 0.7f;
    scene.houseX = 0.1f;
    scene.darken = 0.35f;
    const Canvas& canvas = page.canvas();
    drawFarmScene(canvas, scene);
    drawPageTitle(canvas, "SOUND", 140);
    // Sound slider: knob rectangle rows 170 to 298; music: rows 429 to 557.
    drawVolumeTrack(canvas, 234);
    drawVolumeTrack(canvas, 493);
    return page.image();
}

// A kitchen knife standing point down, its guard on the middle of the
// picture, where the slider's track runs.
Image knife()
{
    Image image(128, 128);
    const Canvas canvas(image);
    canvas.draw(Box{0, 60, 128, 128}, polygon({{54, 68}, {74, 68}, {73, 100}, {64, 124}, {56, 104}}),
                linearGradient(54, 0, 74, 0, {{0.0f, rgb(235, 240, 250)}, {0.45f, rgb(190, 198, 214)}, {1.0f, rgb(110, 116, 132)}}));
    strokeLine(canvas, 64, 70, 64, 118, 1.0f, rgb(255, 255, 255, 160));
    fillRoundRect(canvas, 46, 60, 82, 68, 3, linearGradient(0, 60, 0, 68, {{0.0f, rgb(220, 200, 120)}, {1.0f, rgb(130, 100, 40)}}));
    const Paint wood = [](float x, float y) {
        const float grain = std::sin(y * 0.9f + std::sin(x * 0.3f) * 2.0f) * 0.5f + 0.5f;
        return shade(rgb(120, 70, 36), 0.75f + grain * 0.35f);
    };
    fillRoundRect(canvas, 55, 10, 73, 61, 7, wood);
    for (float y : {22.0f, 36.0f, 50.0f})
        fillCircle(canvas, 64, y, 2.3f, rgb(220, 210, 170));
    canvas.draw(Box{50, 6, 78, 66}, outline(roundRect(55, 10, 73, 61, 7), 0.8f), rgb(40, 20, 10));
    return image;
}

Image controlsBackground()
{
    Page page;
    FarmScene scene;
    scene.seed = 53;
    scene.beam = true;
    scene.ufoX = 0.5f;
    scene.ufoY = 0.42f;
    scene.moonX = 0.84f;
    scene.barnX = 0.7f;
    scene.houseX = 0.04f;
    scene.darken = 0.45f;
    drawFarmScene(page.canvas(), scene);
    drawPageTitle(page.canvas(), "CONTROLS", 78);
    return page.image();
}

// An arrow pointing the way of a movement action.
void drawArrow(const Canvas& canvas, float cx, float cy, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    auto at = [&](float u, float v) { return Point{cx + u * c - v * s, cy + u * s + v * c}; };
    fillPolygon(canvas, {at(14, 0), at(0, -12), at(0, -5), at(-13, -5), at(-13, 5), at(0, 5), at(0, 12)},
                solid(palette::alienGreen));
}

// Labels and key fields over the controls page; the menus print each
// binding's key name at the top left corner of its field.
Image controlsForeground()
{
    Page page;
    const Canvas& canvas = page.canvas();
    struct Field {
        const char* label;
        float textX, textY;  // where the key name is printed
        bool arrow;
        float direction;     // of the arrow icon, radians clockwise from the right
    };
    const Field fields[] = {
        {"UP", 186, 127, true, -1.5708f},  {"DOWN", 186, 249, true, 1.5708f},  {"LEFT", 186, 377, true, 3.14159f},
        {"RIGHT", 186, 498, true, 0.0f},   {"PROBE", 583, 120, false, 0.0f},   {"PROBE ACTION", 583, 315, false, 0.0f},
    };
    for (const Field& f : fields) {
        const float fieldRight = f.textX < 400 ? 384 : 790;
        drawPanel(canvas, Box{f.textX - 8, f.textY - 7, fieldRight, f.textY + 31}, 8, 0.92f);
        TextStyle style = labelStyle(22);
        drawText(canvas, Face::SansBold, 22, f.textX - 16, f.textY + 21, f.label, style, Align::Right);
        if (f.arrow)
            drawArrow(canvas, 42, f.textY + 12, f.direction);
    }
    // The probe's icon beside its two actions: the saucer with its beam.
    drawBeam(canvas, 660, 205, 290, 20, 60);
    drawUfo(canvas, 660, 200, 80);
    TextStyle hint = bodyStyle(17);
    drawText(canvas, Face::SansBold, 17, 24, 570, "Click to rebind: K for keyboard, J for joystick", hint);
    return page.image();
}

Image actionMap()
{
    Image image(512, 256);
    const Canvas canvas(image);
    drawPanel(canvas, Box{4, 4, 508, 252}, 18, 1.0f);
    drawText(canvas, Face::SansBold, 26, 256, 44, "KEY BINDING", labelStyle(26), Align::Centre);
    // The inset where the menus print the prompt (its text starts at x 196, row 128).
    canvas.draw(Box{180, 112, 502, 158}, roundRect(184, 116, 498, 154, 6), rgb(2, 8, 10, 240));
    canvas.draw(Box{180, 112, 502, 158}, outline(roundRect(184, 116, 498, 154, 6), 1.0f), withAlpha(palette::alienGreen, 0.7f));
    // A keyboard and a joystick: the two devices to choose from.
    fillRoundRect(canvas, 24, 96, 164, 146, 6, solid(rgb(60, 66, 80)));
    for (int row = 0; row < 3; ++row)
        for (int key = 0; key < 9; ++key)
            fillRoundRect(canvas, 30 + key * 14.8f, 102 + row * 14.0f, 41 + key * 14.8f, 112 + row * 14.0f, 2,
                          solid(rgb(200, 206, 220)));
    fillRoundRect(canvas, 60, 206, 130, 228, 8, solid(rgb(60, 66, 80)));
    strokeLine(canvas, 95, 208, 95, 176, 7, rgb(40, 40, 48));
    fillCircle(canvas, 95, 172, 10, rgb(200, 40, 40));
    fillCircle(canvas, 118, 212, 5, rgb(240, 200, 60));
    drawText(canvas, Face::SansBold, 15, 341, 200, "Press the key or button asked for", bodyStyle(15), Align::Centre);
    drawText(canvas, Face::SansBold, 15, 341, 224, "K: keyboard   J: joystick", bodyStyle(15), Align::Centre);
    return image;
}

}  // namespace

bool writeMenus(const std::string& assets)
{
    bool ok = true;
    auto save = [&](const std::string& name, const Image& image, bool alpha = true) {
        ok = savePicture(assets, folder + name, image, alpha) && ok;
    };
    save("menu_main_background.png", mainBackground(), false);
    save("menu_options_background.png", optionsBackground(), false);
    save("menu_sound_background.png", soundBackground(), false);
    save("menu_controls_background.png", controlsBackground(), false);
    save("menu_controls_foreground.png", controlsForeground());
    save("menu_controls_actionmap.png", actionMap());
    // Main page: Start and Options are 512 x 128, Quit is 128 x 128.
    save("menu_main_start.png", buttonPicture(512, 128, Box{76, 22, 436, 106}, "START", 48));
    save("menu_main_options.png", buttonPicture(512, 128, Box{76, 22, 436, 106}, "OPTIONS", 48));
    save("menu_main_quit.png", buttonPicture(128, 128, Box{8, 34, 120, 94}, "QUIT", 30));
    // Options page: 256 x 64 buttons and the 128 x 32 Back.
    save("menu_options_sound.png", buttonPicture(256, 64, Box{4, 4, 252, 60}, "SOUND", 30));
    save("menu_options_video.png", buttonPicture(256, 64, Box{4, 4, 252, 60}, "VIDEO", 30));
    save("menu_options_control.png", buttonPicture(256, 64, Box{4, 4, 252, 60}, "CONTROLS", 30));
    save("Back.png", buttonPicture(128, 32, Box{3, 3, 125, 29}, "BACK", 18));
    // Sound page: the sliders' labels and their knob.
    save("menu_sound_soundvolume.png", buttonPicture(256, 64, Box{4, 4, 252, 60}, "SOUND VOLUME", 26));
    save("menu_sound_musicvolume.png", buttonPicture(256, 64, Box{4, 4, 252, 60}, "MUSIC VOLUME", 26));
    save("menu_sound_knife.png", knife());
    return ok;
}
