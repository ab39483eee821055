// The stable control names of the module's windows, from the ids of
// resources/ResourceIds.h; a test keeps them and the table in docs/channels.md
// in step.
#include "app/jobs/ControlNames.h"

#include "resources/ResourceIds.h"

namespace {

// Builds one flat table of window, control name and id, and answers lookups in both directions
// from it. The table is made on the first call that needs it and then shared read-only by both
// lookups, which scan it from the front and take the first match. A window's text is half of each
// key, because some names and ids are listed under two windows. Lookups compare it exactly, so a
// change of case or spacing here makes callers that pass the old text find nothing.
const char* const kParameters = "Parameters";
const char* const kChannelSettings = "Channel Settings";
const char* const kSetKeys = "Set Keys";
const char* const kSaveData = "Save Blendcraft Animation Data";
const char* const kLoadData = "Load Blendcraft Animation Data";

struct Entry {
  const char* name;
  int id;
};

// Appends one entry per pair under the given window and checks for no duplicates: a name repeated
// within a window would leave the later entry out of reach of a lookup by name.
void Add(std::vector<ControlName>& names, const char* window, std::initializer_list<Entry> entries) {
  for (const Entry& e : entries) names.push_back({window, e.name, e.id});
}

std::vector<ControlName> MakeNames() {
  std::vector<ControlName> names;
  Add(names, kParameters,
      {{"override-limits", IDC_OVERRIDE_LIMITS}, {"relative", IDC_RELATIVE}, {"use-origin", IDC_USE_ORIGIN},
       {"morph-uvw", IDC_MORPH_UVW}, {"materials", IDC_MATERIALS}, {"keys", IDC_KEYS}, {"save", IDC_SAVE},
       {"load", IDC_LOAD}, {"num-channels-spin", IDC_NUM_CHANNELS_SPIN}, {"num-channels-edit", IDC_NUM_CHANNELS_EDIT},
       {"page-spin", IDC_PAGE_SPIN}, {"page-edit", IDC_PAGE_EDIT}});
  // Rows count from 0 in both the name and the id helpers, so the first row gives "row-name-0"
  // with RowNameId(0). Raising kChannelRows adds four names per row.
  for (int r = 0; r < kChannelRows; ++r) {
    std::string row = std::to_string(r);
    names.push_back({kParameters, "row-name-" + row, RowNameId(r)});
    names.push_back({kParameters, "row-percent-edit-" + row, RowPercentEditId(r)});
    names.push_back({kParameters, "row-button-" + row, RowButtonId(r)});
    names.push_back({kParameters, "row-percent-spin-" + row, RowPercentSpinId(r)});
  }
  Add(names, kChannelSettings,
      {{"pick-target", IDC_PICK_TARGET}, {"compound-target", IDC_COMPOUND_TARGET},
       {"remove-channel", IDC_REMOVE_CHANNEL}, {"delete-target", IDC_DELETE_TARGET},
       {"channel-caption", IDC_CHANNEL_CAPTION}, {"min-spin", IDC_MIN_SPIN}, {"min-edit", IDC_MIN_EDIT},
       {"max-spin", IDC_MAX_SPIN}, {"max-edit", IDC_MAX_EDIT}, {"progression-spin", IDC_PROGRESSION_SPIN},
       {"target-list", IDC_TARGET_LIST}, {"progression-edit", IDC_PROGRESSION_EDIT},
       {"smoothing-spin", IDC_SMOOTHING_SPIN}, {"smoothing-edit", IDC_SMOOTHING_EDIT},
       {"mtl-id-spin", IDC_MTL_ID_SPIN}, {"mtl-id-edit", IDC_MTL_ID_EDIT}, {"selected-only", IDC_SELECTED_ONLY}});
  // The two channel lists and the scope, shared by Set Keys and the Save dialog.
  for (const char* window : {kSetKeys, kSaveData})
    Add(names, window,
        {{"targeted-list", IDC_TARGETED_LIST}, {"selected-list", IDC_SELECTED_LIST},
         {"select-channels", IDC_SELECT_CHANNELS}, {"deselect-channels", IDC_DESELECT_CHANNELS},
         {"scope-selected", IDC_SCOPE_SELECTED}, {"scope-all", IDC_SCOPE_ALL}, {"scope-current", IDC_SCOPE_CURRENT}});
  Add(names, kSetKeys,
      {{"key-percent", IDC_KEY_PERCENT}, {"key-progression", IDC_KEY_PROGRESSION},
       {"key-smoothing", IDC_KEY_SMOOTHING}});
  // The key type and tangents, shared by Set Keys and the Load dialog.
  for (const char* window : {kSetKeys, kLoadData})
    Add(names, window,
        {{"in-tangent", IDC_IN_TANGENT}, {"out-tangent", IDC_OUT_TANGENT}, {"key-bezier", IDC_KEY_BEZIER},
         {"key-tcb", IDC_KEY_TCB}, {"key-linear", IDC_KEY_LINEAR}});
  Add(names, kLoadData,
      {{"current-list", IDC_CURRENT_LIST}, {"incoming-list", IDC_INCOMING_LIST}, {"link-list", IDC_LINK_LIST},
       {"link-channels", IDC_LINK_CHANNELS}, {"import-names", IDC_IMPORT_NAMES},
       {"import-entire", IDC_IMPORT_ENTIRE}});
  return names;
}

}  // namespace

const std::vector<ControlName>& ControlNames() {
  // Built once, on the first call, and constant from then on, so the returned reference stays good
  // between calls.
  static const std::vector<ControlName> names = MakeNames();
  return names;
}

// The window is needed as well as the name: "key-tcb", for one, is listed under both Set Keys and
// the Load dialog. An unknown pair gives 0, so callers must check for 0 before using the id.
int ControlIdNamed(const std::string& window, const std::string& name) {
  for (const ControlName& n : ControlNames())
    if (n.window == window && n.name == name) return n.id;
  return 0;
}

// The reverse lookup; an id not listed under that window gives an empty string, even if another
// window lists it.
std::string ControlNameOf(const std::string& window, int id) {
  for (const ControlName& n : ControlNames())
    if (n.window == window && n.id == id) return n.name;
  return {};
}
