// The hair builder's own OBJ reader, followed by the finishing that every growth mesh gets.

#include "FuzzInput.h"
#include "hairbuilder/HBMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    HBMesh mesh;
    if (mesh.readObj(Fuzz::writeInput(data, size, "mesh.obj").toStdString()))
        mesh.finalize();
    return 0;
}
