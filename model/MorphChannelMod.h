// MorphChannelMod: the Blendcraft modifier. All of the module's per-instance state
// lives here: 100 channels of parameter blocks and targets, names, caches, the
// evaluation fields and the handles of the open panels and dialogs.
#pragma once
#include <cstdio>
#include "host/BitArray.h"
#include "host/CStr.h"
#include "host/Interval.h"
#include "host/Mesh.h"
#include "host/Object.h"
#include "host/ParamBlock.h"
#include "host/Point3.h"
#include "host/Reference.h"
#include "host/WinTypes.h"
#include "plugin/ChannelValueReader.h"
#include "plugin/DataFileReader.h"

class TargetShape;
class INode;
class IObjParam;
class ISpinnerControl;
class ICustButton;

constexpr int kMaxChannels = 100;
constexpr int kMaxTargets = 25;
constexpr int kChannelsPerPage = 10;
constexpr DWORD kChannelBlockVersion = 112;
constexpr int kNumChannelParams = 33;
constexpr int kNumMainParams = 4;
// Reference 0 the main block, 1 + c channel c's block, then the target slots.
constexpr int kMainBlockRef = 0;
constexpr int kFirstChannelRef = 1;
constexpr int kFirstTargetRef = kFirstChannelRef + kMaxChannels;
constexpr int kNumRefs = kFirstTargetRef + kMaxChannels * kMaxTargets;

// Reference index of target slot t of channel c.
constexpr int TargetRef(int c, int t) { return kFirstTargetRef + kMaxTargets * c + t; }

// Parameters of the main block.
enum MainParam {
  kMainNumChannels = 0,
  kMainRelative = 1,
  kMainUseOrigin = 2,
  kMainOverrideLimits = 3,
};

// Parameters of a channel block; target slot t's material id is kChanTargetMtlId + t.
enum ChannelParam {
  kChanPercent = 0,
  kChanProgression = 1,
  kChanSmoothing = 2,
  kChanSelectedOnly = 3,
  kChanMin = 4,
  kChanMax = 5,
  kChanTargetCount = 6,
  kChanTargetMtlId = 7,
  kChanKeySelected = 32,
};

// The Class_ID shared by the descriptor and the modifier.
#define MORPH_CHANNEL_CLASS_ID Class_ID(0x29E5007F, 0x06F36F3C)

// What ReadAnimationFileHeader found at the start of a file.
enum DataFileHeader {
  kHeaderAnimationData = 0,
  kHeaderChannelFile = 1,
  kHeaderNotRecognised = 2,
  kHeaderTooManyChannels = 3,
  kHeaderDamaged = 4,  // recognised, but a header number or name cannot be read
};

// One channel's run-time record; only its target references are saved.
// The descriptor of the main block, shared by construction and the loading check.
const ParamBlockDesc* MainBlockDesc();

struct ChannelState {
  RefTargetHandle target[kMaxTargets] = {};
  int dirty = 1;
  Interval validity = NEVER;
  TargetShape* shape = nullptr;  // owned
};

// One row of the Load dialog's link table.
struct ChannelLink {
  int current = 0;   // channel of this modifier
  int incoming = 0;  // channel of the file being loaded
};

// The change notification: tells every dependent of sender (the modifier or one of
// its blocks) that its result changed, so the host evaluates again.
void NotifyChange(ReferenceTarget* sender);
// The view redraw: the host redraws its views at its current time. It goes through
// the host interface, so it happens only while the modifier's panels are open.
void RedrawViews();

// The modifier answers GetInterface(I_DATAFILEREADER) with its file reading and
// GetInterface(I_CHANNELVALUES) with its channel accessors.
class MorphChannelMod : public Modifier, public IDataFileReader, public IChannelValueReader {
 public:
  MorphChannelMod();
  ~MorphChannelMod() override;

