/*
 * Walks the kernel table up to its null name and unpacks the match anew on each call, caching
 * nothing.
 */
#include "opencl/KernelSource.h"

namespace KyMobrixSimulation {

QByteArray getKernelSource(const char* name)
{
    for (const KyKernelSource* source = kernelSourceTable; source->name; ++source) {
        if (qstrcmp(source->name, name) == 0)
            return qUncompress(source->data, static_cast<int>(source->compressedSize));
    }
    return {};
}

} // namespace KyMobrixSimulation
