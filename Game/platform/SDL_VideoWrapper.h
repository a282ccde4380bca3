#ifndef KAVREL_PLATFORM_SDL_VIDEOWRAPPER_H
#define KAVREL_PLATFORM_SDL_VIDEOWRAPPER_H

/*
  SDL_VideoWrapper is the one owner of the SDL video surface. init brings SDL
  up with video and joystick support, asks for the framebuffer the stencil
  shadows need and opens the full-screen OpenGL window in SDL's blit mode, so
  that the console library's bitmap fonts can be blitted onto `screen`;
  initGL then puts OpenGL into the state every frame of the game starts from.
  SDL owns the surface and releases it when SDL_Quit runs at process exit.

  The 2D pages read `screen` directly as the destination of their text.
*/

#include "core/Object.h"

#include <SDL.h>

class SDL_VideoWrapper : public Object {
public:
    // Creates the instance on the first call (with `screen` null) and returns
    // the same one ever after.
    static SDL_VideoWrapper* getInstance();
    // Deletes the instance, if any, and clears the pointer, so that a later
    // getInstance creates a fresh one. The surface is left to SDL.
    static void destroyInstance();

    // Starts SDL, registers SDL_Quit with atexit and opens a full-screen
    // OpenGL blit window of the given size; returns the screen surface.
    // Fatal: when SDL cannot start or the mode cannot be set, logs SDL's own
    // reason and ends the process with exit code 1. Every call registers
    // SDL_Quit once more and sets the mode anew.
    SDL_Surface* init(int width, int height, int bpp);
    // Sets the OpenGL defaults: smooth shading, back faces culled with
    // counter-clockwise fronts, opaque blue clear colour, an 800x600 viewport
    // and a 45 degree 4:3 projection from 1 to 1000 whatever size init was
    // given, depth test with GL_LEQUAL, stencil cleared to 0; leaves the
    // modelview matrix current. Call after init.
    void initGL();

    // Size of the screen surface in pixels; 0 before a successful init.
    int getWidth() const;
    int getHeight() const;

    // Lock and unlock s only when SDL requires it for that surface
    // (SDL_MUSTLOCK); the result of the lock is not reported.
    static void lockSurface(SDL_Surface* s);
    static void unlockSurface(SDL_Surface* s);
    // Stores the colour (r, g, b), mapped through the surface's format, at
    // column x of row y. Widths of 1 to 4 bytes per pixel are written, 3-byte
    // pixels lowest byte first; any other width stores nothing. It does not
    // lock, and x and y must lie inside the surface: the caller locks around
    // it and keeps to the surface's size.
    static void putPixel(SDL_Surface* s, int x, int y, Uint8 r, Uint8 g, Uint8 b);

    // The video surface; null until init succeeds. Owned by SDL.
    SDL_Surface* screen;

private:
    SDL_VideoWrapper();
    ~SDL_VideoWrapper() override;
    SDL_VideoWrapper(const SDL_VideoWrapper&) = delete;
    SDL_VideoWrapper& operator=(const SDL_VideoWrapper&) = delete;

    static SDL_VideoWrapper* instance;
};

#endif
