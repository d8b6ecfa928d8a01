/*
 * Carries an element's properties and persistent data items to and from the members of a JSON
 * record. `writeProperty` and `readProperty` mirror each other step by step: attributes,
 * presentation, items of a choice, then value and map. Before that, reading matches each record
 * with a property the element already has, or creates one. Attributes are stored as differences
 * from a base, so both directions must arrive at the same base. Reading changes the element as it
 * goes, so a record refused midway leaves the earlier ones applied.
 */
#include "kycore/io/KyPropertyIO.h"

#include "kycore/io/KyJsonRecord.h"
#include "kycore/properties/KyElement.h"
#include "kycore/properties/KyFloatProperty.h"
#include "kycore/properties/KyIntProperty.h"
#include "kycore/properties/KyPresentation.h"
#include "kycore/properties/KySimpleElementData.h"
#include "kycore/properties/KyStringProperty.h"
#include "kycore/properties/KyTexture.h"
#include "kycore/scene/KyApp.h"

#include <QDir>

#include <algorithm>

namespace {

// One list of members serves both writing and reading.

template <class Visitor>
void forEachAttribute(const Visitor& visit)
{
    using A = KyPropertyAttributes;
    // Passes the member's name in the file together with a pointer to the attribute, so one line
    // here covers comparing, writing and reading. Renaming a text here makes files written with
    // the old one lose that attribute.
    visit("label", &A::label);
    visit("path", &A::path);
    visit("hidden", &A::hidden);
    visit("animatable", &A::animatable);
    visit("user", &A::userProperty);
    visit("default", &A::defaultValue);
    visit("min", &A::min);
    visit("max", &A::max);
    visit("clamped", &A::clamped);
    visit("display_as_percent", &A::displayAsPercent);
    visit("sensitivity", &A::sensitivity);
    visit("mappable", &A::mappable);
    visit("must_have_map", &A::mustHaveMap);
    visit("texture_modifier_flags", &A::textureModifierFlags);
    visit("auto_follow", &A::canAutoFollow);
}

// `Modifier` is deduced as const when writing and as mutable when reading, so the same list hands
// out values to write and references to fill.
template <class Modifier, class Visitor>
void forEachField(Modifier& modifier, const Visitor& visit)
{
    visit("offset", modifier.offset);
    visit("scale", modifier.scale);
    visit("inverted", modifier.inverted);
    visit("horizontal_tiles", modifier.horizontalTiles);
    visit("horizontal_tiling_offset", modifier.horizontalTilingOffset);
    visit("vertical_tiles", modifier.verticalTiles);
    visit("vertical_tiling_offset", modifier.verticalTilingOffset);
}

/// What the written attributes are differences from. No class sets up a user's property again, so it has no definition.
KyPropertyAttributes baseAttributes(const KyProperty& property, bool isUserProperty)
{
    return isUserProperty ? KyPropertyAttributes() : property.getDefinition();
}

void writeAttributes(IKyJsonIO& json, const KyProperty& property)
{
    const KyPropertyAttributes base = baseAttributes(property, property.isUserProperty());
    // If the definition says max 1 and the property still has 1, nothing is written, and reading
    // takes 1 from the definition again. A changed definition thus reaches files that never
    // departed from the old one.
    forEachAttribute([&](const char* name, auto member) {
        if (property.getAttributes().*member != base.*member)
            json.addMember(name, property.getAttributes().*member);
    });
}

/// A property that the element's class defines keeps its kind, and the range that its definition clamps to: a file may
/// narrow that range, as a script may, but not widen or lift it, since the code relies on it. `definedBy` is null for a
/// property that the file adds.
void readAttributes(const KyJsonRecord& record, KyProperty& property, const KyElement* definedBy)
{
    const KyPropertyAttributes& definition = property.getDefinition();
    // Starts from the base, since the record holds only what differs from it. For a property that
    // the file adds, the record's own "user" decides which base that is, matching the choice made
    // in `writeAttributes`.
    KyPropertyAttributes attributes = baseAttributes(property, !definedBy && record.get<bool>("user"));
    forEachAttribute([&](const char* name, auto member) { record.read(name, attributes.*member); });
    if (definedBy) {
        // A file cannot turn a property of the class into a user's property, or the reverse.
        attributes.userProperty = definition.userProperty;
        // `std::clamp` needs a lower bound that is not above the upper one, so a range with
        // `lowest` above `highest` is passed over.
        if (const auto [lowest, highest] = definedBy->widestReadRange(property);
            definition.clamped && lowest <= highest) {
            attributes.clamped = true;
            // The minimum is settled first and then bounds the maximum, so the two cannot end up
            // crossed. In a range of 0 to 10, a file's -5 and 50 become 0 and 10, and its 4 and 2
            // become 4 and 4.
            attributes.min = std::clamp(attributes.min, lowest, highest);
            attributes.max = std::clamp(attributes.max, attributes.min, highest);
        }
    }
    property.setAttributes(attributes);
}

void writeMap(IKyJsonIO& json, const KyNumericProperty& property)
{
    // Asked first because a layered texture is a `KyTexture` too and would otherwise be written as
    // a plain file name. The member "map_layers" is what tells the two apart on reading.
    if (const auto* layered = qobject_cast<const KyLayeredTexture*>(property.getMapValue())) {
        json.addMember("map", layered->getName());
        kyWriteArray(json, "map_layers", layered->getLayers());
    } else if (const KyTexture* texture = property.getMapValue()) {
        json.addMember("map", texture->getFilename());
    }
    // Does not depend on a map being set, so a modifier is kept for a property that has no map at
    // present. `readMap` treats the two independently as well.
    if (const KyTextureModifier* modifier = property.getTextureModifier()) {
        json.startMemberObject("map_modifier");
        forEachField(*modifier, [&](const char* name, auto value) { json.addMember(name, value); });
        json.finishObject();
    }
}

/// A file that is missing now is still named, so that saving again keeps it; the map reads as none until it is there.
QString mapPath(const QString& path, const QString& folder)
{
    // An absolute path passes through unchanged; only a relative one is taken from the folder.
    const QString resolved = QDir(folder).absoluteFilePath(path);
    if (!QFileInfo::exists(resolved))
        qWarning("The map \"%s\" does not exist.", qUtf8Printable(resolved));
    return resolved;
}

KyTexture* readTexture(const KyJsonRecord& record, const QString& folder)
{
    if (!record.has("map"))
        return nullptr;
    if (!record.has("map_layers"))
        return KyTexture::fromFile(mapPath(record.get<QString>("map"), folder));

    // Here "map" holds the texture's name and not a path, so only the layers go through `mapPath`.
    auto* layered = new KyLayeredTexture(record.get<QString>("map"));
    // The texture gets its parent before the layers are read, so it already has an owner if
    // reading them throws.
    layered->setParent(kyApp);
    for (const QString& layer : record.texts("map_layers"))
        layered->addLayer(mapPath(layer, folder));
    return layered;
}

void readMap(const KyJsonRecord& record, KyNumericProperty& property, const QString& folder)
{
    // Called without a "map" member too, and then with null, so that the property does not go on
    // using a map that the file does not name.
    property.setMap(readTexture(record, folder));
    if (const KyJsonRecord* fields = record.record("map_modifier")) {
        // The shared pointer holds the modifier while its fields are read, so an error there does
        // not leak it. The property gets it only once it is filled.
        const KyTSharedPointer<KyTextureModifier> modifier = new KyTextureModifier;
        forEachField(*modifier, [&](const char* name, auto& value) { fields->read(name, value); });
        property.setTextureModifier(modifier);
    }
}

// Writes at most one of three forms. The pair is asked for first, since a `KyInt2Property` is also
// numeric but does not fit into a single value. Keys win over a static value, and a property with
// neither writes nothing here.
void writeNumericValue(IKyJsonIO& json, const KyNumericProperty& property)
{
    if (const auto* pair = qobject_cast<const KyInt2Property*>(&property)) {
        kyWriteArray(json, "pair", std::array{pair->getInt2Value().x, pair->getInt2Value().y});
    } else if (!property.getKeys().empty()) {
        json.startMemberArray("keys");
        // Times and values alternate in one flat array: 1.5 at time 0 and 2 at time 30 give 0,
        // 1.5, 30, 2. `readNumericValue` takes them back in twos.
        for (const auto& [time, value] : property.getKeys()) {
            json.addItem(time);
            json.addItem(value);
        }
        json.finishArray();
    } else if (const std::optional<double> value = property.getStaticValue()) {
        json.addMember("value", *value);
    }
}

void readNumericValue(const KyJsonRecord& record, KyNumericProperty& property)
{
    // Keys the property already had would otherwise stay and mix with those of the file.
    property.deleteAllKeys();
    if (auto* pair = qobject_cast<KyInt2Property*>(&property); pair && record.has("pair")) {
        const std::vector<int> numbers = record.integers("pair");
        // Both numbers are fetched by index below, so any other count has to be refused first.
        if (numbers.size() != 2)
            record.refuse("pair", QString("an array of %1 numbers, but should be one of two").arg(numbers.size()));
        pair->setInt2Value({numbers[0], numbers[1]});
    }
    if (record.has("value"))
        property.setDoubleValue(record.get<double>("value"));
    const std::vector<double>& keys = record.numbers("keys", 2);
    // Each step uses keys[i] as the time and keys[i + 1] as the value, so the loop relies on an
    // even count. The array holds doubles, and the time has to be turned into an integer.
    for (std::size_t i = 0; i < keys.size(); i += 2)
        property.setDoubleValue(record.toInt(keys[i], "keys"), keys[i + 1]);
}

void writeItems(IKyJsonIO& json, const KyEnumProperty& property)
{
    QStringList texts;
    std::vector<int> values;
    for (int item = 0; item < property.getNumItems(); ++item) {
        texts += property.getItem(item);
        values.push_back(property.getItemValue(item));
    }
    kyWriteArray(json, "items", texts);
    kyWriteArray(json, "item_values", values);
}

void readItems(const KyJsonRecord& record, KyEnumProperty& property)
{
    const QStringList& texts = record.texts("items");
    const std::vector<int> values = record.integers("item_values");
    // The two arrays belong together by position, and the loop below uses one index for both.
    if (values.size() != std::size_t(texts.size()))
        record.refuse("item_values", QString("an array of %1 numbers, but should have one for each of the %2 items")
                                         .arg(QString::number(values.size()), QString::number(texts.size())));
    // Starts after the items that the property already has, so these keep their texts and values.
    // With 3 present and 5 in the file, only items 3 and 4 are added; with 2 in the file, nothing
    // is added or removed.
    for (int item = property.getNumItems(); item < texts.size(); ++item)
        property.addItem(texts[item], values[item]);
}

void writeProperty(IKyJsonIO& json, const KyProperty& property)
{
    json.addMember("name", property.getName());
    // The class is written because the reader matches on it as well as on the name, and needs it
    // to create a property that is missing.
    json.addMember("class", property.className());
    // Privacy is not one of the attributes. It is read back in `takeOrCreateProperty`, where it
    // selects the way the property is added to the element.
    if (property.isPrivate())
        json.addMember("private", true);
    writeAttributes(json, property);
    kyWritePresentation(json, property.getPresentation());

    // The items of a choice that the class defines come from the code, so only a user's choice
    // stores them.
    if (const auto* choice = qobject_cast<const KyEnumProperty*>(&property); choice && property.isUserProperty())
        writeItems(json, *choice);
    if (const auto* text = qobject_cast<const KyStringProperty*>(&property))
        json.addMember("value", text->getValue());
    if (const auto* number = qobject_cast<const KyNumericProperty*>(&property)) {
        writeNumericValue(json, *number);
        writeMap(json, *number);
    }
}

void readProperty(const KyJsonRecord& record, KyProperty& property, const KyElement* definedBy, const QString& folder)
{
    readAttributes(record, property, definedBy);
    property.setPresentation(kyReadPresentation(record));

    // The items come before the value, so that a choice has its full list by the time its value is
    // set.
    if (auto* choice = qobject_cast<KyEnumProperty*>(&property))
        readItems(record, *choice);
    if (auto* text = qobject_cast<KyStringProperty*>(&property))
        text->setValue(record.get<QString>("value"));
    if (auto* number = qobject_cast<KyNumericProperty*>(&property)) {
        readNumericValue(record, *number);
        readMap(record, *number, folder);
    }
}

// The names must be those that `className` returns when writing. A further class of property that
// files may add needs a branch here, or its records are refused. `refuse` has to throw, as nothing
// is returned after it.
KyProperty* createProperty(const KyJsonRecord& record, const QString& className, const QString& name)
{
    if (className == "KyFloatProperty")
        return new KyFloatProperty(name, true, false);
    if (className == "KyIntProperty")
        return new KyIntProperty(name, true, false);
    if (className == "KyBoolProperty")
        return new KyBoolProperty(name, true, false);
    if (className == "KyEnumProperty")
        return new KyEnumProperty(name, true, false);
    if (className == "KyInt2Property")
        return new KyInt2Property(name, false, false);
    if (className == "KyStringProperty")
        return new KyStringProperty(name, false);
    record.refuse("class", QString("\"%1\", which is not a class of property").arg(className));
}

/// The first property of that name that has not been read yet, since names may repeat; a new one if there is none.
/// Says whether the code, not the file, defines it.
std::pair<KyProperty*, bool> takeOrCreateProperty(const KyJsonRecord& record, KyElement& element,
                                                  KyPropertyList& unread)
{
    const auto name = record.get<QString>("name");
    const auto className = record.get<QString>("class");
    for (int i = 0; i < unread.size(); ++i) {
        if (unread[i]->getName() == name && unread[i]->className() == className) {
            // Taking the match out of the list is what makes repeated names work: the second
            // record of a name gets the second such property. A property with the right name but
            // another class is passed over.
            KyProperty* existing = unread.takeAt(i);
            return {existing, !existing->isUserProperty()};
        }
    }

    const bool isPrivate = record.get<bool>("private");
    KyProperty* property = createProperty(record, className, name);
    // The element takes the property over only when this succeeds. Otherwise it still belongs to
    // this function and must be deleted before `refuse` throws.
    if ((isPrivate ? element.addPrivateProperty(property) : element.addProperty(property)) != KY_NO_ERROR) {
        delete property;
        record.refuse("name", QString("\"%1\", which the element cannot take as a property").arg(name));
    }
    return {property, false};
}

void writeDataItem(IKyJsonIO& json, const KySimpleElementData& item)
{
    json.addMember("name", item.getName());
    json.startMemberObject("values");
    const QVariantMap& values = item.getSettings()->values;
    for (auto value = values.begin(); value != values.end(); ++value) {
        // Booleans stay booleans, and every other type is written as text, so a number 5 is stored
        // as "5" and comes back as text.
        if (value->type() == QVariant::Bool)
            json.addMember(value.key(), value->toBool());
        else
            json.addMember(value.key(), value->toString());
    }
    json.finishObject();
}

void readDataItem(const KyJsonRecord& record, KyElement& element)
{
    const auto name = record.get<QString>("name");
    // The item is looked up again below, so a new one and one that the element already had are
    // filled in the same way.
    if (!element.findDataItem(name))
        element.addDataItem(new KySimpleElementData(name, true));
    if (const KyJsonRecord* values = record.record("values"))
        element.findDataItem(name)->getSettings()->values = values->values();
}

} // namespace

