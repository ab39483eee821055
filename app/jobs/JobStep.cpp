// Reading a step's arguments with errors that name the argument.
#include "app/jobs/JobStep.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "app/jobs/NearestName.h"

namespace {

std::string Quoted(const char* key) { return std::string("\"") + key + "\""; }

bool ParseInt(std::string_view s, int& v) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// "A-B" (or "A") into first and last; a leading minus belongs to the number.
bool ParseRange(const std::string& text, int& first, int& last) {
  std::size_t dash = text.find('-', 1);
  if (dash == std::string::npos) {
    if (!ParseInt(text, first)) return false;
    last = first;
    return true;
  }
  return ParseInt(std::string_view(text).substr(0, dash), first) &&
         ParseInt(std::string_view(text).substr(dash + 1), last) && first <= last;
}

}  // namespace

std::string Step::Action() const {
  if (!json.contains("do") || !json["do"].is_string()) throw StepError("a step needs \"do\" naming its action");
  return json["do"].get<std::string>();
}

void Step::Accept(const StepArguments& arguments) {
  for (const auto& [key, value] : json.items()) {
    if (key == "do" || std::find(arguments.begin(), arguments.end(), key) != arguments.end()) continue;
    std::string unknown = "unknown argument " + Quoted(key.c_str());
    if (arguments.empty()) throw StepError(unknown + "; the action takes none");
    throw StepError(unknown + "; did you mean " + Quoted(NearestName(key, arguments).c_str()) + "?");
  }
  accepted = &arguments;
}

bool Step::Has(const char* key) const {
  // A step reading what its entry does not list is a fault of the vocabulary,
  // shown the first time the step runs.
  if (accepted && std::find(accepted->begin(), accepted->end(), key) == accepted->end())
    throw StepError("the action reads " + Quoted(key) + ", which its vocabulary entry does not list");
  return json.contains(key);
}

const nlohmann::json& Step::Raw(const char* key) const {
  if (!Has(key)) throw StepError("needs " + Quoted(key));
  return json[key];
}

std::string Step::String(const char* key) const {
  const auto& v = Raw(key);
  if (!v.is_string()) throw StepError(Quoted(key) + " must be a string");
  return v.get<std::string>();
}

int Step::Int(const char* key) const {
  const auto& v = Raw(key);
  if (!v.is_number_integer()) throw StepError(Quoted(key) + " must be a whole number");
  auto n = v.get<std::int64_t>();
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
    throw StepError(Quoted(key) + " is out of range");
  return static_cast<int>(n);
}

double Step::Number(const char* key) const {
  const auto& v = Raw(key);
  if (!v.is_number()) throw StepError(Quoted(key) + " must be a number");
  double d = v.get<double>();
  if (!std::isfinite(d)) throw StepError(Quoted(key) + " must be a finite number");
  return d;
}

bool Step::Bool(const char* key) const {
  const auto& v = Raw(key);
  if (!v.is_boolean()) throw StepError(Quoted(key) + " must be true or false");
  return v.get<bool>();
}

std::string Step::String(const char* key, const std::string& fallback) const {
  return Has(key) ? String(key) : fallback;
}

int Step::Int(const char* key, int fallback) const { return Has(key) ? Int(key) : fallback; }

bool Step::Bool(const char* key, bool fallback) const { return Has(key) ? Bool(key) : fallback; }

std::vector<int> Step::Indices(const char* key) const {
  const auto& list = Raw(key);
  if (!list.is_array()) throw StepError(Quoted(key) + " must be a list");
  std::vector<int> out;
  for (const auto& item : list) {
    if (item.is_number_integer()) {
      out.push_back(item.get<int>());
      continue;
    }
    int first = 0, last = 0;
    if (!item.is_string() || !ParseRange(item.get<std::string>(), first, last))
      throw StepError(Quoted(key) + " holds " + item.dump() + ", neither a whole number nor a \"first-last\" range");
    if (last - first > 100000000) throw StepError(Quoted(key) + " holds a range too long: " + item.dump());
    for (int i = first; i <= last; ++i) out.push_back(i);
  }
  return out;
}

void ParseFrameRange(const std::string& text, int& first, int& last) {
  if (!ParseRange(text, first, last))
    throw StepError("frames \"" + text + "\" must be A-B with whole numbers A <= B, or one frame");
}
