/*
 * Turns Qt objects and their enumerations into script values. Wrapping picks the lifetime rule: a
 * counted object is held by a reference stored in its script value, another one follows the
 * ownership that the caller asked for. Enumerations cross the border as int, under a meta type
 * that is registered on demand.
 */
#include "kycore/script/KyScriptBinding.h"

#include "kycore/script/KyClassFactory.h"

#include <QMetaEnum>

namespace {

/// Keeps a reference-counted object alive for as long as its script value lives.
struct ScriptReference {
    KyTSharedPointer<const KyRefCountedItem> item;
};

/// The meta type of an enumeration, registered here when no C++ code has asked for it yet.
int enumTypeId(const QMetaEnum& enumeration)
{
    // Scope A and enumeration B give "A::B", the name under which the type is looked up and
    // registered.
    const QByteArray name = QByteArray(enumeration.scope()) + "::" + enumeration.name();
    if (const int known = QMetaType::type(name))
        return known;
    using IntFunctions = QtMetaTypePrivate::QMetaTypeFunctionHelper<int>;
    // The type has the size and the constructor of an int, because the conversions in
    // kyRegisterScriptEnums read and write an int through their void pointers.
    return QMetaType::registerNormalizedType(name, IntFunctions::Destruct, IntFunctions::Construct, sizeof(int),
                                             QMetaType::IsEnumeration | QMetaType::MovableType,
                                             enumeration.enclosingMetaObject());
}

} // namespace

Q_DECLARE_METATYPE(ScriptReference)

QScriptValue kyWrapObject(QScriptEngine* engine, QObject* object, QScriptEngine::ValueOwnership ownership)
{
    if (!object)
        return engine->nullValue();

    const auto* counted = dynamic_cast<const KyRefCountedItem*>(object);
    // The reference count decides when a counted object dies, so the engine must not delete it,
    // whatever ownership was passed.
    QScriptValue value = engine->newQObject(object, counted ? QScriptEngine::QtOwnership : ownership);
    if (counted)
        value.setData(engine->newVariant(QVariant::fromValue(ScriptReference{counted})));
    KyClassFactory::registerEnumsOnClass(engine, object->metaObject(), value);
    return value;
}

void kyRegisterScriptEnums(QScriptEngine* engine, const QMetaObject& metaObject)
{
    // Starts after the inherited enumerations: with offset 2 and count 5, it registers 2, 3 and 4.
    for (int i = metaObject.enumeratorOffset(); i < metaObject.enumeratorCount(); ++i)
        qScriptRegisterMetaType_helper(
            engine, enumTypeId(metaObject.enumerator(i)),
            [](QScriptEngine*, const void* number) { return QScriptValue(*static_cast<const int*>(number)); },
            [](const QScriptValue& value, void* number) { *static_cast<int*>(number) = value.toInt32(); }, {});
}
