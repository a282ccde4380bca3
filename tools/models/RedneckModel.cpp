// The redneck: a bearded farmer about 1.7 units tall in a cap, a flannel
// shirt, overalls and boots, holding a double-barrelled shotgun at the hip
// with both hands, its muzzle pointing forward (+z) a little above 0.8 units,
// where the game starts his bullets.
#include "Models.h"
#include "Painting.h"
#include "Rig.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds one figure as a tree of nodes, a texture painted by code, and two clips. The build
// functions each fill one node's mesh around its own joint, and the paint functions fill tiles of
// a shared sheet that the meshes address through uv. Motion comes from poseOfFrame, which turns a
// frame number into angles, and jointMatrix, which turns those angles into a matrix for a named
// node. The tree must be complete before animate runs, and the sole points go to standOnFloor
// after that.
constexpr int kSize = 256;
constexpr int kCycle = 16;
constexpr int kWalkFirst = 1;
// Frame 0 is the stand and frames 1 to 16 are the walk, 17 in all.
constexpr int kFrames = kWalkFirst + kCycle;

// Tiles are x, y, width and height in pixels of the sheet. They do not overlap, so a tile can be
// moved or enlarged only into space that no other one covers.
const PixelRect kPlaid{0, 0, 128, 64};
const PixelRect kDenim{128, 0, 128, 64};
const PixelRect kFace{0, 64, 128, 64};
const PixelRect kSkin{128, 64, 32, 32};
const PixelRect kCap{160, 64, 64, 32};
const PixelRect kBrim{224, 64, 32, 32};
const PixelRect kBoot{128, 96, 32, 32};
const PixelRect kWood{160, 96, 64, 32};
const PixelRect kMetal{224, 96, 32, 32};
const PixelRect kBrass{128, 128, 32, 32};
const PixelRect kBeard{160, 128, 64, 32};

UvRect uv(const PixelRect& r) { return r.uv(kSize); }

// These lengths are shared by the meshes and the joints. The hips hang 0.02 below the root, which
// jointMatrix puts at 0.38 + 0.415 = 0.795, so changing a leg length moves the root with it.
constexpr double kHipSide = 0.09, kThigh = 0.38, kSole = 0.415;
constexpr double kTorsoRise = 0.06, kNeckRise = 0.5;
constexpr double kUpperArm = 0.3, kLowerArm = 0.32;  // the lower arm to the middle of the hand
// The boot's flat sole, and the front of its round toe cap.
const Vec3 kHeel{0, -kSole, -0.08}, kToe{0, -kSole, 0.16}, kToeCap{0, -0.4, 0.198};
const Vec3 kShoulder[2] = {{0.2, 0.42, 0.02}, {-0.2, 0.42, 0.02}};  // left, right
// The shotgun in the torso's coordinates, and where the hands hold it in
// the gun's own: the right hand on the grip, the left under the fore-end.
const Mat4 kGunPlace = pose(Vec3{-0.09, 0.05, 0.16}, -0.04, 0.1);
const Vec3 kGrip{0, -0.035, -0.03}, kForeEnd{0, -0.04, 0.19};

void paintPlaid(Image& image, const PixelRect& r)
{
    // The pattern repeats every 16 pixels and the tile is 128 by 64, so it holds whole repeats and
    // the cloth matches where the left and right edges meet round a body.
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const bool darkColumn = (x - r.x) % 16 < 6, darkRow = (y - r.y) % 16 < 6;
            Rgba c = rgb(178, 38, 34);
            if (darkColumn && darkRow)
                c = rgb(30, 18, 20);
            else if (darkColumn || darkRow)
                c = rgb(105, 24, 24);
            // The thread at offset 11 falls in the light part of its own direction but crosses the
            // dark bands of the other. At offset (11, 3) the middle red of the dark row is mixed
            // with 35 per cent gold.
            if ((x - r.x) % 16 == 11 || (y - r.y) % 16 == 11)
                c = mixed(c, rgb(230, 200, 120), 0.35);
            image.set(x, y, scaled(c, 0.93 + 0.14 * hashUnit(x, y, 21)));
        }
}

