/*
 * Reports uncaught script errors as test failures through `run`, or returns them as text through
 * `errorOf`, on one engine that the constructor loads with helpers first.
 */
#include "support/ScriptTest.h"

#include "kycore/script/KyHost.h"
#include "kycore/script/KyScriptBinding.h"
#include "support/KyhostProcess.h"

#include <QDir>

ScriptTest::ScriptTest()
{
    // The engine is the connection's context and is declared after `m_printed`, so it is destroyed
    // first and no late signal can append to a dead list.
    QObject::connect(kyHost, &KyHost::printed, &m_engine, [this](const QString& text) { m_printed += text; });
    m_engine.globalObject().setProperty("tempDir", QDir::cleanPath(tempPath(".")));
    m_engine.runFile(sourcePath("examples/lib/meshes.js"));
    EXPECT_EQ(m_engine.getError(), "");
    run("var engine = App.getSimulationMgr().findSimulationEngine('KyMobrixEngine');");
}

QScriptValue ScriptTest::run(const QString& script)
{
    const QScriptValue result = m_engine.run(script, "script");
    if (!m_engine.getError().isEmpty())
        ADD_FAILURE() << m_engine.getError().toStdString() << "\nin:\n" << script.toStdString();
    return result;
}

std::string ScriptTest::errorOf(const QString& script)
{
    m_engine.run(script, "script");
    return m_engine.getError().toStdString();
}

void ScriptTest::publish(const QString& name, QObject* object)
{
    m_engine.globalObject().setProperty(name, kyWrapObject(&m_engine, object));
}
