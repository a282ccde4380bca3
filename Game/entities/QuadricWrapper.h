#ifndef KAVREL_ENTITIES_QUADRICWRAPPER_H
#define KAVREL_ENTITIES_QUADRICWRAPPER_H
/*
  QuadricWrapper holds one GLU quadric for the lifetime of its owner (the
  weapon, which draws its bullet as a sphere with it) and frees it with the
  owner. Drawing needs a current GL context; making and freeing the quadric
  do not.
*/

struct GLUquadric;

class QuadricWrapper {
public:
    // Makes the quadric (gluNewQuadric).
    QuadricWrapper();
    // Frees the quadric (gluDeleteQuadric).
    virtual ~QuadricWrapper();
    QuadricWrapper(const QuadricWrapper&) = delete;
    QuadricWrapper& operator=(const QuadricWrapper&) = delete;

    // About the current model-view origin; nothing when GLU could not make
    // the quadric.
    void drawSphere(double radius, int slices, int stacks) const;
    void drawCylinder(double baseRadius, double topRadius, double height, int slices, int stacks) const;
    void drawDisk(double innerRadius, double outerRadius, int slices, int loops) const;

private:
    GLUquadric* quadric;
};

#endif
