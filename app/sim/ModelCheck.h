#pragma once
#include <string>

namespace haunt {

class Scene;
class World;

// Model checks of the data check. A model file is loaded as the renderer loads it. Each ModelRenderer in a
// built scene or template must name models that load (and a node the file has); beside an Animator, the
// model needs a skeleton and a clip per animator state, as long as the state (the state's events fall on
// its frames); beside a ragdoll, a joint named after every bone body below it. Problems go to the world's
// log as errors naming `file` and the object.
void CheckModelFile(World& world, const std::string& path);
void CheckModelsIn(World& world, const Scene& scene, const std::string& file);

}  // namespace haunt
