/*
 * Parses the command line, answers help and version directly, and otherwise starts the host to
 * list devices or run a script. main looks for usage errors first but reports them only once the
 * console exists. runHost turns exceptions into a failure status, while runScript reads a script's
 * own error from the engine. Results go to stdout, errors and dialogs to stderr.
 */
#include "kycore/scene/KyApp.h"
#include "kycore/scene/KySimulationEngine.h"
#include "kycore/scene/KySimulationMgr.h"
#include "kycore/script/KyHost.h"
#include "kycore/script/KyScriptEngine.h"
#include "kycore/ui/KyDialogResponder.h"
#include "kyhost/Console.h"
#include "kyhost/DeviceList.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextCodec>

#include <csignal>

namespace {

enum ExitStatus { Success = 0, Failure = 1, BadUsage = 2 };

void describeOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription("Runs a script that builds, simulates, saves and renders scenes.");
    // Options end at the script's name: in `kyhost --quiet a.js --quiet` the second one belongs to
    // the script.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.addOptions({
        {{"h", "help"}, "Show this help."},
        {"version", "Show the version."},
        {"devices", "List the OpenCL devices; a star marks the active one."},
        {"quiet", "Show neither the log nor progress."},
        {"single-thread", "Run the loops on the CPU on one thread."},
    });
    parser.addPositionalArgument("SCRIPT.js", "The script to run.");
    parser.addPositionalArgument("ARG", "What the script finds in `args`.", "[ARG...]");
}

/// Empty when the command line is sound.
QString findUsageError(QCommandLineParser& parser, const QStringList& arguments)
{
    if (!parser.parse(arguments))
        return parser.errorText();
    // These need no script, but a parse error above still wins over them.
    if (parser.isSet("help") || parser.isSet("version") || parser.isSet("devices"))
        return {};
    if (parser.positionalArguments().isEmpty())
        return "No script is given.";
    const QFileInfo script(parser.positionalArguments().first());
    return script.exists() && !script.isDir() ? QString()
                                              : QString("There is no script \"%1\".").arg(script.filePath());
}

/// Ctrl-C cancels the running job; when there is none, it ends the program as usual.
void handleInterrupt(int signal)
{
    if (KyProgress::cancelRunning())
        return;
    // The default action must be back before the signal is raised, or it would only lead here
    // again. Ending by the signal itself also lets a shell see that the program was interrupted.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void connectToConsole(KyHost& host, Console& console)
{
    // The lambdas refer to the console, which main creates before the host and destroys after it.
    QObject::connect(&host, &KyHost::printed, [&](const QString& text) { console.print(text); });
    QObject::connect(&host.getDialogs(), &KyDialogResponder::dialogShown, [&](const KyShownDialog& dialog) {
        // A dialog titled "Save" with the text "Overwrite?" and the button "Yes" is reported as
        // "Save: Overwrite? [Yes]"; for the kind "dialog" the text is left out.
        const QString text = dialog.kind == "dialog" ? QString() : ": " + dialog.text;
        console.report(QString("%1%2 [%3]").arg(dialog.title, text, dialog.button));
    });
    for (KySimulationEngine* engine : kyApp->getSimulationMgr()->getSimulationEngines())
        QObject::connect(engine, &KySimulationEngine::simulationError,
                         [&](const QString& message) { console.report("Simulation error: " + message); });
}

ExitStatus showDevices(Console& console)
{
    const QStringList devices = listDevices();
    console.print(devices.isEmpty() ? "No OpenCL device was found. Is an OpenCL driver installed?"
                                    : devices.join('\n'));
    return Success;
}

ExitStatus runScript(QStringList arguments, Console& console)
{
    // findUsageError has made sure that there is a first argument. What remains after it goes to
    // the script.
    const QString path = arguments.takeFirst();
    KyScriptEngine engine(QVariant(arguments).toList());
    // Until this point Ctrl-C ends the program at once.
    std::signal(SIGINT, handleInterrupt);
    engine.runFile(path);
    if (engine.getError().isEmpty())
        return Success;
    console.report(engine.getError());
    return Failure;
}

ExitStatus runHost(const QCommandLineParser& parser, Console& console)
{
    try {
        KyHost host;
        kyApp->setMultiThreadingEnabled(!parser.isSet("single-thread"));
        // connectToConsole goes through the engines just once, so an engine that a plugin
        // registers is heard only if the plugin is loaded before.
        host.loadInstalledPlugins();
        connectToConsole(host, console);
        return parser.isSet("devices") ? showDevices(console) : runScript(parser.positionalArguments(), console);
    } catch (const std::exception& error) {
        console.report(QString("kyhost: %1").arg(error.what()));
        return Failure;
    }
}

QStringList toTexts(int argc, char** argv)
{
    QStringList texts;
    // The program's name stays in front, as QCommandLineParser::parse skips the first entry.
    for (int i = 0; i < argc; ++i)
        texts += QString::fromUtf8(argv[i]);
    return texts;
}

} // namespace

int main(int argc, char** argv)
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QCommandLineParser parser;
    describeOptions(parser);
    const QString usageError = findUsageError(parser, toTexts(argc, argv));
    Console console(parser.isSet("quiet"));

    // No window is ever shown. Qt gets no arguments, or it would take those of the script that look like its own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps a reference to this count, so it must live as long as the application.
    int qtArgumentCount = 1;
    const QApplication application(qtArgumentCount, argv);

    if (!usageError.isEmpty()) {
        console.report(QString("kyhost: %1\nUsage: kyhost [options] SCRIPT.js [ARG...]; see --help.").arg(usageError));
        return BadUsage;
    }
    if (parser.isSet("help"))
        console.print(parser.helpText().trimmed());
    else if (parser.isSet("version"))
        console.print("kyhost " KY_VERSION);
    else
        return runHost(parser, console);
    return Success;
}
