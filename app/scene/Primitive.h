// Parametric primitives: objects described by a few numbers that build a
// triangle mesh from them and convert to a TriObject.
#pragma once
#include <vector>
#include "host/Object.h"

// One parameter of a primitive: its default and the range values are held in.
// Integer parameters (segment counts) are rounded to whole numbers.
struct PrimitiveParam {
  const char* name;
  float defaultValue;
  float minValue;
  float maxValue;
  bool integer;
};

class Primitive : public Object {
 public:
  explicit Primitive(const std::vector<PrimitiveParam>& table);

  int NumParams() const { return static_cast<int>(values.size()); }
  const PrimitiveParam& ParamInfo(int i) const { return table[static_cast<std::size_t>(i)]; }
  // The parameter's value; 0 for an index out of range.
  float GetParam(int i) const;
  int GetIntParam(int i) const { return static_cast<int>(GetParam(i)); }
  // Sets parameter i, held in its range, and tells the dependents. Answers false
  // for an index out of range.
  bool SetParam(int i, float v);
  // Index of the parameter with that name, or -1.
  int FindParam(const char* name) const;

  // The mesh the current parameters describe.
  virtual void BuildMesh(Mesh& mesh) = 0;

  CreateMouseCallBack* GetCreateMouseCallBack() override { return nullptr; }
  ObjectState Eval(TimeValue) override { return ObjectState(this); }
  int CanConvertToType(Class_ID obtype) override;
  Object* ConvertToType(TimeValue t, Class_ID obtype) override;
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;

 private:
  float Held(int i, float v) const;

  std::vector<PrimitiveParam> table;
  std::vector<float> values;
};
