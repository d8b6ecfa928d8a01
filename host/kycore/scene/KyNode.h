#pragma once

#include "kycore/math/KyMatrix3.h"
#include "kycore/math/KyQuat.h"
#include "kycore/properties/KyElement.h"

#include <QPointer>
#include <QStyle>

#include <array>
#include <memory>

class KyBoolProperty;
class KyDrawStyle;
class KyFloatProperty;
class KyNodeWeightHandler;
class KyObject;
class KyPresentation;
class KySelectionMap;
class KySkeleton;

/// A place in the scene's hierarchy, with or without an object. A node owns its object and its children.
///
/// Meshes and origins are given in model space, which all nodes share. Object space is model space less the node's
/// origin. The node scales, then turns about X, Y and Z (degrees, right-handed), then moves (centimetres), so at rest
/// its world transform is the translation by its origin.
class KyNode : public KyElement
{
    Q_OBJECT

public:
    KyNode();
    KyNode(const KyNode* source, KyElementDuplicateContext* context);
    ~KyNode() override;

    bool isInScene() const override { return m_inScene; }
    const QList<KyNode*>& getNodeChildren() const { return m_nodeChildren; }

    /// From object space to world space.
    KyMatrix3 getWSTransform() const;
    KyMatrix3 getWSTransform(KyTime time) const;
    /// The same as a scale (with any shear or mirroring), then a rotation, then a translation.
    void getWSTransform(KyVec3& position, KyQuat& rotation, KyMatrix3& scale) const;
    KyQuat getWSRot() const;
    /// From object space to the parent's object space.
    KyMatrix3 getLocalTransform(KyTime time) const;
    /// What the transform controls do, about the node's origin.
    virtual KyMatrix3 getPose(KyTime time) const;

    /// Takes the presentation.
    void setPresentation(KyPresentation* presentation);
    /// Not owned.
    void setWeightMapHandler(KyNodeWeightHandler* handler);
    /// An editor node is a tool that never renders.
    void setEditorNode(bool editor) { m_editorNode = editor; }

    /// Draws what the node shows besides its object, in world space, into the current OpenGL context.
    virtual void draw(const KyDrawStyle& style) const;
    virtual QIcon getIcon() const;
    virtual QPixmap getPixmap(QStyle::State state) const;

public slots:
    KyNode* getNodeParent() const { return m_nodeParent; }
    int getNumNodeChildren() const { return m_nodeChildren.size(); }
    KyNode* getNodeChild(int index) const { return m_nodeChildren.value(index); }
    /// Takes the child from its old parent and brings it into the scene if this node is there. With `inPlace` the
    /// child's controls are set so that it stays where it is. Refuses a cycle, and taking a child out of the scene.
    KyError addNodeChild(KyNode* child, bool inPlace = false);
    /// The child stays in the scene; outside the scene the caller owns it from now on.
    KyError removeNodeChild(KyNode* child);
    /// The node itself if it is a skeleton, the skeleton of a bone, otherwise null.
    virtual KySkeleton* getSkeleton() const { return nullptr; }

    KyObject* getObject() const { return m_object.get(); }
    /// Takes the object and deletes the old one.
    void setObject(KyObject* object);
    /// Runs the object's modifier stack if it is stale.
    void update(bool rendering = false);
    /// Brings the object's cached geometry up to date.
    void finalize(bool rendering = false, bool allowResolutionChange = true);

    KyVec3 getOrigin() const { return m_origin; }
    void setOrigin(const KyVec3& origin);
    KyVec3 getEndPoint() const { return m_endPoint; }
    void setEndPoint(const KyVec3& point) { m_endPoint = point; }
    KyVec3 getWSPos() const { return getWSTransform().getTrans(); }

    /// The default values of these controls are the memorized pose.
    KyFloatProperty* getXPosControl() const { return m_position[0]; }
    KyFloatProperty* getYPosControl() const { return m_position[1]; }
    KyFloatProperty* getZPosControl() const { return m_position[2]; }
    KyFloatProperty* getXRotControl() const { return m_rotation[0]; }
    KyFloatProperty* getYRotControl() const { return m_rotation[1]; }
    KyFloatProperty* getZRotControl() const { return m_rotation[2]; }
    /// Factors; 1 is the natural size.
    KyFloatProperty* getXScaleControl() const { return m_axisScale[0]; }
    KyFloatProperty* getYScaleControl() const { return m_axisScale[1]; }
    KyFloatProperty* getZScaleControl() const { return m_axisScale[2]; }
    KyFloatProperty* getScaleControl() const { return m_scale; }

    KyBoolProperty* getVisibilityControl() const { return m_visible; }
    bool isVisible() const;
    void setVisible(bool visible);
    bool isVisibleInSimulation() const;
    void setVisibleInSimulation(bool visible);
    bool isSelectable() const;
    void setSelectable(bool selectable);
    bool isSelected() const;
    /// The node that a click on this one selects.
    KyNode* getSelectionNode() { return this; }
    bool isEditorNode() const { return m_editorNode; }

    KyPresentation* getPresentation() const { return m_presentation.get(); }
    /// Null until `createSelectionMap` is called.
    KySelectionMap* getSelectionMap() const { return m_selectionMap.get(); }
    KySelectionMap* createSelectionMap();
    KyNodeWeightHandler* getWeightMapHandler() const;

    /// A deep copy with the same parent, added to the scene if this node is there.
    KyNode* duplicate() const;

signals:
    void transformChanged();
    void drawnDataChanged();
    void parentChanged(KyNode* node, KyNode* oldParent, KyNode* newParent);
    void objectChanged(KyNode* node, KyObject* oldObject, KyObject* newObject);

protected slots:
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;
    void duplicateElement(KyElement* copy, KyElementDuplicateContext* context) const override;

protected:
    /// The node whose transform this one's builds on.
    virtual const KyNode* getTransformParent() const { return m_nodeParent; }
    /// Whether this is the other node, or hangs below it or follows it, however indirectly.
    bool dependsOn(const KyNode* other) const;
    /// A control of this node, its origin or its parent changed.
    virtual void poseChanged() { invalidateTransform(); }
    void invalidateTransform();

private:
    friend class KyScene;
    void createControls();
    void setNodeParent(KyNode* parent);
    void placeAt(const KyMatrix3& world);

    KyNode* m_nodeParent = nullptr;
    QList<KyNode*> m_nodeChildren;
    std::unique_ptr<KyObject> m_object;
    KyVec3 m_origin;
    KyVec3 m_endPoint;
    std::array<KyFloatProperty*, 3> m_position{};
    std::array<KyFloatProperty*, 3> m_rotation{};
    std::array<KyFloatProperty*, 3> m_axisScale{};
    KyFloatProperty* m_scale = nullptr;
    KyBoolProperty* m_visible = nullptr;
    KyBoolProperty* m_visibleInSimulation = nullptr;
    KyBoolProperty* m_selectable = nullptr;
    std::unique_ptr<KyPresentation> m_presentation;
    std::unique_ptr<KySelectionMap> m_selectionMap;
    QPointer<KyNodeWeightHandler> m_weightHandler;
    bool m_editorNode = false;
    bool m_inScene = false;
};

/// A point of view; it never takes part in a simulation.
class KyCamera : public KyNode
{
    Q_OBJECT

public:
    using KyNode::KyNode;

protected slots:
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;
};

/// A node that only holds others together.
class KyGroupNode : public KyNode
{
    Q_OBJECT

public:
    using KyNode::KyNode;

protected slots:
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;
};
