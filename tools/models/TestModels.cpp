// The self-test's models: small, fixed and easy to read back by eye in the
// debug text the self-test prints.
#include "Models.h"
#include "Painting.h"
#include "Rig.h"

namespace {

// The self-test plays these over frames 0 to 9.
constexpr int kTestFrames = 10;
constexpr int kTestTexture = 64;

Image cubieTexture()
{
    Image image(kTestTexture, kTestTexture, rgb(40, 40, 48));
    // Four cells of 14 pixels starting at 4 end at 60, which leaves a dark border 4 pixels wide on
    // every side of the 64-pixel image.
    const int cell = 14;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.fillRect(4 + x * cell, 4 + y * cell, cell, cell, (x + y) % 2 ? rgb(230, 200, 40) : rgb(200, 40, 40));
    return image;
}

Image doobieTexture()
{
    Image image(kTestTexture, kTestTexture, rgb(30, 60, 140));
    // The three rectangles here must match those makeDoobie turns into UVs for the base, the stalk
    // and the bob; moving one means moving the other.
    fillNoisy(image, PixelRect{0, 0, 32, 64}, rgb(60, 110, 210), 0.15, 6, 5);
    fillNoisy(image, PixelRect{32, 0, 32, 32}, rgb(235, 235, 235), 0.05, 6, 6);
    fillNoisy(image, PixelRect{32, 32, 32, 32}, rgb(240, 140, 30), 0.1, 6, 7);
    return image;
}

GeneratedModel cubeModel(const std::string& path, const std::string& title)
{
    GeneratedModel g;
    g.path = path;
    g.title = title;
    g.model.textureFile = "cubie.png";
    ModelNode& cube = g.model.root;
    cube.name = "cubie";
    cube.mesh.addBox(Mat4::translation(Vec3{0, 0.5, 0}), BoxUv::all(UvRect{}));
    // The phase divides by the number of frames, not by the last index, so frame 9 stands at 324
    // degrees and the step back to frame 0 is the same 36 degrees as the others. The loop has no
    // doubled pose.
    animate(cube, kTestFrames, [](const std::string&, int f) { return pose(Vec3{}, 0, cyclePhase(f, kTestFrames)); });
    g.clips = {Clip{"spin", 0, kTestFrames - 1}};
    return g;
}

}  // namespace

GeneratedModel makeCubie()
{
    GeneratedModel g = cubeModel("TestModels/cubie.rtg", "cubie: a unit cube turning once about y");
    g.texture = cubieTexture();
    return g;
}

GeneratedModel makeCubieInQuads()
{
    // No texture is painted here: cubeModel already names cubie.png, the image makeCubie supplies.
    GeneratedModel g = cubeModel("TestModels/cubie NOT TRIANGULATED.rtg", "cubie with quad faces, which the game refuses");
    g.keepQuads = true;
    return g;
}

GeneratedModel makeDoobie()
{
    GeneratedModel g;
    g.path = "TestModels/doobie.rtg";
    g.title = "doobie: a base, a stalk turning on it and a cube spinning at its top";
    g.model.textureFile = "doobie.png";
    const UvRect blue = PixelRect{0, 0, 32, 64}.uv(kTestTexture), white = PixelRect{32, 0, 32, 32}.uv(kTestTexture),
                 orange = PixelRect{32, 32, 32, 32}.uv(kTestTexture);
    ModelNode base{"doobie", {}, {}, {}};
    base.mesh.addBox(Mat4::translation(Vec3{0, 0.15, 0}) * Mat4::scaling(Vec3{1.0, 0.3, 1.0}), BoxUv::all(blue));
    ModelNode stalk{"stalk", {}, {}, {}};
    stalk.mesh.addBox(Mat4::translation(Vec3{0, 0.3, 0}) * Mat4::scaling(Vec3{0.15, 0.6, 0.15}), BoxUv::all(white));
    ModelNode bob{"bob", {}, {}, {}};
    bob.mesh.addBox(Mat4::scaling(Vec3{0.3, 0.3, 0.3}), BoxUv::all(orange));
    // Children are moved in from the tip down: bob has to be inside stalk before stalk is moved
    // into base, as a moved-from node is no longer the one in the tree.
    stalk.children.push_back(std::move(bob));
    base.children.push_back(std::move(stalk));
    g.model.root = std::move(base);
    animate(g.model.root, kTestFrames, [](const std::string& name, int f) {
        const double phase = cyclePhase(f, kTestFrames);
        if (name == "stalk")
            return pose(Vec3{0, 0.3, 0}, 0, phase);
        // The offset is in the stalk's coordinates: 0.6 of stalk plus half of the 0.3 cube is
        // 0.75, so the cube sits on the stalk's top. It tumbles about x twice per clip while the
        // stalk carries it round y once.
        if (name == "bob")
            return pose(Vec3{0, 0.75, 0}, 2 * phase);
        return Mat4{};
    });
    g.clips = {Clip{"turn", 0, kTestFrames - 1}};
    g.texture = doobieTexture();
    return g;
}
