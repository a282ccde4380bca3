// The farm's props: a hay bale, a water trough, a fence post, a scarecrow and
// a tractor. All stand on the floor at their origin and face +z; all but the
// scarecrow, which sways in the wind, hold still in a single frame.
#include "Models.h"
#include "Painting.h"
#include "Rig.h"

#include <cmath>

namespace {

ModelNode part(const std::string& name) { return ModelNode{name, {}, {}, {}}; }

// Every texture starts opaque: the game draws models with blending on, and
// an unused transparent corner would bleed into its neighbours' smaller
// mipmaps and thin them out.

// A still model: every node keeps its place in its one frame.
void holdStill(ModelNode& root)
{
    animate(root, 1, [](const std::string&, int) { return Mat4{}; });
}

// Straw: golden strands running down the picture.
void paintStraw(Image& image, const PixelRect& r, Rgba base, int seed)
{
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const double strand = valueNoise((x - r.x) * 0.9, (y - r.y) * 0.06, seed, 0);
            const double fleck = hashUnit(x, y, seed + 1);
            image.set(x, y, scaled(base, 0.72 + 0.45 * strand + (fleck > 0.97 ? 0.25 : 0.0)));
        }
}

void paintWoodGrain(Image& image, const PixelRect& r, Rgba base, int seed)
{
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const double grain = valueNoise((x - r.x) * 0.35, (y - r.y) * 0.03, seed, 0);
            const double ring = 0.5 + 0.5 * std::sin((x - r.x) * 0.9 + grain * 6);
            image.set(x, y, scaled(base, 0.78 + 0.22 * ring + 0.1 * (hashUnit(x, y, seed) - 0.5)));
        }
}

// Flannel of two colours: bands of the dark colour across and down.
void paintCheck(Image& image, const PixelRect& r, Rgba light, Rgba dark, int seed)
{
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const int bands = ((x - r.x) % 16 < 5) + ((y - r.y) % 16 < 5);
            const Rgba c = bands == 2 ? scaled(dark, 0.7) : bands == 1 ? mixed(light, dark, 0.55) : light;
            image.set(x, y, scaled(c, 0.93 + 0.14 * hashUnit(x, y, seed)));
        }
}

}  // namespace

// A rectangular bale, 0.9 long (along x), 0.5 deep and 0.42 high, tied
// twice round with twine.
GeneratedModel makeHayBale()
{
    constexpr int kSize = 128;
    const PixelRect side{0, 0, 128, 96}, end{0, 96, 128, 32};
    GeneratedModel g;
    g.path = "models/haybale/haybale.rtg";
    g.title = "hay bale: 0.9 long along x, 0.5 deep, 0.42 high";
    g.model.textureFile = "haybale.png";
    Image texture(kSize, kSize, rgb(200, 166, 84));
    paintStraw(texture, side, rgb(214, 180, 92), 51);
    // The twine runs round the bale at a third and two thirds of its length
    // (v along the length is the picture's height).
    for (const double at : {0.3, 0.7}) {
        const int y = side.y + int((1 - at) * side.h);
        texture.fillRect(side.x, y - 1, side.w, 3, rgb(150, 110, 60));
        texture.fillRect(side.x, y, side.w, 1, rgb(190, 150, 90));
    }
    // Cut ends: short stalks seen end on.
    for (int y = end.y; y < end.y + end.h; ++y)
        for (int x = end.x; x < end.x + end.w; ++x)
            texture.set(x, y, scaled(rgb(200, 166, 84), 0.7 + 0.5 * hashUnit(x, y, 52)));
    g.texture = texture;

    ModelNode bale = part("haybale");
    bale.mesh.addExtrusion(roundedRectangle(0.5, 0.42, 0.07, 3), 0.9,
                           Mat4::translation(Vec3{0, 0.21, 0}) * Mat4::rotationY(kPi / 2), side.uv(kSize), end.uv(kSize),
                           50);
    holdStill(bale);
    g.model.root = std::move(bale);
    g.clips = {Clip{"still", 0, 0}};
    return g;
}

