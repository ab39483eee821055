// The info command: a scene file, an animation data file or a channel file
// described in words or as JSON, from one set of facts.
#include "app/cli/CommandLine.h"
#include "app/cli/Commands.h"
#include "app/cli/InfoFacts.h"
#include "app/io/JsonText.h"

bool DescribeFile(HostApp& app, const std::string& path, bool asJson, std::string& text, std::string& error) {
  nlohmann::json facts;
  if (!DataFileFacts(path, facts, error) && !error.empty()) return false;
  if (facts.is_null() && !MeshFileFacts(path, facts, error) && !error.empty()) return false;
  if (facts.is_null() && !SceneFacts(app, path, facts, error)) return false;
  text = asJson ? JsonText(facts, 2) + "\n" : Utf8Text(FactsText(facts));
  return true;
}

void AddInfoCommand(CommandLine& line) {
  struct InfoOptions {
    std::string file;
    bool json = false;
  };
  auto o = std::make_shared<InfoOptions>();
  Command& c = line.Add("info", "Describe a scene file, a mesh file (OBJ, glTF, with its animations), an animation data file or a channel file");
  c.app->add_option("file", o->file, "The file")->required();
  c.app->add_flag("--json", o->json, "The same facts as JSON (see docs/info.md)");
  c.work = [o](HostApp& app, std::ostream& out, std::ostream&, std::string& error) {
    std::string text;
    if (!DescribeFile(app, o->file, o->json, text, error)) return false;
    out << text;
    return true;
  };
}
