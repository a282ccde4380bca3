// The models of the run tree, loaded as the game loads them: each path
// spelled as the code and the scripts spell it, read by the game's
// ModelManager from the game's working directory with its texture through
// the texture manager, and each texture decoded by SDL_image from the model's
// own folder for what the renderer needs of it.
#include "ModelReader.h"
#include "graphics/Mesh.h"
#include "graphics/Model.h"
#include "graphics/ModelManager.h"
#include "graphics/TextureManager.h"
#include "platform/DataPath.h"
#include "platform/SDL_VideoWrapper.h"

#include "support/TestTree.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct ModelFile {
    const char* path;
    int frames;
};

// Start-up loads the power-up; the scripts name the actors and props; the
// self-test plays cubie and doobie over frames 0 to 9.
const ModelFile kModels[] = {
    {"assets/models/powerup.rtg", 16},
    {"assets\\models\\alien\\alien.rtg", 33},
    {"assets\\models\\redneck\\redneck.rtg", 17},
    {"assets\\models\\cow\\cow.rtg", 25},
    {"assets\\models\\haybale\\haybale.rtg", 1},
    {"assets\\models\\trough\\trough.rtg", 1},
    {"assets\\models\\fencepost\\fencepost.rtg", 1},
    {"assets\\models\\scarecrow\\scarecrow.rtg", 16},
    {"assets\\models\\tractor\\tractor.rtg", 1},
    {"Assets\\TestModels\\cubie.rtg", 10},
    {"Assets\\TestModels\\doobie.rtg", 10},
};
const char* const kQuadModel = "assets\\testmodels\\cubie NOT TRIANGULATED.rtg";

std::string runDir()
{
    const char* dir = std::getenv("KAVREL_RUN_DIR");
    return dir ? dir : "";
}

bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// The game draws models with blending on: any texel that is not opaque
// shows what lies behind the model.
bool fullyOpaque(SDL_Surface* image)
{
    SDL_LockSurface(image);
    bool opaque = true;
    for (int y = 0; y < image->h && opaque; ++y)
        for (int x = 0; x < image->w && opaque; ++x) {
            const Uint8* p = static_cast<const Uint8*>(image->pixels) + y * image->pitch + x * image->format->BytesPerPixel;
            Uint32 pixel = 0;
            std::memcpy(&pixel, p, image->format->BytesPerPixel);
            Uint8 r, g, b, a;
            SDL_GetRGBA(pixel, image->format, &r, &g, &b, &a);
            opaque = a == 255;
        }
    SDL_UnlockSurface(image);
    return opaque;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// What the call writes to the log (standard output).
template <typename Call>
std::string logOf(Call&& call)
{
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

class RunTreeModels : public testing::Test {
protected:
    RunTreeModels()
    {
        SDL_VideoWrapper* video = SDL_VideoWrapper::getInstance();
        video->init(800, 600, 32);
        video->initGL();
        models->init();
    }
    ~RunTreeModels() override
    {
        ModelManager::destroyInstance();
        TextureManager::destroyInstance();
        SDL_VideoWrapper::destroyInstance();
        SDL_Quit();
    }

    const Model* load(const char* path) const { return models->getModel(models->loadModel(path, 1.0f)); }

    WorkingDirectory cwd{runDir() + "/Game"};
    ModelManager* models = ModelManager::getInstance();
};

TEST_F(RunTreeModels, EveryModelLoadsWithItsFramesAndTexture)
{
    for (const ModelFile& entry : kModels) {
        SCOPED_TRACE(entry.path);
        const Model* model = nullptr;
        EXPECT_EQ(logOf([&] { model = load(entry.path); }), "");
        ASSERT_NE(model, nullptr);
        EXPECT_NE(model->id, -1);
        EXPECT_EQ(model->numFrames, entry.frames);
        EXPECT_TRUE(model->hasFrame(entry.frames - 1));
        EXPECT_GE(model->numMeshes, 1);
        EXPECT_GT(model->texID, 0) << "the texture was not loaded";
    }
}

// Shadow volumes are extruded from the meshes' edges: a hole in a mesh would
// leave a gap in its shadow that the game's reader does not look for.
TEST_F(RunTreeModels, EveryMeshIsClosed)
{
    for (const ModelFile& entry : kModels) {
        SCOPED_TRACE(entry.path);
        EXPECT_EQ(joined(checkModel(readModelText(readFile(resolveDataPath(entry.path))))), "");
    }
}

TEST_F(RunTreeModels, EveryTextureIsOpaqueWithSidesOfPowersOfTwo)
{
    for (const ModelFile& entry : kModels) {
        SCOPED_TRACE(entry.path);
        const ReadModel model = readModelText(readFile(resolveDataPath(entry.path)));
        ASSERT_TRUE(model.hasTexture);
        const std::string texture = resolveDataPath(texturePathFor(entry.path, model.texture));
        SDL_Surface* image = IMG_Load(texture.c_str());
        ASSERT_NE(image, nullptr) << texture << ": " << IMG_GetError();
        EXPECT_TRUE(isPowerOfTwo(image->w) && isPowerOfTwo(image->h)) << image->w << "x" << image->h;
        EXPECT_TRUE(fullyOpaque(image));
        SDL_FreeSurface(image);
    }
}

TEST_F(RunTreeModels, PowerupSharesTheTextureStartUpPreloads)
{
    const Model* powerup = load("assets/models/powerup.rtg");
    ASSERT_NE(powerup, nullptr);
    EXPECT_EQ(GLuint(powerup->texID), TextureManager::getInstance()->getTexture("assets/models/powerup.png"));
}

TEST_F(RunTreeModels, SelfTestModelsGiveWhatTheSelfTestReads)
{
    // It reads triangle 9 of cubie's root.
    const Model* cubie = load("Assets\\TestModels\\cubie.rtg");
    ASSERT_NE(cubie, nullptr);
    ASSERT_NE(cubie->root, nullptr);
    EXPECT_GE(cubie->root->getTriangleCount(), 10u);
    const Model* doobie = load("Assets\\TestModels\\doobie.rtg");
    ASSERT_NE(doobie, nullptr);
    EXPECT_GT(doobie->numMeshes, 2);
    // The quad cube must exist and must be refused for its quads.
    ASSERT_FALSE(readFile(resolveDataPath(kQuadModel)).empty());
    int quads = 0;
    const std::string log = logOf([&] { quads = models->loadModel(kQuadModel, 1.0f); });
    EXPECT_EQ(quads, -1);
    EXPECT_NE(log.find("<ERROR>"), std::string::npos) << log;
}

std::vector<std::string> filesBelow(const std::string& root)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.push_back(std::filesystem::relative(entry.path(), root).string());
    return files;
}

TEST(ModelGenerator, WritesTheSameBytesAsTheRunTreeHolds)
{
    TestTree fresh;
    const std::string generator = KAVREL_MODEL_GENERATOR;
    char* const argv[] = {const_cast<char*>(generator.c_str()), const_cast<char*>(fresh.root().c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, generator.c_str(), nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::vector<std::string> files = filesBelow(fresh.root());
    EXPECT_GE(files.size(), 2 * std::size(kModels));
    for (const std::string& file : files)
        EXPECT_TRUE(readFile(fresh.path(file)) == readFile(runDir() + "/Game/Assets/" + file)) << file;
}

}  // namespace
