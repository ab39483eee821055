// OBJ mesh files: the library's number reading, exact round trips, vertex order
// and count kept as in the file, triangulation, and damaged files refused.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include <unistd.h>

#include "JobFixture.h"
#include "app/io/WholeFile.h"
#include "app/meshio/ObjFile.h"

namespace fs = std::filesystem;

namespace {

// Comparing bit patterns tells 0 from -0, which float equality takes as the same. Copying the
// bytes avoids reading a float through a pointer to another type.
std::uint32_t Bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

float FromBits(std::uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

// A failed ASSERT here returns from this helper only, and the calling test goes on. The size check
// comes first because the loop indexes b by the length of a.
void ExpectSameBits(const std::vector<Point3>& a, const std::vector<Point3>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(Bits(a[i].x), Bits(b[i].x)) << "vertex " << i;
    ASSERT_EQ(Bits(a[i].y), Bits(b[i].y)) << "vertex " << i;
    ASSERT_EQ(Bits(a[i].z), Bits(b[i].z)) << "vertex " << i;
  }
}

// A point cloud of the given coordinates, three to a vertex, with no faces.
Mesh Cloud(const std::vector<float>& coords) {
  Mesh m;
  // Rounds up, so a list that is not a multiple of 3 still gets a vertex for its last coordinates:
  // 4 coordinates make 2 vertices.
  m.setNumVerts(static_cast<int>((coords.size() + 2) / 3));
  for (std::size_t i = 0; i < coords.size(); ++i) {
    Point3& p = m.verts[i / 3];
    (i % 3 == 0 ? p.x : i % 3 == 1 ? p.y : p.z) = coords[i];
  }
  return m;
}

TEST(ObjFile, LibraryReadsNineDigitFloatsToTheSameBits) {
  // Specials, then a sweep over every exponent, subnormals included, of both signs.
  std::vector<float> values = {0.0f, -0.0f, FLT_MIN, -FLT_MIN, FLT_MAX, -FLT_MAX, FLT_TRUE_MIN, 0.1f, 1.0f / 3.0f,
                               16777217.0f, std::nextafter(1.0f, 2.0f), std::nextafter(FLT_MIN, 0.0f)};
  // 0x7f800000 is the pattern of infinity, so the loop covers finite values only. An exponent
  // spans 2^23 patterns, which gives about 204 samples for each; the odd step also varies the
  // lowest bits of the mantissa.
  for (std::uint32_t b = 1; b < 0x7f800000u; b += 40961u) {
    values.push_back(FromBits(b));
    values.push_back(-FromBits(b));
  }
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> near(-1000.0f, 1000.0f);
  for (int i = 0; i < 30000; ++i) values.push_back(near(rng));
  Mesh written = Cloud(values);
  std::string text, error;
  ASSERT_TRUE(ObjText(written, text, error)) << error;
  Mesh read;
  ASSERT_TRUE(ReadObjText(text, "sweep.obj", read, error)) << error;
  ExpectSameBits(written.verts, read.verts);
}

struct RoundTripCase {
  const char* name;
  bool textured;
  bool groups;
  int verts;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class ObjRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ObjRoundTrip, ReadsBackExactlyTheMeshWritten) {
  const RoundTripCase& c = GetParam();
  // Seeding with the vertex count gives each case its own mesh and the same engine sequence on
  // every run.
  std::mt19937 rng(static_cast<unsigned>(c.verts));
  std::uniform_real_distribution<float> coord(-50.0f, 50.0f);
  std::uniform_int_distribution<int> vert(0, c.verts - 1);
  Mesh m;
  m.setNumVerts(c.verts);
  for (Point3& p : m.verts) p = Point3(coord(rng), coord(rng), coord(rng));
  // Corners are drawn independently, so a face may name a vertex twice. Such faces must come back
  // too, neither dropped nor repaired.
  m.setNumFaces(c.verts * 2);
  for (Face& f : m.faces) {
    f.setVerts(vert(rng), vert(rng), vert(rng));
    if (c.groups) f.smGroup = static_cast<DWORD>(vert(rng) % 3);
  }
  if (c.textured) {
    // There are fewer texture vertices than vertices, 151 for 300, so mixing up the two kinds of
    // index shows. The third coordinate alternates between 0 and 0.25 because it has to survive
    // the trip as well.
    m.setNumTVerts(c.verts / 2 + 1);
    for (std::size_t i = 0; i < m.tVerts.size(); ++i) m.tVerts[i] = Point3(coord(rng), coord(rng), i % 2 ? 0.25f : 0.0f);
    m.setNumTVFaces(m.getNumFaces());
    std::uniform_int_distribution<int> tv(0, m.getNumTVerts() - 1);
    for (TVFace& t : m.tvFace) t.setTVerts(tv(rng), tv(rng), tv(rng));
  }
  std::string text, error;
  ASSERT_TRUE(ObjText(m, text, error)) << error;
  Mesh read;
  ASSERT_TRUE(ReadObjText(text, "trip.obj", read, error)) << error;
  EXPECT_TRUE(read == m);
  ExpectSameBits(m.verts, read.verts);
  ExpectSameBits(m.tVerts, read.tVerts);
}

INSTANTIATE_TEST_SUITE_P(Meshes, ObjRoundTrip,
                         ::testing::Values(RoundTripCase{"plain", false, false, 50},
                                           RoundTripCase{"textured", true, false, 300},
                                           RoundTripCase{"smoothing_groups", false, true, 120},
                                           RoundTripCase{"textured_groups", true, true, 4000}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ObjFile, KeepsVertexOrderAndCountAndTriangulatesPolygons) {
  // Vertex 5 is used by no face, faces use vertices out of order, negative
  // indices count back from the last vertex read, and the quad and pentagon
  // become triangles over their own corners.
  const std::string text =
      "# made elsewhere\n"
      "v 4 0 0\nv 3 0 0\nv 2 0 0\nv 1 0 0\nv 9 9 9\n"
      "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
      "f 4/1 2/2 1/3 3/4\n"
      "v 0 5 0\n"
      "f -1/1 -3/2 -4/3\n"
      "o second\n"
      "f 1/1 2/2 3/3 4/4 6/1\n";
  Mesh m;
  std::string error;
  ASSERT_TRUE(ReadObjText(text, "order.obj", m, error)) << error;
  ASSERT_EQ(m.getNumVerts(), 6);
  const float xs[] = {4, 3, 2, 1, 9, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(m.verts[static_cast<std::size_t>(i)].x, xs[i]) << i;
  // The quad gives 2 triangles, the face with negative indices is 1 already, and the pentagon
  // gives 3.
  ASSERT_EQ(m.getNumFaces(), 2 + 1 + 3);
  EXPECT_EQ(m.getNumTVerts(), 4);
  ASSERT_EQ(m.getNumTVFaces(), m.getNumFaces());
  // Negative indices count from the vertices read so far, which are 6 at that line: -1, -3 and -4
  // are the 6th, 4th and 3rd vertex, or 5, 3 and 2 counted from 0.
  EXPECT_EQ((std::vector<DWORD>{m.faces[2].v[0], m.faces[2].v[1], m.faces[2].v[2]}), (std::vector<DWORD>{5, 3, 2}));
  // For each triangle, the corners of the polygon it was cut from. Only membership is checked, so
  // the test does not fix which diagonals the triangulation picks.
  std::vector<std::set<DWORD>> cornersOf = {{3, 1, 0, 2}, {3, 1, 0, 2}, {5, 3, 2}, {0, 1, 2, 3, 5}, {0, 1, 2, 3, 5}, {0, 1, 2, 3, 5}};
  for (std::size_t f = 0; f < m.faces.size(); ++f)
    for (DWORD v : m.faces[f].v) EXPECT_TRUE(cornersOf[f].count(v)) << "face " << f << " corner " << v;
  EXPECT_EQ(m.VertSel().GetSize(), 6);
}

TEST(ObjFile, FacesWithoutTextureCornersDropTheTextureFaces) {
  Mesh m;
  std::string error;
  // The second face has no texture corners. Texture faces run parallel to faces, so keeping one
  // for two faces would leave them out of step; all of them go, while the texture vertex itself
  // stays.
  ASSERT_TRUE(ReadObjText("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/1\nf 3 2 1\n", "mixed.obj", m, error)) << error;
  EXPECT_EQ(m.getNumFaces(), 2);
  EXPECT_EQ(m.getNumTVerts(), 1);
  EXPECT_EQ(m.getNumTVFaces(), 0);
}

struct DamagedCase {
  const char* name;
  std::string text;
  std::string says;  // part of the error
};

// Found by GoogleTest through the argument's type, so a failure prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class ObjDamaged : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(ObjDamaged, IsRefusedWithTheFileAndTheFaultNamed) {
  const DamagedCase& c = GetParam();
  // The mesh starts with a vertex of its own, so a reader that clears or partly fills its output
  // before it finds the fault fails the last check.
  Mesh m = Cloud({7, 8, 9});
  Mesh before = m;
  std::string error;
  EXPECT_FALSE(ReadObjText(c.text, "bad.obj", m, error));
  EXPECT_NE(error.find("bad.obj"), std::string::npos) << error;
  EXPECT_NE(error.find(c.says), std::string::npos) << error;
  EXPECT_TRUE(m == before) << "a refused file leaves the mesh as it was";
}

const std::string kTri = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

// The indices past 32 bits are chosen to become valid if cut to 32 bits: 4294967297 and
// -4294967295 would both turn into 1, so a wrapping reader would accept the file. The bytes that
// are not text are given with a count because they hold zeros.
const DamagedCase kDamaged[] = {
    DamagedCase{"face_past_last_vertex", kTri + "f 1 2 4\n", "names vertex 4 of 3"},
    DamagedCase{"negative_face_before_first", kTri + "f -1 -2 -4\n", "'-4' counts back past the first vertex (3 read)"},
    DamagedCase{"texture_index_past_last", kTri + "vt 0 0\nf 1/1 2/2 3/1\n", "texture vertex 2 of 1"},
    DamagedCase{"zero_index", kTri + "f 1 2 0\n", "line 4"},
    DamagedCase{"cut_in_a_vertex_line", "v 0 0 0\nv 1 0 0\nv 0 1", "line 3"},
    DamagedCase{"garbled_number", "v 0 0 0\nv 1 x 0\n", "'x' is not a number"},
    DamagedCase{"short_face_line", kTri + "f 1 2\n", "a face with 2 corners"},
    // A cut that leaves a last line short is refused for what is missing.
    DamagedCase{"cut_in_a_face_line", kTri + "f 1 2", "line 4: a face with 2 corners"},
    DamagedCase{"cut_inside_the_last_number", kTri + "v 3.", "line 4: a 'v' line with 1 numbers"},
    DamagedCase{"no_vertices", "# nothing\n", "holds no vertices"},
    DamagedCase{"not_text", std::string("\x89PNG\r\n\x1a\n\0\0\0", 12), "holds no vertices"},
    DamagedCase{"infinite_coordinate", "v 0 0 inf\n", "not a number"},
    // Indices are read whole: the library's atoi wraps 2^32 + 3 to 3.
    DamagedCase{"index_past_32_bits", kTri + "f 1 2 4294967299\n", "names vertex 4294967299 of 3"},
    DamagedCase{"index_past_64_bits", kTri + "f 1 2 99999999999999999999\n", "line 4: '99999999999999999999' names no vertex"},
    DamagedCase{"negative_index_past_32_bits", kTri + "f 1 2 -4294967295\n", "line 4"},
    DamagedCase{"texture_index_past_32_bits", kTri + "vt 0 0\nf 1/1 2/1 3/4294967297\n", "names texture vertex 4294967297 of 1"},
    DamagedCase{"normal_index_past_32_bits", kTri + "vn 0 0 1\nf 1//1 2//1 3//4294967297\n", "names normal 4294967297 of 1"},
    DamagedCase{"normal_index_before_first", kTri + "vn 0 0 1\nf 1//1 2//1 3//-2\n", "line 5"},
    DamagedCase{"fractional_index", kTri + "f 1 2 3.5\n", "'3.5' is not an index"},
    DamagedCase{"four_index_corner", kTri + "f 1/1/1/1 2 3\n", "line 4"},
    DamagedCase{"empty_vertex_index", kTri + "f /1 2 3\n", "line 4"}};

INSTANTIATE_TEST_SUITE_P(
    Files, ObjDamaged, ::testing::ValuesIn(kDamaged),
    [](const auto& p) { return std::string(p.param.name); });

// Each damaged file imported by a job leaves the scene, the selection and the
// history as they were.
class ObjRefusedImport : public JobTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(ObjRefusedImport, LeavesSceneSelectionAndHistoryAsTheyWere) {
  const DamagedCase& c = GetParam();
  WriteText(dir / "bad.obj", c.text);
  // A selected sphere gives the scene, the selection and the history something to lose. The undo
  // count is taken after this job, so its own steps do not count as a change.
  JobResult made = Run(JobOf({{SphereStep("Ball", 4), JobStepOf("select", {{"node", "Ball"}})}}));
  ASSERT_TRUE(made.ok) << made.error;
  const int steps = theHold.NumUndoSteps();
  nlohmann::json before = ComparableState(app);
  JobResult r = Run(JobOf({{JobStepOf("import-mesh", {{"file", "bad.obj"}, {"node", "Bad"}})}}));
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
  // diff returns a JSON patch, and an empty array means that no operation is needed to get from
  // one state to the other. A failure prints what changed.
  EXPECT_EQ(nlohmann::json::diff(before, ComparableState(app)), nlohmann::json::array());
  EXPECT_EQ(theHold.NumUndoSteps(), steps);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ObjRefusedImport, ::testing::ValuesIn(kDamaged), [](const auto& p) { return std::string(p.param.name); });

class ObjFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep tests apart, whether they run in one process
    // or in several at once.
    dir = fs::temp_directory_path() / ("blendcraft_obj_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Directory order is not specified, so comparing the whole list is sound only while one name is
  // expected, as in the tests below.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
  }
  fs::path dir;
};

TEST_F(ObjFiles, WriteThenReadIsExact) {
  // Very small, very large and negative zero coordinates go through a real file here, and the face
  // repeats a corner, so exactness does not depend on tidy input.
  Mesh m = Cloud({1.1f, -2.2f, 3.3f, 1e-30f, 4e20f, -0.0f});
  m.setNumFaces(1);
  m.faces[0].setVerts(0, 1, 1);
  std::string error;
  std::string path = (dir / "m.obj").string();
  ASSERT_TRUE(WriteObjFile(path, m, error)) << error;
  Mesh read;
  ASSERT_TRUE(ReadObjFile(path, read, error)) << error;
  EXPECT_TRUE(read == m);
  ExpectSameBits(m.verts, read.verts);
  EXPECT_EQ(Listing(), std::vector<std::string>{"m.obj"}) << "no temporary file stays behind";
}

TEST_F(ObjFiles, FailedWritesLeaveNoFileAndKeepAnOldOne) {
  std::string path = (dir / "old.obj").string();
  {
    // The temporary stream closes at the end of the statement, so the old content is on disk
    // before the first write is tried.
    std::ofstream(path) << "v 1 2 3\n";
  }
  struct Case {
    const char* name;
    Mesh mesh;
    std::string says;
  };
  Mesh bad = Cloud({0, NAN, 0});
  Mesh badFace = Cloud({0, 0, 0});
  badFace.setNumFaces(1);
  // Mesh indices count from 0 and the writer's message gives them as they are, hence "vertex 3 of
  // 1". The reader's messages use the file's own numbers, which count from 1.
  badFace.faces[0].setVerts(0, 0, 3);
  for (const Case& c : {Case{"nan", bad, "not a finite position"}, Case{"face", badFace, "names vertex 3 of 1"}}) {
    std::string error;
    EXPECT_FALSE(WriteObjFile(path, c.mesh, error)) << c.name;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    std::string content;
    // Reading the old file back and listing the folder covers both ways a failed write could show:
    // a damaged target, or a partly written file left beside it.
    ASSERT_TRUE(ReadFileWhole(path, content, error));
    EXPECT_EQ(content, "v 1 2 3\n") << c.name;
    EXPECT_EQ(Listing(), std::vector<std::string>{"old.obj"}) << c.name;
  }
  std::string error;
  // The folder "no" does not exist, so this write fails on the path and not on the mesh, which is
  // valid.
  EXPECT_FALSE(WriteObjFile((dir / "no" / "such.obj").string(), Cloud({1, 2, 3}), error));
  EXPECT_NE(error.find("such.obj"), std::string::npos) << error;
  EXPECT_FALSE(ReadObjFile((dir / "missing.obj").string(), bad, error));
  EXPECT_NE(error.find("missing.obj"), std::string::npos) << error;
  // A folder exists but can't be read as a file, and the error has to say so instead of reporting
  // an empty mesh.
  EXPECT_FALSE(ReadObjFile(dir.string(), bad, error));
  EXPECT_NE(error.find("folder"), std::string::npos) << error;
}

}  // namespace
