/*
 * Builds the script object for the application: kyApp wrapped for the engine, with a few extra
 * functions added from a table. Each function takes its arguments from the script context and
 * returns a script value. The dialog functions return null on cancel, while the file functions
 * throw KyIOError on failure.
 */
#include "kycore/base/KyFileIO.h"
#include "kycore/base/KyProgress.h"
#include "kycore/io/KyFileAccess.h"
#include "kycore/io/KyIOError.h"
#include "kycore/properties/KyTexture.h"
#include "kycore/scene/KyApp.h"
#include "kycore/script/KyScriptBinding.h"
#include "kycore/script/KyScriptFunctions.h"

#include <QInputDialog>

namespace {

QScriptValue loadTexture(QScriptContext& context, QScriptEngine& engine)
{
    const QString path = kyTextArgument(context, 0);
    // The image is read first, so a texture is requested only for a path that could be read. The
    // failure text filled in by the reader becomes the message of the error.
    kyWithFile("load", path, [&] {
        if (QString failure; !kyReadMapImage(path, failure))
            throw KyIOError(failure);
    });
    return kyWrapObject(&engine, KyTexture::fromFile(path));
}

QScriptValue makeFolder(QScriptContext& context, QScriptEngine&)
{
    const QString path = kyTextArgument(context, 0);
    // A false result is the sole sign of failure here, so it is turned into an error that names
    // the path.
    if (!KyFileIO::pathExists(path, true))
        throw KyIOError(QString("Cannot make the folder \"%1\"").arg(path));
    return {};
}

QScriptValue cancelProgress(QScriptContext&, QScriptEngine&)
{
    return KyProgress::cancelRunning();
}

/// (title, label, items, current index): the chosen item, or null when the dialog was cancelled.
QScriptValue getItem(QScriptContext& context, QScriptEngine& engine)
{
    bool accepted = false;
    const QString item = QInputDialog::getItem(
        kyApp->getDialogParent(), kyTextArgument(context, 0), kyTextArgument(context, 1),
        context.argument(2).toVariant().toStringList(), context.argument(3).toInt32(), false, &accepted);
    // The flag decides, not the text, because an empty string can also be a chosen item.
    return accepted ? QScriptValue(&engine, item) : engine.nullValue();
}

/// (title, label, value, min, max, decimals): the number entered, or null when the dialog was cancelled.
QScriptValue getDouble(QScriptContext& context, QScriptEngine& engine)
{
    // The returned number cannot show a cancel, since 0 or the starting value may also be what the
    // user entered. Without a sixth argument the dialog uses 3 decimals.
    bool accepted = false;
    const double value = QInputDialog::getDouble(
        kyApp->getDialogParent(), kyTextArgument(context, 0), kyTextArgument(context, 1),
        context.argument(2).toNumber(), context.argument(3).toNumber(), context.argument(4).toNumber(),
        context.argument(5).isUndefined() ? 3 : context.argument(5).toInt32(), &accepted);
    return accepted ? QScriptValue(&engine, value) : engine.nullValue();
}

// Each entry holds the script name, the argument count and the function to call.
constexpr KyScriptFunction appFunctions[] = {
    {"getItem", 4, getItem},       {"getDouble", 6, getDouble},           {"loadTexture", 1, loadTexture},
    {"makeFolder", 1, makeFolder}, {"cancelProgress", 0, cancelProgress},
};

} // namespace

QScriptValue kyCreateAppObject(QScriptEngine& engine)
{
    const QScriptValue app = kyWrapObject(&engine, kyApp);
    for (const KyScriptFunction& function : appFunctions)
        kyDefineScriptFunction(app, function);
    return app;
}
