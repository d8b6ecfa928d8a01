#pragma once

#include "kycore/base/KyBase.h"
#include "kycore/math/KyMatrix3.h"

#include <QColor>
#include <QList>

#include <vector>

class KyNode;

/// Points, or pairs of points joined by lines, that the viewport shows for debugging. Never saved.
struct KyDebugGeometry {
    int id = 0;
    QColor color;
    float lineWidth = 1;
    std::vector<KyVec3> points;
    KyMatrix3 transform;
    KyTimeRange range;
};

/// The nodes, the selection and the time. The application has one scene, which is cleared but never replaced.
class KyScene : public KyBase
{
    Q_OBJECT

public:
    KyScene();
    ~KyScene() override;

    /// In the order of adding, bones included.
    const QList<KyNode*>& getNodeList() const { return m_nodes; }
    /// In the order of selecting; the last one is the primary selection.
    const QList<KyNode*>& getSelectedNodeList() const { return m_selection; }

    /// Clears the scene and takes whole trees of nodes from outside it. The list holds all their nodes, in scene order.
    void replaceNodes(const QList<KyNode*>& nodes);

    KyTimeRange getPlayRange() const { return m_playRange; }

    /// Copies the points, replacing the set of that id.
    void setDebugPoints(int id, const QColor& color, const KyPnt3* points, int count, const KyMatrix3& transform,
                        const KyTimeRange& range);
    /// `count` is the number of points, two for each line.
    void setDebugLines(int id, float width, const QColor& color, const KyPnt3* points, int count,
                       const KyMatrix3& transform, const KyTimeRange& range);
    const std::vector<KyDebugGeometry>& getDebugPoints() const { return m_debugPoints; }
    const std::vector<KyDebugGeometry>& getDebugLines() const { return m_debugLines; }

    /// "Hair 2" gives "Hair".
    static QString stripLabelNumber(const QString& label);

public slots:
    /// Takes the node with all that hangs below it.
    KyError addNode(KyNode* node);
    /// Deletes the node with all that hangs below it.
    KyError removeNode(KyNode* node);
    /// Deletes every node and the undo history, and resets the time, the play range and the debug geometry.
    void clear();

    int getNumNodes() const { return m_nodes.size(); }
    KyNode* getNode(int index) const { return m_nodes.value(index); }
    int findNodeIndex(KyNode* node) const { return m_nodes.indexOf(node); }
    KyNode* findNode(const QString& name) const;
    KyNode* findNodeByLabel(const QString& label) const;
    /// The label, with a number after it if a parentless node other than `node` has it already.
    QString getUniqueTopLevelLabel(const QString& label, KyNode* node = nullptr) const;

    KyNode* getPrimarySelection() const;
    /// Selects only this node; null selects none.
    void setPrimarySelection(KyNode* node);
    void selectNode(KyNode* node, bool selected = true);

    KyTime getTime() const;
    /// Any tick. It only marks what depends on the time as stale.
    void setTime(KyTime time);
    int getFrame() const;
    void setFrame(int frame);
    /// Ticks a frame, always above 0.
    KyTime getTimeStep() const { return m_timeStep; }
    KyError setTimeStep(KyTime step);
    /// Refuses a range that ends before it starts.
    KyError setPlayRange(KyTime start, KyTime end);

    void markChanged() { m_changed = true; }
    void markSaved() { m_changed = false; }
    bool needsSave() const { return m_changed; }

signals:
    void timeChanged(KyTime time);
    void cleared();

private:
    friend class KyNode;
    void forgetNode(KyNode* node);
    void invalidateObjects();
    friend class KyApp;

    QList<KyNode*> m_nodes;
    QList<KyNode*> m_selection;
    KyTime m_timeStep = 0;
    KyTimeRange m_playRange;
    std::vector<KyDebugGeometry> m_debugPoints;
    std::vector<KyDebugGeometry> m_debugLines;
    bool m_changed = false;
};

/// The scene of the application; null without one.
extern KyScene* kyScene;
