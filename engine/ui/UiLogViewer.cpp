/*
 * Shows a window onto the log ring through a set of reusable text rows. Opening returns to the
 * newest lines, paging moves the scroll, and while the view is open each late update refreshes it;
 * all of these end in Refresh, which adds missing rows, clamps the scroll and fills in text and
 * colours. The scroll counts back from the newest line, so a scrolled view shifts as new lines
 * arrive.
 */
#include "engine/ui/UiLogViewer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiText.h"

namespace haunt {

HAUNT_REGISTER(UiLogViewer) {
  t.Field("body", &UiLogViewer::body);
  t.Field("linesRoot", &UiLogViewer::linesRoot);
  t.Field("visibleLines", &UiLogViewer::visibleLines);
  t.Field("fontSize", &UiLogViewer::fontSize);
  t.Field("maxChars", &UiLogViewer::maxChars);
  t.Field("infoColor", &UiLogViewer::infoColor);
  t.Field("warningColor", &UiLogViewer::warningColor);
  t.Field("errorColor", &UiLogViewer::errorColor);
  t.Method("OpenLogViewer", &UiLogViewer::OpenLogViewer).Exposed();
  t.Method("Close", &UiLogViewer::Close);
  t.Method("ScrollUp", &UiLogViewer::ScrollUp);
  t.Method("ScrollDown", &UiLogViewer::ScrollDown);
}

namespace {

// One row's text: line breaks as spaces, cut at `maxChars` whole UTF-8 characters.
std::string RowText(const std::string& msg, int32_t maxChars) {
  std::string out;
  int32_t chars = 0;
  for (char c : msg) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so any other byte starts a new one.
    const bool lead = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    // Zero or less turns the cut off. Testing before the count grows means a message of exactly
    // maxChars characters gets no dots.
    if (lead && maxChars > 0 && chars == maxChars) {
      out += "...";
      break;
    }
    chars += lead;
    out += (c == '\n' || c == '\r') ? ' ' : c;
  }
  return out;
}

}  // namespace

bool UiLogViewer::isOpen() const {
  return body && body->activeInHierarchy();
}

void UiLogViewer::OpenLogViewer() {
  if (!body || !linesRoot) {
    world().log().Warning(name() + ": UiLogViewer needs its body and linesRoot set in the scene");
    return;
  }
  scroll_ = 0;
  body->SetActive(true);
  Refresh();
}

void UiLogViewer::Close() {
  if (body) body->SetActive(false);
}

int32_t UiLogViewer::MaxScroll() const {
  const int32_t n = int32_t(world().log().Recent().size());
  // With 50 lines and 18 rows the limit is 32, which puts the oldest line in the top row; a log
  // shorter than the view cannot scroll.
  return std::max(0, n - std::max(1, visibleLines));
}

void UiLogViewer::ScrollUp() {
  // A page is one row less than the view, so 18 rows move by 17 and one line stays visible; the
  // inner max keeps a one-row view moving.
  scroll_ = std::min(MaxScroll(), scroll_ + std::max(1, visibleLines - 1));
  Refresh();
}

void UiLogViewer::ScrollDown() {
  scroll_ = std::max(0, scroll_ - std::max(1, visibleLines - 1));
  Refresh();
}

void UiLogViewer::OnLateUpdate() {
  if (isOpen()) Refresh();  // new lines show while it is open
}

void UiLogViewer::Refresh() {
  if (!linesRoot) return;
  const int32_t n = std::max(1, visibleLines);
  while (int32_t(rows_.size()) < n) {
    const int32_t i = int32_t(rows_.size());
    GameObject& row = world().CreateObject("Line " + std::to_string(i), linesRoot->gameObject().scene());
    row.transform().SetParent(&linesRoot->transform(), false);
    auto* rt = row.AddComponent<RectTransform>();
    // Rows are equal slices counted from the top, and the zero sizeDelta makes each fill its
    // slice. With 18 rows, row 0 spans 17/18 to 1 of the height.
    rt->anchorMin = {0, 1 - float(i + 1) / float(n)};
    rt->anchorMax = {1, 1 - float(i) / float(n)};
    rt->sizeDelta = {0, 0};
    auto* text = row.AddComponent<UiText>();
    text->fontSize = fontSize;
    text->alignment = TextAnchor::MiddleLeft;
    rows_.emplace_back(&row);
  }
  const auto& ring = world().log().Recent();
  scroll_ = std::clamp(scroll_, 0, MaxScroll());
  // The last row shows the line `scroll_` back from the newest.
  const int32_t last = int32_t(ring.size()) - 1 - scroll_;
  for (int32_t r = 0; r < int32_t(rows_.size()); ++r) {
    auto* text = rows_[r] ? rows_[r]->GetComponent<UiText>() : nullptr;
    if (!text) continue;
    // With 50 lines, 18 rows and no scroll, last is 49 and the rows show 32 to 49. With 5 lines
    // the first 13 rows get a negative index and go blank, so a short log sits at the bottom.
    const int32_t idx = last - (n - 1 - r);
    if (r >= n || idx < 0) {
      text->SetText("");
      continue;
    }
    const LogLine& line = ring[size_t(idx)];
    text->SetText(RowText(line.msg, maxChars));
    text->color = line.level == LogLevel::Error     ? errorColor
                  : line.level == LogLevel::Warning ? warningColor
                                                    : infoColor;
  }
}

std::vector<std::string> UiLogViewer::shownLines() const {
  std::vector<std::string> out;
  for (auto& row : rows_)
    if (auto* text = row ? row->GetComponent<UiText>() : nullptr; text && !text->text.empty())
      out.push_back(text->text);
  return out;
}

}  // namespace haunt
