// The module's version information, and the texts of it that the About page shows.
#pragma once
#include "host/win/Resource.h"

constexpr const char* kVersionLabel = "Version 1.0.0.1";
constexpr const char* kCopyrightText = "Copyright (C) 2026 Blendcraft";

extern const VersionResource kBlendcraftVersion;
