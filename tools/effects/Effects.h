#ifndef KAVREL_TOOLS_EFFECTS_EFFECTS_H
#define KAVREL_TOOLS_EFFECTS_EFFECTS_H

// The groups of pictures that kavrel_effects writes into the Assets folder
// given to it. Each returns false when a file could not be written.

#include <string>

// The particle sprites of the effects (beam-up, sparkles, rage, the splat's
// pieces, rain and snow).
bool writeSprites(const std::string& assets);
// The credits intro and its slide viewer: light, crew portraits, the group
// picture, the backdrop bricks and the slides.
bool writeIntro(const std::string& assets);

#endif
