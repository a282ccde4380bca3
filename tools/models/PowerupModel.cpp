// The power-up: a glowing green crystal that floats, turns and bobs.
#include "Models.h"
#include "Painting.h"
#include "Rig.h"

#include <cmath>

namespace {

constexpr int kSize = 64;
constexpr int kFrames = 16;
constexpr double kFloatHeight = 0.45;  // the crystal's centre above the floor
constexpr double kBob = 0.05;

const PixelRect kFacets{0, 0, 64, 48};
const PixelRect kCore{0, 48, 64, 16};

Image powerupTexture()
{
    Image image(kSize, kSize, rgb(20, 80, 30));
    // Bright at the girdle, darker toward the tips, a light line on every
    // facet edge (the facets are a sixth of the width each).
    for (int y = kFacets.y; y < kFacets.y + kFacets.h; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double t = double(y - kFacets.y) / (kFacets.h - 1);
            const double glow = 1 - std::fabs(t - 0.5) * 1.4;
            Rgba c = mixed(rgb(30, 120, 40), rgb(170, 255, 140), glow);
            const double facet = std::fmod(x * 6.0 / kSize, 1.0);
            if (facet < 0.1 || facet > 0.9)
                c = mixed(c, rgb(230, 255, 220), 0.6);
            image.set(x, y, c);
        }
    fillNoisy(image, kCore, rgb(200, 255, 170), 0.08, 4, 3);
    return image;
}

}  // namespace

GeneratedModel makePowerup()
{
    GeneratedModel g;
    g.path = "models/powerup.rtg";
    g.title = "power-up: a green crystal floating above the floor";
    g.model.textureFile = "powerup.png";
    ModelNode& crystal = g.model.root;
    crystal.name = "crystal";
    // A six-sided double point, long above and short below.
    crystal.mesh.addLathe({Vec2{0, -0.16}, Vec2{0.13, 0}, Vec2{0.13, 0.05}, Vec2{0, 0.24}}, 6, Mat4{},
                          kFacets.uv(kSize), kFacets.uv(kSize), Shading::Faceted);
    // Two small shards orbiting with it.
    for (int side = -1; side <= 1; side += 2)
        crystal.mesh.addLathe({Vec2{0, -0.05}, Vec2{0.035, 0}, Vec2{0, 0.08}}, 4,
                              Mat4::translation(Vec3{0.24 * side, 0.02, 0}) * Mat4::rotationZ(0.3 * side),
                              kCore.uv(kSize), kCore.uv(kSize), Shading::Faceted);
    animate(crystal, kFrames, [](const std::string&, int f) {
        const double phase = cyclePhase(f, kFrames);
        return pose(Vec3{0, kFloatHeight + kBob * std::sin(phase), 0}, 0, phase);
    });
    g.clips = {Clip{"spin", 0, kFrames - 1}};
    g.texture = powerupTexture();
    return g;
}
