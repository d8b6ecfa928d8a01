#include "kycore/base/KyFileIO.h"
#include "kycore/base/KyProgress.h"
#include "kycore/io/KyFileAccess.h"
#include "kycore/io/KyIOError.h"
#include "kycore/properties/KyTexture.h"
#include "kycore/scene/KyApp.h"
#include "kycore/script/KyScriptBinding.h"
#include "kycore/script/KyScriptFunctions.h"

#include <QFile>
#include <QImageReader>

namespace {

QScriptValue loadTexture(QScriptContext& context, QScriptEngine& engine)
{
    const QString path = kyTextArgument(context, 0);
    kyWithFile("load", path, [&] {
        QFile file(path);
        kyOpenForReading(file);
        if (QImageReader reader(&file); reader.read().isNull())
            throw KyIOError(reader.errorString());
    });
    return kyWrapObject(&engine, KyTexture::fromFile(path));
}

QScriptValue makeFolder(QScriptContext& context, QScriptEngine&)
{
    const QString path = kyTextArgument(context, 0);
    if (!KyFileIO::pathExists(path, true))
        throw KyIOError(QString("Cannot make the folder \"%1\"").arg(path));
    return {};
}

QScriptValue cancelProgress(QScriptContext&, QScriptEngine&)
{
    return KyProgress::cancelRunning();
}

constexpr KyScriptFunction appFunctions[] = {
    {"loadTexture", 1, loadTexture},
    {"makeFolder", 1, makeFolder},
    {"cancelProgress", 0, cancelProgress},
};

} // namespace

QScriptValue kyCreateAppObject(QScriptEngine& engine)
{
    const QScriptValue app = kyWrapObject(&engine, kyApp);
    for (const KyScriptFunction& function : appFunctions)
        kyDefineScriptFunction(app, function);
    return app;
}
