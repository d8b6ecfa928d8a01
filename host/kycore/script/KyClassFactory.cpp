/*
 * Connects a class's meta-object and factory to script engines and to creation by name. A script's
 * constructor call reaches the factory through a data pointer, and the factory makes and wraps the
 * object. Host code instead looks the factory up in kyApp.
 */
#include "kycore/script/KyClassFactory.h"

#include "kycore/scene/KyApp.h"
#include "kycore/script/KyScriptEngine.h"

#include <QMetaEnum>

QObject* KyClassFactory::createInstance(QScriptContext*) const
{
    return createInstance();
}

void KyClassFactory::registerClass(QScriptEngine* engine)
{
    // The lambda captures nothing so that it can serve as a plain function pointer. The factory
    // travels as the data argument and must outlive the engine's use of the constructor.
    const auto construct = [](QScriptContext* context, QScriptEngine* caller, void* data) {
        const auto* factory = static_cast<const KyClassFactory*>(data);
        const QScriptValue value = factory->wrapNewInstance(caller, factory->createInstance(context));
        // Engines of another class skip this step and still get the value.
        if (auto* hostEngine = qobject_cast<KyScriptEngine*>(caller))
            hostEngine->noteConstructed(value.toQObject());
        return value;
    };
    const QScriptValue constructor = engine->newQMetaObject(m_metaObject, engine->newFunction(construct, this));
    engine->globalObject().setProperty(className(), constructor, QScriptValue::KeepExistingFlags);
}

const char* KyClassFactory::className() const
{
    return m_metaObject->className();
}

void KyClassFactory::registerEnumsOnClass(QScriptEngine*, const QMetaObject* metaObject, QScriptValue& value)
{
    for (int i = 0; i < metaObject->enumeratorCount(); ++i) {
        const QMetaEnum enumeration = metaObject->enumerator(i);
        for (int key = 0; key < enumeration.keyCount(); ++key)
            value.setProperty(enumeration.key(key), enumeration.value(key), QScriptValue::ReadOnly);
    }
}

QObject* kyCreateInstance(const QString& className, const QMetaObject& base)
{
    const KyClassFactory* factory = kyApp ? kyApp->findClassFactory(className) : nullptr;
    // The inheritance test comes before creation, so a wrong class makes no object. It is also
    // what makes the static_cast in the template overload valid.
    return factory && factory->metaObject()->inherits(&base) ? factory->createInstance() : nullptr;
}
