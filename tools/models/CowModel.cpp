// The cow: a black-and-white dairy cow about 1.8 units from muzzle to tail
// and 1.1 tall at the horns, facing +z, with a four-beat walk and a grazing
// loop.
#include "Models.h"
#include "Painting.h"
#include "Rig.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSize = 256;
constexpr int kWalkCycle = 16;
constexpr int kWalkFirst = 1;
constexpr int kGrazeCycle = 8;
constexpr int kGrazeFirst = kWalkFirst + kWalkCycle;
constexpr int kFrames = kGrazeFirst + kGrazeCycle;

const PixelRect kHide{0, 0, 256, 128};
const PixelRect kFace{0, 128, 128, 64};
const PixelRect kLeg{128, 128, 64, 64};
const PixelRect kPink{192, 128, 32, 32};
const PixelRect kHoof{224, 128, 32, 32};
const PixelRect kHorn{192, 160, 32, 32};
const PixelRect kDark{224, 160, 32, 32};
const PixelRect kNose{0, 192, 64, 32};

UvRect uv(const PixelRect& r) { return r.uv(kSize); }

constexpr double kBodyHeight = 0.8;  // the body's axis above the floor, standing
constexpr double kUpperLeg = 0.3, kSole = 0.34;
const Vec3 kHip[4] = {{0.13, -0.16, 0.36}, {-0.13, -0.16, 0.36}, {0.13, -0.14, -0.36}, {-0.13, -0.14, -0.36}};
const char* const kLegNames[4] = {"leg_fl", "leg_fr", "leg_bl", "leg_br"};
const char* const kShinNames[4] = {"shin_fl", "shin_fr", "shin_bl", "shin_br"};
// A walk moves one leg at a time: left hind, left fore, right hind, right
// fore, a quarter cycle apart.
const double kLegPhase[4] = {0.25, 0.75, 0.0, 0.5};

// White with black patches covering about blackShare of it. The patches
// repeat across the width, so the picture wraps round the body without a
// seam.
void paintHide(Image& image, const PixelRect& r, int seed, double blackShare)
{
    const int period = 3;
    std::vector<double> noise;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            noise.push_back(fractalNoise((x - r.x) * double(period) / r.w, (y - r.y) * double(period) / r.w, seed, 4,
                                         period));
    std::vector<double> sorted = noise;
    const auto cut = sorted.begin() + std::ptrdiff_t((1 - blackShare) * (sorted.size() - 1));
    std::nth_element(sorted.begin(), cut, sorted.end());
    const double threshold = *cut;
    std::size_t i = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const double edge = std::clamp((noise[i++] - threshold) * 40.0 + 0.5, 0.0, 1.0);
            const Rgba white = scaled(rgb(238, 236, 228), 0.94 + 0.08 * hashUnit(x, y, seed));
            image.set(x, y, mixed(white, rgb(24, 22, 24), edge));
        }
}

Image cowTexture()
{
    Image image(kSize, kSize, rgb(238, 236, 228));
    paintHide(image, kHide, 41, 0.45);
    paintHide(image, kLeg, 43, 0.25);
    // A black face with a white blaze down its front (u = 0.5).
    for (int y = kFace.y; y < kFace.y + kFace.h; ++y)
        for (int x = kFace.x; x < kFace.x + kFace.w; ++x) {
            const double u = (x + 0.5 - kFace.x) / kFace.w, v = 1 - (y + 0.5 - kFace.y) / kFace.h;
            const double blaze = 0.05 + 0.05 * std::sin(v * 9) + 0.07 * v;
            const bool white = std::fabs(u - 0.5) < blaze || v < 0.12;
            image.set(x, y, white ? scaled(rgb(238, 236, 228), 0.94 + 0.08 * hashUnit(x, y, 42))
                                  : scaled(rgb(24, 22, 24), 0.9 + 0.2 * hashUnit(x, y, 42)));
        }
    fillNoisy(image, kPink, rgb(230, 160, 165), 0.06, 4, 44);
    fillNoisy(image, kHoof, rgb(45, 40, 38), 0.1, 4, 45);
    fillNoisy(image, kHorn, rgb(225, 215, 180), 0.06, 4, 46);
    fillNoisy(image, kDark, rgb(20, 18, 20), 0.1, 4, 47);
    // The muzzle: pink, two nostrils near its tip (v = 1), on its underside
    // (u = 0.5).
    fillNoisy(image, kNose, rgb(226, 150, 155), 0.05, 4, 48);
    for (int side = -1; side <= 1; side += 2)
        fillEllipse(image, kNose.x + kNose.w / 2.0 + 6 * side, kNose.y + 6, 2.5, 3.5, rgb(90, 50, 55));
    return image;
}