// A galvanised water trough 1.2 long (along x), 0.5 wide and 0.45 high, full
// of dark water.
GeneratedModel makeTrough()
{
    constexpr int kSize = 128;
    const PixelRect metal{0, 0, 128, 64}, water{0, 64, 64, 64}, plate{64, 64, 64, 64};
    GeneratedModel g;
    g.path = "models/trough/trough.rtg";
    g.title = "water trough: 1.2 long along x, 0.5 wide, 0.45 high";
    g.model.textureFile = "trough.png";
    Image texture(kSize, kSize, rgb(140, 148, 152));
    // Galvanised sheet: grey, ribbed along the trough, with a few rust stains.
    fillNoisy(texture, metal, rgb(150, 158, 162), 0.12, 12, 61);
    for (int x = metal.x; x < metal.x + metal.w; x += 8)
        texture.fillRect(x, metal.y, 2, metal.h, rgb(120, 126, 130));
    for (int i = 0; i < 5; ++i)
        fillEllipse(texture, metal.x + 14 + 25 * i, metal.y + 40 + 6 * (i % 3), 1.5 + i % 2, 2.5, rgb(130, 100, 76));
    fillNoisy(texture, water, rgb(34, 58, 82), 0.15, 8, 62);
    for (int y = water.y + 5; y < water.y + water.h; y += 9)
        drawLine(texture, water.x + 6 + (y % 3) * 4, y, water.x + 30 + (y % 5) * 5, y, 1.2, rgb(90, 130, 160));
    fillNoisy(texture, plate, rgb(140, 148, 152), 0.1, 10, 63);
    g.texture = texture;

    ModelNode trough = part("trough");
    // The walls and floor: a U across the trough, run along its length
    // between two end plates.
    const std::vector<Vec2> u = {{-0.25, 0},   {0.25, 0},    {0.25, 0.45},  {0.22, 0.45},
                                 {0.22, 0.04}, {-0.22, 0.04}, {-0.22, 0.45}, {-0.25, 0.45}};
    const Mat4 alongX = Mat4::rotationY(kPi / 2);
    trough.mesh.addExtrusion(u, 1.14, alongX, metal.uv(kSize), plate.uv(kSize), 0);
    for (int side = -1; side <= 1; side += 2)
        trough.mesh.addBox(Mat4::translation(Vec3{0.585 * side, 0.225, 0}) * Mat4::scaling(Vec3{0.03, 0.45, 0.5}),
                           BoxUv::all(plate.uv(kSize)));
    trough.mesh.addBox(Mat4::translation(Vec3{0, 0.2, 0}) * Mat4::scaling(Vec3{1.14, 0.32, 0.44}),
                       BoxUv::all(water.uv(kSize)));
    holdStill(trough);
    g.model.root = std::move(trough);
    g.clips = {Clip{"still", 0, 0}};
    return g;
}

// A square wooden post 0.12 across and 1.0 high with a pointed top.
GeneratedModel makeFencePost()
{
    constexpr int kSize = 64;
    const PixelRect wood{0, 0, 64, 48}, top{0, 48, 64, 16};
    GeneratedModel g;
    g.path = "models/fencepost/fencepost.rtg";
    g.title = "fence post: 0.12 square, 1.0 high";
    g.model.textureFile = "fencepost.png";
    Image texture(kSize, kSize, rgb(128, 98, 66));
    paintWoodGrain(texture, wood, rgb(128, 98, 66), 71);
    paintWoodGrain(texture, top, rgb(150, 120, 86), 72);
    g.texture = texture;

    ModelNode post = part("fencepost");
    post.mesh.addBox(Mat4::translation(Vec3{0, 0.46, 0}) * Mat4::scaling(Vec3{0.12, 0.92, 0.12}),
                     BoxUv::all(wood.uv(kSize)));
    // A four-sided point, turned to sit square on the post.
    post.mesh.addLathe({Vec2{0.0849, 0}, Vec2{0, 0.08}}, 4, Mat4::translation(Vec3{0, 0.92, 0}) * Mat4::rotationY(kPi / 4),
                       top.uv(kSize), top.uv(kSize), Shading::Faceted);
    holdStill(post);
    g.model.root = std::move(post);
    g.clips = {Clip{"still", 0, 0}};
    return g;
}

