// gamer.bmp, the picture the self-test loads as a plain texture: a player
// in a headset with a gamepad, lit by the screen in a dark room.

#include "Pages.h"

#include "ImageFiles.h"
#include "Scenery.h"

namespace {

Image gamer()
{
    Image image(128, 128);
    const Canvas canvas(image);
    canvas.fill(radialGradient(64, 40, 110, {{0.0f, rgb(40, 70, 110)}, {1.0f, rgb(8, 10, 20)}}));
    const Rgba skin{230, 186, 150, 255};
    const Rgba hoodie{60, 90, 160, 255};
    // Shoulders, neck and head.
    fillRoundRect(canvas, 18, 88, 110, 150, 30, linearGradient(18, 0, 110, 0, {{0.0f, shade(hoodie, 1.2f)}, {1.0f, shade(hoodie, 0.6f)}}));
    fillRect(canvas, 56, 72, 72, 92, shade(skin, 0.8f));
    fillEllipse(canvas, 64, 54, 24, 28, radialGradient(56, 44, 40, {{0.0f, shade(skin, 1.1f)}, {1.0f, shade(skin, 0.7f)}}));
    // Hair, eyes and a grin.
    canvas.draw(Box{36, 20, 92, 50}, intersect(ellipse(64, 46, 26, 26), roundRect(30, 10, 98, 42, 0)), rgb(70, 40, 24));
    fillCircle(canvas, 55, 56, 2.6f, rgb(20, 20, 30));
    fillCircle(canvas, 73, 56, 2.6f, rgb(20, 20, 30));
    canvas.draw(Box{52, 62, 76, 74}, intersect(outline(circle(64, 60, 9), 1.3f), roundRect(50, 64, 78, 76, 0)), rgb(120, 50, 40));
    // The headset: band, ear cups and microphone.
    canvas.draw(Box{30, 18, 98, 60}, intersect(outline(circle(64, 52, 30), 3.0f), roundRect(20, 10, 108, 52, 0)), rgb(30, 30, 36));
    fillRoundRect(canvas, 32, 44, 42, 66, 4, solid(rgb(200, 40, 40)));
    fillRoundRect(canvas, 86, 44, 96, 66, 4, solid(rgb(200, 40, 40)));
    strokeLine(canvas, 40, 62, 54, 74, 2.0f, rgb(30, 30, 36));
    fillCircle(canvas, 55, 75, 3, rgb(30, 30, 36));
    // The gamepad held up in front.
    fillRoundRect(canvas, 36, 96, 92, 118, 10, solid(rgb(36, 36, 44)));
    fillCircle(canvas, 40, 112, 9, rgb(36, 36, 44));
    fillCircle(canvas, 88, 112, 9, rgb(36, 36, 44));
    fillRect(canvas, 44, 105, 54, 108, rgb(200, 200, 210));
    fillRect(canvas, 47.5f, 101.5f, 50.5f, 111.5f, rgb(200, 200, 210));
    fillCircle(canvas, 78, 103, 2.5f, rgb(80, 220, 90));
    fillCircle(canvas, 84, 108, 2.5f, rgb(230, 70, 70));
    fillCircle(canvas, 72, 108, 2.5f, rgb(70, 130, 240));
    fillCircle(canvas, 78, 113, 2.5f, rgb(240, 210, 60));
    return image;
}

}  // namespace

bool writeGamer(const std::string& assets)
{
    return writeBmp(assets + "/World Textures/gamer.bmp", gamer());
}