void paintDenim(Image& image, const PixelRect& r)
{
    // The base goes first because the diagonal weave below darkens the pixels it reads back. The
    // seams go last, so the weave does not dull them.
    fillNoisy(image, r, rgb(62, 88, 140), 0.1, 6, 22);
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if ((x + y) % 3 == 0)
                image.set(x, y, scaled(image.get(x, y), 0.88));
    // Side seams in gold thread, where u = 0.25 and 0.75 run down the legs.
    for (const double at : {0.25, 0.75})
        image.fillRect(r.x + int(at * r.w), r.y, 1, r.h, rgb(200, 150, 60));
}

void paintFace(Image& image, const PixelRect& r)
{
    const Rgba skin = rgb(226, 172, 136), hair = rgb(110, 70, 38);
    fillNoisy(image, r, skin, 0.05, 8, 23);
    // Turns texture coordinates into pixels, with v upward while rows run downward: at(0.5, 0.57)
    // in this tile is x = 64, y = 64 + 0.43 * 64 = 91.5.
    const auto at = [&](double u, double v) { return Vec2{r.x + u * r.w, r.y + (1 - v) * r.h}; };
    // Hair behind and above the ears, a beard over the lower front.
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const double u = (x + 0.5 - r.x) / r.w, v = 1 - (y + 0.5 - r.y) / r.h;
            // Distance round the head from the face's middle at u = 0.5. It reaches 0.5 at both
            // side edges of the tile, so the hair closes at the back without a gap.
            const double fromFront = std::fabs(u - 0.5);
            // The row passed to the hash is fixed at 0, so a whole column shares one offset. The
            // hairline then breaks into strands instead of speckles.
            const double ragged = 0.03 * (hashUnit(x, 0, 24) - 0.5);
            if ((fromFront > 0.3 + ragged && v > 0.38) || v > 0.8)
                image.set(x, y, scaled(hair, 0.85 + 0.3 * hashUnit(x, y, 25)));
            else if (v < 0.44 + ragged && fromFront < 0.3)
                image.set(x, y, scaled(hair, 0.8 + 0.35 * hashUnit(x, y, 26)));
        }
    for (int side = -1; side <= 1; side += 2) {
        const Vec2 eye = at(0.5 + 0.065 * side, 0.57);
        fillEllipse(image, eye.x, eye.y, 2.6, 1.8, rgb(245, 240, 230));
        fillEllipse(image, eye.x, eye.y, 1.3, 1.5, rgb(40, 60, 90));
        const Vec2 brow = at(0.5 + 0.065 * side, 0.63);
        // Subtracting 0.5 * side leaves the inner end of both brows half a pixel lower than the
        // outer end, a slight frown.
        drawLine(image, brow.x - 3, brow.y, brow.x + 3, brow.y - 0.5 * side, 1.6, hair);
    }
    // At v = 0.42 the mouth lies inside the beard, which begins below about 0.44, so it has to be
    // drawn after the hair loop.
    const Vec2 mouth = at(0.5, 0.42);
    drawLine(image, mouth.x - 4, mouth.y, mouth.x + 4, mouth.y, 1.4, rgb(70, 30, 25));
}

