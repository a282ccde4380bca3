#ifndef KAVREL_GRAPHICS_MODELMANAGER_H
#define KAVREL_GRAPHICS_MODELMANAGER_H

/*
  ModelManager reads model files into Models (graphics/Model.h), once per
  path, and hands them out by an int id. Paths are keys exactly as the caller
  spelt them: "a/b.rtg" and "a\b.rtg" are two models, each read from the file
  on its own. Ids count up from 0 for the whole run and are never reused; -1
  is a failed load. The manager owns every model it registered; entities keep
  plain pointers, so a model must not be unloaded while an entity shows it.

  The model file is line-oriented text. Comments ("//" to the end of the
  line) are blanked first; the text is cut into lines at line feeds and
  carriage returns and each line into tokens at blanks and tabs; lines and
  tokens keep at most their first 1023 characters. A field missing at the
  end of a line reads the line's last token again; numbers read as atoi and
  atof do; keywords match exactly. In order, a file holds

      NUMBER_OF_OBJECTS n                                 (ignored)
      MATERIAL_LIST ... TEXTURE_FILENAME <name> ... END_MATERIAL_LIST
      HIERARCHY_LIST x n                          (n top-level nodes: 1)
        <depth> x <name>, then ltm0: to ltm3: a b c d  (the base matrix's
        columns 0 to 3, d ignored), for every node depth first
      END_HIERARCHY_LIST
      ANIMATION_LIST
        FRAME f / OBJECT <name> / ltm0: to ltm3: a b c d  (local matrices)
      END_ANIMATION_LIST
      OBJECT_START <name> vN nN tN fN     (counts after one skipped letter)
        VERTEX, N lines "label x y z", one closing line
        NORMAL, N lines "label x y z", one line that opens the coordinates
        N lines "label u v", one line that opens the triangles
        N lines "label label i i i n i i i t i i i"
      OBJECT_END
  An object section builds into the node its OBJECT_START named, whatever
  node an animation list read inside it names; one without triangles leaves
  its node without geometry.

  The texture is always taken from the model file's own folder, whatever
  folder the file names. Every file the reader cannot read safely is refused
  with an error line naming the path and -1: a file that cannot be opened, a
  node name used twice, a triangle with other than three corners, a node
  deeper than one below the node before it, an OBJECT or OBJECT_START naming
  no node, an object whose triangles, corners or indices do not fit its
  lists or counts, a second object section for a node, a VERTEX, NORMAL or
  OBJECT_END outside an object section, a FRAME below 0 or
  past MAX_MODEL_FRAMES, a list or object section left open at the end, a
  TEXTURE_FILENAME with no name after it, an animation list after the first
  or a hierarchy after the animation. Nothing is registered for a refused
  path; a later load reads the file again. A top-level count other than 1
  only warns. Other lines that match no rule are ignored.
*/

#include "core/Object.h"

#include <map>
#include <string>

class Model;

// The most animation frames a model may have; a FRAME line beyond it is
// refused. Far above any real animation, it bounds what a corrupt frame
// number can make the reader allocate per node (16 floats a frame, twice).
constexpr int MAX_MODEL_FRAMES = 10000;

class ModelManager : public Object {
public:
    // Creates the manager on the first call and returns the same one ever
    // after.
    static ModelManager* getInstance();
    // Deletes the manager with every model it holds and clears the pointer.
    // The id counter belongs to the class and runs on.
    static void destroyInstance();

    // Nothing to set up; the game and the self-test call it once after
    // getInstance.
    void init();

    // The id of the model read from the file at path: the cached one when the
    // path was loaded before, else a new id; -1, with an error line, when the
    // file cannot be read or is refused. The scale is ignored: a model keeps
    // the size its file gives. Needs the texture manager (and so a GL
    // context) only when the file names a texture.
    int loadModel(const std::string& path, float scale);
    // Removes the model from the registry and deletes it; an id that names no
    // model changes nothing. Ids are not reused.
    void unloadModel(int id);
    // unloadModel for every registered id.
    void unloadAllModels();

    // The model of that id, or null when the id names none (-1 included).
    Model* getModel(int id) const;

    // The next model id, counting up from 0 across the whole run.
    static int getNextModelId();

private:
    ModelManager();
    ~ModelManager() override;
    ModelManager(const ModelManager&) = delete;
    ModelManager& operator=(const ModelManager&) = delete;

    static ModelManager* instance;
    static int nextModelId;

    std::map<std::string, Model*> modelsByName;
    std::map<int, Model*> modelsById;
};

#endif
