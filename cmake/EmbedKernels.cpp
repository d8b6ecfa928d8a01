// embed_kernels OUTPUT.cpp SOURCE.cl...: writes the C++ definition of `kernelSourceTable`.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <cstdio>
#include <cstdlib>

namespace {

// Writes the bytes as decimal numbers, with a line break before each 24th. The cast matters for
// bytes above 127: 0xFF has to become 255, as a negative number wouldn't be allowed in the braces.
QByteArray byteArrayDefinition(const QByteArray& name, const QByteArray& bytes)
{
    constexpr int bytesPerLine = 24;
    QByteArray text = "const unsigned char " + name + "[] = {";
    for (int i = 0; i < bytes.size(); ++i)
        text +=
            (i % bytesPerLine == 0 ? "\n    " : "") + QByteArray::number(static_cast<unsigned char>(bytes[i])) + ',';
    return text + "\n};\n\n";
}

// Takes the common base class of QFile and QSaveFile, so it serves both input and output. The exit
// code of 1 tells the build that the step failed.
[[noreturn]] void fail(const QFileDevice& file)
{
    std::fprintf(stderr, "embed_kernels: %s: %s\n", qPrintable(file.fileName()), qPrintable(file.errorString()));
    std::exit(1);
}

/// The file's text with the shared device headers pasted in, each once, since the device compiler has no files.
/// They are the includes that resolve from the file's own folder; the others belong to the host build.
QByteArray expandedText(const QString& path, QSet<QString>& pasted)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(file);

    QByteArray text;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        // Only a line that starts with exactly this text counts, so an indented include is copied
        // as it is. Without a name, the path below is the folder itself, which isn't a file, and
        // the line is copied too.
        const QString name = line.startsWith("#include \"") ? QString::fromUtf8(line.split('"')[1]) : QString();
        const QFileInfo header(QFileInfo(path).dir(), name);
        if (!header.isFile() || header.dir().dirName() != "include") {
            text += line;
        } else if (!pasted.contains(header.fileName())) {
            // Noted before the recursion, so headers that include each other can't recurse
            // forever. Only the file name is compared: equal names in two folders count as one
            // header, and later includes of it are dropped.
            pasted.insert(header.fileName());
            text += expandedText(header.filePath(), pasted);
        }
    }
    return text;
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
        const QString source = QFile::decodeName(argv[i]);
        // Starts empty for each source, because each becomes a text of its own and needs its own
        // copy of the headers.
        QSet<QString> pasted;
        const QByteArray array = "source" + QByteArray::number(i - 2);
        // qCompress puts the uncompressed length in front of the data, in the form that
        // qUncompress expects.
        arrays += byteArrayDefinition(array, qCompress(expandedText(source, pasted)));
        // A first source cloth.cl gives {"cloth", sizeof source0, source0}. The size is that of
        // the compressed bytes.
        entries += "    {\"" + QFileInfo(source).baseName().toUtf8() + "\", sizeof " + array + ", " + array + "},\n";
    }

    // The arrays come before the table that refers to them. The null entry marks its end and keeps
    // it from being empty when no sources are given.
    const QByteArray text = "// Written by embed_kernels.\n#include \"opencl/KernelSource.h\"\n\n"
                            "namespace KyMobrixSimulation {\n\n" +
                            arrays + "const KyKernelSource kernelSourceTable[] = {\n" + entries +
                            "    {nullptr, 0, nullptr},\n};\n\n}\n";
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier output as
    // it was.
    QSaveFile output(QFile::decodeName(argv[1]));
    if (!output.open(QIODevice::WriteOnly) || output.write(text) != text.size() || !output.commit())
        fail(output);
    return 0;
}