void buildBody(MeshBuilder& mesh)
{
    // The barrel of the body, turned about its long axis, which runs along z:
    // the profile's bottom is the rump, its top the chest.
    const Mat4 alongZ = Mat4::rotationX(kPi / 2) * Mat4::scaling(Vec3{0.8, 1, 1});
    mesh.addLathe({Vec2{0, -0.6}, Vec2{0.16, -0.58}, Vec2{0.25, -0.5}, Vec2{0.29, -0.35}, Vec2{0.3, -0.1},
                   Vec2{0.3, 0.2}, Vec2{0.28, 0.4}, Vec2{0.22, 0.53}, Vec2{0, 0.6}},
                  14, alongZ, uv(kHide), uv(kHide), Shading::Smooth);
    // The hips' bones show above the rump.
    mesh.addSphere(Mat4::translation(Vec3{0, 0.14, -0.4}) * Mat4::scaling(Vec3{0.2, 0.15, 0.18}), 10, 5, uv(kHide));
    // Udder and teats under the rear belly.
    mesh.addSphere(Mat4::translation(Vec3{0, -0.26, -0.28}) * Mat4::scaling(Vec3{0.1, 0.08, 0.11}), 8, 5, uv(kPink));
    for (int i = 0; i < 4; ++i) {
        const Vec3 top{i % 2 ? 0.04 : -0.04, -0.3, i < 2 ? -0.24 : -0.32};
        mesh.addTube(top, top + Vec3{0, -0.06, 0}, 0.014, 0.01, 5, uv(kPink), uv(kPink));
    }
}

// The neck rises forward from its joint inside the chest to the head's
// joint at its end.
const Vec3 kNeckJoint{0, -0.04, 0.42}, kNeckEnd{0, 0.15, 0.29};

void buildNeck(MeshBuilder& mesh)
{
    mesh.addSphere(Mat4::alignY(Vec3{0, -0.04, -0.06}, kNeckEnd) * Mat4::translation(Vec3{0, 0.19, 0}) *
                       Mat4::scaling(Vec3{0.12, 0.22, 0.15}),
                   10, 5, uv(kHide));
}

void buildHead(MeshBuilder& mesh)
{
    // The skull and muzzle point down and forward.
    const Mat4 skull = Mat4::translation(Vec3{0, 0.0, 0.12}) * Mat4::rotationX(0.6);
    mesh.addSphere(skull * Mat4::scaling(Vec3{0.095, 0.1, 0.2}), 10, 6, uv(kFace));
    mesh.addSphere(skull * Mat4::translation(Vec3{0, -0.02, 0.18}) * Mat4::rotationX(kPi / 2) *
                       Mat4::scaling(Vec3{0.085, 0.07, 0.065}),
                   10, 5, uv(kNose));
    for (int side = -1; side <= 1; side += 2) {
        const Vec3 hornBase = skull.transformPoint(Vec3{0.06 * side, 0.08, -0.11});
        mesh.addTube(hornBase, hornBase + Vec3{0.08 * side, 0.07, 0.01}, 0.022, 0.004, 6, uv(kHorn), uv(kHorn));
        mesh.addSphere(Mat4::translation(skull.transformPoint(Vec3{0.11 * side, 0.04, -0.11})) *
                           Mat4::rotationZ(-0.4 * side) * Mat4::scaling(Vec3{0.065, 0.022, 0.04}),
                       6, 3, uv(kFace));
        mesh.addSphere(Mat4::translation(skull.transformPoint(Vec3{0.085 * side, 0.035, -0.01})) *
                           Mat4::scaling(Vec3{0.02, 0.022, 0.022}),
                       6, 3, uv(kDark));
    }
}

void buildUpperLeg(MeshBuilder& mesh, bool hind)
{
    mesh.addSphere(Mat4::scaling(Vec3{0.085, 0.11, hind ? 0.13 : 0.1}), 8, 4, uv(kHide));
    mesh.addTube(Vec3{0, 0, 0}, Vec3{0, -kUpperLeg, 0}, hind ? 0.075 : 0.065, 0.048, 8, uv(kLeg), uv(kLeg));
}

void buildShin(MeshBuilder& mesh)
{
    mesh.addSphere(Mat4::scaling(Vec3{0.048, 0.048, 0.048}), 6, 3, uv(kLeg));
    mesh.addTube(Vec3{0, 0, 0}, Vec3{0, -kSole + 0.06, 0}, 0.044, 0.038, 8, uv(kLeg), uv(kLeg));
    mesh.addTube(Vec3{0, -kSole + 0.07, 0.02}, Vec3{0, -kSole, 0.02}, 0.042, 0.05, 8, uv(kHoof), uv(kHoof));
}

