#ifndef KAVREL_GRAPHICS_TEXTUREMANAGER_H
#define KAVREL_GRAPHICS_TEXTUREMANAGER_H

/*
  TextureManager turns image files into OpenGL textures and keeps them by file
  name, exactly as the caller spelt it: "Assets/a.png" and "assets\a.png" are
  two records even when they name the same file. Every image the game draws
  goes through it. Besides the texture it keeps each picture as an SDL surface
  in one fixed layout, so that the world builder can compose atlases from the
  pixels:

      32 bits per pixel, bytes R, G, B, A in memory (masks R 0x000000FF,
      G 0x0000FF00, B 0x00FF0000, A 0xFF000000), software surface, no palette,
      per-pixel alpha used when blitting from it, rows stored bottom row first
      so that texture coordinate t = 0 is the bottom of the picture.

  The manager needs a current GL context: its constructor asks OpenGL for its
  version. Texture names handed out stay valid when the same name is loaded
  again; only unloadTexture, unloadAllTextures and the manager's destruction
  delete the textures of the registry.
*/

#include "core/Object.h"

#include <GL/gl.h>
#include <SDL.h>

#include <map>
#include <string>

// One registered picture. A plain record: copying it copies the pointer and
// the name, not the surface or the texture, which the registry owns.
struct TextureRecord {
    std::string fileName;
    SDL_Surface* surface = nullptr;
    GLuint textureId = 0;
};

class TextureManager : public Object {
public:
    // Creates the manager on the first call, which must come after the GL
    // context exists, and returns the same one ever after.
    static TextureManager* getInstance();
    // Deletes the manager with every texture and surface of its registry and
    // clears the pointer.
    static void destroyInstance();

    // Loads the image file (any format SDL_image reads), keeps its surface and
    // makes its mipmapped texture, which is left bound. A name already
    // registered is loaded again and its record replaced; the earlier texture
    // name stays valid for whoever holds it. A file that cannot be read or
    // decoded logs "Bad image filename [<file>]" and changes nothing.
    void loadTexture(const std::string& file);
    // The texture of that name, loaded first only when no record holds it.
    // For pictures asked for again and again (the load screen, the statistics
    // page and the world's atlas images at every level, the effects' sprites
    // at every effect): loading them again would leave each replaced texture
    // alive until the process ends.
    GLuint loadTextureOnce(const std::string& file);
    // Deletes the texture and the surface of the record for exactly that name
    // and removes it; true. No such record: logs a warning and returns false.
    bool unloadTexture(const std::string& file);
    // Deletes the texture and the surface of every record and empties the
    // registry.
    void unloadAllTextures();

    // The texture name registered for exactly that string, or 0 (no texture)
    // when there is none.
    GLuint getTexture(const std::string& file) const;
    // The kept surface of the record, or null. Owned by the registry.
    SDL_Surface* getSurface(const std::string& file) const;

    // Makes the GL texture of a record whose surface is set: a new texture
    // name, mipmaps built with GLU from the surface (which scales sides that
    // are not powers of two), OpenGL's default filters and wrap modes. The new
    // texture stays bound. A GL error found right after the name was made is
    // logged, and the texture is built all the same.
    void generateTexture(TextureRecord& record);

    // True when the OpenGL of the context the manager was made in is 1.2 or
    // later, which has GL_CLAMP_TO_EDGE.
    bool isClampToEdgeSupported() const;

private:
    TextureManager();
    ~TextureManager() override;
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    static TextureManager* instance;

    std::map<std::string, TextureRecord> textures;
    bool clampToEdge;
};

#endif