void kyWriteProperties(IKyJsonIO& json, const KyElement& element)
{
    kyWriteRecords(json, "properties", element.getPropertyList(),
                   [&](const KyProperty* property) { writeProperty(json, *property); });

    // Items that are not persistent are filtered out beforehand, because `kyWriteRecords` writes a
    // record for each entry it is given.
    QList<KySimpleElementData*> persistent;
    for (KySimpleElementData* item : element.getDataItems())
        if (item->isPersistent())
            persistent += item;
    kyWriteRecords(json, "data", persistent, [&](const KySimpleElementData* item) { writeDataItem(json, *item); });
}

void kyReadProperties(const KyJsonRecord& record, KyElement& element, const QString& folder)
{
    // A copy, so taking matches out of it leaves the element's own list alone. Properties added
    // during the loop do not enter it and so cannot be matched by a later record. Whatever remains
    // at the end had no record and is left untouched.
    KyPropertyList unread = element.getPropertyList();
    for (const KyJsonRecord& property : record.records("properties")) {
        const auto [target, definedByCode] = takeOrCreateProperty(property, element, unread);
        // Passing the element marks the property as one of the class, which makes `readAttributes`
        // hold it to its defined range.
        readProperty(property, *target, definedByCode ? &element : nullptr, folder);
    }
    for (const KyJsonRecord& item : record.records("data"))
        readDataItem(item, element);
}

