/*
 * Keeps a closed loop of points and finds the place reached after travelling along it. Each added
 * point rebuilds all legs and the total length, and positionAt turns its arguments into a
 * distance, wraps that into the loop and walks the legs to it.
 */
#include "world/paths/node_path.h"

#include <cmath>

#include "engine/files/attributes.h"

NodePath::NodePath(const char* name_) : name(name_) {}

void NodePath::addNode(StringMap& attributes) {
    Vec2 point;
    attributePoint(attributes, "origin", Quantity::kFieldPoint, point);
    addPoint(point);
}

void NodePath::addPoint(const Vec2& point) {
    PathNode node;
    node.position = point;
    nodes.push_back(node);
    recompute();
}

void NodePath::recompute() {
    totalLength = 0.0f;
    const size_t n = nodes.size();
    for (size_t i = 0; i < n; ++i) {
        PathNode& node = nodes[i];
        // The modulo closes the loop; a lone node leads to itself with length 0.
        node.vector = nodes[(i + 1) % n].position;
        node.vector.subtract(node.position);
        node.length = node.vector.length();
        totalLength += node.length;
    }
}

Vec2 NodePath::positionAt(float startFraction, float time, float speed) const {
    if (nodes.empty())
        return Vec2();
    if (!(totalLength > 0.0f))
        return nodes.front().position;
    float e = startFraction * totalLength + time * speed;
    e = std::fmod(e, totalLength);
    if (e < 0.0f)
        e += totalLength;
    // Rounding can land exactly on the length again.
    if (e >= totalLength)
        e = 0.0f;
    float a = 0.0f;
    for (const PathNode& node : nodes) {
        // With legs 3, 4 and 5, a distance of -1 wraps to 11, passes the first two legs and lands
        // (11 - 7) / 5 = 0.8 along the third. Legs of length 0 never match, so the division is
        // sound.
        if (a + node.length > e) {
            const float m = e == a ? 0.0f : (e - a) / node.length;
            return Vec2(node.position.x + node.vector.x * m, node.position.y + node.vector.y * m);
        }
        a += node.length;
    }
    return nodes.back().position;
}
