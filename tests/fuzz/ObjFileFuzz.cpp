// The host's OBJ reader. What it accepts must be a mesh whose indices all lie in range.

#include "FuzzInput.h"
#include "kycore/io/KyIOError.h"
#include "kycore/io/KyObjFile.h"
#include "MeshChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const KyFacetMeshPtr mesh = kyReadObj(Fuzz::writeInput(data, size, "mesh.obj"));
        Fuzz::checkMesh(*mesh);
    } catch (const KyIOError&) {
    }
    return 0;
}