Image redneckTexture()
{
    Image image(kSize, kSize, rgb(226, 172, 136));
    paintPlaid(image, kPlaid);
    paintDenim(image, kDenim);
    paintFace(image, kFace);
    fillNoisy(image, kSkin, rgb(226, 172, 136), 0.05, 6, 27);
    // A trucker cap: red, with a white front panel.
    fillNoisy(image, kCap, rgb(200, 40, 30), 0.06, 4, 28);
    // The panel covers columns 22 to 41 of 64, centred on u = 0.5 like the face, so it sits above
    // the eyes.
    image.fillRect(kCap.x + 22, kCap.y + 8, 20, kCap.h - 8, rgb(236, 236, 228));
    fillEllipse(image, kCap.x + 32, kCap.y + 20, 5, 4, rgb(40, 110, 50));
    fillNoisy(image, kBrim, rgb(165, 30, 24), 0.05, 4, 29);
    fillNoisy(image, kBoot, rgb(84, 54, 32), 0.12, 4, 30);
    fillNoisy(image, kWood, rgb(120, 70, 36), 0.06, 3, 31);
    for (int y = kWood.y + 2; y < kWood.y + kWood.h; y += 5)
        drawLine(image, kWood.x, y, kWood.x + kWood.w, y + 1.5, 1, rgb(90, 50, 26));
    // The wood's grain lines end on the edge where this tile begins, so painting the metal
    // afterwards covers what they leave there.
    fillNoisy(image, kMetal, rgb(104, 110, 122), 0.08, 3, 32);
    fillNoisy(image, kBrass, rgb(200, 165, 70), 0.1, 3, 33);
    fillNoisy(image, kBeard, rgb(110, 70, 38), 0.2, 2, 34);
    return image;
}

void buildPelvis(MeshBuilder& mesh)
{
    mesh.addSphere(Mat4::translation(Vec3{0, 0.01, 0}) * Mat4::scaling(Vec3{0.175, 0.11, 0.125}), 12, 6, uv(kDenim));
}

void buildTorso(MeshBuilder& mesh)
{
    const Mat4 flatten = Mat4::scaling(Vec3{1, 1, 0.68});
    // Profile points are radius and height, and the last radius of 0 closes the shoulders.
    // Flattening brings the widest 0.19 down to about 0.13 in depth.
    mesh.addLathe({Vec2{0.16, 0}, Vec2{0.185, 0.1}, Vec2{0.19, 0.22}, Vec2{0.19, 0.34}, Vec2{0.17, 0.44},
                   Vec2{0.1, 0.5}, Vec2{0, 0.515}},
                  12, flatten, uv(kPlaid), uv(kPlaid), Shading::Smooth);
    // Overalls: the waist band, the bib, the straps over the shoulders and
    // their brass buttons.
    mesh.addLathe({Vec2{0.17, -0.04}, Vec2{0.195, 0.1}}, 12, flatten, uv(kDenim), uv(kDenim), Shading::Banded);
    // The bib's front lies at about 0.118 + 0.015 = 0.133, just proud of the shirt's 0.129. A
    // fuller shirt would poke through it.
    mesh.addBox(Mat4::translation(Vec3{0, 0.2, 0.118}) * Mat4::rotationX(-0.08) * Mat4::scaling(Vec3{0.25, 0.22, 0.03}),
                BoxUv::all(uv(kDenim)));
    for (int side = -1; side <= 1; side += 2) {
        const Vec3 front{0.09 * side, 0.3, 0.125}, top{0.11 * side, 0.47, 0.0}, back{0.08 * side, 0.22, -0.125};
        mesh.addTube(front, top, 0.017, 0.017, 6, uv(kDenim), uv(kDenim));
        mesh.addTube(top, back, 0.017, 0.017, 6, uv(kDenim), uv(kDenim));
        mesh.addSphere(Mat4::translation(front + Vec3{0, -0.005, 0.01}) * Mat4::scaling(Vec3{0.02, 0.02, 0.012}), 6, 3,
                       uv(kBrass));
    }
}