// A scarecrow 1.65 high with arms 1.2 across: a post and crossbar dressed
// in a shirt and trousers stuffed with straw, a sack for a head and a straw
// hat. It sways on its post, and its head nods a little behind.
GeneratedModel makeScarecrow()
{
    constexpr int kSize = 256;
    constexpr int kFrames = 16;
    const PixelRect wood{0, 0, 64, 128}, shirt{64, 0, 128, 64}, sack{64, 64, 128, 64}, straw{192, 0, 64, 64},
        hat{192, 64, 64, 64}, trousers{0, 128, 128, 64}, band{128, 128, 64, 32};
    const auto uv = [&](const PixelRect& r) { return r.uv(kSize); };
    GeneratedModel g;
    g.path = "models/scarecrow/scarecrow.rtg";
    g.title = "scarecrow: 1.65 high, arms 1.2 across, swaying";
    g.model.textureFile = "scarecrow.png";
    Image texture(kSize, kSize, rgb(120, 100, 70));
    paintWoodGrain(texture, wood, rgb(120, 92, 62), 81);
    paintCheck(texture, shirt, rgb(70, 120, 170), rgb(30, 50, 90), 82);
    // Two patches sewn on the shirt.
    texture.fillRect(shirt.x + 20, shirt.y + 30, 14, 12, rgb(170, 60, 50));
    texture.fillRect(shirt.x + 92, shirt.y + 12, 12, 14, rgb(200, 170, 80));
    // The sack: burlap, with button eyes and a stitched grin at the front
    // (u = 0.5).
    for (int y = sack.y; y < sack.y + sack.h; ++y)
        for (int x = sack.x; x < sack.x + sack.w; ++x) {
            const bool weave = ((x - sack.x) % 3 == 0) != ((y - sack.y) % 3 == 0);
            texture.set(x, y, scaled(rgb(178, 150, 104), (weave ? 0.88 : 1.0) + 0.08 * (hashUnit(x, y, 83) - 0.5)));
        }
    const double front = sack.x + sack.w / 2.0;
    for (int side = -1; side <= 1; side += 2) {
        fillEllipse(texture, front + 9 * side, sack.y + 24, 4, 4, rgb(20, 20, 22));
        fillEllipse(texture, front + 9 * side - 1, sack.y + 23, 1.2, 1.2, rgb(120, 120, 120));
    }
    for (int k = -3; k <= 3; ++k) {
        const double x = front + 4 * k, y = sack.y + 40 - 0.25 * (9 - k * k);
        drawLine(texture, x - 2, y, x + 2, y, 1.4, rgb(40, 30, 25));
        drawLine(texture, x, y - 2.5, x, y + 2.5, 1.2, rgb(40, 30, 25));
    }
    paintStraw(texture, straw, rgb(220, 190, 100), 84);
    paintStraw(texture, hat, rgb(200, 168, 90), 85);
    fillNoisy(texture, trousers, rgb(96, 84, 60), 0.12, 8, 86);
    texture.fillRect(trousers.x + 70, trousers.y + 20, 16, 16, rgb(60, 90, 130));
    fillNoisy(texture, band, rgb(120, 40, 36), 0.08, 4, 87);
    g.texture = texture;

    ModelNode body = part("scarecrow");
    MeshBuilder& m = body.mesh;
    m.addTube(Vec3{0, 0, 0}, Vec3{0, 1.5, 0}, 0.045, 0.04, 6, uv(wood), uv(wood));
    m.addTube(Vec3{-0.56, 1.2, -0.02}, Vec3{0.56, 1.2, -0.02}, 0.03, 0.03, 6, uv(wood), uv(wood));
    m.addLathe({Vec2{0.17, 0.78}, Vec2{0.2, 0.9}, Vec2{0.19, 1.12}, Vec2{0.15, 1.24}, Vec2{0, 1.28}}, 10,
               Mat4::scaling(Vec3{1, 1, 0.62}), uv(shirt), uv(shirt), Shading::Smooth);
    for (int side = -1; side <= 1; side += 2) {
        const Vec3 shoulder{0.13 * side, 1.19, -0.02}, cuff{0.5 * side, 1.16, -0.02};
        m.addTube(shoulder, cuff, 0.07, 0.06, 8, uv(shirt), uv(shirt));
        m.addTube(cuff, cuff + Vec3{0.1 * side, -0.03, 0}, 0.055, 0.0, 6, uv(straw), uv(straw));
        // Trousers hanging empty from the shirt, straw at the ankles.
        const Vec3 hip{0.08 * side, 0.82, 0}, ankle{0.11 * side, 0.36, 0.02};
        m.addTube(hip, ankle, 0.075, 0.065, 8, uv(trousers), uv(trousers));
        m.addTube(ankle, ankle + Vec3{0.01 * side, -0.1, 0}, 0.055, 0.0, 6, uv(straw), uv(straw));
    }
    ModelNode head = part("head");
    head.mesh.addSphere(Mat4::translation(Vec3{0, 0.12, 0}) * Mat4::scaling(Vec3{0.14, 0.15, 0.13}), 12, 6, uv(sack));
    head.mesh.addTube(Vec3{0, -0.02, 0}, Vec3{0, 0.02, 0}, 0.07, 0.06, 8, uv(band), uv(band));
    // The hat: a wide brim and a crown with a band.
    head.mesh.addLathe({Vec2{0.3, 0.2}, Vec2{0.3, 0.215}}, 14, Mat4{}, uv(hat), uv(hat), Shading::Banded);
    head.mesh.addLathe({Vec2{0.13, 0.2}, Vec2{0.12, 0.3}, Vec2{0.1, 0.33}}, 12, Mat4{}, uv(hat), uv(hat),
                       Shading::Banded);
    head.mesh.addLathe({Vec2{0.133, 0.215}, Vec2{0.128, 0.25}}, 12, Mat4{}, uv(band), uv(band), Shading::Banded);
    body.children.push_back(std::move(head));
    animate(body, kFrames, [](const std::string& name, int f) {
        const double phase = cyclePhase(f, kFrames);
        if (name == "head")
            return pose(Vec3{0, 1.32, 0}, 0.06 + 0.04 * std::sin(phase - 0.8), 0, 0.06 * std::sin(phase - 0.6));
        return pose(Vec3{}, 0.01 * std::sin(phase + 1.0), 0, 0.02 * std::sin(phase));
    });
    g.model.root = std::move(body);
    g.clips = {Clip{"sway", 0, kFrames - 1}};
    return g;
}

