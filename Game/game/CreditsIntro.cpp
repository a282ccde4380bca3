#include "game/CreditsIntro.h"

#include "graphics/TextureManager.h"
#include "platform/SDL_Events.h"
#include "platform/SDL_InputManager.h"

#include <SDL.h>

#include <cstdlib>

namespace {

const char* const LIGHT_FILE = "Assets/Light.png";
const char* const PORTRAIT_FILES[CreditsIntro::PORTRAIT_COUNT] = {"Assets/agent01.png", "Assets/agent02.png", "Assets/agent03.png",
                                       "Assets/agent04.png", "Assets/agent05.png"};
const char* const GROUP_FILE = "Assets/group.png";
// The panels borrow a picture that the intro does not load: untextured when
// nothing has loaded it.
const char* const PANEL_FILE = "Assets/brick04.jpg";

constexpr Uint32 FRAME_WAIT_MS = 15;
constexpr float VIEW_DISTANCE = 120.0f;

// The cube drifts and shrinks its shell for MOVE_INTERVAL frames, then asks
// for a twist drawn from TWISTS.
constexpr int MOVE_INTERVAL = 100;
constexpr float EXPLODE_STEP = 0.3f;
constexpr float SPIN_DRIFT = 0.0007f;
// One draw in nine asks for nothing, leaving the twist running as it is.
constexpr int NO_TWIST = -1;
constexpr int TWIST_CHOICES = 9;
const int TWISTS[TWIST_CHOICES] = {Rubics::LEFT_TURN_TOO, Rubics::RIGHT_TURN,  Rubics::RIGHT_TURN_TOO,
                                   Rubics::LEFT_TURN,     Rubics::TOP_TURN,    Rubics::TOP_TURN_BACK,
                                   Rubics::BOTTOM_TURN,   NO_TWIST,            Rubics::BOTTOM_TURN_BACK};

constexpr float PANEL_DEPTH = 150.0f;
constexpr float PANEL_TOP = 150.0f;
constexpr float PANEL_RISE = 0.007f;
constexpr float PANEL_TURN = 0.00003f;

constexpr float RING_STEP = 0.7f;
constexpr float PORTRAIT_STEP = 72.0f;
constexpr float RING_RADIUS = 50.0f;
constexpr float PORTRAIT_HALF_SIZE = 30.0f;
constexpr float GROUP_HALF_SIZE = 15.0f;

constexpr float RAY_DRIFT = 0.0007f;
constexpr float RAY_LOW_SLOPE = 0.01f;
constexpr float RAY_HIGH_SLOPE = 0.015f;

// A value of the scene's random set-up: 0 to 999.9 in steps of 0.1.
float randomTenth()
{
    return (std::rand() % 10000) * 0.1f;
}

float randomDrift(float scale)
{
    return (std::rand() % 5000) * scale;
}

GLuint loadPicture(TextureManager* textures, const char* file)
{
    textures->loadTexture(file);
    return textures->getTexture(file);
}

// A quad in the z = depth plane facing +z, the picture from (0, 0) at the
// lower-left; mirrored runs the picture right to left.
void drawFlatQuad(float left, float bottom, float right, float top, float depth, bool mirrored = false)
{
    const float sLeft = mirrored ? 1.0f : 0.0f;
    const float sRight = 1.0f - sLeft;
    glBegin(GL_QUADS);
    glTexCoord2f(sLeft, 0.0f);
    glVertex3f(left, bottom, depth);
    glTexCoord2f(sRight, 0.0f);
    glVertex3f(right, bottom, depth);
    glTexCoord2f(sRight, 1.0f);
    glVertex3f(right, top, depth);
    glTexCoord2f(sLeft, 1.0f);
    glVertex3f(left, top, depth);
    glEnd();
}

void setUpLight()
{
    const GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 0.0f};
    const GLfloat diffuse[] = {0.7f, 0.7f, 0.7f, 0.0f};
    const GLfloat position[] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);
}

void waitFrom(Uint32 frameStart)
{
    while (SDL_GetTicks() - frameStart < FRAME_WAIT_MS) {
    }
}

}  // namespace

CreditsIntro::CreditsIntro()
    : rays{}, panels{}, ringAngle(0.0f), lightTexture(0), portraitTextures{}, groupTexture(0), panelTexture(0),
      spin{}, moveTimer(0)
{
    for (Ray& ray : rays) {
        for (float& angle : ray.angles)
            angle = randomTenth();
        ray.height = randomTenth();
    }
    for (Panel& panel : panels) {
        panel.angle = randomTenth();
        panel.height = randomTenth();
    }
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    TextureManager* textures = TextureManager::getInstance();
    lightTexture = loadPicture(textures, LIGHT_FILE);
    for (int i = 0; i < PORTRAIT_COUNT; ++i)
        portraitTextures[i] = loadPicture(textures, PORTRAIT_FILES[i]);
    groupTexture = loadPicture(textures, GROUP_FILE);
    panelTexture = textures->getTexture(PANEL_FILE);

    setUpLight();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHTING);
    SDL_InputManager::getInstance()->initJoystick();
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -VIEW_DISTANCE);
    cube.setNextMove(Rubics::TOP_TURN);
}

