#pragma once
#include <algorithm>
#include <type_traits>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/DrawList.h"

namespace haunt {

class Camera;
class ContactShadow;
class FloorMark;
class Light;
class LightningBolt;
class MeshRenderer;
class ParticleEmitter;
class ScreenMarker;

// The render components of a world, kept by registration: renderers, cameras and
// bolts while they are enabled on an active object, lights from creation to
// destruction (a scene whose lights are all switched off stays dark; one with no
// light at all gets a stand-in sun). Build turns them into a draw list; a backend
// submits it. Brought up by the first render component, or world.GetSystem<RenderSystem>().
class RenderSystem : public WorldSystem {
 public:
  explicit RenderSystem(World& world) : WorldSystem(world) {}

  // Called by the components themselves: MeshRenderer, Camera, LightningBolt, Light, ContactShadow, and
  // the effects (ParticleEmitter, ScreenMarker, FloorMark).
  template <class T>
  void Add(T* c) {
    auto& list = List<T>();
    if (c && std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
  }
  template <class T>
  void Remove(T* c) {
    auto& list = List<T>();
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
  }

  // Live cameras in the order they were switched on.
  const std::vector<Camera*>& cameras() const { return cameras_; }
  // The live camera with the lowest depth (the first switched on among equals); null when none.
  Camera* mainCamera() const;

  // This frame as seen by the main camera on a width x height viewport, the UI on top.
  void Build(DrawList& out, int width, int height) const;

 private:
  // Returns the key light: the sun (the first directional light switched on) when it casts shadows.
  const Light* BuildLights(DrawLights& out) const;
  void BuildMeshes(DrawList& out) const;
  void BuildBatches(DrawList& out) const;
  void BuildShadow(DrawList& out, const Light& key) const;
  void BuildContactShadows(DrawList& out) const;
  void BuildStrips(DrawList& out) const;
  // The effects (RenderFx.cpp): floor marks as strips, particle batches, screen markers.
  void BuildFx(DrawList& out) const;
  void BuildMarkers(DrawList& out) const;
  template <class T>
  std::vector<T*>& List() {
    if constexpr (std::is_same_v<T, MeshRenderer>)
      return renderers_;
    else if constexpr (std::is_same_v<T, Camera>)
      return cameras_;
    else if constexpr (std::is_same_v<T, LightningBolt>)
      return bolts_;
    else if constexpr (std::is_same_v<T, ContactShadow>)
      return contactShadows_;
    else if constexpr (std::is_same_v<T, ParticleEmitter>)
      return emitters_;
    else if constexpr (std::is_same_v<T, ScreenMarker>)
      return markers_;
    else if constexpr (std::is_same_v<T, FloorMark>)
      return floorMarks_;
    else {
      static_assert(std::is_same_v<T, Light>, "not a registered render component");
      return lights_;
    }
  }

  std::vector<MeshRenderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<LightningBolt*> bolts_;
  std::vector<Light*> lights_;
  std::vector<ContactShadow*> contactShadows_;
  std::vector<ParticleEmitter*> emitters_;
  std::vector<ScreenMarker*> markers_;
  std::vector<FloorMark*> floorMarks_;
};

}  // namespace haunt
