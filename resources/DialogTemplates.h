// The module's dialog templates, one per dialog resource.
#pragma once
#include "host/win/Resource.h"

extern const DialogTemplate kParametersTemplate;
extern const DialogTemplate kAboutTemplate;
extern const DialogTemplate kChannelSettingsTemplate;
extern const DialogTemplate kSetKeysTemplate;
extern const DialogTemplate kUpgradeTemplate;
extern const DialogTemplate kSaveDataTemplate;
extern const DialogTemplate kLoadDataTemplate;

// The number of entries of a fixed table.
template <typename T, int N>
constexpr int CountOf(const T (&)[N]) {
  return N;
}