  // Identity.
  void GetClassName(CStr& s) override;
  Class_ID ClassID() override;
  SClass_ID SuperClassID() override;
  void DeleteThis() override;
  CreateMouseCallBack* GetCreateMouseCallBack() override;
  const char* GetObjectName() override;

  // Panels: record the host interface and open the rollups; close them again.
  void BeginEditParams(IObjParam* ip, ULONG flags, Animatable* prev) override;
  void EndEditParams(IObjParam* ip, ULONG flags, Animatable* next) override;

  // Sub-animatables: the main block, then the blocks of the channels in use.
  int NumSubs() override;
  Animatable* SubAnim(int i) override;
  CStr SubAnimName(int i) override;

  // Scene chunks: the channel and target names.
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;

  // References: 0 main block, 1..100 channel blocks, 101..2600 target slots.
  int NumRefs() override;
  RefTargetHandle GetReference(int i) override;
  void SetReference(int i, RefTargetHandle rtarg) override;
  BOOL CanLoadReference(int i, RefTargetHandle rtarg) override;
  RefResult NotifyRefChanged(Interval changeInt, RefTargetHandle hTarget, PartID& partID,
                             RefMessage message) override;
  RefTargetHandle Clone(RemapDir& remap) override;

  // Evaluation.
  BOOL ChangeTopology() override;
  Interval LocalValidity(TimeValue t) override;
  ChannelMask ChannelsUsed() override;
  ChannelMask ChannelsChanged() override;
  void ModifyObject(TimeValue t, ModContext& mc, ObjectState* os, INode* node) override;
  BOOL DependOnTopology(ModContext& mc) override;
  Class_ID InputType() override;
  // One of the four blend lanes (0..3) into outputObject's mesh.
  void BlendLane(int lane);
  // Channel c's shape at t from its targets; deletes the old shape and sets validity.
  TargetShape* BuildTargetShape(int c, TimeValue t, Object* input);

  // Channel accessors; c is 0..99. Reads at time t narrow valid; the overloads
  // without it use an interval of their own. Every setter except SetKeySelected
  // ends with the change notification.
  float GetPercent(int c, TimeValue t, Interval& valid);
  float GetPercent(int c, TimeValue t);
  void SetPercent(int c, TimeValue t, float v);
  float GetProgression(int c, TimeValue t, Interval& valid);
  float GetProgression(int c, TimeValue t);
  void SetProgression(int c, TimeValue t, float v);
  float GetSmoothing(int c, TimeValue t, Interval& valid);
  float GetSmoothing(int c, TimeValue t);
  void SetSmoothing(int c, TimeValue t, float v);
  float GetMinPercent(int c);
  void SetMinPercent(int c, float v);
  float GetMaxPercent(int c);
  void SetMaxPercent(int c, float v);
  int GetSelectedOnly(int c);
  void SetSelectedOnly(int c, int v);
  int GetTargetCount(int c);
  int GetKeySelected(int c);
  void SetKeySelected(int c, int v);
  float ChannelValueInEffect(int c, int which, TimeValue t) override;
  // numChannels bounded to the channels that exist (0 to 100), for walking them.
  int ChannelsInUse() const { return numChannels < 0 ? 0 : (numChannels > kMaxChannels ? kMaxChannels : numChannels); }
  // Gives channel c a fresh block with defaults; names and targets stay.
  void ResetChannel(int c);

  // Replaces every channel block of an older stored layout by a current one.
  void UpgradeChannelBlocks();

  // Targets and materials.
  void CreateCompoundTarget();
  void CreateMorphingMaterial();

  // Keys.
  void CreateKeys();
  // which: 0 Percent, 1 Progression, 2 Smoothing.
  void SetChannelKey(int c, int which, TimeValue t, float value, TimeValue animStart);

  // Animation data and channel files.
  void WriteAnimationFile();
  DataFileHeader ReadAnimationFileHeader(std::FILE* stream);
  int ApplyAnimationFile();
  int ApplyChannelFile();
  void* GetInterface(ULONG id) override;
  DataFileRead ReadDataFile(const char* path, DataFileContents& contents) override;

