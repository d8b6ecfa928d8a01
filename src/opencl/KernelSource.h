#pragma once

#include <QByteArray>

namespace KyMobrixSimulation {

/// One file of `opencl/kernels`, as the build stored it in the library.
struct KyKernelSource {
    const char* name; ///< the file's base name; null in the entry that ends the table
    quint64 compressedSize;
    const unsigned char* data; ///< in the format of `qCompress`
};

extern const KyKernelSource kernelSourceTable[];

/// The text of the source with exactly this name; empty when there is none.
QByteArray getKernelSource(const char* name);

} // namespace KyMobrixSimulation
