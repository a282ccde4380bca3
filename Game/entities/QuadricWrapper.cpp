/*
 * Forwards sphere, cylinder and disk drawing to GLU through one quadric made in the constructor.
 * gluNewQuadric returns null when memory runs out, so the destructor and each draw call test the
 * pointer first and otherwise do nothing.
 */
#include "entities/QuadricWrapper.h"

#include <GL/glu.h>

QuadricWrapper::QuadricWrapper() : quadric(gluNewQuadric())
{
}

QuadricWrapper::~QuadricWrapper()
{
    if (quadric)
        gluDeleteQuadric(quadric);
}

void QuadricWrapper::drawSphere(double radius, int slices, int stacks) const
{
    if (quadric)
        gluSphere(quadric, radius, slices, stacks);
}

void QuadricWrapper::drawCylinder(double baseRadius, double topRadius, double height, int slices, int stacks) const
{
    if (quadric)
        gluCylinder(quadric, baseRadius, topRadius, height, slices, stacks);
}

void QuadricWrapper::drawDisk(double innerRadius, double outerRadius, int slices, int loops) const
{
    if (quadric)
        gluDisk(quadric, innerRadius, outerRadius, slices, loops);
}