void buildTail(MeshBuilder& mesh)
{
    mesh.addTube(Vec3{0, 0, 0}, Vec3{0, -0.46, -0.06}, 0.022, 0.014, 6, uv(kHide), uv(kHide));
    mesh.addSphere(Mat4::translation(Vec3{0, -0.5, -0.065}) * Mat4::scaling(Vec3{0.03, 0.07, 0.03}), 6, 4, uv(kDark));
}

ModelNode part(const std::string& name) { return ModelNode{name, {}, {}, {}}; }

struct CowPose {
    double swing[4] = {0, 0, 0, 0}, knee[4] = {0.02, 0.02, 0.02, 0.02};
    double bodyRoll = 0, neckPitch = 0, headPitch = 0, headYaw = 0, tailSwing = 0;
};

CowPose poseOfFrame(int f)
{
    CowPose p;
    if (f >= kGrazeFirst) {
        // Head down in the grass, cropping it with small nods and a slow sweep.
        const double phase = cyclePhase(f - kGrazeFirst, kGrazeCycle);
        p.neckPitch = 1.4;
        p.headPitch = -0.35 + 0.12 * std::sin(2 * phase);
        p.headYaw = 0.12 * std::sin(phase);
        p.tailSwing = 0.2 * std::sin(phase);
        for (int leg = 0; leg < 2; ++leg)
            p.swing[leg] = -0.08;  // forelegs a little back under the lowered head
        return p;
    }
    if (f < kWalkFirst)
        return p;
    const double phase = cyclePhase(f - kWalkFirst, kWalkCycle);
    for (int leg = 0; leg < 4; ++leg) {
        const double legPhase = phase - 2 * kPi * kLegPhase[leg];
        p.swing[leg] = 0.3 * std::sin(legPhase);
        p.knee[leg] = 0.04 + 0.65 * std::pow(std::max(0.0, std::cos(legPhase + 0.3)), 2);
    }
    p.bodyRoll = 0.025 * std::sin(phase);
    p.headPitch = 0.07 * std::sin(2 * phase);
    p.tailSwing = 0.15 * std::sin(phase);
    return p;
}

Mat4 jointMatrix(const std::string& name, const CowPose& p)
{
    if (name == "cow")
        return pose(Vec3{0, kBodyHeight, 0}, 0, 0, p.bodyRoll);
    if (name == "neck")
        return pose(kNeckJoint, p.neckPitch, p.headYaw);
    if (name == "head")
        return pose(kNeckEnd, p.headPitch);
    if (name == "tail")
        return pose(Vec3{0, 0.18, -0.57}, 0.15, 0, p.tailSwing);
    for (int leg = 0; leg < 4; ++leg) {
        if (name == kLegNames[leg])
            return pose(kHip[leg], -p.swing[leg]);
        if (name == kShinNames[leg])
            return pose(Vec3{0, -kUpperLeg, 0}, p.knee[leg]);
    }
    return Mat4{};
}

}  // namespace

GeneratedModel makeCow()
{
    GeneratedModel g;
    g.path = "models/cow/cow.rtg";
    g.title = "cow: black and white, about 1.8 units from muzzle to tail, 1.1 tall, facing +z";
    g.model.textureFile = "cow.png";

    ModelNode root = part("cow");
    buildBody(root.mesh);
    ModelNode neck = part("neck");
    buildNeck(neck.mesh);
    ModelNode head = part("head");
    buildHead(head.mesh);
    neck.children.push_back(std::move(head));
    root.children.push_back(std::move(neck));
    ModelNode tail = part("tail");
    buildTail(tail.mesh);
    root.children.push_back(std::move(tail));
    std::vector<std::pair<std::string, Vec3>> soles;
    for (int leg = 0; leg < 4; ++leg) {
        ModelNode upper = part(kLegNames[leg]);
        buildUpperLeg(upper.mesh, leg >= 2);
        ModelNode shin = part(kShinNames[leg]);
        buildShin(shin.mesh);
        upper.children.push_back(std::move(shin));
        root.children.push_back(std::move(upper));
        // The rim of the hoof's flat bottom, at its back and front.
        soles.push_back({kShinNames[leg], Vec3{0, -kSole, -0.03}});
        soles.push_back({kShinNames[leg], Vec3{0, -kSole, 0.07}});
    }
    g.model.root = std::move(root);

    animate(g.model.root, kFrames, [](const std::string& name, int f) { return jointMatrix(name, poseOfFrame(f)); });
    standOnFloor(g.model.root, soles);
    g.clips = {Clip{"stand", 0, 0}, Clip{"walk", kWalkFirst, kWalkFirst + kWalkCycle - 1},
               Clip{"graze", kGrazeFirst, kGrazeFirst + kGrazeCycle - 1}};
    g.texture = cowTexture();
    return g;
}
