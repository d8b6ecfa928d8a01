#pragma once

#include "kycore/base/KyGuid.h"

class QObject;
class QScriptContext;
class QScriptEngine;
class QScriptValue;
struct QMetaObject;

/// Makes the objects of one class for the host and for scripts.
class KyClassFactory
{
public:
    KyClassFactory(const QMetaObject* metaObject, const KyGuid& id) : m_metaObject(metaObject), m_id(id) {}
    virtual ~KyClassFactory() = default;
    Q_DISABLE_COPY(KyClassFactory)

    /// The object for a script's `new`.
    virtual QObject* createInstance(QScriptContext* context) const;
    /// A new object, which the caller owns.
    virtual QObject* createInstance() const = 0;
    virtual QObject* createDefaultInstance() const { return createInstance(); }

    /// Publishes the class's constructor under the class name. Overrides add the conversions of its pointers.
    virtual void registerClass(QScriptEngine* engine);

    const QMetaObject* metaObject() const { return m_metaObject; }
    const char* className() const;
    const KyGuid& getId() const { return m_id; }

    /// Makes each enumerator of the class a numeric property of `value`.
    static void registerEnumsOnClass(QScriptEngine* engine, const QMetaObject* metaObject, QScriptValue& value);

protected:
    /// The script's value for an object that it has just made.
    virtual QScriptValue wrapNewInstance(QScriptEngine* engine, QObject* object) const = 0;

private:
    const QMetaObject* m_metaObject;
    KyGuid m_id;
};

/// A new object from the application's factory of that name. Null when there is none, or when its class is no `base`.
QObject* kyCreateInstance(const QString& className, const QMetaObject& base);

template <class Base>
Base* kyCreateInstance(const QString& className)
{
    return static_cast<Base*>(kyCreateInstance(className, Base::staticMetaObject));
}
