/*
 * Gives test fixtures script functions that measure energy from vertex positions alone, and names
 * for test cases by collision mode. Both searches walk the frames from 0, keep the previous
 * frame's vertices and pass each pair to `kinetic`, so the run must already be simulated up to
 * `last`.
 */
#pragma once

#include "RunScene.h"

#include <string>

/// Scenes of volumes. Scripts also get `kinetic(before, now)`, the kinetic energy per unit mass of a frame in cm²/s²,
/// `largestGain(node, last[, under])` and `largestKinetic(node, last)`.
class VolumeScene : public RunScene
{
protected:
    // Runs before a derived fixture's constructor body, so scripts loaded there find these
    // functions defined.
    VolumeScene()
    {
        // If every vertex moves 1 cm in a frame, `kinetic` gives 0.5 * 1 * 30 * 30 = 450 cm²/s².
        // `largestGain` updates `touched` after the comparison, so the frame of first contact,
        // within 0.5 cm, is not counted. A node that never touches yields -Infinity, which passes
        // any upper bound.
        run(R"(
               // The kinetic energy per unit mass of a frame, from its vertices' mean squared move since the frame
               // before, in cm²/s².
               function kinetic(before, now) {
                   var fps = 30, moved = now.reduce(function (sum, v, i) {
                       return sum + v.reduce(function (s, x, k) {
                           return s + (x - before[i][k]) * (x - before[i][k]);
                       }, 0);
                   }, 0) / now.length;
                   return 0.5 * moved * fps * fps;
               }
               // The largest excess of the kinetic energy over what the fall has released by then, in the frames
               // after the node first touches the floor, or the top of the node `under` when given.
               function largestGain(node, last, under) {
                   var g = 980.665, start = mean(node, 0), touched = false, worst = -Infinity;
                   Scene.setFrame(0);
                   var before = Scene.getVertices(node);
                   for (var frame = 1; frame <= last; ++frame) {
                       Scene.setFrame(frame);
                       var now = Scene.getVertices(node);
                       if (touched)
                           worst = Math.max(worst, kinetic(before, now) - g * (start - mean(node, frame)));
                       touched = touched || lowest(node, frame) < (under ? highest(under, frame) : 0) + 0.5;
                       before = now;
                   }
                   return worst;
               }
               // The largest kinetic energy over frames 1 to `last`.
               function largestKinetic(node, last) {
                   var worst = 0;
                   Scene.setFrame(0);
                   var before = Scene.getVertices(node);
                   for (var frame = 1; frame <= last; ++frame) {
                       Scene.setFrame(frame);
                       var now = Scene.getVertices(node);
                       worst = Math.max(worst, kinetic(before, now));
                       before = now;
                   }
                   return worst;
               })");
    }
};

/// The name of a case of the collision mode in `info`, by the mode's own name.
inline std::string modeName(const testing::TestParamInfo<int>& info)
{
    // The order follows the mode numbers: 0 is Best, 1 Better, 2 Good.
    static const char* const names[] = {"Best", "Better", "Good"};
    // The index is not checked, so a suite using this may only take values from 0 to 2.
    return names[info.param];
}
