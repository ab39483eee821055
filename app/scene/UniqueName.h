// Names for new nodes the way the host gives them: a name in use is numbered on,
// "Box01" becoming "Box02" and "Key 1" "Key 2"; a name without a number gets
// one of two digits, "Quad" becoming "Quad01".
#pragma once
#include <functional>
#include <string>

// wanted, or the first numbered form of it for which taken answers false.
std::string UniqueName(const std::string& wanted, const std::function<bool(const std::string&)>& taken);
