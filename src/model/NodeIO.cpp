/*
 * Supplies the node factories of the two IO classes, each returning a new default-constructed
 * node.
 */
#include "model/NodeIO.h"

#include "model/KyMobrixModifierWeightNode.h"
#include "model/KyMobrixWindNode.h"

KyNode* KyMobrixWindNodeIO::createInstance()
{
    return new KyMobrixWindNode;
}

KyNode* KyExtraMobrixModifierWeightNodeIO::createInstance()
{
    return new KyMobrixModifierWeightNode;
}
