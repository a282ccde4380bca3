#include "game/Rubics.h"

#include <initializer_list>

float cubePulse = 0.0f;
float cubePulseStep = 0.002f;

namespace {

// Distance from the cube's centre to the centre of an outer layer.
constexpr float LAYER_SPACING = 11.0f;
// Degrees that the turning layer turns per frame drawn.
constexpr float DEGREES_PER_FRAME = 2.0f;

// A cell of the 3 x 3 x 3 grid, each coordinate -1, 0 or 1.
struct Cell {
    int x, y, z;
};

// One face of a box: its four corners as seen from outside, in the order
// lower-left, lower-right, upper-left, upper-right, so that a strip through
// them winds counter-clockwise.
struct Face {
    float corners[4][3];
};

// The faces of the unit box in drawing order +z, -z, -x, +x, +y, -y.
const Face UNIT_FACES[6] = {
    {{{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}}},
    {{{1, -1, -1}, {-1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}},
    {{{-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}, {-1, 1, 1}}},
    {{{1, -1, 1}, {1, -1, -1}, {1, 1, 1}, {1, 1, -1}}},
    {{{-1, 1, 1}, {1, 1, 1}, {-1, 1, -1}, {1, 1, -1}}},
    {{{-1, -1, -1}, {1, -1, -1}, {-1, -1, 1}, {1, -1, 1}}},
};
const float FACE_TEXCOORDS[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

void boxVertex(const float corner[3], float halfSize)
{
    glVertex3f(corner[0] * halfSize, corner[1] * halfSize, corner[2] * halfSize);
}

// The six faces as one triangle strip of 35 vertices. Every face closes with
// its last corner repeated, the last face too, and every face after the
// first opens with its first corner repeated; so each face starts on an even
// vertex and keeps its winding.
void drawBox(float halfSize)
{
    glBegin(GL_TRIANGLE_STRIP);
    for (int f = 0; f < 6; ++f) {
        const Face& face = UNIT_FACES[f];
        if (f > 0)
            boxVertex(face.corners[0], halfSize);
        for (int c = 0; c < 4; ++c) {
            glTexCoord2fv(FACE_TEXCOORDS[c]);
            boxVertex(face.corners[c], halfSize);
        }
        boxVertex(face.corners[3], halfSize);
    }
    glEnd();
}

// Each cubie drawn moves the shared pulse one step, turning at either end.
void advancePulse()
{
    cubePulse += cubePulseStep;
    if (cubePulse >= 1.0f || cubePulse <= 0.0f)
        cubePulseStep = -cubePulseStep;
}

// Face-centre and corner cubies are red and fade with the pulse; edge cubies
// are black and fade against it.
void setCubieColour(const Cell& cell)
{
    const int outward = (cell.x != 0) + (cell.y != 0) + (cell.z != 0);
    if (outward == 2)
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f - cubePulse);
    else
        glColor4f(1.0f, 0.0f, 0.0f, cubePulse);
}

bool isOneOf(int move, std::initializer_list<int> moves)
{
    for (const int m : moves)
        if (m == move)
            return true;
    return false;
}

}  // namespace

Rubics::Rubics() : texture(0), explode(0.0f), position{}, currentMove(NO_MOVE), nextMove(NO_MOVE), counter(0.0f) {}

Rubics::~Rubics() = default;

void Rubics::setNextMove(int move)
{
    nextMove = move;
}

int Rubics::getCurrentMove() const
{
    return currentMove;
}

void Rubics::drawCubie() const
{
    drawBox(CUBIE_HALF_SIZE);
}

void Rubics::draw()
{
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, explode > SHELL_TEXTURED ? texture : 0);

    counter += 1.0f;
    if (static_cast<int>(counter) % MOVE_FRAMES == 0)
        currentMove = nextMove;

    glPushMatrix();
    glTranslatef(position[0], position[1], position[2]);
    drawShell();
    drawTopGroup();
    drawFrontGroup();
    drawBottomGroup();
    drawBackGroup();
    drawLeftGroup();
    drawRightGroup();
    if (turnsAboutY())
        drawMiddleRing();
    glPopMatrix();
    glPopMatrix();
}

