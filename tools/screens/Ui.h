#ifndef KAVREL_TOOLS_SCREENS_UI_H
#define KAVREL_TOOLS_SCREENS_UI_H

// Pieces shared by the 2D pages: the page canvas, panels, buttons and the
// styles of their lettering, and saving a picture into the run tree.
//
// A page covers the whole 800 x 600 screen. It is laid out in screen pixels
// (y downwards, as the text of the pages is placed) and stored at 1024 x 512,
// the power-of-two size to which the game's mipmap builder would scale an
// 800 x 600 picture anyway, so it is drawn once at its final resolution.
// Pictures drawn on smaller rectangles are stored at exactly their size.

#include "Image.h"
#include "Paint.h"
#include "Text.h"

#include <string>

constexpr int pageWidth = 1024, pageHeight = 512;
constexpr float screenWidth = 800, screenHeight = 600;

class Page {
public:
    Page() : picture(pageWidth, pageHeight), onScreen(picture, screenWidth, screenHeight) {}
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;
    Image& image() { return picture; }
    const Canvas& canvas() const { return onScreen; }

private:
    Image picture;
    Canvas onScreen;
};

// A dark glass panel with a glowing rim.
void drawPanel(const Canvas& canvas, const Box& box, float radius, float opacity = 0.88f,
               Rgba rim = Rgba{96, 236, 124, 255});
// A button: a panel with its word centred on it.
void drawButton(const Canvas& canvas, const Box& box, const std::string& word, float size);
// Lettering of labels and buttons: light text with a dark outline and a soft glow.
TextStyle labelStyle(float size);
// Gold lettering of headings, for a line with its baseline at the given y.
TextStyle headingStyle(float size, float baseline);
// Plain readable body text.
TextStyle bodyStyle(float size);

// Writes the picture to <assets>/<relative>; false (after a message) on failure.
bool savePicture(const std::string& assets, const std::string& relative, const Image& image, bool alpha = true);

#endif
