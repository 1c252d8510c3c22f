#include "engine/physics/LimbConstraint.h"

#include <algorithm>

namespace haunt {

void LimbConstraint::getInfo2(btConstraintInfo2* info) {
  btConeTwistConstraint::getInfo2(info);
  if (!getSolveTwistLimit()) return;
  // Bullet's rows: three for the anchor, then the swing limit's (two when both spans are fixed),
  // then the twist limit's.
  int row = 3;
  if (getSolveSwingLimit())
    row += getSwingSpan1() < getFixThresh() && getSwingSpan2() < getFixThresh() ? 2 : 1;
  const int at = row * info->rowskip;
  const btVector3 a =
      getRigidBodyA().getCenterOfMassTransform().getBasis() * getFrameOffsetA().getBasis().getColumn(0);
  const btVector3 b =
      getRigidBodyB().getCenterOfMassTransform().getBasis() * getFrameOffsetB().getBasis().getColumn(0);
  btScalar* j1 = info->m_J1angularAxis + at;
  btScalar* j2 = info->m_J2angularAxis + at;
  // Keep the side Bullet chose (its axis is ±b) and its error.
  const btScalar side = btVector3(j1[0], j1[1], j1[2]).dot(b) >= 0 ? 1 : -1;
  const btVector3 axis = (a + b) * (side / std::max(btScalar(1) + a.dot(b), btScalar(0.05)));
  for (int k = 0; k < 3; ++k) {
    j1[k] = axis[k];
    j2[k] = -axis[k];
  }
}

}  // namespace haunt
