#pragma once

#include "kycore/base/KyTypes.h"

#include <memory>

class KyFacetMesh;
class KyFacetShape;
class KyModifier;
class KyNode;
class KyObject;

// What the slots that edit a node have in common. Each failure is logged, a null node with `nullText`.

/// The node's object, or null.
KyObject* checkedObject(const KyNode* node, const char* nullText);

/// The node's current shape if that is a facet shape whose mesh `isUsable`, or null.
KyFacetShape* checkedShape(const KyNode* node, const char* nullText, bool (*isUsable)(const KyFacetMesh& mesh));

/// Appends the modifier to the stack of the node's object. A refusal logs `failureText` with the node's label as its
/// %1.
KyError appendModifier(KyNode& node, std::unique_ptr<KyModifier> modifier, const char* failureText);
