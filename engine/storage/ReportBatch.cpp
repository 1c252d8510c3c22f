/*
 * Builds one JSON body from queued reports, in the order given, each paired with its uid.
 */
#include "engine/storage/ReportBatch.h"

#include <nlohmann/json.hpp>

namespace haunt {

std::string ReportBatchBody(const std::vector<ReportQueue::Entry>& entries) {
  nlohmann::json reports = nlohmann::json::array();
  for (auto& e : entries) {
    // With exceptions off, a parse failure gives a discarded value to test.
    nlohmann::json report = nlohmann::json::parse(e.payload, nullptr, false);
    if (report.is_discarded()) report = e.payload;
    reports.push_back({{"id", e.uid}, {"report", std::move(report)}});
  }
  return nlohmann::json{{"reports", std::move(reports)}}.dump();
}

}  // namespace haunt
