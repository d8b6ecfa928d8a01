#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QVector>

class CoreHairBuilder;
class KyFacetMesh;
class KyNode;

/// What the application's Filamor hair nodes offer other plug-ins. Reach it with qobject_cast or
/// `qt_metacast("IKyFilamorHairNode")` on a node, and make a node through the class factory "KyFilamorHairNode".
class IKyFilamorHairNode
{
public:
    virtual ~IKyFilamorHairNode() = default;

    /// The node itself.
    virtual KyNode* getNode() = 0;
    /// The builder of the node's hair, whose parameter set holds the growth meshes, guides, maps and values. May be
    /// null.
    virtual CoreHairBuilder* getHairBuilder() = 0;
    /// The node that the hair grows on. May be null.
    virtual KyNode* getFitToNode() const = 0;
    /// Grows the hair on the material groups `surfaces` of `fitTo`, shaped by the polylines of `guides`, which belong
    /// to `hairNode`. `rootVertices` holds, for each polyline, the vertex of fitTo's mesh at which it grows, or -1.
    /// Afterwards the node's shape has the materials of the guide mesh. False when nothing could be built.
    virtual bool buildFromGuideMesh(KyNode* fitTo, KyNode* hairNode, KyFacetMesh* guides,
                                    const QVector<int>& rootVertices, const QSet<QString>& surfaces) = 0;
    /// Takes over a change of the builder's parameter set.
    virtual void parametersChanged() = 0;
};

Q_DECLARE_INTERFACE(IKyFilamorHairNode, "IKyFilamorHairNode")
