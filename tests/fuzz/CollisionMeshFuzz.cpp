// The hair simulation's text form of a collision mesh.

#include "FuzzInput.h"
#include "hairsim/CollisionMeshText.h"
#include "MeshChecks.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = Fuzz::bytesOf(data, size);
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    if (const KyFacetMeshPtr mesh = KyMobrixSimulation::readCollisionMeshText(stream))
        Fuzz::checkMesh(*mesh);
    return 0;
}
