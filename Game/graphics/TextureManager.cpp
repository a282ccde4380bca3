#include "graphics/TextureManager.h"

#include "core/Log.h"
#include "core/MemManager.h"
#include "graphics/Mipmaps.h"
#include "platform/DataPath.h"

#include <GL/gl.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>

namespace {

// GL_CLAMP_TO_EDGE arrived with OpenGL 1.2.
const double CLAMP_TO_EDGE_VERSION = 1.2;

// The one layout every kept surface has: bytes R, G, B, A on this
// little-endian machine, which GL reads as GL_RGBA / GL_UNSIGNED_BYTE.
SDL_PixelFormat rgbaLayout()
{
    SDL_PixelFormat format;
    std::memset(&format, 0, sizeof format);
    format.palette = nullptr;
    format.BitsPerPixel = 32;
    format.BytesPerPixel = 4;
    format.Rshift = 0;
    format.Gshift = 8;
    format.Bshift = 16;
    format.Ashift = 24;
    format.Rmask = 0x000000FF;
    format.Gmask = 0x0000FF00;
    format.Bmask = 0x00FF0000;
    format.Amask = 0xFF000000;
    format.colorkey = 0;
    format.alpha = 255;
    return format;
}

// The image in the kept layout, blitting with its per-pixel alpha; null when
// SDL cannot convert it. The image itself is left to the caller.
SDL_Surface* convertToRgba(SDL_Surface* image)
{
    SDL_PixelFormat format = rgbaLayout();
    SDL_Surface* converted = SDL_ConvertSurface(image, &format, SDL_SWSURFACE);
    if (converted)
        SDL_SetAlpha(converted, SDL_SRCALPHA, 0);
    return converted;
}

// Swaps the rows top to bottom in place, whole pitches at a time; an odd
// height keeps its middle row. False, with the allocator's own line, when
// there is no memory for the one-row buffer.
bool flipRows(SDL_Surface* surface)
{
    const Uint32 pitch = surface->pitch;
    void* row = memAlloc(pitch);
    if (!row)
        return false;
    SDL_LockSurface(surface);
    Uint8* const pixels = static_cast<Uint8*>(surface->pixels);
    for (int i = 0; i < surface->h / 2; ++i) {
        Uint8* const top = pixels + i * pitch;
        Uint8* const bottom = pixels + (surface->h - 1 - i) * pitch;
        std::memcpy(row, top, pitch);
        std::memcpy(top, bottom, pitch);
        std::memcpy(bottom, row, pitch);
    }
    SDL_UnlockSurface(surface);
    memFree(row);
    return true;
}

void deleteRecord(TextureRecord& record)
{
    glDeleteTextures(1, &record.textureId);
    SDL_FreeSurface(record.surface);
}

}  // namespace

TextureManager* TextureManager::instance = nullptr;

TextureManager::TextureManager() : clampToEdge(false)
{
    const GLubyte* version = glGetString(GL_VERSION);
    clampToEdge = version && std::strtod(reinterpret_cast<const char*>(version), nullptr) >= CLAMP_TO_EDGE_VERSION;
    const GLint wrap = clampToEdge ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

TextureManager::~TextureManager()
{
    unloadAllTextures();
}

TextureManager* TextureManager::getInstance()
{
    if (!instance)
        instance = new TextureManager();
    return instance;
}

void TextureManager::destroyInstance()
{
    delete instance;
    instance = nullptr;
}

void TextureManager::loadTexture(const std::string& file)
{
    SDL_Surface* image = IMG_Load(resolveDataPath(file).c_str());
    if (!image) {
        LOG_ERROR("Bad image filename [" + file + "]\n");
        return;
    }
    SDL_Surface* surface = convertToRgba(image);
    SDL_FreeSurface(image);
    if (!surface) {
        LOG_ERROR("Unable to convert image [" + file + "]: " + SDL_GetError() + "\n");
        return;
    }
    if (!flipRows(surface)) {
        SDL_FreeSurface(surface);
        return;
    }

    TextureRecord record{file, surface, 0};
    generateTexture(record);

    // The texture of a record being replaced stays alive for whoever holds
    // its name; its surface is reachable only through the registry, so it goes.
    const auto previous = textures.find(file);
    if (previous != textures.end())
        SDL_FreeSurface(previous->second.surface);
    textures[file] = record;
}

GLuint TextureManager::loadTextureOnce(const std::string& file)
{
    if (textures.find(file) == textures.end())
        loadTexture(file);
    return getTexture(file);
}

bool TextureManager::unloadTexture(const std::string& file)
{
    const auto found = textures.find(file);
    if (found == textures.end()) {
        LOG_WARNING("Unable to unload texture image [" + file + "\n");
        return false;
    }
    deleteRecord(found->second);
    textures.erase(found);
    return true;
}

void TextureManager::unloadAllTextures()
{
    for (auto& entry : textures)
        deleteRecord(entry.second);
    textures.clear();
}

GLuint TextureManager::getTexture(const std::string& file) const
{
    const auto found = textures.find(file);
    return found == textures.end() ? 0 : found->second.textureId;
}

SDL_Surface* TextureManager::getSurface(const std::string& file) const
{
    const auto found = textures.find(file);
    return found == textures.end() ? nullptr : found->second.surface;
}

void TextureManager::generateTexture(TextureRecord& record)
{
    glGenTextures(1, &record.textureId);
    switch (glGetError()) {
    case GL_INVALID_OPERATION:
        LOG_ERROR("GL_INVALID_OPERATION in TextureManager::generateTexture\n");
        break;
    case GL_INVALID_VALUE:
        LOG_ERROR("GL_INVALID_VALUE in TextureManager::generateTexture\n");
        break;
    default:
        break;
    }
    glBindTexture(GL_TEXTURE_2D, record.textureId);
    const SDL_Surface* surface = record.surface;
    buildMipmaps(surface->w, surface->h, surface->pixels);
}

bool TextureManager::isClampToEdgeSupported() const
{
    return clampToEdge;
}
