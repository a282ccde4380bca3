#ifndef KAVREL_WORLD_PATHPOINT_H
#define KAVREL_WORLD_PATHPOINT_H

/*
  One point of a path found by the path finder: the grid position of a tile
  (y counts along world z). A found path reaches its requester as its own
  array of these copies, goal first and start last, so that no entity's path
  refers to the path finder's search nodes, which die with their search.
*/

struct PathPoint {
    int x;
    int y;
};

#endif
