#include "kycore/script/KyClassFactory.h"

#include <QMetaEnum>
#include <QScriptEngine>

QObject* KyClassFactory::createInstance(QScriptContext*) const
{
    return createInstance();
}

void KyClassFactory::registerClass(QScriptEngine* engine)
{
    const auto construct = [](QScriptContext* context, QScriptEngine* caller, void* data) {
        const auto* factory = static_cast<const KyClassFactory*>(data);
        return factory->wrapNewInstance(caller, factory->createInstance(context));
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