void buildHead(MeshBuilder& mesh)
{
    // The neck starts below the head's origin and ends inside the skull, so no gap opens when the
    // head turns or tilts.
    mesh.addTube(Vec3{0, -0.03, 0}, Vec3{0, 0.1, 0}, 0.06, 0.056, 8, uv(kSkin), uv(kSkin));
    mesh.addSphere(Mat4::translation(Vec3{0, 0.18, 0.01}) * Mat4::scaling(Vec3{0.105, 0.125, 0.115}), 12, 7, uv(kFace));
    mesh.addSphere(Mat4::translation(Vec3{0, 0.17, 0.123}) * Mat4::scaling(Vec3{0.022, 0.03, 0.03}), 6, 3, uv(kSkin));
    mesh.addSphere(Mat4::translation(Vec3{0, 0.1, 0.07}) * Mat4::scaling(Vec3{0.095, 0.08, 0.07}), 8, 4, uv(kBeard));
    for (int side = -1; side <= 1; side += 2)
        mesh.addSphere(Mat4::translation(Vec3{0.104 * side, 0.18, 0}) * Mat4::scaling(Vec3{0.016, 0.032, 0.022}), 4, 3,
                       uv(kSkin));
    // The cap's crown and its rounded brim, peaked a little down.
    mesh.addLathe({Vec2{0.119, 0}, Vec2{0.117, 0.03}, Vec2{0.102, 0.07}, Vec2{0.06, 0.1}, Vec2{0, 0.11}}, 14,
                  Mat4::translation(Vec3{0, 0.22, 0.005}) * Mat4::scaling(Vec3{1, 1, 1.06}), uv(kCap), uv(kCap),
                  Shading::Smooth);
    // The matrices apply from right to left: the quarter turn lays the outline flat with its
    // thickness upward, then the 0.12 tilt lowers the front edge. The rear of the brim runs in
    // under the crown.
    mesh.addExtrusion(roundedRectangle(0.21, 0.15, 0.06, 3), 0.016,
                      Mat4::translation(Vec3{0, 0.228, 0.16}) * Mat4::rotationX(0.12) * Mat4::rotationX(-kPi / 2),
                      uv(kBrim), uv(kBrim), 40);
}

// An arm from the shoulder (this node's origin) to the hand at tip, both in
// the node's coordinates, its elbow bent out toward pole.
void buildArm(MeshBuilder& mesh, const Vec3& tip, const Vec3& pole)
{
    // The tip must lie within 0.3 + 0.32 = 0.62 of the shoulder for the elbow to bend. The left
    // hand is the tight case at about 0.59, so moving the gun forward soon uses up the slack.
    const Vec3 elbow = bendJoint(Vec3{}, tip, kUpperArm, kLowerArm, pole);
    const Vec3 wrist = lerp(elbow, tip, 0.8);
    mesh.addSphere(Mat4::scaling(Vec3{0.062, 0.062, 0.062}), 8, 4, uv(kPlaid));
    mesh.addTube(Vec3{}, elbow, 0.062, 0.052, 8, uv(kPlaid), uv(kPlaid));
    // A ball of the same radius as the sleeve's end fills the wedge that two straight tubes leave
    // at the bend.
    mesh.addSphere(Mat4::translation(elbow) * Mat4::scaling(Vec3{0.052, 0.052, 0.052}), 6, 3, uv(kPlaid));
    // Sleeves rolled to the elbow.
    mesh.addTube(elbow, wrist, 0.042, 0.034, 8, uv(kSkin), uv(kSkin));
    mesh.addSphere(Mat4::alignY(wrist, tip + (tip - wrist) * 0.5) * Mat4::translation(Vec3{0, 0.04, 0}) *
                       Mat4::scaling(Vec3{0.036, 0.055, 0.045}),
                   8, 4, uv(kSkin));
}

void buildShotgun(MeshBuilder& mesh)
{
    // The negative tilt drops the butt, the -z end, by about 0.02 at the back.
    mesh.addBox(Mat4::translation(Vec3{0, -0.035, -0.17}) * Mat4::rotationX(-0.15) * Mat4::scaling(Vec3{0.06, 0.09, 0.28}),
                BoxUv::all(uv(kWood)));
    mesh.addBox(Mat4::translation(Vec3{0, 0, 0.05}) * Mat4::scaling(Vec3{0.068, 0.07, 0.17}), BoxUv::all(uv(kMetal)));
    // The barrels' centres are 0.034 apart and their radii run from 0.018 to 0.017, so they touch
    // along their whole length. They start inside the receiver, which ends at 0.135.
    for (int side = -1; side <= 1; side += 2)
        mesh.addTube(Vec3{0.017 * side, 0.016, 0.12}, Vec3{0.017 * side, 0.016, 0.8}, 0.018, 0.017, 8, uv(kMetal),
                     uv(kMetal));
    mesh.addBox(Mat4::translation(Vec3{0, -0.014, 0.25}) * Mat4::scaling(Vec3{0.062, 0.04, 0.2}), BoxUv::all(uv(kWood)));
}

