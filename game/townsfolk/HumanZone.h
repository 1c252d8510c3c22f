#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace haunt {

class Collider;

// A spherical trigger that raises a flag when something enters it and clears it when something
// leaves. Its physics layer decides what can enter: set up so that only the ghost reaches it.
// Physics sends no leave for a collider switched off, deactivated or destroyed inside the sphere:
// the flag reads clear at once and OnGhostExit follows at the next physics tick. A zone switched
// off forgets what it held (silently): physics reports it again when the zone is back.
class HumanZone : public Component {
  HAUNT_TYPE(HumanZone, Component)
 public:
  Event<> OnGhostEnter;
  Event<> OnGhostExit;
  bool IsGhostNear() const;

 protected:
  void OnCreate() override;
  void OnFixedUpdate() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider&) override;
  void OnTriggerLeave(Collider&) override;

 private:
  void Leave();
  bool isGhostNear_ = false;
  Ref<Collider> last_;  // the collider of the last enter report
};

}  // namespace haunt
