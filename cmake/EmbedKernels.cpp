// embed_kernels OUTPUT.cpp SOURCE.cl...: writes the C++ definition of `kernelSourceTable`.

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace {

QByteArray byteArrayDefinition(const QByteArray& name, const QByteArray& bytes)
{
    constexpr int bytesPerLine = 24;
    QByteArray text = "const unsigned char " + name + "[] = {";
    for (int i = 0; i < bytes.size(); ++i)
        text +=
            (i % bytesPerLine == 0 ? "\n    " : "") + QByteArray::number(static_cast<unsigned char>(bytes[i])) + ',';
    return text + "\n};\n\n";
}

int fail(const QFileDevice& file)
{
    std::fprintf(stderr, "embed_kernels: %s: %s\n", qPrintable(file.fileName()), qPrintable(file.errorString()));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: embed_kernels OUTPUT.cpp SOURCE.cl...\n", stderr);
        return 2;
    }

    QByteArray arrays;
    QByteArray entries;
    for (int i = 2; i < argc; ++i) {
        QFile source(QFile::decodeName(argv[i]));
        if (!source.open(QIODevice::ReadOnly))
            return fail(source);
        const QByteArray array = "source" + QByteArray::number(i - 2);
        arrays += byteArrayDefinition(array, qCompress(source.readAll()));
        entries += "    {\"" + QFileInfo(source).baseName().toUtf8() + "\", sizeof " + array + ", " + array + "},\n";
    }

    const QByteArray text = "// Written by embed_kernels.\n#include \"opencl/KernelSource.h\"\n\n"
                            "namespace KyMobrixSimulation {\n\n" +
                            arrays + "const KyKernelSource kernelSourceTable[] = {\n" + entries +
                            "    {nullptr, 0, nullptr},\n};\n\n}\n";
    QSaveFile output(QFile::decodeName(argv[1]));
    if (!output.open(QIODevice::WriteOnly) || output.write(text) != text.size() || !output.commit())
        return fail(output);
    return 0;
}
