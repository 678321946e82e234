#pragma once
// The points of the map's level nodes, in level order, and the end mark.

#include "engine/core/vec2.h"

// 103 points and the end mark (-1, -1): nodes 0 to 51 lie on the first map
// page, nodes 52 to 102 on the second. Map-picture coordinates: a node
// stands at (x - 200, y - 140) in its menu.
constexpr int kMapNodePointCount = 104;
extern const IntPoint kMapNodePoints[kMapNodePointCount];

constexpr int kMapNodeOffsetX = -200;
constexpr int kMapNodeOffsetY = -140;
