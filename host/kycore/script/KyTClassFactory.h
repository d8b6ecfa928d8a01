#pragma once

#include "kycore/script/KyClassFactory.h"
#include "kycore/script/KyScriptBinding.h"

/// Binds T to scripts and leaves the making of objects to a subclass.
template <class T>
class KyTCustomClassFactory : public KyClassFactory
{
public:
    explicit KyTCustomClassFactory(const KyGuid& id,
                                   QScriptEngine::ValueOwnership ownership = QScriptEngine::QtOwnership)
        : KyClassFactory(&T::staticMetaObject, id), m_ownership(ownership)
    {
        qRegisterMetaType<T*>();
    }

    void registerClass(QScriptEngine* engine) override
    {
        KyClassFactory::registerClass(engine);
        kyRegisterScriptClass<T>(engine);
    }

protected:
    QScriptValue wrapNewInstance(QScriptEngine* engine, QObject* object) const override
    {
        return kyWrapObject(engine, object, m_ownership);
    }

private:
    QScriptEngine::ValueOwnership m_ownership;
};

/// Makes default-constructed objects of T.
template <class T>
class KyTClassFactory : public KyTCustomClassFactory<T>
{
public:
    using KyTCustomClassFactory<T>::KyTCustomClassFactory;
    using KyClassFactory::createInstance;

    QObject* createInstance() const override { return new T; }
};

/// Binds a reference-counted T and its shared pointer to scripts, and leaves the making of objects to a subclass.
template <class T, class Pointer = KyTSharedPointer<T>>
class KyTCustomRefCountedClassFactory : public KyTCustomClassFactory<T>
{
public:
    explicit KyTCustomRefCountedClassFactory(const KyGuid& id) : KyTCustomClassFactory<T>(id)
    {
        qRegisterMetaType<Pointer>();
    }

    void registerClass(QScriptEngine* engine) override
    {
        KyTCustomClassFactory<T>::registerClass(engine);
        kyRegisterScriptPointer<T, Pointer>(engine);
    }

protected:
    QScriptValue wrapNewInstance(QScriptEngine* engine, QObject* object) const override
    {
        if (qobject_cast<T*>(object))
            return kyWrapObject(engine, object);
        delete object;
        return engine->nullValue();
    }
};

/// Makes default-constructed objects of a reference-counted T.
template <class T, class Pointer = KyTSharedPointer<T>>
class KyTRefCountedClassFactory : public KyTCustomRefCountedClassFactory<T, Pointer>
{
public:
    using KyTCustomRefCountedClassFactory<T, Pointer>::KyTCustomRefCountedClassFactory;
    using KyClassFactory::createInstance;

    QObject* createInstance() const override { return new T; }
};