void buildThigh(MeshBuilder& mesh)
{
    mesh.addSphere(Mat4::scaling(Vec3{0.08, 0.08, 0.08}), 8, 4, uv(kDenim));
    mesh.addTube(Vec3{}, Vec3{0, -kThigh, 0}, 0.078, 0.064, 8, uv(kDenim), uv(kDenim));
}

void buildShin(MeshBuilder& mesh)
{
    mesh.addSphere(Mat4::scaling(Vec3{0.064, 0.064, 0.064}), 6, 3, uv(kDenim));
    mesh.addTube(Vec3{0, 0, 0}, Vec3{0, -0.28, 0}, 0.062, 0.056, 8, uv(kDenim), uv(kDenim));
    // The boot's shaft starts 0.03 above the trouser hem and is slightly wider there, so it covers
    // the hem.
    mesh.addTube(Vec3{0, -0.25, 0}, Vec3{0, -0.37, 0}, 0.058, 0.058, 8, uv(kBoot), uv(kBoot));
    // The box's underside is at -0.385 - 0.03 = -0.415 and it runs from z = -0.08 to 0.16. These
    // are the values in kSole, kHeel and kToe, so they must change together.
    mesh.addBox(Mat4::translation(Vec3{0, -0.385, 0.04}) * Mat4::scaling(Vec3{0.11, 0.06, 0.24}), BoxUv::all(uv(kBoot)));
    mesh.addSphere(Mat4::translation(Vec3{0, -0.386, 0.16}) * Mat4::scaling(Vec3{0.055, 0.025, 0.04}), 6, 3, uv(kBoot));
}

ModelNode part(const std::string& name) { return ModelNode{name, {}, {}, {}}; }

// Angles in radians, all at rest except a slight bend of the knees. The standing frame uses these
// defaults as they are.
struct RedneckPose {
    double thigh[2] = {0, 0}, knee[2] = {0.03, 0.03};  // left, right
    double hipYaw = 0, torsoYaw = 0, lean = 0, headTurn = 0;
};

RedneckPose poseOfFrame(int f)
{
    RedneckPose p;
    if (f < kWalkFirst)
        return p;
    const double phase = cyclePhase(f - kWalkFirst, kCycle);
    for (int leg = 0; leg < 2; ++leg) {
        // The right leg runs half a cycle behind the left, so one swings forward while the other
        // goes back.
        const double legPhase = phase + leg * kPi;
        // A negative angle about x carries the foot toward +z, so the left leg is furthest forward
        // at phase pi / 2.
        p.thigh[leg] = -0.36 * std::sin(legPhase);
        // The knee folds while its leg swings forward and stays at 0.06 while the leg travels
        // back. Squaring the clipped cosine makes the fold start and end gently. At phase 0 the
        // left knee is at about 0.70 and the right at 0.06.
        p.knee[leg] = 0.06 + 0.7 * std::pow(std::max(0.0, std::cos(legPhase + 0.3)), 2);
    }
    p.hipYaw = -0.08 * std::sin(phase);
    // The torso turns against the hips that carry it, leaving only -0.02 * sin(phase) of yaw, so
    // the gun hardly swings.
    p.torsoYaw = 0.06 * std::sin(phase);
    p.lean = 0.05;
    p.headTurn = 0.03 * std::sin(phase);
    return p;
}

