#pragma once

#include <QPointer>
#include <QScriptEngine>

#include <vector>

/// A script engine that knows every class of the running KyHost, and has the globals `App`, `Scene`, `Dialogs`, `args`,
/// `print` and `include`. docs/scripting.md describes them.
class KyScriptEngine : public QScriptEngine
{
    Q_OBJECT

public:
    explicit KyScriptEngine(const QVariantList& arguments = {});
    /// Deletes what scripts have made with `new` and never handed to an owner.
    ~KyScriptEngine() override;

    /// Both return the value of the last expression; `getError` then says whether the script failed.
    QScriptValue run(const QString& program, const QString& fileName);
    QScriptValue runFile(const QString& path);
    /// The first uncaught error of the last run, signal handlers included, as "file:line: message"; or empty.
    const QString& getError() const { return m_error; }

    void noteConstructed(QObject* object) { m_constructed.emplace_back(object); }

private:
    void recordError(const QScriptValue& exception);

    QString m_fileName;
    QString m_error;
    std::vector<QPointer<QObject>> m_constructed;
};