CreditsIntro::~CreditsIntro()
{
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    TextureManager* textures = TextureManager::getInstance();
    textures->unloadTexture(LIGHT_FILE);
    for (const char* file : PORTRAIT_FILES)
        textures->unloadTexture(file);
    textures->unloadTexture(GROUP_FILE);
}

bool CreditsIntro::playFrame()
{
    waitFrom(SDL_GetTicks());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_InputManager* input = SDL_InputManager::getInstance();
    input->beginFrame();
    SDL_Events::getInstance()->poll();
    const bool keyPressed = input->lastKey.type == SDL_KEYDOWN && input->lastKey.keysym.sym != 0;

    steerCube();
    drawPanels();
    drawPortraits();
    drawCube();
    drawRays();
    drawGroup();
    glDisable(GL_TEXTURE_2D);
    SDL_GL_SwapBuffers();
    return keyPressed;
}

void CreditsIntro::steerCube()
{
    if (moveTimer < MOVE_INTERVAL) {
        ++moveTimer;
        if (cube.explode >= 0.0f)
            cube.explode -= EXPLODE_STEP;
        spin[0] -= randomDrift(SPIN_DRIFT);
        spin[1] += randomDrift(SPIN_DRIFT);
        spin[2] -= randomDrift(SPIN_DRIFT);
        return;
    }
    const int twist = TWISTS[std::rand() % TWIST_CHOICES];
    if (twist != NO_TWIST)
        cube.setNextMove(twist);
    moveTimer = 0;
}

// The panels rise behind the scene and start again from below once past
// the top, each at a fresh angle.
void CreditsIntro::drawPanels()
{
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, RING_RADIUS);
    for (Panel& panel : panels) {
        glPushMatrix();
        glRotatef(panel.angle, 0.0f, 1.0f, 0.0f);
        glTranslatef(0.0f, panel.height, -PANEL_DEPTH);
        panel.height += randomDrift(PANEL_RISE);
        panel.angle += randomDrift(PANEL_TURN);
        if (panel.height > PANEL_TOP) {
            panel.height = -PANEL_TOP;
            panel.angle = static_cast<float>(std::rand() % 5000);
        }
        glBindTexture(GL_TEXTURE_2D, panelTexture);
        glColor4f(0.2f, 0.09f, 0.09f, 0.4f);
        drawFlatQuad(-100.0f, -200.0f, 100.0f, 200.0f, 0.0f);
        glPopMatrix();
    }
    glPopMatrix();
}

// Only the portraits on the far side of the ring show, facing the viewer
// through their backs: hence the front faces culled and the mirrored
// pictures.
void CreditsIntro::drawPortraits()
{
    ringAngle += RING_STEP;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPushMatrix();
    glRotatef(ringAngle, 0.0f, 1.0f, 0.0f);
    glCullFace(GL_FRONT);
    for (const GLuint portrait : portraitTextures) {
        glBindTexture(GL_TEXTURE_2D, portrait);
        glRotatef(PORTRAIT_STEP, 0.0f, 1.0f, 0.0f);
        drawFlatQuad(-PORTRAIT_HALF_SIZE, -PORTRAIT_HALF_SIZE, PORTRAIT_HALF_SIZE, PORTRAIT_HALF_SIZE, RING_RADIUS,
                     true);
    }
    glCullFace(GL_BACK);
    glPopMatrix();
}

void CreditsIntro::drawCube()
{
    glDisable(GL_TEXTURE_2D);
    glPushMatrix();
    glRotatef(spin[0], 1.0f, 0.0f, 0.0f);
    glRotatef(spin[1], 0.0f, 1.0f, 0.0f);
    glRotatef(spin[2], 0.0f, 0.0f, 1.0f);
    cube.draw();
    glPopMatrix();
    glEnable(GL_TEXTURE_2D);
}

// Each ray is a thin fan from the centre, bright at its root, added to what
// lies behind it.
void CreditsIntro::drawRays()
{
    glBindTexture(GL_TEXTURE_2D, lightTexture);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    for (Ray& ray : rays) {
        glPushMatrix();
        glRotatef(ray.angles[0], 1.0f, 0.0f, 0.0f);
        glRotatef(ray.angles[1], 0.0f, 1.0f, 0.0f);
        glRotatef(ray.angles[2], 0.0f, 0.0f, 1.0f);
        for (float& angle : ray.angles)
            angle -= randomDrift(RAY_DRIFT);
        const float spread = ray.angles[0];
        glBegin(GL_TRIANGLES);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glVertex3f(0.0f, 0.0f, 0.0f);
        glColor4f(1.0f, 1.0f, 1.0f, 0.0f);
        glVertex3f(0.0f, ray.height * RAY_LOW_SLOPE, -spread);
        glVertex3f(0.0f, ray.height * RAY_HIGH_SLOPE, spread);
        glEnd();
        glPopMatrix();
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void CreditsIntro::drawGroup() const
{
    glBindTexture(GL_TEXTURE_2D, groupTexture);
    glColor4f(0.1f, 1.0f, 1.0f, 0.5f);
    drawFlatQuad(-GROUP_HALF_SIZE, -GROUP_HALF_SIZE, GROUP_HALF_SIZE, GROUP_HALF_SIZE, RING_RADIUS);
}
