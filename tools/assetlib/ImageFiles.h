#ifndef KAVREL_TOOLS_IMAGEFILES_H
#define KAVREL_TOOLS_IMAGEFILES_H

// Writers of the image formats the game loads. Each creates the file's
// folders, writes the whole file and returns false (after a message on
// standard error) when it cannot.

#include "Image.h"

#include <string>

// 8-bit RGBA PNG; with alpha false, an RGB PNG (alpha dropped).
bool writePng(const std::string& path, const Image& image, bool alpha = true);
// Baseline JPEG of the colour channels.
bool writeJpeg(const std::string& path, const Image& image, int quality = 90);
// Uncompressed 24-bit BMP of the colour channels, as the font sheets use.
bool writeBmp(const std::string& path, const Image& image);

#endif
