// ConvertToTriMesh: evaluates an object and converts what it answers, when it
// must, to the triangle-mesh class.
#include "eval/ConvertToTriMesh.h"

TriObject* ConvertToTriMesh(Object* obj, TimeValue t, int& temporary) {
  temporary = 0;
  if (!obj) return nullptr;
  Object* state = obj->Eval(t).obj;
  if (!state) return nullptr;
  if (state->ClassID() == triObjectClassID) return dynamic_cast<TriObject*>(state);
  if (!state->CanConvertToType(triObjectClassID)) return nullptr;
  Object* converted = state->ConvertToType(t, triObjectClassID);
  if (!converted) return nullptr;
  // An object that claims the class but is no triangle mesh is refused, and a
  // new one is not left behind.
  TriObject* tri = dynamic_cast<TriObject*>(converted);
  if (converted != state) {
    if (!tri) {
      converted->DeleteThis();
      return nullptr;
    }
    temporary = 1;
  }
  return tri;
}
