#pragma once

/// What a pass of the viewport wants the nodes to draw.
class KyDrawStyle
{
public:
    enum ShadeStyle { SmoothShaded = 0, Picking = 11 };
    enum PickMode { PickNothing = 0, PickNodes = 3 };

    KyDrawStyle() = default;
    KyDrawStyle(ShadeStyle shadeStyle, PickMode pickMode, bool objectsOnly)
        : m_shadeStyle(shadeStyle), m_pickMode(pickMode), m_objectsOnly(objectsOnly)
    {}

    ShadeStyle shadeStyle() const { return m_shadeStyle; }
    PickMode pickMode() const { return m_pickMode; }
    /// Whether markers of nodes without geometry are left out.
    bool drawObjectsOnly() const { return m_objectsOnly; }

private:
    ShadeStyle m_shadeStyle = SmoothShaded;
    PickMode m_pickMode = PickNothing;
    bool m_objectsOnly = false;
};
