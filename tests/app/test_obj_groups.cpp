// OBJ files faithful both ways beyond polygons: a last line without its line
// end, the file's own normals, material groups with their library, and several
// objects as several nodes; written back as they came, through scene files too.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "JobFixture.h"
#include "TextLines.h"
#include "app/meshio/ObjFile.h"

namespace {

// Two objects (a quad and a triangle), two materials used across them, normals
// of their own that no smoothing group would give, and no line end at the end.
const std::string kTwoObjects =
    "mtllib looks.mtl\n"
    "o Panel\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
    "vn 0 0 1\nvn 0.6 0 0.8\n"
    "usemtl Red\n"
    "f 1//1 2//2 3//2 4//1\n"
    "o Flag\n"
    "v 2 0 0\nv 3 0 0\nv 2 1 0.5\n"
    "vn 0 -0.6 0.8\n"
    "usemtl Blue\n"
    "f 5//3 6//3 7//1\n"
    "usemtl Red\n"
    "f 5//1 7//2 6//3";

TEST(ObjLastLine, ReadsWithoutItsLineEnd) {
  struct Case {
    const char* text;
    std::size_t faces;
    float lastCoordinate;
  };
  for (const Case& c : {Case{"v 0 0 0\nv 1 0 0\nv 0 1 3.5", 0, 3.5f}, Case{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3", 1, 0.0f},
                        Case{"v 0 0 0\r\nv 1 0 0\r\nv 0 1 -2e-3", 0, -2e-3f}}) {
    Mesh m;
    std::string error;
    ASSERT_TRUE(ReadObjText(c.text, "last.obj", m, error)) << c.text << ": " << error;
    EXPECT_EQ(m.faces.size(), c.faces) << c.text;
    EXPECT_EQ(m.verts[2].z, c.lastCoordinate) << c.text;
  }
}

TEST(ObjGroups, ObjectsMaterialsAndNormalsReadAsTheFileHasThem) {
  std::vector<ObjObject> objects;
  std::string error;
  ASSERT_TRUE(ReadObjObjects(kTwoObjects, "two.obj", objects, error)) << error;
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].name, "Panel");
  EXPECT_EQ(objects[1].name, "Flag");
  EXPECT_EQ(objects[0].materialNames, (std::vector<std::string>{"Red", "Blue"}));
  EXPECT_EQ(objects[0].materialLibrary, "looks.mtl");
  const Mesh& flag = objects[1].mesh;
  ASSERT_EQ(flag.getNumVerts(), 3) << "an object keeps the vertices its faces use";
  EXPECT_EQ(flag.verts[2], Point3(2, 1, 0.5f));
  ASSERT_EQ(flag.faces.size(), 2u);
  EXPECT_EQ(flag.faces[0].getMatID(), 1);
  EXPECT_EQ(flag.faces[1].getMatID(), 0);
  // The normals its faces name, renumbered, in file order.
  ASSERT_EQ(flag.normals.size(), 3u);
  EXPECT_EQ(flag.normals[2], Point3(0, -0.6f, 0.8f));
  EXPECT_EQ(flag.normalFaces[0].t[0], 2u);
  EXPECT_EQ(flag.normalFaces[1].t[1], 1u);

  ObjReadOptions one;
  one.oneObject = true;
  ASSERT_TRUE(ReadObjObjects(kTwoObjects, "two.obj", objects, error, one)) << error;
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].mesh.getNumVerts(), 7);
  EXPECT_EQ(objects[0].mesh.faces.size(), 4u);
}

class ObjGroupJobs : public JobTest {};

// Imported, saved, opened and written again, each object gives back its lines:
// its material library, material groups, normals and polygons.
TEST_F(ObjGroupJobs, ObjectsComeBackAsTheyWereThroughScenes) {
  WriteText(dir / "two.obj", kTwoObjects);
  JobResult r = Run(JobOf({{JobStepOf("import-mesh", {{"file", "two.obj"}, {"node", "Panel"}}),
                            JobStepOf("save-scene", {{"file", "two.bcs"}}), JobStepOf("new-scene"),
                            JobStepOf("open-scene", {{"file", "two.bcs"}}),
                            JobStepOf("export-mesh", {{"node", "Panel"}, {"file", "panel.obj"}}),
                            JobStepOf("export-mesh", {{"node", "Flag"}, {"file", "flag.obj"}}),
                            JobStepOf("import-mesh", {{"file", "two.obj"}, {"node", "Whole"}, {"objects", "one"}})}}));
  ASSERT_TRUE(r.ok) << r.error;
  const std::string panel = FileText(dir / "panel.obj"), flag = FileText(dir / "flag.obj");
  EXPECT_EQ(LinesStartingWith(panel, {"mtllib", "usemtl", "vn", "f "}),
            (std::vector<std::string>{"mtllib looks.mtl", "vn 0 0 1", "vn 0.6 0 0.8", "usemtl Red", "f 1//1 2//2 3//2 4//1"}));
  EXPECT_EQ(LinesStartingWith(flag, {"mtllib", "usemtl", "vn", "f "}),
            (std::vector<std::string>{"mtllib looks.mtl", "vn 0 0 1", "vn 0.6 0 0.8", "vn 0 -0.6 0.8", "usemtl Blue",
                                      "f 1//3 2//3 3//1", "usemtl Red", "f 1//1 3//2 2//3"}));
  EXPECT_EQ(app.GetScene().NumNodes(), 3);
  // Written back, a file reads to the same mesh; material ids are numbered by
  // first use in a file, so the faces keep their materials' names.
  std::vector<ObjObject> again;
  std::string error;
  ASSERT_TRUE(ReadObjObjects(flag, "flag.obj", again, error)) << error;
  SceneNode* node = app.GetScene().FindNode("Flag");
  Mesh was = dynamic_cast<TriObject*>(node->GetObjectRef())->GetMesh(), read = again[0].mesh;
  ASSERT_EQ(read.faces.size(), was.faces.size());
  for (std::size_t f = 0; f < was.faces.size(); ++f) {
    EXPECT_EQ(again[0].materialNames[read.faces[f].getMatID()], node->MaterialNames()[was.faces[f].getMatID()]) << f;
    read.faces.Edit()[f].setMatID(0);
    was.faces.Edit()[f].setMatID(0);
  }
  EXPECT_TRUE(read == was);
  // Normals asked of the smoothing groups replace the file's own.
  r = Run(JobOf({{JobStepOf("export-mesh", {{"node", "Flag"}, {"file", "smooth.obj"}, {"normals", true}})}}));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(LinesStartingWith(FileText(dir / "smooth.obj"), {"vn 0 -0.6 0.8"}).size(), 0u);
}

// A second object's name that the scene has is numbered on, and the step says so.
TEST_F(ObjGroupJobs, ObjectNamesTakenAreNumberedOn) {
  WriteText(dir / "two.obj", kTwoObjects);
  JobResult r = Run(JobOf({{JobStepOf("import-mesh", {{"file", "two.obj"}, {"node", "First"}}),
                            JobStepOf("import-mesh", {{"file", "two.obj"}, {"node", "Second"}})}}));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(app.GetScene().FindNode("Flag01"));
  bool said = false;
  for (const std::string& n : r.notes) said = said || n.find("\"Flag\" is named \"Flag01\"") != std::string::npos;
  EXPECT_TRUE(said);
}

}  // namespace
