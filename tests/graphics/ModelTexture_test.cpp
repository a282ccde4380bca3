/*
 * Checks which texture a loaded model ends up with. Each test writes a model file holding just a
 * material list, loads it through the model manager, and compares the model's texID with what the
 * texture manager holds for the expected path. Pictures must be on disk before the load, since
 * loading the model is what loads its texture.
 */
#include "graphics/ModelManager.h"

#include "graphics/DisplayTest.h"
#include "graphics/Model.h"
#include "graphics/TextureManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string materialOnly(const std::string& textureLine)
{
    return "MATERIAL_LIST\n" + textureLine + "\nEND_MATERIAL_LIST\n";
}

class ModelTextureTest : public DisplayTest {
protected:
    // Runs before the DisplayTest base is torn down, so no model carries over into the next test.
    ~ModelTextureTest() override { ModelManager::destroyInstance(); }
};

TEST_F(ModelTextureTest, TheTextureIsTakenFromTheModelFilesOwnFolder)
{
    writePicture(tree, "models/crate.png", 4, 4, Rgba{200, 10, 10, 255});
    writePicture(tree, "models/my crate.png", 2, 2, Rgba{10, 200, 10, 255});
    // Same name as the picture in models but another size and colour, so a texture from the wrong
    // folder is a different one.
    writePicture(tree, "crate.png", 8, 8, Rgba{10, 10, 200, 255});
    struct Case {
        const char* file;
        const char* loadedAs;
        const char* textureLine;
        const char* texture;
    };
    const Case cases[] = {
        {"models/box.rtg", "models/box.rtg", "TEXTURE_FILENAME C:\\art\\crate.png", "models/crate.png"},
        {"box.rtg", "box.rtg", "TEXTURE_FILENAME C:\\art\\crate.png", "crate.png"},
        {"models/mixed.rtg", "Models\\Mixed.rtg", "\tTEXTURE_FILENAME art/crate.png", "Models\\crate.png"},
        {"models/spaced.rtg", "models/spaced.rtg", "TEXTURE_FILENAME\tmy crate.png", "models/my crate.png"},
        {"models/later.rtg", "models/later.rtg", "TEXTURE_FILENAME none.png\nTEXTURE_FILENAME crate.png",
         "models/crate.png"},
    };
    for (const Case& c : cases) {
        tree.write(c.file, materialOnly(c.textureLine));
        const int id = ModelManager::getInstance()->loadModel(c.loadedAs, 1.0f);
        const Model* model = ModelManager::getInstance()->getModel(id);
        ASSERT_NE(model, nullptr) << c.file;
        const GLuint texture = TextureManager::getInstance()->getTexture(c.texture);
        // Zero is also the texID after a failed load, so equality alone would not prove success.
        EXPECT_NE(texture, 0u) << c.texture;
        EXPECT_EQ(model->texID, static_cast<int>(texture)) << c.file;
    }
}

TEST_F(ModelTextureTest, AMissingPictureLeavesTextureZeroAndTheModelLoads)
{
    tree.write("models/bare.rtg", materialOnly("TEXTURE_FILENAME gone.png"));
    int id = -1;
    const std::string log = logOf([&] { id = ModelManager::getInstance()->loadModel("models/bare.rtg", 1.0f); });
    ASSERT_GE(id, 0);
    EXPECT_EQ(ModelManager::getInstance()->getModel(id)->texID, 0);
    // The log shows the joined path, not the bare name from the model file.
    EXPECT_NE(log.find("Bad image filename [models/gone.png]"), std::string::npos) << log;
}

}  // namespace
