#pragma once

class IKyJsonIO;
class QString;
class KyElement;
class KyJsonRecord;
class KyPresentation;

/// Writes the members "properties" and "data" of an element's object in a scene file: each property's value, keys and
/// map, the attributes that differ from its definition, and the persistent data items. Links are the scene's to write.
void kyWriteProperties(IKyJsonIO& json, const KyElement& element);

/// Sets the element's properties by name, and adds those that it lacks. A relative map path is taken from `folder`,
/// the scene file's. Throws KyIOError.
void kyReadProperties(const KyJsonRecord& record, KyElement& element, const QString& folder);

/// The member "presentation"; nothing is written for null.
void kyWritePresentation(IKyJsonIO& json, const KyPresentation* presentation);
/// The caller owns the result, which is null when the record has no such member.
KyPresentation* kyReadPresentation(const KyJsonRecord& owner);
