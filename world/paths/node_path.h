#pragma once
// A named closed loop of points that belongs to a level; obstacles orbit it
// at their own start fraction, speed and direction.

#include <vector>

#include "engine/core/string.h"
#include "engine/core/vec2.h"

class StringMap;

// One corner of the loop and the leg from it to the next corner.
struct PathNode {
    float length = 0.0f;
    Vec2 vector;  // to the next node (the last node's leads to the first)
    Vec2 position;
};

class NodePath {
public:
    explicit NodePath(const char* name);

    // A "node" element: appends a node at its "origin" point.
    void addNode(StringMap& attributes);
    // Appends a node at the point and recomputes the legs.
    void addPoint(const Vec2& point);
    void recompute();
    // The point reached after time at speed, starting at startFraction of
    // the loop's length; negative time or speed runs the loop backwards.
    Vec2 positionAt(float startFraction, float time, float speed) const;

    int nodeCount() const { return static_cast<int>(nodes.size()); }

    String name;
    std::vector<PathNode> nodes;
    float totalLength = 0.0f;
};
