#pragma once

#include "kycore/base/KyRefCountedItem.h"

#include <QScriptEngine>

/// Gives every shared pointer to a Qt object the meta type "KyTSharedPointer<T>".
template <class T>
struct QMetaTypeId<KyTSharedPointer<T>> {
    enum { Defined = 1 };
    static int qt_metatype_id()
    {
        // The non-null second argument tells Qt that this is the type's own name, not an alias.
        static const int id = qRegisterNormalizedMetaType<KyTSharedPointer<T>>(
            QByteArray("KyTSharedPointer<") + T::staticMetaObject.className() + '>',
            reinterpret_cast<KyTSharedPointer<T>*>(quintptr(-1)));
        return id;
    }
};

/// The script value of an object, with its class's enumerators as numbers; the null value for null. The value of a
/// reference-counted object holds one reference until it is collected.
QScriptValue kyWrapObject(QScriptEngine* engine, QObject* object,
                          QScriptEngine::ValueOwnership ownership = QScriptEngine::QtOwnership);

/// Lets slots take and return the class's enumerations, also the slots of other classes, as plain numbers.
void kyRegisterScriptEnums(QScriptEngine* engine, const QMetaObject& metaObject);

/// Lets slots take and return `Pointer`, a plain or shared pointer to T. A value that holds no T arrives as null.
template <class T, class Pointer>
void kyRegisterScriptPointer(QScriptEngine* engine)
{
    qScriptRegisterMetaType<Pointer>(
        engine, [](QScriptEngine* e, const Pointer& object) { return kyWrapObject(e, static_cast<T*>(object)); },
        [](const QScriptValue& value, Pointer& object) { object = qobject_cast<T*>(value.toQObject()); });
}

/// Lets slots take and return T*, QList<T*> and T's enumerations.
template <class T>
void kyRegisterScriptClass(QScriptEngine* engine)
{
    kyRegisterScriptPointer<T, T*>(engine);
    qScriptRegisterSequenceMetaType<QList<T*>>(engine);
    kyRegisterScriptEnums(engine, T::staticMetaObject);
}