void kyWritePresentation(IKyJsonIO& json, const KyPresentation* presentation)
{
    if (!presentation)
        return;
    const auto colorText = [](const QColor& color) {
        // `name` would give an invalid colour the text of a black one, so it is written as an
        // empty text instead. The format includes alpha: a half transparent red is "#80ff0000".
        return color.isValid() ? color.name(QColor::HexArgb) : QString();
    };
    json.startMemberObject("presentation");
    json.addMember("type", presentation->getType());
    json.addMember("label", presentation->getLabel());
    json.addMember("preferred_base", presentation->getPreferredBase());
    json.addMember("color_a", colorText(presentation->getColorA()));
    json.addMember("color_b", colorText(presentation->getColorB()));
    json.finishObject();
}

KyPresentation* kyReadPresentation(const KyJsonRecord& owner)
{
    const KyJsonRecord* record = owner.record("presentation");
    if (!record)
        return nullptr;
    // Reading the further members may throw, so the object is held by a `unique_ptr` and released
    // to the caller only when complete.
    auto presentation = std::make_unique<KyPresentation>(record->get<QString>("type"));
    presentation->setLabel(record->get<QString>("label"));
    presentation->setPreferredBase(record->get<QString>("preferred_base"));
    presentation->setColorA(QColor(record->get<QString>("color_a")));
    presentation->setColorB(QColor(record->get<QString>("color_b")));
    return presentation.release();
}
