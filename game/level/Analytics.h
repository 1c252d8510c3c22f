#pragma once
#include <string>

#include "engine/core/Event.h"

namespace haunt {

// One report for the analytics service.
struct AnalyticsReport {
  std::string report;  // "started" or "finished"
  std::string level;   // one-based level number as text
  bool completed = false;
  float score = 0.f;
};

// The analytics service as the game sees it: reports go to a durable local queue beside the
// preference store, from which an uploader can send them later. Nothing leaves the machine here.
class Analytics {
 public:
  static void GameStarted(const std::string& level);
  static void GameFinished(bool completed, float score, const std::string& level);
  // Told of every report as it is queued (the simulator's trace follows it). Per world.
  static Event<const AnalyticsReport&>& OnReport();
  // The queued text of a report.
  static std::string ToJson(const AnalyticsReport& r);

 private:
  static void Send(const AnalyticsReport& r);
};

}  // namespace haunt
