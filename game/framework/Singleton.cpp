/*
 * Registers the switches shared by singletons and removes a duplicate instance, logging its
 * object's name first.
 */
#include "game/framework/Singleton.h"

namespace haunt {

HAUNT_REGISTER(SingletonBase) {
  t.Field("AutoInitializeOnStart", &SingletonBase::AutoInitializeOnStart);
  t.Field("DontDestroyOnLoad", &SingletonBase::DontDestroyOnLoad);
}

void SingletonBase::DestroyDuplicate(Component& self, const char* tag, const std::string& typeName,
                                     const Component* registered) {
  GameObject& go = self.gameObject();
  self.world().log().Warning(std::string(tag) + " Instance " + typeName + " already exists. Destroying " +
                             go.name() + "...");
  // DestroyNow takes effect at once, so callers must not use self after this call.
  if (registered && registered->gameObject().transform().IsChildOf(go.transform()))
    self.world().DestroyNow(&self);
  else
    self.world().DestroyNow(&go);
}

}  // namespace haunt
