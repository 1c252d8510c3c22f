#pragma once
// Bullet-side only: included by engine/physics's .cpp files, like PhysicsInternal.h.
#include <btBulletDynamicsCommon.h>

namespace haunt {

// Bullet's cone-twist constraint with its twist limit pushed about the right axis. Bullet pushes
// about the connected body's twist axis, but the twist angle (after the swing is taken out)
// changes with the relative spin along (a + b) / (1 + a·b) of the two bodies' twist axes: at a
// 70 degree swing Bullet's push is 35 degrees off, turns the limb into its swing and lets the
// twist run past its limit.
class LimbConstraint : public btConeTwistConstraint {
 public:
  using btConeTwistConstraint::btConeTwistConstraint;
  void getInfo2(btConstraintInfo2* info) override;
};

}  // namespace haunt
