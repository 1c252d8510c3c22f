#pragma once

#include "engine/nav/NavGeometry.h"

namespace haunt::test {

// A closed room `size` metres square: a floor whose top is at y = 0 and four 2 m walls, 0.2 m thick,
// standing inside the floor's edge.
inline NavGeometry Room(float size = 20.f) {
  NavGeometry g;
  const float h = size * 0.5f;
  g.AddBox({0.f, -0.1f, 0.f}, {size, 0.2f, size}, NavShapeKind::Walkable);
  g.AddBox({h - 0.1f, 1.f, 0.f}, {0.2f, 2.f, size}, NavShapeKind::Obstacle);
  g.AddBox({-h + 0.1f, 1.f, 0.f}, {0.2f, 2.f, size}, NavShapeKind::Obstacle);
  g.AddBox({0.f, 1.f, h - 0.1f}, {size, 2.f, 0.2f}, NavShapeKind::Obstacle);
  g.AddBox({0.f, 1.f, -h + 0.1f}, {size, 2.f, 0.2f}, NavShapeKind::Obstacle);
  return g;
}

// The room split in two by a wall across it: the halves do not connect.
inline NavGeometry DividedRoom() {
  NavGeometry g = Room();
  g.AddBox({0.f, 1.f, 0.f}, {0.4f, 2.f, 20.f}, NavShapeKind::Obstacle);
  return g;
}

// A wall through the middle of the room that leaves a way round both ends.
inline NavGeometry RoomWithScreen() {
  NavGeometry g = Room();
  g.AddBox({0.f, 1.f, 0.f}, {0.4f, 2.f, 10.f}, NavShapeKind::Obstacle);
  return g;
}

// The room with ~30 pieces of furniture in a fixed pattern, some turned.
inline NavGeometry FurnishedRoom() {
  NavGeometry g = Room();
  int n = 0;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 5; ++j, ++n) {
      const glm::vec3 centre(-7.5f + i * 3.f, 0.4f, -6.f + j * 3.f);
      const glm::vec3 size(0.6f + 0.1f * (n % 4), 0.8f, 0.9f + 0.1f * (n % 3));
      const float angle = (n % 3) * 0.4f;
      g.AddBox(centre, size, NavShapeKind::Obstacle, glm::angleAxis(angle, glm::vec3(0.f, 1.f, 0.f)));
    }
  return g;
}

}  // namespace haunt::test