// A small red farm tractor 2.3 long (nose toward +z), 1.4 wide over its rear
// wheels and 1.9 high to its canopy.
GeneratedModel makeTractor()
{
    constexpr int kSize = 256;
    const PixelRect paint{0, 0, 128, 64}, tyre{128, 0, 128, 64}, hub{0, 64, 64, 64}, metal{64, 64, 64, 64},
        grille{128, 64, 64, 64}, lamp{192, 64, 32, 32}, seat{224, 64, 32, 32}, canopy{192, 96, 64, 32};
    const auto uv = [&](const PixelRect& r) { return r.uv(kSize); };
    GeneratedModel g;
    g.path = "models/tractor/tractor.rtg";
    g.title = "tractor: 2.3 long facing +z, 1.4 wide, 1.9 high";
    g.model.textureFile = "tractor.png";
    Image texture(kSize, kSize, rgb(60, 60, 64));
    fillNoisy(texture, paint, rgb(182, 36, 28), 0.06, 10, 91);
    for (int i = 0; i < 5; ++i)  // a few chips in the paint
        fillEllipse(texture, paint.x + 12 + 23 * i, paint.y + 10 + 11 * (i % 4), 2, 1.5, rgb(90, 80, 74));
    // Tyres: black rubber, lugs across the tread (u runs round the tyre).
    fillNoisy(texture, tyre, rgb(32, 32, 34), 0.1, 6, 92);
    for (int x = tyre.x; x < tyre.x + tyre.w; x += 6)
        for (int y = tyre.y; y < tyre.y + tyre.h; ++y) {
            const int lug = ((y - tyre.y) < tyre.h / 2) ? (y - tyre.y) / 4 : (tyre.h - (y - tyre.y)) / 4;
            texture.fillRect(x + lug % 6, y, 3, 1, rgb(58, 58, 60));
        }
    // Wheel faces: a yellow rim round a dark tyre wall, with bolts.
    texture.fillRect(hub.x, hub.y, hub.w, hub.h, rgb(36, 36, 38));
    fillEllipse(texture, hub.x + 32, hub.y + 32, 21, 21, rgb(226, 186, 40));
    fillEllipse(texture, hub.x + 32, hub.y + 32, 8, 8, rgb(170, 130, 30));
    for (int b = 0; b < 6; ++b)
        fillEllipse(texture, hub.x + 32 + 13 * std::cos(b * kPi / 3), hub.y + 32 + 13 * std::sin(b * kPi / 3), 2, 2,
                    rgb(90, 80, 40));
    fillNoisy(texture, metal, rgb(70, 72, 76), 0.1, 6, 93);
    texture.fillRect(grille.x, grille.y, grille.w, grille.h, rgb(40, 40, 44));
    for (int x = grille.x + 3; x < grille.x + grille.w; x += 7)
        texture.fillRect(x, grille.y + 3, 3, grille.h - 6, rgb(150, 150, 156));
    fillEllipse(texture, lamp.x + 16, lamp.y + 16, 13, 13, rgb(255, 244, 190));
    fillNoisy(texture, seat, rgb(30, 28, 26), 0.1, 4, 94);
    fillNoisy(texture, canopy, rgb(150, 28, 22), 0.05, 8, 95);
    g.texture = texture;

    ModelNode tractor = part("tractor");
    MeshBuilder& m = tractor.mesh;
    // The hood and engine, rounded across, from the cab to the nose.
    m.addExtrusion(roundedRectangle(0.62, 0.5, 0.12, 3), 1.25, Mat4::translation(Vec3{0, 0.78, 0.52}),
                   uv(paint), uv(grille), 40);
    m.addBox(Mat4::translation(Vec3{0, 0.5, 0.3}) * Mat4::scaling(Vec3{0.44, 0.24, 1.7}), BoxUv::all(uv(metal)));
    m.addTube(Vec3{0.18, 1.0, 0.75}, Vec3{0.18, 1.55, 0.75}, 0.04, 0.035, 6, uv(metal), uv(metal));
    for (int side = -1; side <= 1; side += 2) {
        m.addTube(Vec3{0.2 * side, 0.8, 1.14}, Vec3{0.2 * side, 0.8, 1.19}, 0.06, 0.065, 8, uv(metal), uv(lamp));
        // Rear wheels under their mudguards, front wheels on the axle.
        const Mat4 rearWheel = Mat4::translation(Vec3{0.56 * side, 0.55, -0.55}) * Mat4::rotationZ(kPi / 2);
        m.addLathe({Vec2{0.55, -0.15}, Vec2{0.55, 0.15}}, 20, rearWheel, uv(tyre), uv(hub), Shading::Banded);
        m.addBox(Mat4::translation(Vec3{0.56 * side, 1.13, -0.55}) * Mat4::scaling(Vec3{0.36, 0.05, 1.0}),
                 BoxUv::all(uv(paint)));
        const Mat4 frontWheel = Mat4::translation(Vec3{0.38 * side, 0.3, 0.92}) * Mat4::rotationZ(kPi / 2);
        m.addLathe({Vec2{0.3, -0.09}, Vec2{0.3, 0.09}}, 14, frontWheel, uv(tyre), uv(hub), Shading::Banded);
        // The canopy's posts.
        for (const double z : {-0.95, -0.2})
            m.addBox(Mat4::translation(Vec3{0.33 * side, 1.5, z}) * Mat4::scaling(Vec3{0.05, 0.8, 0.05}),
                     BoxUv::all(uv(metal)));
    }
    m.addBox(Mat4::translation(Vec3{0, 1.9, -0.575}) * Mat4::scaling(Vec3{0.8, 0.06, 0.95}), BoxUv::all(uv(canopy)));
    m.addBox(Mat4::translation(Vec3{0, 0.5, 0.92}) * Mat4::scaling(Vec3{0.7, 0.08, 0.08}), BoxUv::all(uv(metal)));
    m.addBox(Mat4::translation(Vec3{0, 0.55, -0.55}) * Mat4::scaling(Vec3{0.9, 0.1, 0.1}), BoxUv::all(uv(metal)));
    // The driver's place: a seat on the deck and the steering wheel.
    m.addBox(Mat4::translation(Vec3{0, 0.86, -0.55}) * Mat4::scaling(Vec3{0.7, 0.1, 0.8}), BoxUv::all(uv(metal)));
    m.addBox(Mat4::translation(Vec3{0, 1.02, -0.7}) * Mat4::scaling(Vec3{0.4, 0.1, 0.36}), BoxUv::all(uv(seat)));
    m.addBox(Mat4::translation(Vec3{0, 1.2, -0.88}) * Mat4::rotationX(-0.2) * Mat4::scaling(Vec3{0.4, 0.32, 0.08}),
             BoxUv::all(uv(seat)));
    m.addTube(Vec3{0, 0.9, -0.15}, Vec3{0, 1.25, -0.35}, 0.02, 0.02, 5, uv(metal), uv(metal));
    m.addLathe({Vec2{0.14, 0}, Vec2{0.14, 0.025}}, 12,
               Mat4::translation(Vec3{0, 1.25, -0.35}) * Mat4::rotationX(-0.5), uv(seat), uv(seat), Shading::Banded);
    holdStill(tractor);
    g.model.root = std::move(tractor);
    g.clips = {Clip{"still", 0, 0}};
    return g;
}
