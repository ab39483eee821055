// Class identity, super class ids, reference messages and result codes of the host.
#pragma once
#include "host/WinTypes.h"

using SClass_ID = ULONG;

class Class_ID {
 public:
  Class_ID() : a(0xFFFFFFFF), b(0xFFFFFFFF) {}
  Class_ID(ULONG aa, ULONG bb) : a(aa), b(bb) {}
  ULONG PartA() const { return a; }
  ULONG PartB() const { return b; }
  bool operator==(const Class_ID& o) const { return a == o.a && b == o.b; }
  bool operator!=(const Class_ID& o) const { return !(*this == o); }
  bool operator<(const Class_ID& o) const { return a < o.a || (a == o.a && b < o.b); }

 private:
  ULONG a;
  ULONG b;
};

// Super class ids.
constexpr SClass_ID GEOMOBJECT_CLASS_ID = 0x10;
constexpr SClass_ID CAMERA_CLASS_ID = 0x20;
constexpr SClass_ID LIGHT_CLASS_ID = 0x30;
constexpr SClass_ID HELPER_CLASS_ID = 0x40;
constexpr SClass_ID PARAMETER_BLOCK_CLASS_ID = 0x8;
constexpr SClass_ID OSM_CLASS_ID = 0x810;
constexpr SClass_ID MATERIAL_CLASS_ID = 0xc00;
constexpr SClass_ID CTRL_FLOAT_CLASS_ID = 0x9003;
constexpr SClass_ID NODE_CLASS_ID = 0x1;  // scene nodes of the host program

// Built-in class ids.
#define TRIOBJ_CLASS_ID 0x0009
#define triObjectClassID Class_ID(TRIOBJ_CLASS_ID, 0)
#define BEZIER_FLOAT_CLASS_ID Class_ID(0x2007, 0)
#define TCBINTERP_FLOAT_CLASS_ID Class_ID(0x442311, 0)
#define LININTERP_FLOAT_CLASS_ID Class_ID(0x2001, 0)
#define PARAMBLOCK_CLASS_ID Class_ID(0x4c4b4050, 0)

// Reference messages.
using RefMessage = UINT;
constexpr RefMessage REFMSG_TARGET_DELETED = 0x20;
constexpr RefMessage REFMSG_CHANGE = 0x50;
constexpr RefMessage REFMSG_IS_OK_TO_CHANGE_TOPOLOGY = 0xF5;
constexpr RefMessage REFMSG_GET_PARAM_NAME = 0xFB;
constexpr RefMessage REFMSG_GET_PARAM_DIM = 0xFC;

// A part id names the changed part of an object; for name and dimension requests
// it carries a pointer to the request record, so it is as wide as a pointer.
using PartID = ULONG_PTR;
constexpr PartID PART_TOPO = 1;
constexpr PartID PART_GEOM = 2;
constexpr PartID PART_TEXMAP = 4;
constexpr PartID PART_ALL = 0xFFFFFFFF;

using RefResult = int;
constexpr RefResult REF_FAIL = 0;
constexpr RefResult REF_SUCCEED = 1;
constexpr RefResult REF_DONTCARE = 2;
constexpr RefResult REF_STOP = 3;

// Super-class filter of NotifyDependents that reaches every dependent.
constexpr SClass_ID NOTIFY_ALL = 0xFFFFFFF0;

using IOResult = int;
constexpr IOResult IO_OK = 0;
constexpr IOResult IO_END = 1;
constexpr IOResult IO_ERROR = 2;

// Interface id of the key-control interface of key controllers.
constexpr ULONG I_KEYCONTROL = 0x1060;
