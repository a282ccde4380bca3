/*
 * Opens the game's full-screen window through SDL and prepares OpenGL to draw in it, around a
 * single object created on demand. Order matters: init starts SDL, states the framebuffer wishes,
 * sets the video mode and keeps the resulting surface, which the size getters then read; initGL
 * needs the context that this mode brought. The pixel helpers are static and work on whatever
 * surface they are handed, independent of the instance.
 */
#include "platform/SDL_VideoWrapper.h"

#include "core/Log.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const WINDOW_CAPTION = "Kavrel - an alien abroad";
const char* const ICON_TITLE = "Kavrel";

// The game draws for a fixed 800x600, 4:3 view whatever mode was opened.
const GLsizei VIEW_WIDTH = 800;
const GLsizei VIEW_HEIGHT = 600;
const float VIEW_ASPECT = 4.0f / 3.0f;
const GLdouble FIELD_OF_VIEW = 45.0;
const GLdouble NEAR_PLANE = 1.0;
const GLdouble FAR_PLANE = 1000.0;

// SDL's minimum requests; the stencil shadows need two stencil bits.
void requestFramebuffer()
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 2);
}

}  // namespace

SDL_VideoWrapper* SDL_VideoWrapper::instance = nullptr;

SDL_VideoWrapper::SDL_VideoWrapper() : screen(nullptr) {}

SDL_VideoWrapper::~SDL_VideoWrapper() = default;

SDL_VideoWrapper* SDL_VideoWrapper::getInstance()
{
    if (!instance)
        instance = new SDL_VideoWrapper();
    return instance;
}

void SDL_VideoWrapper::destroyInstance()
{
    delete instance;
    instance = nullptr;
}

SDL_Surface* SDL_VideoWrapper::init(int width, int height, int bpp)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        LOG_ERROR(std::string("Unable to init SDL: ") + SDL_GetError() + "\n");
        std::exit(1);
    }
    // Registered once SDL is up, so every later std::exit, the one for a failed video mode
    // included, also shuts SDL down.
    std::atexit(SDL_Quit);

    // GL attributes count only for a mode set after them, so this has to stand between SDL_Init
    // and SDL_SetVideoMode.
    requestFramebuffer();

    SDL_Surface* const surface =
        SDL_SetVideoMode(width, height, bpp, SDL_FULLSCREEN | SDL_OPENGLBLIT | SDL_HWSURFACE);
    if (!surface) {
        LOG_ERROR(std::string("Unable to set video: ") + SDL_GetError() + "\n");
        std::exit(1);
    }
    // The blit surface starts opaque white, and SDL composites all of it over
    // the GL frame on a full update: clear it to transparent once so that only
    // what is blitted onto it later shows.
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 0));

    screen = surface;
    SDL_WM_SetCaption(WINDOW_CAPTION, ICON_TITLE);
    return screen;
}

void SDL_VideoWrapper::initGL()
{
    glShadeModel(GL_SMOOTH);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);

    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);

    glViewport(0, 0, VIEW_WIDTH, VIEW_HEIGHT);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(FIELD_OF_VIEW, VIEW_ASPECT, NEAR_PLANE, FAR_PLANE);

    // GL_LEQUAL lets a later pass over the same geometry draw at equal depth, which the default
    // GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    glClearStencil(0);
    glEnable(GL_DEPTH_TEST);

    // Matrix calls act on the current mode; left on projection, the transforms of a frame would
    // pile up in the perspective matrix.
    glMatrixMode(GL_MODELVIEW);
}

int SDL_VideoWrapper::getWidth() const
{
    return screen ? screen->w : 0;
}

int SDL_VideoWrapper::getHeight() const
{
    return screen ? screen->h : 0;
}

void SDL_VideoWrapper::lockSurface(SDL_Surface* s)
{
    if (SDL_MUSTLOCK(s))
        SDL_LockSurface(s);
}

void SDL_VideoWrapper::unlockSurface(SDL_Surface* s)
{
    if (SDL_MUSTLOCK(s))
        SDL_UnlockSurface(s);
}

void SDL_VideoWrapper::putPixel(SDL_Surface* s, int x, int y, Uint8 r, Uint8 g, Uint8 b)
{
    const Uint32 colour = SDL_MapRGB(s->format, r, g, b);
    const int bytesPerPixel = s->format->BytesPerPixel;
    // Rows lie pitch bytes apart, which can be more than the width needs because of padding. With
    // a pitch of 2560 and 4 bytes per pixel, x = 3 and y = 2 give the offset 2 * 2560 + 3 * 4 =
    // 5132.
    Uint8* const pixel = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * bytesPerPixel;

    switch (bytesPerPixel) {
    case 1:
        *pixel = static_cast<Uint8>(colour);
        break;
    case 2: {
        const Uint16 word = static_cast<Uint16>(colour);
        // Copying the bytes keeps the native byte order and asks nothing of the address's
        // alignment.
        std::memcpy(pixel, &word, sizeof word);
        break;
    }
    case 3:
        // A mapped colour of 0x112233 is stored as 0x33, 0x22, 0x11.
        pixel[0] = static_cast<Uint8>(colour);
        pixel[1] = static_cast<Uint8>(colour >> 8);
        pixel[2] = static_cast<Uint8>(colour >> 16);
        break;
    case 4:
        std::memcpy(pixel, &colour, sizeof colour);
        break;
    default:
        break;
    }
}
