#ifndef KAVREL_TOOLS_PREVIEW_H
#define KAVREL_TOOLS_PREVIEW_H

/*
  A contact sheet of a model for review: the model as read back from its file,
  textured and lit, drawn by a small software rasteriser in four orthographic
  views (front, left side, from behind and above as the chase camera sees it,
  and three-quarter from the front), one row per frame. A grid of 1.0 world
  unit squares on the floor, and lines at every 0.5 units of height in the
  front and side views, give the model's size against a tile.
*/

#include <string>
#include <vector>

// Draws the frames of the model file at modelPath (all frames when there
// are at most eight, else eight spread over them; out-of-range frames are
// skipped) into a PNG at outPath, each view in a square of cell pixels.
// False, with a message, when the model does not read cleanly or the
// picture cannot be written.
bool renderPreview(const std::string& modelPath, const std::string& outPath, std::vector<int> frames, int cell);

#endif
