#pragma once

class KyModifier;

/// Chooses what takes part in a build of an object's geometry.
class KyAbstractBuildGeometryFilter
{
public:
    virtual ~KyAbstractBuildGeometryFilter() = default;

    /// Asked once for each modifier, in stack order. True means that it is applied.
    virtual bool isFiltered(KyModifier* modifier) = 0;
    /// Whether the result is welded and subdivided as for the viewport.
    virtual bool finalizesGeometry() const = 0;
    /// Whether the modifiers work in object space and the result is in world space; otherwise all stays in model space.
    virtual bool buildsInWorldSpace() const = 0;
};

/// Applies every modifier and gives world space.
class KyNoFilterBuildGeometryFilter : public KyAbstractBuildGeometryFilter
{
public:
    bool isFiltered(KyModifier*) override { return true; }
    bool finalizesGeometry() const override { return false; }
    bool buildsInWorldSpace() const override { return true; }
};
