#ifndef KAVREL_GRAPHICS_WEATHER_H
#define KAVREL_GRAPHICS_WEATHER_H

/*
  Weather rains or snows around the camera: particles start at the camera's
  height anywhere in a 40 x 40 square around it and fall. Rain dies at the
  ground; snow settles there and fades. Drawing it turns lighting off and on
  again, so everything drawn after it in the same frame is lit.
*/

#include "graphics/Drawable.h"
#include "graphics/ParticleWrap.h"

#include <GL/gl.h>

class Camera;

class Weather : public Drawable {
public:
    // Weather types of setWeather.
    static constexpr int NONE = 0;
    static constexpr int RAIN = 1;
    static constexpr int SNOW = 2;

    // 2000 particles around camera; loads the snowflake and raindrop
    // pictures, then sets rain.
    explicit Weather(Camera* camera);
    ~Weather() override;

    // Records type. RAIN and SNOW set their parameters and picture and
    // toggle their flags (rain 0x10, snow 0x20 and 0x02), so a change from
    // one to the other keeps the first one's bits; NONE lets out no more
    // than one drop per accepted update; any other type changes nothing
    // else.
    void setWeather(int type);

    // Advances the particles, moves the emitter to the camera and renders.
    void draw() override;

    int weatherType = NONE;
    GLFrame* camera;
    // All bits set until setWeather picks a picture.
    GLuint texture = ~GLuint(0);
    ParticleWrap wrap;
};

#endif
