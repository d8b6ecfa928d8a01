// Runs a fuzz target once over each file named on the command line, or in a folder named there. Options that
// libFuzzer would take are skipped, so that one command line serves both.

#include "FuzzInput.h"

#include <QDirIterator>

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    int count = 0;
    const auto run = [&count](const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            std::exit(2);
        }
        const QByteArray bytes = file.readAll();
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
        ++count;
    };
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith('-'))
            continue;
        if (!QFileInfo(argument).isDir()) {
            run(argument);
            continue;
        }
        QDirIterator entries(argument, QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext())
            run(entries.next());
    }
    std::printf("%d inputs ran\n", count);
    return count > 0 ? 0 : 1;
}
