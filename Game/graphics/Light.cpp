/*
 * Keeps copies of a light's colours and position, and talks to OpenGL only from set, applyPosition
 * and enable. The single setters and clear change the copies alone, so after them OpenGL still has
 * the colours it was last sent. The light's place comes from the modelview matrix current at
 * applyPosition.
 */
#include "graphics/Light.h"

#include <cstring>

namespace {

void copy4(float dst[4], const float src[4])
{
    std::memcpy(dst, src, 4 * sizeof(float));
}

}  // namespace

Light::Light() : id(GL_LIGHT0)
{
    clear();
}

Light::Light(const float ambientColour[4], const float diffuseColour[4], const float lightPosition[4], GLenum light)
{
    set(ambientColour, diffuseColour, lightPosition, light);
}

Light::~Light() = default;

void Light::set(const float ambientColour[4], const float diffuseColour[4], const float lightPosition[4],
                GLenum light)
{
    copy4(ambient, ambientColour);
    copy4(diffuse, diffuseColour);
    copy4(position, lightPosition);
    id = light;
    glLightfv(id, GL_AMBIENT, ambient);
    glLightfv(id, GL_DIFFUSE, diffuse);
    applyPosition();
}

void Light::setAmbient(const float v[4])
{
    copy4(ambient, v);
}

void Light::setDiffuse(const float v[4])
{
    copy4(diffuse, v);
}

void Light::setPosition(const float v[4])
{
    copy4(position, v);
}

void Light::applyPosition() const
{
    // The fourth value of 1 makes the light positional; with 0 OpenGL would treat it as
    // directional.
    static const float atOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(id, GL_POSITION, atOrigin);
}

GLFrame* Light::getFrame()
{
    return &frame;
}

void Light::clear()
{
    std::memset(ambient, 0, sizeof ambient);
    std::memset(diffuse, 0, sizeof diffuse);
    std::memset(position, 0, sizeof position);
}

void Light::enable(bool on) const
{
    if (on)
        glEnable(id);
    else
        glDisable(id);
}
