// OBJ files kept faithful: polygons as imported, the object name, normals, the up
// axis, correctly rounded coordinates, the library's own line splitting, and frame
// file names that sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

#include "TextLines.h"
#include "app/meshio/MeshPolygons.h"
#include "app/meshio/ObjFile.h"
#include "app/render/Render.h"

namespace {

// Seven vertices in the plane z = 0, with every polygon running counterclockwise seen from +Z. The
// quad, pentagon and triangle are in smoothing group 1, the last quad in none.
const std::string kPolygons =
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\nv 3 0.5 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "s 1\n"
    "f 1/1 2/2 3/3 4/4\n"
    "f 2/1 5/2 7/3 6/4 3/1\n"
    "f 1/1 2/2 4/4\n"
    "s off\n"
    "f 5/1 7/2 6/3 3/4\n";

TEST(ObjPolygons, ReadAndWrittenBackAsTheSamePolygonsInOrder) {
  Mesh m;
  std::string error, text;
  ASSERT_TRUE(ReadObjText(kPolygons, "poly.obj", m, error)) << error;
  EXPECT_EQ(m.getNumFaces(), 2 + 3 + 1 + 2) << "each polygon is a fan of triangles";
  std::vector<MeshPolygon> polygons = MeshPolygons(m);
  ASSERT_EQ(polygons.size(), 4u);
  EXPECT_EQ(polygons[1].corners, 5);
  ASSERT_TRUE(ObjText(m, text, error, {"Base", false, false, {}, {}})) << error;
  EXPECT_EQ(LinesStartingWith(text, {"f "}),
            (std::vector<std::string>{"f 1/1 2/2 3/3 4/4", "f 2/1 5/2 7/3 6/4 3/1", "f 1/1 2/2 4/4", "f 5/1 7/2 6/3 3/4"}));
  EXPECT_EQ(LinesStartingWith(text, {"o "}), std::vector<std::string>{"o Base"});
  EXPECT_EQ(LinesStartingWith(text, {"s "}), (std::vector<std::string>{"s 1", "s off"}));
  Mesh again;
  ASSERT_TRUE(ReadObjText(text, "again.obj", again, error)) << error;
  EXPECT_TRUE(again == m);
}

TEST(ObjPolygons, PolygonsOfAnySizeComeBackWithEveryCorner) {
  // The library counts a face's corners in a byte: 1000 would be read as 232.
  for (int corners : {255, 256, 1000}) {
    std::string text, face = "f";
    for (int i = 0; i < corners; ++i) {
      double a = 2 * M_PI * i / corners;
      text += "v " + std::to_string(std::cos(a)) + " " + std::to_string(std::sin(a)) + " 0\n";
      face += " " + std::to_string(i + 1);
    }
    text += face + "\n";
    Mesh m;
    std::string error, back;
    ASSERT_TRUE(ReadObjText(text, "round.obj", m, error)) << error;
    EXPECT_EQ(m.getNumFaces(), corners - 2);
    ASSERT_TRUE(ObjText(m, back, error, {"", false, false, {}, {}})) << error;
    EXPECT_EQ(LinesStartingWith(back, {"f "}), std::vector<std::string>{face}) << corners << " corners";
  }
}

TEST(ObjPolygons, TrianglesWithoutEdgeMarksStayTriangles) {
  // Meshes made in code (primitives, older scenes) carry no edge marks: every
  // face is a polygon of its own, even where two faces would make a fan.
  Mesh m;
  m.setNumVerts(4);
  m.setNumFaces(2);
  m.faces[0].setVerts(0, 1, 2);
  m.faces[1].setVerts(0, 2, 3);
  std::string text, error;
  ASSERT_TRUE(ObjText(m, text, error)) << error;
  EXPECT_EQ(LinesStartingWith(text, {"f "}), (std::vector<std::string>{"f 1 2 3", "f 1 3 4"}));
}

TEST(ObjPolygons, NormalsAndUpAxis) {
  Mesh m;
  std::string error, text;
  ASSERT_TRUE(ReadObjText(kPolygons, "poly.obj", m, error)) << error;
  ASSERT_TRUE(ObjText(m, text, error, {"Base", true, false, {}, {}})) << error;
  EXPECT_EQ(LinesStartingWith(text, {"# up axis"}), std::vector<std::string>{"# up axis: z"});
  // Normals follow the smoothing groups: one per vertex of the smooth polygons,
  // and one per corner of the faceted quad's two triangles.
  std::vector<std::string> normals = LinesStartingWith(text, {"vn "});
  ASSERT_EQ(normals.size(), 7u + 6u);
  EXPECT_EQ(normals[0], "vn 0 0 1") << "the flat mesh faces +Z";
  EXPECT_EQ(LinesStartingWith(text, {"f "})[0], "f 1/1/1 2/2/2 3/3/3 4/4/5") << "vertex 3 has a smooth and a faceted normal";
  EXPECT_EQ(LinesStartingWith(text, {"f "})[3], "f 5/1/7 7/2/13 6/3/10 3/4/4");
  // Y up: (x, y, z) is written (x, z, -y) and read back the other way.
  ASSERT_TRUE(ObjText(m, text, error, {"Base", true, true, {}, {}})) << error;
  EXPECT_EQ(LinesStartingWith(text, {"# up axis"}), std::vector<std::string>{"# up axis: y"});
  EXPECT_EQ(LinesStartingWith(text, {"vn "})[0], "vn 0 1 -0");
  EXPECT_EQ(LinesStartingWith(text, {"v "})[2], "v 1 0 -1");
  Mesh back;
  ASSERT_TRUE(ReadObjText(text, "y.obj", back, error, {true})) << error;
  EXPECT_TRUE(back.verts == m.verts);
  EXPECT_TRUE(back.faces == m.faces);
}

TEST(ObjPolygons, OneFormatterGivesEveryFrameTheTextOfItsOwn) {
  // The formatter keeps the face text of one mesh; a mesh of other faces or
  // texture vertices must not be written with it.
  Mesh a;
  std::string error;
  ASSERT_TRUE(ReadObjText(kPolygons, "poly.obj", a, error)) << error;
  Mesh moved = a;
  moved.verts[3] = Point3(5, 6, 7);
  Mesh refaced = a;
  refaced.faces[0].setVerts(6, 5, 4);
  refaced.faces[0].flags = 0;
  Mesh remapped = a;
  remapped.tVerts[0] = Point3(0.5f, 0.5f, 0);
  ObjFormatter formatter({"Base", true, false, {}, {}});
  for (const Mesh* m : {&a, &moved, &refaced, &remapped, &a}) {
    std::string kept, fresh;
    ASSERT_TRUE(formatter.Text(*m, kept, error)) << error;
    ASSERT_TRUE(ObjText(*m, fresh, error, {"Base", true, false, {}, {}})) << error;
    EXPECT_EQ(kept, fresh);
  }
}

// The decimal, exact, of the midpoint between a float and the next one up.
std::string MidpointText(float f) {
  // Doubles have bits to spare for the sum of two neighbouring floats, so the midpoint is not
  // rounded. INFINITY is a float, which keeps nextafter on float steps; with a double it would
  // move by a far smaller one.
  double mid = (static_cast<double>(f) + static_cast<double>(std::nextafter(f, INFINITY))) / 2.0;
  char text[128];
  std::snprintf(text, sizeof text, "%.60g", mid);
  return text;
}

TEST(ObjNumbers, MidpointsReadCorrectlyRounded) {
  std::string error;
  Mesh m;
  // Exactly halfway between two floats, about 1.12428141 and 1.12428153. The tie goes to the one
  // whose last mantissa bit is zero, here the lower.
  ASSERT_TRUE(ReadObjText("v 1.124281466007232666015625 0 0\n", "mid.obj", m, error)) << error;
  EXPECT_EQ(m.verts[0].x, 1.12428141f);
  std::mt19937 rng(13);
  std::uniform_real_distribution<float> near(-1000.0f, 1000.0f);
  std::string text;
  std::vector<float> expected;
  for (int i = 0; i < 3000; ++i) {
    std::string mid = MidpointText(near(rng));
    text += "v " + mid + " 0 0\n";
    expected.push_back(std::strtof(mid.c_str(), nullptr));  // correctly rounded: ties to even
  }
  ASSERT_TRUE(ReadObjText(text, "mids.obj", m, error)) << error;
  int wrong = 0;
  // Adds 1 for each mismatch, so a failure reports one count instead of up to 3000 messages.
  for (std::size_t i = 0; i < expected.size(); ++i) wrong += m.verts[i].x != expected[i];
  EXPECT_EQ(wrong, 0);
}

struct LineCase {
  const char* name;
  std::string text;
  bool read;
  std::string says;  // part of the error, or empty
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ObjLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ObjLines, CheckedAsTheLibrarySplitsThem) {
  const LineCase& c = GetParam();
  Mesh m;
  std::string error;
  EXPECT_EQ(ReadObjText(c.text, "lines.obj", m, error), c.read) << error;
  if (c.read) {
    // Every case that reads has three vertex lines, so a line end that was missed or seen twice
    // would change the count.
    EXPECT_EQ(m.getNumVerts(), 3);
  } else {
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// A carriage return alone ends a line, and a null byte hides the rest of its line: junk after a
// whole vertex does no harm, but "v 1 0" is one coordinate short. 1e-50 is too small for a float
// and is accepted, 1e50 is too large and refused. A comment may end the file without a line end.
// The explicit lengths 30 and 25 carry the text past the null bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, ObjLines,
    ::testing::Values(LineCase{"cr_only", "v 0 0 0\rv 1 0 0\rv 0 1 0\rf 1 2 3\r", true, ""},
                      LineCase{"crlf", "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\n", true, ""},
                      LineCase{"cr_only_short_vertex", "v 0 0 0\rv 1\rv 0 1 0\r", false, "line 2"},
                      LineCase{"cr_only_nan", "v 0 0 0\rv nan 0 0\rv 0 1 0\r", false, "'nan' is not a number"},
                      LineCase{"cr_only_short_face", "v 0 0 0\rv 1 0 0\rv 0 1 0\rf 1 2\r", false, "line 4"},
                      LineCase{"plus_sign_and_tiny", "v +1 0 0\nv 1e-50 +2.5 0\nv 0 1 -0\n", true, ""},
                      LineCase{"out_of_range", "v 1e50 0 0\nv 1 0 0\nv 0 1 0\n", false, "'1e50' is not a number"},
                      LineCase{"nul_ends_the_line", std::string("v 0 0 0\nv 1 0 0\0 junk\nv 0 1 0\n", 30), true, ""},
                      LineCase{"comment_ends_the_file", "v 0 0 0\nv 1 0 0\nv 0 1 0\n# by hand", true, ""},
                      LineCase{"nul_cuts_a_vertex", std::string("v 0 0 0\nv 1 0\0 0\nv 0 1 0\n", 25), false, "line 2"}),
    [](const auto& p) { return std::string(p.param.name); });

// Names from frame 0 on sort in frame order; a negative frame's name reads as the
// frame and sorts before frame 0's.
TEST(FrameFileNames, ReadAsTheFrameAndSortFromFrameZeroOn) {
  struct Range {
    int first, last;
    std::string firstName, lastName;
  };
  for (const Range& r : {Range{0, 100, "Base_0000.obj", "Base_0100.obj"}, Range{-12, 3, "Base_-0012.obj", "Base_0003.obj"},
                         Range{998, 12345, "Base_00998.obj", "Base_12345.obj"},
                         Range{-100000, -99990, "Base_-100000.obj", "Base_-099990.obj"}}) {
    std::vector<std::string> names;
    for (int f = r.first; f <= r.last; ++f) names.push_back(FrameFileName("Base", f, r.first, r.last));
    std::vector<std::string> fromZero(names.begin() + std::min<std::ptrdiff_t>(std::max(0, -r.first), std::ssize(names)), names.end());
    EXPECT_TRUE(std::is_sorted(fromZero.begin(), fromZero.end())) << r.first << ".." << r.last;
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    if (r.first < 0 && r.last >= 0) {
      EXPECT_LT(FrameFileName("Base", -1, r.first, r.last), FrameFileName("Base", 0, r.first, r.last));
    }
    EXPECT_EQ(names.front(), r.firstName);
    EXPECT_EQ(names.back(), r.lastName);
  }
  EXPECT_EQ(FrameFileName("Base", -3, -3, 10), "Base_-0003.obj");
}

}  // namespace
