// Reading a step's arguments with errors that name the argument.
#include "app/jobs/JobStep.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/io/JsonText.h"
#include "app/jobs/IndexRanges.h"
#include "app/jobs/NearestName.h"
#include "app/render/FrameTime.h"

namespace {

// Turns the JSON of one step into checked C++ values, with a StepError that names the argument at
// fault. Accept first refuses unknown arguments and remembers the list; after that the getters go
// through Raw and Has, which hold the step's own code to the same list. Getters with a fallback
// use it only when the argument is absent, so a present value of the wrong type is still an error.
// A Step keeps references to its JSON and its list, so both must outlive it.
std::string Quoted(const char* key) { return std::string("\"") + key + "\""; }

}  // namespace

// Writes out only on success. The unsigned test comes first because is_number_integer is true for
// unsigned values as well. A number stored as floating point, such as 3.0, is refused.
bool WholeInt(const nlohmann::json& v, int& out) {
  std::int64_t n = 0;
  if (v.is_number_unsigned()) {
    // Compared before the cast: 18446744073709551615 would otherwise turn into -1 and pass the
    // range test below.
    if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    n = static_cast<std::int64_t>(v.get<std::uint64_t>());
  } else if (v.is_number_integer()) {
    n = v.get<std::int64_t>();
  } else {
    return false;
  }
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(n);
  return true;
}

std::string Step::Action() const {
  // Looks into json directly, since "do" is in no argument list and Has would refuse it after
  // Accept.
  if (!json.contains("do") || !json["do"].is_string()) throw StepError("a step needs \"do\" naming its action");
  return json["do"].get<std::string>();
}

void Step::Accept(const StepArguments& arguments) {
  for (const auto& [key, value] : json.items()) {
    if (key == "do" || std::find(arguments.begin(), arguments.end(), key) != arguments.end()) continue;
    std::string unknown = "unknown argument " + Quoted(key.c_str());
    // An empty list has no nearest name to suggest, so it gets its own wording.
    if (arguments.empty()) throw StepError(unknown + "; the action takes none");
    throw StepError(unknown + "; did you mean " + Quoted(NearestName(key, arguments).c_str()) + "?");
  }
  // Keeps the address, not a copy, and only after every key has passed.
  accepted = &arguments;
}

bool Step::Has(const char* key) const {
  // A step reading what its entry does not list is a fault of the vocabulary,
  // shown the first time the step runs.
  if (accepted && std::find(accepted->begin(), accepted->end(), key) == accepted->end())
    throw StepError("the action reads " + Quoted(key) + ", which its vocabulary entry does not list");
  // A member set to null counts as present, so {"count": null} fails on its type instead of taking
  // the fallback.
  return json.contains(key);
}

const nlohmann::json& Step::Raw(const char* key) const {
  // The const operator[] below must not be given a missing key, so presence is settled here.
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
  // Tested apart from the range so the messages differ: 2.5 is not a whole number, while
  // 3000000000 is out of range.
  if (!v.is_number_integer()) throw StepError(Quoted(key) + " must be a whole number");
  int n = 0;
  if (!WholeInt(v, n)) throw StepError(Quoted(key) + " is out of range");
  return n;
}

std::int64_t Step::Int64(const char* key) const {
  const auto& v = Raw(key);
  if (!v.is_number_integer()) throw StepError(Quoted(key) + " must be a whole number");
  // Only a value stored as unsigned can exceed the signed 64-bit maximum, and get would wrap it to
  // a negative number.
  if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    throw StepError(Quoted(key) + " is out of range");
  return v.get<std::int64_t>();
}

double Step::Number(const char* key) const {
  const auto& v = Raw(key);
  if (!v.is_number()) throw StepError(Quoted(key) + " must be a number");
  double d = v.get<double>();
  // JSON text cannot spell infinity or NaN, but a step built in code can hold them.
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

std::vector<int> Step::Indices(const char* key, int count, const std::function<std::string(int)>& outside) const {
  const auto& list = Raw(key);
  if (!list.is_array()) throw StepError(Quoted(key) + " must be a list");
  DistinctIndices indices(count);
  for (const auto& item : list) {
    int first = 0, last = 0;
    if (item.is_number_integer()) {
      if (!WholeInt(item, first)) throw StepError(Quoted(key) + " holds " + JsonText(item) + ", out of range");
      // A single number becomes a range of one, so Add handles both forms. With count 5, [3,
      // "1-4"] gives 3, 1, 2, 4.
      last = first;
    } else if (!item.is_string() || !ParseRange(item.get<std::string>(), first, last)) {
      throw StepError(Quoted(key) + " holds " + JsonText(item) + ", neither a whole number nor a \"first-last\" range");
    }
    int wrong = 0;
    if (!indices.Add(first, last, wrong)) throw StepError(outside(wrong));
  }
  return indices.List();
}

void ParseFrameRange(const std::string& text, int& first, int& last) {
  std::string error;
  if (!ParseFrames(text, first, last, error)) throw StepError(error);
}
