#pragma once

class KyMobrixWindNode;

// All of these draw in world space into the current OpenGL context, which must have the compatibility profile.

/// The fan as a white wire frame.
void drawFan(const KyMobrixWindNode& node);

/// The fan, filled and with a wide outline, with the low 16 bits of `pickIndex` as its red and green.
void drawFanForPicking(const KyMobrixWindNode& node, int pickIndex);

/// The reach of the wind, over everything else. The node's scale does not apply to it.
void drawWindCylinder(const KyMobrixWindNode& node);
