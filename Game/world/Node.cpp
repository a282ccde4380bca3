#include "world/Node.h"

#include <cmath>

void Node::setHeuristic(int goalX, int goalY)
{
    // In 64 bits so that tiles far apart cannot overflow the sum.
    const long long dx = static_cast<long long>(x) - goalX;
    const long long dy = static_cast<long long>(y) - goalY;
    h = static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}
