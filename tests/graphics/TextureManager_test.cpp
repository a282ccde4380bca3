#include "graphics/TextureManager.h"

#include "ImageFiles.h"
#include "graphics/DisplayTest.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using TextureManagerTest = DisplayTest;

// Four rows of different colours and alphas, top row first.
const Rgba ROWS[4] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {10, 20, 30, 40}};

Image rowsPicture()
{
    Image picture(4, 4);
    for (int y = 0; y < 4; ++y)
        picture.fillRect(0, y, 4, 1, ROWS[y]);
    return picture;
}

std::vector<GLubyte> surfaceBytes(const SDL_Surface* surface)
{
    const GLubyte* pixels = static_cast<const GLubyte*>(surface->pixels);
    return std::vector<GLubyte>(pixels, pixels + surface->pitch * surface->h);
}

std::vector<GLubyte> textureLevelBytes(GLuint texture, int level, int width, int height)
{
    std::vector<GLubyte> bytes(width * height * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

GLint textureLevelWidth(GLuint texture, int level)
{
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    return width;
}

}  // namespace

// The kept surface holds the picture bottom row first as bytes R, G, B, A,
// and the texture is built from exactly those bytes, with its mipmaps.
TEST_F(TextureManagerTest, KeepsThePictureBottomRowFirstInRgbaBytesAndUploadsIt)
{
    writePicture(tree, "rows.png", rowsPicture());
    TextureManager* textures = TextureManager::getInstance();
    textures->loadTexture("rows.png");

    const SDL_Surface* surface = textures->getSurface("rows.png");
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->format->BytesPerPixel, 4);
    EXPECT_EQ(surface->format->Rmask, 0x000000FFu);
    EXPECT_EQ(surface->format->Amask, 0xFF000000u);
    EXPECT_EQ(surface->flags & SDL_SRCALPHA, static_cast<Uint32>(SDL_SRCALPHA));
    ASSERT_EQ(surface->w, 4);
    ASSERT_EQ(surface->h, 4);
    const std::vector<GLubyte> bytes = surfaceBytes(surface);
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 4; ++x) {
            const Rgba& expected = ROWS[3 - row];
            const GLubyte* p = &bytes[row * surface->pitch + x * 4];
            EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}),
                      (std::vector<int>{expected.r, expected.g, expected.b, expected.a}))
                << "row " << row << " column " << x;
        }

    const GLuint texture = textures->getTexture("rows.png");
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(textureLevelBytes(texture, 0, 4, 4), bytes);
    EXPECT_EQ(textureLevelWidth(texture, 2), 1) << "the mipmaps down to 1 x 1";
}

// A picture without alpha, such as a JPEG, is kept opaque.
TEST_F(TextureManagerTest, APictureWithoutAlphaIsKeptOpaque)
{
    ASSERT_TRUE(writeJpeg(tree.path("wall.jpg"), Image(8, 8, Rgba{200, 100, 50, 255})));
    TextureManager* textures = TextureManager::getInstance();
    textures->loadTexture("wall.jpg");

    const SDL_Surface* surface = textures->getSurface("wall.jpg");
    ASSERT_NE(surface, nullptr);
    const std::vector<GLubyte> bytes = surfaceBytes(surface);
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        EXPECT_NEAR(bytes[i], 200, 4);
        EXPECT_NEAR(bytes[i + 1], 100, 4);
        EXPECT_NEAR(bytes[i + 2], 50, 4);
        EXPECT_EQ(bytes[i + 3], 255);
    }
    EXPECT_NE(textures->getTexture("wall.jpg"), 0u);
}

