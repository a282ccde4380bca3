// The player's alien: a small grey-green visitor, about 1.2 units tall, with
// a big head, big black eyes and long thin limbs.
#include "Models.h"
#include "Painting.h"
#include "Rig.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds the alien as a tree of named body parts, each with its own mesh, and animates it by
// computing a matrix for a given part name and frame. poseOfFrame turns a frame number into joint
// angles, and jointMatrix picks from those angles by name, so the names given to the nodes in
// makeAlien must match the ones tested there. The meshes and the painted texture share the same
// atlas rectangles, which keeps picture and surface aligned. Frame 0 is the standing pose,
// followed by one walk cycle and one run cycle.
constexpr int kSize = 256;
constexpr int kCycle = 16;
constexpr int kWalkFirst = 1;
constexpr int kRunFirst = kWalkFirst + kCycle;
// Frame 0 stands, 1 to 16 walk and 17 to 32 run, which makes 33 frames.
constexpr int kFrames = kRunFirst + kCycle;

// Regions of the 256-pixel atlas, which must not overlap. Painting and UVs both read these
// constants, so moving one moves both.
const PixelRect kHead{0, 0, 128, 128};
const PixelRect kBody{128, 0, 128, 64};
const PixelRect kLimb{128, 64, 64, 64};
const PixelRect kEye{192, 64, 64, 64};
const PixelRect kHand{0, 128, 64, 64};
const PixelRect kBelt{64, 128, 64, 32};

UvRect uv(const PixelRect& r) { return r.uv(kSize); }

// Skeleton, in units: hips to knees to soles, shoulders to elbows to hands.
constexpr double kHipSide = 0.055, kThigh = 0.19, kShin = 0.17, kSole = 0.212;
// Each offset is measured from the parent joint. Standing, the hips are at 0.19 + 0.212 = 0.402,
// the torso joint at 0.452, the head joint at 0.702, and the top of the head 0.485 above that, at
// about 1.19.
constexpr double kTorsoRise = 0.05, kShoulderSide = 0.1, kShoulderRise = 0.2, kNeckRise = 0.25;
constexpr double kUpperArm = 0.17, kForearm = 0.15;
// The foot: an ellipsoid under the shin whose underside touches the floor.
const Vec3 kFootCentre{0, -kSole + 0.022, 0.035}, kFootRadii{0.036, 0.022, 0.072};

Image alienTexture()
{
    const Rgba skin = rgb(150, 178, 138);
    Image image(kSize, kSize, skin);
    fillNoisy(image, kHead, skin, 0.07, 10, 11);
    fillNoisy(image, kBody, skin, 0.07, 10, 12);
    fillNoisy(image, kLimb, scaled(skin, 0.95), 0.06, 8, 13);
    fillNoisy(image, kHand, scaled(skin, 0.75), 0.06, 8, 14);
    // A paler belly down the front of the body (u = 0.5 faces forward).
    for (int y = kBody.y; y < kBody.y + kBody.h; ++y)
        for (int x = kBody.x; x < kBody.x + kBody.w; ++x) {
            // d is the distance from the middle column, in units of 0.16 of the width. The belly
            // thus spans u = 0.34 to 0.66, and its blend falls from 0.45 in the middle through
            // about 0.34 at d = 0.5 to 0 at the edge, leaving no visible border.
            const double d = std::fabs((x - kBody.x) / double(kBody.w) - 0.5) / 0.16;
            if (d < 1)
                image.set(x, y, mixed(image.get(x, y), rgb(205, 220, 190), 0.45 * (1 - d * d)));
        }
    // Face, at the front of the head: a small mouth near the chin, two
    // nostril slits above it, a faint brow between the eyes.
    const double front = kHead.x + kHead.w / 2.0;
    drawLine(image, front - 6, kHead.y + 108, front + 6, kHead.y + 108, 1.6, rgb(70, 80, 64));
    fillEllipse(image, front - 3, kHead.y + 96, 1.0, 1.6, rgb(80, 92, 72));
    fillEllipse(image, front + 3, kHead.y + 96, 1.0, 1.6, rgb(80, 92, 72));
    shadeRect(image, PixelRect{kHead.x, kHead.y + 112, kHead.w, 16}, 0.9);
    // Eyes: glossy black, bluer toward the rim, with one highlight up front.
    for (int y = kEye.y; y < kEye.y + kEye.h; ++y)
        for (int x = kEye.x; x < kEye.x + kEye.w; ++x) {
            const double t = double(y - kEye.y) / kEye.h;  // 0 at the front of the eye
            image.set(x, y, mixed(rgb(6, 6, 12), rgb(28, 34, 60), t));
        }
    fillEllipse(image, kEye.x + 12, kEye.y + 10, 5, 4, rgb(200, 215, 235));
    // A silver belt with a green stud.
    fillNoisy(image, kBelt, rgb(175, 180, 190), 0.05, 4, 15);
    image.fillRect(kBelt.x, kBelt.y + 2, kBelt.w, 2, rgb(220, 225, 232));
    image.fillRect(kBelt.x, kBelt.y + kBelt.h - 4, kBelt.w, 2, rgb(110, 115, 125));
    fillEllipse(image, kBelt.x + kBelt.w / 2.0, kBelt.y + kBelt.h / 2.0, 4, 6, rgb(90, 230, 110));
    return image;
}

