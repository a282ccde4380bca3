/*
 * Draws the dark glass panels and buttons of the 2D pages, builds their lettering styles and saves
 * finished pictures. A panel is painted back to front as halo, body, sheen and rim, so each layer
 * lies over the one before; a button is a panel with fitted text on top. The style functions draw
 * nothing: they scale outline, glow and shadow with the letter size and return a TextStyle for the
 * caller's text call.
 */
#include "Ui.h"

#include "ImageFiles.h"
#include "Scenery.h"

#include <algorithm>

void drawPanel(const Canvas& canvas, const Box& box, float radius, float opacity, Rgba rim)
{
    const float glow = radius * 0.6f;
    canvas.draw(Box{box.x0 - glow, box.y0 - glow, box.x1 + glow, box.y1 + glow},
                outline(roundRect(box.x0, box.y0, box.x1, box.y1, radius), glow * 0.5f), withAlpha(rim, 0.12f));
    // Opacity thins only this body; halo, sheen and rim keep their own alpha.
    canvas.draw(Box{box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1}, roundRect(box.x0, box.y0, box.x1, box.y1, radius),
                linearGradient(0, box.y0, 0, box.y1,
                               {{0.0f, withAlpha(rgb(30, 56, 62), opacity)}, {0.5f, withAlpha(rgb(12, 26, 32), opacity)},
                                {1.0f, withAlpha(rgb(6, 14, 20), opacity)}}));
    // The glass's sheen over the upper half.
    canvas.draw(Box{box.x0, box.y0, box.x1, (box.y0 + box.y1) / 2},
                intersect(roundRect(box.x0 + 3, box.y0 + 3, box.x1 - 3, box.y1 - 3, radius * 0.8f),
                          roundRect(box.x0 - 10, box.y0 - 10, box.x1 + 10, (box.y0 + box.y1) / 2, 0)),
                linearGradient(0, box.y0, 0, (box.y0 + box.y1) / 2,
                               {{0.0f, rgb(255, 255, 255, 40)}, {1.0f, rgb(255, 255, 255, 0)}}));
    // Radius 20 gives an edge of 2.4; below radius 10 the floor of 1.2 keeps the rim visible.
    const float edge = std::max(1.2f, radius * 0.12f);
    canvas.draw(Box{box.x0 - edge, box.y0 - edge, box.x1 + edge, box.y1 + edge},
                outline(roundRect(box.x0, box.y0, box.x1, box.y1, radius), edge * 0.5f), rim);
}

void drawButton(const Canvas& canvas, const Box& box, const std::string& word, float size)
{
    drawPanel(canvas, box, (box.y1 - box.y0) * 0.3f);
    // Text is placed by its baseline, so it sits 0.36 of the size below the middle to centre the
    // capitals: 9 pixels at size 25.
    const float middle = (box.y0 + box.y1) / 2;
    drawFittedText(canvas, Face::SansBold, size, (box.x0 + box.x1) / 2, middle + size * 0.36f,
                   (box.x1 - box.x0) * 0.86f, word, labelStyle(size));
}

TextStyle labelStyle(float size)
{
    TextStyle style;
    style.fill = solid(palette::text);
    style.outline = rgb(4, 20, 10, 255);
    style.outlineWidth = std::max(1.0f, size * 0.06f);
    style.glow = withAlpha(palette::alienGreen, 0.55f);
    style.glowRadius = size * 0.18f;
    return style;
}

TextStyle headingStyle(float size, float baseline)
{
    // The gradient is fixed in canvas coordinates, so pass the same baseline as to the text call.
    // Size 34 on baseline 46 shades from y 20.5 to 46.
    TextStyle style;
    // Light at the top of the capitals, deep gold at their feet.
    style.fill = linearGradient(0, baseline - size * 0.75f, 0, baseline,
                                {{0.0f, rgb(255, 244, 190)}, {0.6f, rgb(244, 196, 70)}, {1.0f, rgb(190, 120, 30)}});
    style.outline = rgb(40, 20, 4, 255);
    style.outlineWidth = std::max(1.0f, size * 0.07f);
    style.shadow = rgb(0, 0, 0, 180);
    style.shadowX = size * 0.04f;
    style.shadowY = size * 0.06f;
    return style;
}

TextStyle bodyStyle(float size)
{
    TextStyle style;
    style.fill = solid(rgb(226, 236, 226));
    style.outline = rgb(0, 0, 0, 200);
    style.outlineWidth = std::max(0.8f, size * 0.05f);
    return style;
}

bool savePicture(const std::string& assets, const std::string& relative, const Image& image, bool alpha)
{
    // The relative path carries its own subfolder, such as World Textures/outro_stats.png.
    return writePng(assets + "/" + relative, image, alpha);
}