// Loading a registered name again replaces its record with a new texture;
// the name handed out before still names a texture.
TEST_F(TextureManagerTest, LoadingANameAgainMakesANewTextureAndKeepsTheOldOne)
{
    writePicture(tree, "sprite.png", 2, 2, Rgba{255, 0, 0, 255});
    TextureManager* textures = TextureManager::getInstance();
    textures->loadTexture("sprite.png");
    const GLuint first = textures->getTexture("sprite.png");
    writePicture(tree, "sprite.png", 2, 2, Rgba{0, 0, 255, 255});
    textures->loadTexture("sprite.png");
    const GLuint second = textures->getTexture("sprite.png");

    ASSERT_NE(first, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(glIsTexture(first), GL_TRUE);
    EXPECT_EQ(textureLevelBytes(first, 0, 2, 2)[2], 0) << "the first picture, red";
    EXPECT_EQ(textureLevelBytes(second, 0, 2, 2)[2], 255) << "the second picture, blue";
    EXPECT_EQ(static_cast<const GLubyte*>(textures->getSurface("sprite.png")->pixels)[2], 255)
        << "the record keeps the second picture";
}

// A picture that every level asks for is loaded the first time only: the
// later calls hand back the same texture and make none (a replaced texture
// would live on until the process ends). A file that failed is tried again.
TEST_F(TextureManagerTest, LoadingOnceKeepsTheFirstTextureAndMakesNoOther)
{
    writePicture(tree, "page.png", 2, 2, Rgba{255, 0, 0, 255});
    TextureManager* textures = TextureManager::getInstance();
    const GLuint first = textures->loadTextureOnce("page.png");
    ASSERT_NE(first, 0u);
    const SDL_Surface* const kept = textures->getSurface("page.png");
    writePicture(tree, "page.png", 2, 2, Rgba{0, 0, 255, 255});
    EXPECT_EQ(textures->loadTextureOnce("page.png"), first);
    EXPECT_EQ(textures->getSurface("page.png"), kept) << "the record was not replaced";
    EXPECT_EQ(textureLevelBytes(first, 0, 2, 2)[2], 0) << "still the first picture";

    logOf([&] { EXPECT_EQ(textures->loadTextureOnce("later.png"), 0u); });
    writePicture(tree, "later.png", 2, 2, Rgba{0, 255, 0, 255});
    EXPECT_NE(textures->loadTextureOnce("later.png"), 0u);
}

// A file that cannot be read or decoded is reported with the caller's name
// and changes nothing: no record, or the record of an earlier load.
TEST_F(TextureManagerTest, AnUnreadableFileIsReportedAndChangesNothing)
{
    tree.write("Assets/notes.png", "not a picture");
    writePicture(tree, "Assets/kept.png", 2, 2, Rgba{1, 2, 3, 255});
    TextureManager* textures = TextureManager::getInstance();
    textures->loadTexture("Assets\\kept.png");
    const GLuint kept = textures->getTexture("Assets\\kept.png");
    std::remove(tree.path("Assets/kept.png").c_str());

    for (const std::string name : {"Assets\\missing.png", "Assets\\notes.png", "Assets\\kept.png"}) {
        const GLuint before = textures->getTexture(name);
        const SDL_Surface* surfaceBefore = textures->getSurface(name);
        EXPECT_EQ(withLinesMasked(logOf([&] { textures->loadTexture(name); })),
                  "<ERROR> [TextureManager.cpp:#]\tBad image filename [" + name + "]\n");
        EXPECT_EQ(textures->getTexture(name), before) << name;
        EXPECT_EQ(textures->getSurface(name), surfaceBefore) << name;
    }
    EXPECT_EQ(textures->getTexture("Assets\\missing.png"), 0u);
    EXPECT_EQ(textures->getSurface("Assets\\missing.png"), nullptr);
    EXPECT_NE(kept, 0u);
    EXPECT_EQ(textures->getTexture("Assets\\kept.png"), kept);
}

// The file is found whatever the case and the slashes of the name, and the
// record is kept under the name exactly as the caller wrote it.
TEST_F(TextureManagerTest, FindsTheFileWithoutRegardToCaseAndKeepsTheCallersSpelling)
{
    writePicture(tree, "Assets/World Textures/Brick.png", 2, 2, Rgba{9, 9, 9, 255});
    TextureManager* textures = TextureManager::getInstance();
    textures->loadTexture("assets\\world textures\\BRICK.PNG");

    EXPECT_NE(textures->getTexture("assets\\world textures\\BRICK.PNG"), 0u);
    EXPECT_NE(textures->getSurface("assets\\world textures\\BRICK.PNG"), nullptr);
    for (const char* other : {"Assets/World Textures/Brick.png", "Assets\\World Textures\\Brick.png"}) {
        EXPECT_EQ(textures->getTexture(other), 0u) << other;
        EXPECT_EQ(textures->getSurface(other), nullptr) << other;
    }
}

// Unloading deletes the texture and the record; a name without a record is
// refused with a warning.
TEST_F(TextureManagerTest, UnloadDeletesTheTextureOnceAndWarnsAfterwards)
{
    writePicture(tree, "a.png", 2, 2, Rgba{1, 1, 1, 255});
    TextureManager* textures = TextureManager::getInstance();
    textures->loadTexture("a.png");
    const GLuint texture = textures->getTexture("a.png");

    EXPECT_EQ(logOf([&] { EXPECT_TRUE(textures->unloadTexture("a.png")); }), "");
    EXPECT_EQ(glIsTexture(texture), GL_FALSE);
    EXPECT_EQ(textures->getTexture("a.png"), 0u);
    EXPECT_EQ(textures->getSurface("a.png"), nullptr);

    EXPECT_EQ(withLinesMasked(logOf([&] { EXPECT_FALSE(textures->unloadTexture("a.png")); })),
              "<WARNING> [TextureManager.cpp:#]\tUnable to unload texture image [a.png\n");
}

// unloadAllTextures and the manager's destruction release every texture of
// the registry.
TEST_F(TextureManagerTest, UnloadAllAndDestructionReleaseEveryTexture)
{
    writePicture(tree, "a.png", 2, 2, Rgba{1, 1, 1, 255});
    writePicture(tree, "b.png", 2, 2, Rgba{2, 2, 2, 255});
    TextureManager* textures = TextureManager::getInstance();
    const auto loadBoth = [&] {
        textures->loadTexture("a.png");
        textures->loadTexture("b.png");
        return std::vector<GLuint>{textures->getTexture("a.png"), textures->getTexture("b.png")};
    };

    const std::vector<GLuint> unloaded = loadBoth();
    textures->unloadAllTextures();
    for (const GLuint texture : unloaded)
        EXPECT_EQ(glIsTexture(texture), GL_FALSE) << texture;
    EXPECT_EQ(textures->getTexture("a.png"), 0u);
    EXPECT_EQ(textures->getSurface("b.png"), nullptr);

    const std::vector<GLuint> destroyed = loadBoth();
    TextureManager::destroyInstance();
    for (const GLuint texture : destroyed)
        EXPECT_EQ(glIsTexture(texture), GL_FALSE) << texture;
    EXPECT_EQ(TextureManager::getInstance()->getTexture("a.png"), 0u);
}

// This context's OpenGL has GL_CLAMP_TO_EDGE, which the manager sets on the
// texture bound when it is created.
TEST_F(TextureManagerTest, ConstructionClampsTheBoundTextureToItsEdge)
{
    GLuint bound = 0;
    glGenTextures(1, &bound);
    glBindTexture(GL_TEXTURE_2D, bound);

    EXPECT_TRUE(TextureManager::getInstance()->isClampToEdgeSupported());

    glBindTexture(GL_TEXTURE_2D, bound);
    for (const GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
        GLint mode = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, wrap, &mode);
        EXPECT_EQ(mode, GL_CLAMP_TO_EDGE) << std::hex << wrap;
    }
    glDeleteTextures(1, &bound);
}