  // Panel refresh for time t; does nothing unless this modifier's rollup is open.
  void RefreshPanel(TimeValue t);
  void RefreshChannelSettings();

  // Fields, in this order.
  IParamBlock* mainBlock = nullptr;
  int uiUpdating = 0;
  int nameEditIdle = 1;
  ChannelState channels[kMaxChannels];
  ISpinnerControl* countSpinner = nullptr;
  ISpinnerControl* pageSpinner = nullptr;
  ISpinnerControl* percentSpinner[kChannelsPerPage] = {};
  ICustButton* overrideButton = nullptr;
  ICustButton* relativeButton = nullptr;
  ICustButton* useOriginButton = nullptr;
  ICustButton* materialButton = nullptr;
  ICustButton* keysButton = nullptr;
  Mesh* resultMesh = nullptr;  // owned
  // The vertices of an earlier output, which the next evaluation writes again in
  // place once the host has let that output go: no fresh array at every frame.
  SharedArray<Point3> spareVerts;
  int keyPercent = 1;
  int keyProgression = 0;
  int keySmoothing = 0;
  int keyAllWithTargets = 1;
  int keyCurrentOnly = 0;
  int keySelectedOnly = 0;
  int saveAllWithData = 1;
  int saveCurrentOnly = 0;
  int saveSelectedOnly = 0;
  int saveSelected[kMaxChannels] = {};
  ParamBlockDescID channelDesc[kNumChannelParams] = {};
  CStr dataFilePath;
  CStr incomingNames[kMaxChannels];
  int linkCount = 0;
  int incomingCount = 0;
  ChannelLink links[kMaxChannels];
  int linked[kMaxChannels] = {};
  int importNames = 0;
  int importEntire = 1;
  int fileKind = 0;
  int fileTicksPerFrame = 0;
  int recKeyType = 0;
  int recInType = 0;
  int recOutType = 0;
  int numChannels = 3;
  int currentPage = 0;
  int currentChannel = 0;
  int currentTarget = 0;
  int inputVertexCount = 0;
  int keyType = 0;
  int keyInType = 0;
  int keyOutType = 0;
  CStr channelName[kMaxChannels];
  IParamBlock* channelBlock[kMaxChannels] = {};
  IParamBlock* upgradeBlock = nullptr;  // not a reference
  CStr targetName[kMaxChannels][kMaxTargets];
  INode* editedNode = nullptr;  // not a reference
  BitArray vertexMask[kMaxChannels];
  float weight[kMaxChannels] = {};
  int originVertex = 0;
  Point3 origin;
  int relative = 0;
  int useOrigin = 0;
  TriObject* outputObject = nullptr;
  Object* inputObject = nullptr;
  ICustButton* deselectButton = nullptr;
  ICustButton* selectButton = nullptr;
  ICustButton* linkButton = nullptr;
  ICustButton* inTangentButton = nullptr;
  ICustButton* outTangentButton = nullptr;
  ICustButton* rowButton[kChannelsPerPage] = {};
  ICustButton* pickButton = nullptr;
  ICustButton* selectedOnlyButton = nullptr;
  ICustButton* compoundButton = nullptr;
  ICustButton* removeChannelButton = nullptr;
  ICustButton* deleteTargetButton = nullptr;
  ISpinnerControl* minSpinner = nullptr;
  ISpinnerControl* maxSpinner = nullptr;
  ISpinnerControl* progressionSpinner = nullptr;
  ISpinnerControl* smoothingSpinner = nullptr;
  ISpinnerControl* materialIdSpinner = nullptr;

 private:
  // Writes a channel block's defaults at time 0.
  static void SetChannelDefaults(IParamBlock* block);
  // The block whose change messages stop here, unmarked, while a value that is
  // not part of the morph result is written to it.
  IParamBlock* quietBlock = nullptr;
};
