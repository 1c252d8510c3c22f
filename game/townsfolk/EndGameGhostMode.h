#pragma once
#include <string>

#include "engine/core/StateReport.h"
#include "game/framework/Singleton.h"

namespace haunt {

// The level's count of citizens still inside: the leap that brings it to zero wins the level.
class EndGameGhostMode : public Singleton<EndGameGhostMode>, public StateReport {
  HAUNT_TYPE(EndGameGhostMode, Singleton<EndGameGhostMode>)
 public:
  EndGameGhostMode() { DontDestroyOnLoad = false; }  // every level starts at zero

  void Initialize() override {}
  void AddCitizen() { ++_citizensCount; }
  void DecreaseCitizens();
  int citizensCount() const { return _citizensCount; }
  std::string ReportState() const override { return "citizens left: " + std::to_string(_citizensCount); }

 private:
  int _citizensCount = 0;
};

// Counts a character that is not a Citizen but leaves through save points.
class CitizenInstance : public Component {
  HAUNT_TYPE(CitizenInstance, Component)

 protected:
  void OnCreate() override;
};

}  // namespace haunt