void buildPelvis(MeshBuilder& mesh)
{
    mesh.addSphere(Mat4::translation(Vec3{0, 0.015, 0}) * Mat4::scaling(Vec3{0.092, 0.07, 0.072}), 12, 6, uv(kBody));
    // The belt spans heights 0.045 to 0.068 and is wider than both pelvis and torso there, so it
    // covers the seam where the torso starts at kTorsoRise = 0.05.
    mesh.addLathe({Vec2{0.09, 0.045}, Vec2{0.088, 0.068}}, 14, Mat4::scaling(Vec3{1, 1, 0.8}), uv(kBelt), uv(kBelt),
                  Shading::Banded);
}

void buildTorso(MeshBuilder& mesh)
{
    // The lower rim, of radius 0.07, sits inside the pelvis. The top closes at 0.276, above the
    // head joint at 0.25, so the neck grows out of solid shoulders.
    mesh.addLathe({Vec2{0.07, 0}, Vec2{0.085, 0.06}, Vec2{0.098, 0.14}, Vec2{0.095, 0.2}, Vec2{0.075, 0.24},
                   Vec2{0.035, 0.27}, Vec2{0, 0.276}},
                  12, Mat4::scaling(Vec3{1, 1, 0.75}), uv(kBody), uv(kBody), Shading::Smooth);
}

void buildHead(MeshBuilder& mesh)
{
    // The neck overlaps at both ends: it starts 0.02 below the head joint, inside the torso, and
    // ends at 0.09, inside the head, whose chin begins at 0.06. Turning the head then opens no
    // gap.
    mesh.addTube(Vec3{0, -0.02, 0}, Vec3{0, 0.09, 0}, 0.03, 0.027, 8, uv(kLimb), uv(kLimb));
    // An upturned egg: a narrow chin, the widest part high up.
    mesh.addLathe({Vec2{0, 0.06}, Vec2{0.05, 0.07}, Vec2{0.09, 0.11}, Vec2{0.13, 0.18}, Vec2{0.165, 0.27},
                   Vec2{0.175, 0.33}, Vec2{0.165, 0.39}, Vec2{0.13, 0.44}, Vec2{0.07, 0.475}, Vec2{0, 0.485}},
                  16, Mat4::scaling(Vec3{1, 1, 0.9}), uv(kHead), uv(kHead), Shading::Smooth);
    // Big almond eyes slanting up and out, following the curve of the face.
    for (int side = -1; side <= 1; side += 2) {
        // Read from right to left: flatten the sphere, tip its pole to face forward so that the
        // top row of kEye lands at the front, slant it, turn it toward the side of the face, then
        // move it into place. Multiplying by side mirrors the two eyes.
        const Mat4 place = Mat4::translation(Vec3{0.074 * side, 0.212, 0.106}) * Mat4::rotationY(0.55 * side) *
                           Mat4::rotationZ(0.45 * side) * Mat4::rotationX(kPi / 2) *
                           Mat4::scaling(Vec3{0.07, 0.03, 0.037});
        mesh.addSphere(place, 10, 6, uv(kEye));
    }
}

