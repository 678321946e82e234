#pragma once
// The view the world is drawn through: the game sets it while loading, and
// the play tests use the same one.

class ViewTransform;

// World (0, 0) at screen (408, 242), 30 world units on each side of a
// 240-pixel half-square, so 8 pixels to the unit both ways.
void setUpGameView(ViewTransform& view);
