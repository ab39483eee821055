// Target picking and compound targets as a person meets them: the panels open on a
// node whose plane has 8 vertices, scene nodes of every kind to pick from, and the
// Channel Settings buttons pressed through the user agent.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "host/Hold.h"
#include "panels/PanelFixture.h"

namespace picktest {

constexpr int kInputVertices = 8;

inline PlaneObject* Plane(int widthSegs, int lengthSegs) {
  auto* p = new PlaneObject();
  p->SetParam(PlaneObject::kWidthSegs, static_cast<float>(widthSegs));
  p->SetParam(PlaneObject::kLengthSegs, static_cast<float>(lengthSegs));
  return p;
}

inline BoxObject* Box(int widthSegs, int lengthSegs, int heightSegs) {
  auto* b = new BoxObject();
  b->SetParam(BoxObject::kWidthSegs, static_cast<float>(widthSegs));
  b->SetParam(BoxObject::kLengthSegs, static_cast<float>(lengthSegs));
  b->SetParam(BoxObject::kHeightSegs, static_cast<float>(heightSegs));
  return b;
}

inline SphereObject* Sphere(int segments) {
  auto* s = new SphereObject();
  s->SetParam(SphereObject::kSegments, static_cast<float>(segments));
  return s;
}

// n vertices in a row, joined by a fan of faces faces.
inline TriObject* Tri(int n, int faces) {
  TriObject* tri = CreateNewTriObject();
  Mesh& m = tri->GetMesh();
  m.setNumVerts(n);
  for (int v = 0; v < n; ++v) m.setVert(v, Point3(static_cast<float>(v), 0.5f * static_cast<float>(v % 2), 0.0f));
  m.setNumFaces(faces);
  for (int f = 0; f < faces; ++f) m.faces[static_cast<std::size_t>(f)].setVerts(0, f + 1, f + 2);
  return tri;
}

class PickTest : public paneltest::PanelTest {
 protected:
  void SetUp() override {
    theHold.Reset();
    PanelTest::SetUp();
    auto* plane = dynamic_cast<PlaneObject*>(node->GetObjectRef());
    ASSERT_NE(plane, nullptr);
    plane->SetParam(PlaneObject::kWidthSegs, 3);
    plane->SetParam(PlaneObject::kLengthSegs, 1);
    mod->mainBlock->SetValue(kMainNumChannels, 0, kChannelRows);
  }

  SceneNode* Add(const std::string& name, Object* base) { return app.GetScene().CreateNode(name, base); }

  // Opens the panels on the node, evaluates it so the modifier knows its input,
  // and makes channel c current through its row button (c on page 0, all ten rows
  // in use).
  void OpenOn(int c) {
    Open();
    app.DrawViews(0);
    ASSERT_EQ(mod->inputVertexCount, kInputVertices);
    ASSERT_TRUE(UserAgent::Click(In(Params(), RowButtonId(c))));
    ASSERT_EQ(mod->currentChannel, c);
  }
  // Presses Pick Morph Target; picking is then under way.
  void StartPicking() {
    ASSERT_TRUE(UserAgent::Click(In(Channel(), IDC_PICK_TARGET)));
    ASSERT_NE(app.ActivePickMode(), nullptr) << "the Pick button starts picking";
  }
  bool PickPressed() { return Button(Channel(), IDC_PICK_TARGET).checked; }
  int Count(int c) { return IntAt(mod->channelBlock[c], kChanTargetCount); }
  RefTargetHandle Slot(int c, int t) { return mod->GetReference(TargetRef(c, t)); }
  std::string Name(int c, int t) { return mod->targetName[c][t].data(); }
  std::string ChannelName(int c) { return mod->channelName[c].data(); }
};

}  // namespace picktest