namespace {

// Draws the cubie of the cell from inside a group whose origin has been
// moved to the centre cell of that group.
void drawCell(const Rubics& cube, const Cell& cell, const Cell& groupCentre)
{
    advancePulse();
    setCubieColour(cell);
    glPushMatrix();
    glTranslatef((cell.x - groupCentre.x) * LAYER_SPACING, (cell.y - groupCentre.y) * LAYER_SPACING,
                 (cell.z - groupCentre.z) * LAYER_SPACING);
    cube.drawCubie();
    glPopMatrix();
}

// The nine cells of the layer whose coordinate on one axis is fixed, the
// centre first.
void drawLayer(const Rubics& cube, const Cell& centre, bool wholeLayer)
{
    drawCell(cube, centre, centre);
    if (!wholeLayer)
        return;
    for (int a = -1; a <= 1; ++a)
        for (int b = -1; b <= 1; ++b) {
            if (a == 0 && b == 0)
                continue;
            Cell cell = centre;
            if (centre.x != 0) {
                cell.y = a;
                cell.z = b;
            } else if (centre.y != 0) {
                cell.x = a;
                cell.z = b;
            } else {
                cell.x = a;
                cell.y = b;
            }
            drawCell(cube, cell, centre);
        }
}

}  // namespace

bool Rubics::turnsAboutY() const
{
    return isOneOf(currentMove, {TOP_TURN, TOP_TURN_BACK, BOTTOM_TURN, BOTTOM_TURN_BACK});
}

float Rubics::turnAngle() const
{
    return DEGREES_PER_FRAME * counter;
}

void Rubics::drawShell() const
{
    if (explode >= SHELL_TEXTURED)
        glColor4f(1.0f, 1.0f, 1.0f, 0.9f);
    else
        glColor4f(1.0f, 1.0f, 0.0f, 1.0f - cubePulse);
    drawBox(CUBIE_HALF_SIZE + explode);
}

void Rubics::drawTopGroup() const
{
    glPushMatrix();
    if (currentMove == TOP_TURN)
        glRotatef(turnAngle(), 0.0f, 1.0f, 0.0f);
    else if (currentMove == TOP_TURN_BACK)
        glRotatef(-turnAngle(), 0.0f, 1.0f, 0.0f);
    glTranslatef(0.0f, LAYER_SPACING, 0.0f);
    drawLayer(*this, {0, 1, 0}, turnsAboutY());
    glPopMatrix();
}

// The front and back groups carry the cubies above and below their centres
// while the cube is grouped into left, middle and right slices.
void Rubics::drawFrontGroup() const
{
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, LAYER_SPACING);
    const Cell centre = {0, 0, 1};
    drawCell(*this, centre, centre);
    if (!turnsAboutY()) {
        drawCell(*this, {0, 1, 1}, centre);
        drawCell(*this, {0, -1, 1}, centre);
    }
    glPopMatrix();
}

void Rubics::drawBottomGroup() const
{
    glPushMatrix();
    glTranslatef(0.0f, -LAYER_SPACING, 0.0f);
    if (currentMove == BOTTOM_TURN)
        glRotatef(turnAngle(), 0.0f, 1.0f, 0.0f);
    else if (currentMove == BOTTOM_TURN_BACK)
        glRotatef(-turnAngle(), 0.0f, 1.0f, 0.0f);
    drawLayer(*this, {0, -1, 0}, turnsAboutY());
    glPopMatrix();
}

void Rubics::drawBackGroup() const
{
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -LAYER_SPACING);
    const Cell centre = {0, 0, -1};
    drawCell(*this, centre, centre);
    if (!turnsAboutY()) {
        drawCell(*this, {0, 1, -1}, centre);
        drawCell(*this, {0, -1, -1}, centre);
    }
    glPopMatrix();
}

void Rubics::drawLeftGroup() const
{
    glPushMatrix();
    if (isOneOf(currentMove, {LEFT_TURN, LEFT_TURN_TOO}))
        glRotatef(turnAngle(), 1.0f, 0.0f, 0.0f);
    glTranslatef(-LAYER_SPACING, 0.0f, 0.0f);
    drawLayer(*this, {-1, 0, 0}, !turnsAboutY());
    glPopMatrix();
}

void Rubics::drawRightGroup() const
{
    glPushMatrix();
    if (isOneOf(currentMove, {RIGHT_TURN, RIGHT_TURN_TOO}))
        glRotatef(turnAngle(), 1.0f, 0.0f, 0.0f);
    glTranslatef(LAYER_SPACING, 0.0f, 0.0f);
    drawLayer(*this, {1, 0, 0}, !turnsAboutY());
    glPopMatrix();
}

// While the top and bottom layers are the groups, the middle layer's four
// edge cubies belong to no group of their own.
void Rubics::drawMiddleRing() const
{
    const Cell centre = {0, 0, 0};
    for (const Cell& cell : {Cell{-1, 0, -1}, Cell{1, 0, -1}, Cell{-1, 0, 1}, Cell{1, 0, 1}})
        drawCell(*this, cell, centre);
}
