// The module and the scratch scene for the fuzzers over the host program.
#include "FuzzHost.h"

#include <cstdio>
#include <cstdlib>

#include "app/scene/AppClasses.h"
#include "plugin/MorphChannelClassDesc.h"

extern "C" BOOL DllMain(HINSTANCE, DWORD, LPVOID);

void StartFuzzHost() {
  // The panels take their templates from the module's instance.
  static char token = 0;
  DllMain(reinterpret_cast<HINSTANCE>(&token), 1, nullptr);
  RegisterClassDesc(&morphChannelClassDesc);
  RegisterAppClasses();
}

const nlohmann::json& ScratchSceneJob() {
  static const nlohmann::json job = nlohmann::json::parse(R"({"steps": [
      {"do": "create-primitive", "type": "sphere", "node": "A", "params": {"segments": 8}},
      {"do": "add-modifier", "node": "A"},
      {"do": "create-primitive", "type": "sphere", "node": "B", "params": {"segments": 8, "radius": 40}},
      {"do": "create-primitive", "type": "sphere", "node": "C", "params": {"segments": 8, "radius": 10}},
      {"do": "select", "node": "A"}]})");
  return job;
}

void FuzzFail(const char* fuzzer, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", fuzzer, why.c_str());
  std::abort();
}
