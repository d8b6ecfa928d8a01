#pragma once

class KyMobrixHairFollowModifier;
class KyNode;
class KyObject;

/// The object of `node` or of its nearest ancestor that has one. `node` is left at that node, or null.
KyObject* firstAncestorObject(KyNode*& node);

/// Null for a null node, one without an object, and one without the modifier.
KyMobrixHairFollowModifier* findHairFollowModifier(const KyNode* node);

/// The follow modifier's place in the stack: after skinning, before any hair is generated or simulated.
int followModifierStackSectionID();

/// The node whose evaluated mesh holds the surface of `node`: the figure it is grafted onto, however indirectly, or
/// else itself.
KyNode* followTargetNode(bool rendering, KyNode* node);