void buildUpperLimb(MeshBuilder& mesh, double length, double r0, double r1)
{
    // The ball is 15% wider than the tube's upper end, to fill the shoulder or hip as the limb
    // turns.
    mesh.addSphere(Mat4::scaling(Vec3{r0 * 1.15, r0 * 1.15, r0 * 1.15}), 8, 4, uv(kLimb));
    mesh.addTube(Vec3{0, 0, 0}, Vec3{0, -length, 0}, r0, r1, 8, uv(kLimb), uv(kLimb));
}

void buildForearm(MeshBuilder& mesh)
{
    // Starts slightly above the elbow, with the upper arm's end radius of 0.02, so a bent elbow
    // stays closed.
    mesh.addTube(Vec3{0, 0.01, 0}, Vec3{0, -kForearm, 0}, 0.02, 0.016, 8, uv(kLimb), uv(kLimb));
    mesh.addSphere(Mat4::translation(Vec3{0, -kForearm - 0.03, 0.006}) * Mat4::scaling(Vec3{0.017, 0.04, 0.026}), 8,
                   5, uv(kHand));
}

void buildShin(MeshBuilder& mesh)
{
    mesh.addTube(Vec3{0, 0.01, 0}, Vec3{0, -kShin, 0}, 0.03, 0.024, 8, uv(kLimb), uv(kLimb));
    mesh.addSphere(Mat4::translation(kFootCentre) * Mat4::scaling(kFootRadii), 8, 5, uv(kHand));
}

// The name is the key by which jointMatrix finds the part's movement.
ModelNode part(const std::string& name) { return ModelNode{name, {}, {}, {}}; }

// The turns of every joint in one frame; pitch signs as pose() takes them.
struct AlienPose {
    // The defaults throughout this struct are the standing pose.
    double thigh[2] = {0, 0}, knee[2] = {0.04, 0.04};  // left, right
    double arm[2] = {0.05, 0.05}, elbow[2] = {-0.15, -0.15};
    double hipYaw = 0, torsoYaw = 0, lean = 0;
};

AlienPose gaitPose(double phase, bool run)
{
    AlienPose p;
    const double stride = run ? 0.72 : 0.42, kneeBase = run ? 0.25 : 0.05, kneeLift = run ? 1.4 : 0.75;
    for (int leg = 0; leg < 2; ++leg) {
        // The right leg runs half a cycle behind the left.
        const double legPhase = phase + leg * kPi;
        const double swing = stride * std::sin(legPhase);  // forward is positive
        p.thigh[leg] = -swing;
        // The cosine is positive while the leg swings forward, so the knee bends then and stays at
        // kneeBase while the leg moves back. Squaring eases the bend in and out. The peak is 0.05
        // + 0.75 = 0.8 walking and 0.25 + 1.4 = 1.65 running.
        p.knee[leg] = kneeBase + kneeLift * std::pow(std::max(0.0, std::cos(legPhase + 0.3)), 2);
        // Each arm swings with the opposite leg.
        const double armForward = -swing * (run ? 0.75 : 0.8);
        p.arm[leg] = -armForward;
        // The elbow bends further only while its arm is in front: running, from -1.3 to at most
        // -1.3 - 0.25 * 0.54 = -1.435.
        p.elbow[leg] = (run ? -1.3 : -0.25) - 0.25 * std::max(0.0, armForward);
    }
    p.hipYaw = -(run ? 0.15 : 0.1) * std::sin(phase);
    // The torso is a child of the pelvis and inherits its opposite turn, so the net twist when
    // walking peaks at 0.16 - 0.1 = 0.06.
    p.torsoYaw = (run ? 0.22 : 0.16) * std::sin(phase);
    p.lean = run ? 0.28 : 0.06;
    return p;
}

AlienPose poseOfFrame(int f)
{
    // The run must be tested first, since its frames also pass the walk test. Frame 20 is step 3
    // of the run.
    if (f >= kRunFirst)
        return gaitPose(cyclePhase(f - kRunFirst, kCycle), true);
    if (f >= kWalkFirst)
        return gaitPose(cyclePhase(f - kWalkFirst, kCycle), false);
    return AlienPose{};
}

