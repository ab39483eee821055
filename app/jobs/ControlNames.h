// The stable names by which jobs name the controls of the module's rollups and
// dialogs, besides their ids: each id's constant in resources/ResourceIds.h in
// lower case with dashes, without its IDC_ ("pick-target"); a channel row's
// controls end in the row's number ("row-button-3"). docs/channels.md lists them.
#pragma once
#include <string>
#include <vector>

struct ControlName {
  std::string window;  // the rollup's title or the dialog's caption
  std::string name;
  int id;
};

// Every named control, window by window.
const std::vector<ControlName>& ControlNames();
// The id of the control named name in the window titled window, or 0.
int ControlIdNamed(const std::string& window, const std::string& name);
// The stable name of control id in the window titled window, or empty.
std::string ControlNameOf(const std::string& window, int id);
