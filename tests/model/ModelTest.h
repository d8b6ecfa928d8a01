/*
 * Gives the model tests a scene that already holds a small cloth, with short ways to add nodes,
 * modifiers, weight maps and offsets that fit its four vertices. A counter of signals lets a test
 * check how often something was announced.
 */
#pragma once

#include "kycore/base/KyUndoStack.h"
#include "kycore/properties/KyElementDuplicateContext.h"
#include "kycore/properties/KyFloatProperty.h"
#include "kycore/properties/KyIntProperty.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyScene.h"
#include "kycore/scene/KyWeightMap.h"
#include "model/KyMobrixModifier.h"
#include "support/Meshes.h"
#include "support/ScriptTest.h"

#include <gmock/gmock.h>

/// Counts the emissions of one signal while it lives.
class SignalCount : public QObject
{
public:
    template <class Sender, class Signal>
    SignalCount(const Sender* sender, Signal signal)
    {
        // The counter is the context of the connection, so Qt drops the connection when the
        // counter is destroyed.
        connect(sender, signal, this, [this] { ++m_count; });
    }

    /// The emissions since the last call.
    int take() { return std::exchange(m_count, 0); }

private:
    int m_count = 0;
};

/// A scene with one quad, labelled "cloth".
class ModelTest : public ScriptTest
{
protected:
    static constexpr int vertexCount = 4;

    static KyNode* addNode(const QString& name, KyFacetMesh* mesh)
    {
        KyNode* node = KyFacetShape::createMeshNode(name, mesh);
        kyScene->addNode(node);
        return node;
    }

    // The node must have a facet mesh, as the vertex count is read from it without a check. The
    // count is set before the object receives the modifier.
    static KyMobrixModifier* addModifier(KyNode* node, int type = KyMobrixModifier::DynamicSurface)
    {
        auto* modifier = new KyMobrixModifier;
        modifier->setSimulationObjectType(KyMobrixModifier::SimulationObjectType(type));
        modifier->setTargetVertexCount(KyFacetShape::getFacetMeshForNode(node)->getNumVertices());
        node->getObject()->addModifier(modifier);
        return modifier;
    }

    static KyWeightMapPtr filledMap(double weight, int count = vertexCount)
    {
        const KyWeightMapPtr map = new KyWeightMap(count);
        map->fill(weight);
        return map;
    }

    static QVector<KyVec3> offsets(const KyVec3& each) { return QVector<KyVec3>(vertexCount, each); }

    static QStringList shownProperties(const KyElement& element)
    {
        QStringList names;
        for (const KyProperty* property : element.getPropertyList()) {
            if (!property->isDynamicallyHidden())
                names.append(property->getName());
        }
        return names;
    }

    // Made before the body of a derived fixture's constructor runs, so those may use it. Its
    // vertices must number `vertexCount`.
    KyNode* cloth = addNode("cloth", Meshes::gridSheet(1, 1, 10, 10));
};
