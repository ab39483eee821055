// What the fuzzers over the host program share: the module started in-process as
// the host starts a plug-in, the scratch scene jobs run on, and the abort that
// reports a broken promise.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

// Runs the module's entry point and registers its class and the host program's
// classes, once per fuzzer process.
void StartFuzzHost();
// A job that makes a sphere A carrying the modifier, two spheres B and C of other
// sizes to pick as its targets, and selects A.
const nlohmann::json& ScratchSceneJob();
// Reports why on standard error, naming the fuzzer, and aborts.
[[noreturn]] void FuzzFail(const char* fuzzer, const std::string& why);
