// Scene files, with every IO class of the plug-ins registered.

#include "FuzzInput.h"
#include "kycore/io/KyIOError.h"
#include "kycore/io/KySceneFile.h"
#include "kycore/scene/KyScene.h"
#include "support/TestApplication.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const TestApplication application;
    try {
        kyLoadScene(Fuzz::writeInput(data, size, "scene.kyf"));
    } catch (const KyIOError&) {
    }
    kyScene->clear();
    return 0;
}