Mat4 jointMatrix(const std::string& name, const AlienPose& p)
{
    // Means something only for names ending in _l or _r; the central parts get side 1 and don't
    // use it.
    const int side = name.back() == 'l' ? 0 : 1;
    const double x = side == 0 ? 1 : -1;  // +x is the model's left
    if (name == "alien")
        return pose(Vec3{0, kThigh + kSole, 0}, 0, p.hipYaw);
    if (name == "torso")
        return pose(Vec3{0, kTorsoRise, 0}, p.lean, p.torsoYaw);
    // Takes back 80% of the lean and yaw inherited from torso and pelvis, so the head stays nearly
    // level and forward: of a running lean of 0.28, 0.056 remains.
    if (name == "head")
        return pose(Vec3{0, kNeckRise, 0}, -0.8 * p.lean, -0.8 * (p.torsoYaw + p.hipYaw));
    // A match at position 0 only, because "forearm_l" also contains "arm_". The last angle is
    // mirrored by x for the two arms.
    if (name.rfind("arm_", 0) == 0)
        return pose(Vec3{kShoulderSide * x, kShoulderRise, 0}, p.arm[side], 0, 0.12 * x);
    if (name.rfind("forearm_", 0) == 0)
        return pose(Vec3{0, -kUpperArm, 0}, p.elbow[side]);
    if (name.rfind("leg_", 0) == 0)
        return pose(Vec3{kHipSide * x, 0, 0}, p.thigh[side]);
    // Any name not matched above ends up here, so a new part needs its own branch before this
    // line.
    return pose(Vec3{0, -kThigh, 0}, p.knee[side]);  // shins
}

}  // namespace

GeneratedModel makeAlien()
{
    GeneratedModel g;
    g.path = "models/alien/alien.rtg";
    g.title = "alien: the player's visitor, about 1.2 units tall, facing +z";
    g.model.textureFile = "alien.png";

    ModelNode root = part("alien");
    buildPelvis(root.mesh);
    ModelNode torso = part("torso");
    buildTorso(torso.mesh);
    ModelNode head = part("head");
    buildHead(head.mesh);
    // Moving empties the local node, so a part must have its mesh and children before it is
    // attached to its parent.
    torso.children.push_back(std::move(head));
    for (const char* side : {"l", "r"}) {
        ModelNode arm = part(std::string("arm_") + side);
        buildUpperLimb(arm.mesh, kUpperArm, 0.026, 0.02);
        ModelNode forearm = part(std::string("forearm_") + side);
        buildForearm(forearm.mesh);
        arm.children.push_back(std::move(forearm));
        torso.children.push_back(std::move(arm));
    }
    root.children.push_back(std::move(torso));
    for (const char* side : {"l", "r"}) {
        ModelNode leg = part(std::string("leg_") + side);
        buildUpperLimb(leg.mesh, kThigh, 0.038, 0.03);
        ModelNode shin = part(std::string("shin_") + side);
        buildShin(shin.mesh);
        leg.children.push_back(std::move(shin));
        root.children.push_back(std::move(leg));
    }
    g.model.root = std::move(root);

    animate(g.model.root, kFrames, [](const std::string& name, int f) { return jointMatrix(name, poseOfFrame(f)); });
    std::vector<std::pair<std::string, Vec3>> soles;
    for (const char* shin : {"shin_l", "shin_r"})
        for (int k = -2; k <= 2; ++k) {
            // Five points along the underside of the foot, from heel to toe, at 0.8 of its half
            // length at most. At along = 0.8, z is 0.0576 and the point lies 0.6 * 0.022 = 0.0132
            // below the foot's centre.
            const double along = 0.4 * k, z = kFootRadii.z * along;
            soles.push_back({shin, kFootCentre + Vec3{0, -kFootRadii.y * std::sqrt(1 - along * along), z}});
        }
    standOnFloor(g.model.root, soles);
    // Both ends of a clip are inclusive, and the last one, 32, is kFrames - 1.
    g.clips = {Clip{"stand", 0, 0}, Clip{"walk", kWalkFirst, kWalkFirst + kCycle - 1},
               Clip{"run", kRunFirst, kRunFirst + kCycle - 1}};
    g.texture = alienTexture();
    return g;
}
