// The info command: a scene file, an animation data file or a channel file
// described in words or as JSON, from one set of facts.
#include "app/cli/Commands.h"
#include "app/cli/InfoFacts.h"
#include "app/io/JsonText.h"

bool DescribeFile(HostApp& app, const std::string& path, bool asJson, std::string& text, std::string& error) {
  nlohmann::json facts;
  if (!DataFileFacts(path, facts, error)) {
    if (!error.empty()) return false;
    if (!SceneFacts(app, path, facts, error)) return false;
  }
  text = asJson ? JsonText(facts, 2) + "\n" : Utf8Text(FactsText(facts));
  return true;
}
