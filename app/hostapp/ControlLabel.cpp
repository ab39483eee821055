// Labels of controls, read from the window tree as a person reads the panel.
#include "app/hostapp/ControlLabel.h"

#include <optional>

#include "host/win/UserAgent.h"

namespace {

bool HoldsValue(const UserAgent::WindowView& v) {
  return v.spinner || v.className == WC_LISTBOX || v.className == WC_EDIT || v.className == "CustEdit";
}

// The text of a static or edit wholly left of rect on its row, nearest first;
// the spinner's own edit and other spinners are passed over.
std::string LabelLeftOf(const UserAgent::WindowView& parent, const UserAgent::WindowView& control) {
  const RECT& r = control.rect;
  const UserAgent::WindowView* best = nullptr;
  for (const auto& c : parent.children) {
    if (!c.visible || c.handle == control.handle || c.text.empty() || c.text[0] == '#') continue;
    if (c.className != WC_STATIC && c.className != WC_EDIT) continue;
    const RECT& o = c.rect;
    bool sameRow = o.top < r.bottom && r.top < o.bottom;
    if (!sameRow || o.right > r.left) continue;
    if (!best || o.right > best->rect.right) best = &c;
  }
  if (!best) return {};
  std::string text = best->text;
  while (!text.empty() && (text.back() == ':' || text.back() == ' ')) text.pop_back();
  return text;
}

std::optional<UserAgent::WindowView> ParentView(HWND control) {
  HWND parent = GetParent(control);
  return parent ? UserAgent::Snapshot(parent) : std::nullopt;
}

}  // namespace

std::string ControlLabel(HWND control) {
  auto view = UserAgent::Snapshot(control);
  if (!view) return {};
  if (view->button && !view->button->tooltip.empty()) return view->button->tooltip;
  if (!HoldsValue(*view)) return view->text;
  auto parent = ParentView(control);
  return parent ? LabelLeftOf(*parent, *view) : std::string();
}

std::string ControlGestureName(HWND control) {
  std::string label = ControlLabel(control);
  auto view = UserAgent::Snapshot(control);
  if (label.empty()) return "Change";
  return view && HoldsValue(*view) ? "Change " + label : label;
}
