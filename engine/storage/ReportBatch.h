#pragma once
#include <string>
#include <vector>

#include "engine/storage/ReportQueue.h"

namespace haunt {

// The body an uploader sends a collector for these reports, on the desktop and in the page alike:
// {"reports": [{"id": UID, "report": {...}}, ...]}; a payload that is not JSON goes as text.
std::string ReportBatchBody(const std::vector<ReportQueue::Entry>& entries);

}  // namespace haunt