Mat4 jointMatrix(const std::string& name, const RedneckPose& p)
{
    // The last letter picks the side, so the name must not be empty. For names without a side the
    // value means nothing, and their branches don't read it.
    const int side = name.back() == 'l' ? 0 : 1;
    if (name == "redneck")
        return pose(Vec3{0, kThigh + kSole, 0}, 0, p.hipYaw);
    if (name == "torso")
        return pose(Vec3{0, kTorsoRise, 0}, p.lean, p.torsoYaw);
    // Undoes the lean and the yaw of the nodes above, so the head stays level. At phase pi / 2 the
    // hips and torso add up to -0.02 and the head's own 0.05 brings it to 0.03, which is headTurn.
    if (name == "head")
        return pose(Vec3{0, kNeckRise, 0}, -p.lean, p.headTurn - p.torsoYaw - p.hipYaw);
    if (name == "shotgun")
        return kGunPlace;
    // Arms and gun keep fixed places in the torso, so hands fitted once when the mesh is built
    // stay on the gun in every frame.
    if (name.rfind("arm_", 0) == 0)
        return Mat4::translation(kShoulder[side]);
    if (name.rfind("leg_", 0) == 0)
        return pose(Vec3{side == 0 ? kHipSide : -kHipSide, -0.02, 0}, p.thigh[side]);
    // Any name not matched above ends up here and is placed as a shin, so a new kind of node needs
    // its own branch first.
    return pose(Vec3{0, -kThigh, 0}, p.knee[side]);  // shins
}

}  // namespace

GeneratedModel makeRedneck()
{
    GeneratedModel g;
    g.path = "models/redneck/redneck.rtg";
    g.title = "redneck: a farmer with a shotgun at the hip, about 1.7 units tall, facing +z";
    g.model.textureFile = "redneck.png";

    ModelNode root = part("redneck");
    buildPelvis(root.mesh);
    ModelNode torso = part("torso");
    buildTorso(torso.mesh);
    ModelNode head = part("head");
    buildHead(head.mesh);
    torso.children.push_back(std::move(head));
    ModelNode gun = part("shotgun");
    buildShotgun(gun.mesh);
    torso.children.push_back(std::move(gun));
    // Both hands on the gun: elbows out and down, the right one tucked back.
    const Vec3 hands[2] = {kGunPlace.transformPoint(kForeEnd), kGunPlace.transformPoint(kGrip)};
    const Vec3 poles[2] = {{1, -1, 0.2}, {-1, -0.6, -0.8}};
    const char* sides[2] = {"l", "r"};
    for (int s = 0; s < 2; ++s) {
        ModelNode arm = part(std::string("arm_") + sides[s]);
        // Subtracting the shoulder alone gives the arm's own coordinates, which holds because the
        // arm's joint is a pure translation.
        buildArm(arm.mesh, hands[s] - kShoulder[s], poles[s]);
        torso.children.push_back(std::move(arm));
    }
    root.children.push_back(std::move(torso));
    for (const char* side : sides) {
        ModelNode leg = part(std::string("leg_") + side);
        buildThigh(leg.mesh);
        ModelNode shin = part(std::string("shin_") + side);
        buildShin(shin.mesh);
        // Each child is moved into its parent once its mesh is done, and the local variable must
        // not be used after that.
        leg.children.push_back(std::move(shin));
        root.children.push_back(std::move(leg));
    }
    g.model.root = std::move(root);

    // The pose is worked out afresh for each call, and since it depends only on the frame, all
    // nodes of a frame agree.
    animate(g.model.root, kFrames, [](const std::string& name, int f) { return jointMatrix(name, poseOfFrame(f)); });
    // Three points for each boot, in the shin's coordinates: heel and toe for a flat foot, and the
    // toe cap for a foot tipped forward. They lie at x = 0 because the legs turn only about x and
    // y, which leaves height independent of x.
    std::vector<std::pair<std::string, Vec3>> soles;
    for (const char* shin : {"shin_l", "shin_r"})
        for (const Vec3& point : {kHeel, kToe, kToeCap})
            soles.push_back({shin, point});
    standOnFloor(g.model.root, soles);
    g.clips = {Clip{"stand", 0, 0}, Clip{"walk", kWalkFirst, kWalkFirst + kCycle - 1}};
    g.texture = redneckTexture();
    return g;
}
