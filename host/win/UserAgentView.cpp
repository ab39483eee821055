// What the person sees: a snapshot of a window tree and a readable listing of it.
#include <cstdio>

#include "host/win/UserAgent.h"
#include "host/win/WindowObject.h"

namespace UserAgent {

namespace {

// Walks from the window itself up through its parents and stops at the first one with WS_DISABLED.
// A handle with no window object gives true, as the loop body does not run.
bool EnabledWithAncestors(HWND handle) {
  for (Window* w = FindWindowObject(handle); w; w = FindWindowObject(w->parent))
    if (w->style & WS_DISABLED) return false;
  return true;
}

// Copies one window and, by recursion, its whole subtree into plain values, so later changes to
// the windows do not alter the view.
WindowView ViewOf(const Window& window) {
  WindowView view;
  view.handle = window.handle;
  view.className = window.className;
  view.id = window.id;
  view.text = window.text;
  view.style = window.style;
  view.visible = IsWindowVisible(window.handle) != FALSE;
  view.enabled = EnabledWithAncestors(window.handle);
  view.focused = GetFocus() == window.handle;
  GetWindowRect(window.handle, &view.rect);
  // The window's state adds what is particular to its kind of control, after the common fields are
  // set.
  window.state->Fill(window.handle, view);
  for (HWND child : window.children)
    if (Window* c = FindWindowObject(child)) view.children.push_back(ViewOf(*c));
  return view;
}

void DescribeInto(const WindowView& view, int depth, std::string& out) {
  char line[256];
  // The width argument pads an empty string to two spaces a level, so depth 2 indents by four. A
  // rect of left 10, top 20, right 110, bottom 45 prints as (10,20 100x25).
  std::snprintf(line, sizeof line, "%*s%s id=%d \"%s\" (%ld,%ld %ldx%ld)", depth * 2, "",
                view.className.c_str(), view.id, view.text.c_str(), view.rect.left, view.rect.top,
                view.rect.right - view.rect.left, view.rect.bottom - view.rect.top);
  out += line;
  if (!view.visible) out += " hidden";
  if (!view.enabled) out += " disabled";
  if (view.focused) out += " focused";
  if (view.checkable) out += view.checked ? " checked" : " unchecked";
  // Tests against 0 because -1 marks no bitmap, while 0 would still be printed.
  if (view.bitmapId >= 0) out += " bitmap=" + std::to_string(view.bitmapId);
  if (view.spinner) {
    std::snprintf(line, sizeof line, " value=%g limits=[%g,%g]%s",
                  static_cast<double>(view.spinner->value), static_cast<double>(view.spinner->min),
                  static_cast<double>(view.spinner->max), view.spinner->clamp ? " clamped" : "");
    out += line;
  }
  if (view.button) {
    out += " image=" + std::to_string(view.button->shownImage);
    if (view.button->tooltipOn) out += " tooltip=\"" + view.button->tooltip + "\"";
    if (view.button->flyOffCount)
      out += " flyoff=" + std::to_string(view.button->flyOffCurrent) + "/" +
             std::to_string(view.button->flyOffCount);
  }
  if (view.progress)
    out += " position=" + std::to_string(view.progress->position) + " of [" +
           std::to_string(view.progress->min) + "," + std::to_string(view.progress->max) + "]";
  out += "\n";
  for (std::size_t i = 0; i < view.rows.size(); ++i) {
    const ListRow& row = view.rows[i];
    // Rows are indented one level below their window, in line with its children, with * for
    // selected and - for not.
    std::snprintf(line, sizeof line, "%*s%c %s [%ld]\n", depth * 2 + 2, "",
                  row.selected ? '*' : '-', row.text.c_str(), static_cast<long>(row.data));
    out += line;
  }
  // Children follow the window's own rows, which gives a parent-first listing.
  for (const WindowView& child : view.children) DescribeInto(child, depth + 1, out);
}

}  // namespace

std::optional<WindowView> Snapshot(HWND window) {
  DispatchGuard guard;
  Window* w = FindWindowObject(window);
  if (!w) return std::nullopt;
  return ViewOf(*w);
}

std::string Describe(HWND window) {
  std::optional<WindowView> view = Snapshot(window);
  std::string out;
  // An unknown window yields an empty string.
  if (view) DescribeInto(*view, 0, out);
  return out;
}

}  // namespace UserAgent
