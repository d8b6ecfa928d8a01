#pragma once

#include "kycore/scene/KyWeightMap.h"

#include <QPoint>
#include <QStringList>

class Ky3DViewport;
class KyMenu;
class KyNodeWeightHandler;
class KyObject;
class KyWeightGroup;
class QMenu;

// How a node offers weight maps to the brush: a handler has groups, and a group has one context for each map.
// The node's side owns all three.

/// One map that can be painted.
class KyWeightMapContext : public KyBase
{
    Q_OBJECT

public:
    explicit KyWeightMapContext(KyWeightGroup* group);

    virtual KyWeightMapPtr getWeightMap() const = 0;
    virtual KyWeightMapPtr getSymmetricWeightMap(KyWeightMap* map, bool createMap = false) = 0;
    virtual KyWeightMapList getChildWeights() const = 0;
    virtual KyWeightMapList getNormalizationMaps(bool selectedOnly = false) const = 0;
    virtual KyPropertyList getPropertyList() const = 0;

public slots:
    KyWeightGroup* getWeightGroup() const { return m_group; }
    /// The map for scripts, which call `invalidateWeights` after editing it.
    KyWeightMap* getMap() const { return getWeightMap(); }
    /// One stroke of the brush, which can be undone: gives the vertices a weight from 0 to 1.
    KyError paint(const QVariantList& vertices, double weight);

    virtual QString getPath() const = 0;
    virtual void setSymmetricWeightAxis(int axis) = 0;
    virtual bool shouldNormalize() const = 0;
    virtual void clearWeights() = 0;
    virtual void invalidateWeights() = 0;
    virtual void invalidateMap(bool doSymmetryInvalidate) = 0;
    virtual void normalizeAll() = 0;

private:
    KyWeightGroup* m_group;
};

/// The maps of one object.
class KyWeightGroup : public KyBase
{
    Q_OBJECT

public:
    explicit KyWeightGroup(KyNodeWeightHandler* handler);

public slots:
    KyNodeWeightHandler* getWeightHandler() const { return m_handler; }

    virtual KyObject* getObject() const = 0;
    virtual QStringList getPossibleMapsToAdd() const = 0;
    virtual void createWeightMap(const QString& possibleName) = 0;
    virtual KyWeightMapContext* getWeightMapContext(int which) = 0;
    virtual int getNumWeightMapContext() = 0;
    virtual void setCurrentWeightContext(KyWeightMapContext* context) = 0;
    virtual KyWeightMapContext* currentWeightContext() = 0;

signals:
    void possibleWeightMapsChanged();
    void numWeightMapsChanged();
    void currentWeightContextChanged();
    void objectChanged();

private:
    KyNodeWeightHandler* m_handler;
};

class KyNodeWeightHandler : public KyBase
{
    Q_OBJECT

public:
    virtual void buildViewContextMenu(QMenu* menu) = 0;
    virtual void buildMenuPreWeightMapBrush(Ky3DViewport* viewport, KyMenu* menu, QPoint position) = 0;
    virtual void buildMenuPostWeightMapBrush(Ky3DViewport* viewport, KyMenu* menu, QPoint position) = 0;

public slots:
    /// The current context of the current group.
    virtual KyWeightMapContext* currentWeightContext();
    virtual bool canEditWeights() const = 0;
    virtual int getNumWeightGroups() const = 0;
    virtual KyWeightGroup* getWeightGroup(int which) const = 0;
    virtual void setCurrentWeightGroup(KyWeightGroup* group) = 0;
    virtual KyWeightGroup* currentWeightGroup() const = 0;

signals:
    void possibleWeightMapsChanged();
    void numWeightMapsChanged();
    void currentWeightContextChanged();
};
