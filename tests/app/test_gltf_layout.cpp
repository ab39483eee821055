// How the glTF writer lays a file out must not show in the file: targets given
// by their shapes as they are laid out write what their deltas held whole write,
// one that fails stops the write with its own error, leaving no file, the
// bytes made in the file itself are those made in memory, and the vertex split
// over the host's pool gives the same file for any number of threads and
// numbers copies as the plain way does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "GltfRawFile.h"
#include "GltfScenes.h"
#include "app/meshio/GltfFile.h"
#include "app/meshio/GltfVertexCopies.h"
#include "app/meshio/MeshNormals.h"
#include "host/ParallelFor.h"

namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A grid with texture coordinates split along a seam, faces in three smoothing
// groups and two materials, normals from the groups, and targets that move it
// with normal deltas on the first.
GltfMesh SeamedGrid(int side, int targets) {
  GltfMesh m;
  m.name = "Grid";
  m.base = GltfTestGrid(side);
  Mesh& base = m.base;
  const std::size_t n = base.verts.size(), faces = base.faces.size();
  base.setNumTVerts(static_cast<int>(n + side));
  for (std::size_t v = 0; v < n; ++v) base.tVerts[v] = UVVert(base.verts[v].x / 5, base.verts[v].y / 5, 0);
  for (int j = 0; j < side; ++j) base.tVerts[n + static_cast<std::size_t>(j)] = UVVert(0.9f, 0.1f * static_cast<float>(j), 0);
  base.setNumTVFaces(static_cast<int>(faces));
  for (std::size_t f = 0; f < faces; ++f) {
    Face& face = base.faces[f];
    const std::size_t column = (f / 2) % static_cast<std::size_t>(side - 1);
    face.smGroup = column < 3 ? 0 : column < static_cast<std::size_t>(side / 2) ? 1 : 2 | 4;
    face.setMatID(static_cast<MtlID>((f / 7) % 3 == 0 ? 1 : 0));
    for (int k = 0; k < 3; ++k) {
      const DWORD v = face.v[k];
      // Past the seam column a face takes the seam's own texture vertex.
      const bool seam = column == static_cast<std::size_t>(side / 3) && v % static_cast<DWORD>(side) == column;
      base.tvFace[f].t[k] = seam ? static_cast<DWORD>(n + v / static_cast<DWORD>(side)) : v;
    }
  }
  const SmoothingNormals smoothing(base);
  m.normals = smoothing.Normals(base.verts.data(), n);
  for (std::size_t f = 0; f < faces; ++f)
    for (int k = 0; k < 3; ++k) m.cornerNormals.push_back(smoothing.Corner(f, k));
  for (int t = 0; t < targets; ++t) {
    GltfMorphTarget target;
    target.name = "Wave " + std::to_string(t + 1);
    const Mesh wave = GltfTestWave(base, 0.1f * static_cast<float>(t + 1), static_cast<float>(t));
    for (std::size_t v = 0; v < n; ++v) target.positions.push_back(wave.verts[v] - base.verts[v]);
    if (t == 0) {
      target.normals = smoothing.Normals(wave.verts.data(), n);
      for (std::size_t i = 0; i < target.normals.size(); ++i) target.normals[i] -= m.normals[i];
    }
    m.targets.push_back(std::move(target));
  }
  m.times = {0.0f, 0.5f};
  for (float w : {0.0f, 1.0f})
    for (int t = 0; t < targets; ++t) m.weights.push_back(w / static_cast<float>(t + 1));
  return m;
}

class GltfLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("blendcraft_gltf_layout_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  fs::path dir;
};

// On the grid, away from the origin, every plain difference adds back exactly,
// so a target given by its shape writes what its differences held whole write.
TEST_F(GltfLayout, ShapedTargetsWriteWhatHeldDeltasWrite) {
  for (const char* ext : {".glb", ".gltf"}) {
    GltfMesh held = SeamedGrid(40, 3);
    GltfMesh shaped = held;
    for (std::size_t i = 0; i < held.targets.size(); ++i) {
      held.targets[i].normals.clear();
      GltfMorphTarget& t = shaped.targets[i];
      Mesh shape = held.base;
      for (std::size_t v = 0; v < shape.verts.size(); ++v) shape.verts[v] += t.positions[v];
      t.shape = [shape](Mesh& mesh, std::string&) {
        mesh = shape;
        return true;
      };
      t.positions.clear();
      t.normals.clear();
    }
    std::string error;
    ASSERT_TRUE(WriteGltfFile((dir / (std::string("held") + ext)).string(), {held}, error)) << error;
    ASSERT_TRUE(WriteGltfFile((dir / (std::string("shaped") + ext)).string(), {shaped}, error)) << error;
    const std::string bin = std::string(ext) == ".glb" ? ext : ".bin";
    EXPECT_EQ(Bytes(dir / ("shaped" + bin)), Bytes(dir / ("held" + bin))) << ext;
  }
}

TEST_F(GltfLayout, AFailingShapeStopsTheWriteWithItsOwnError) {
  GltfMesh m = SeamedGrid(12, 4);
  std::vector<int> asked;
  for (int i = 0; i < 4; ++i) {
    GltfMorphTarget& t = m.targets[static_cast<std::size_t>(i)];
    t.shape = [i, &asked, base = m.base](Mesh& mesh, std::string& why) {
      asked.push_back(i);
      if (i == 2) {
        why = "frame 7: the node is gone";
        return false;
      }
      mesh = base;
      return true;
    };
    t.positions.clear();
    t.normals.clear();
  }
  for (const char* name : {"stopped.glb", "stopped.gltf"}) {
    asked.clear();
    std::string error;
    EXPECT_FALSE(WriteGltfFile((dir / name).string(), {m}, error));
    EXPECT_EQ(error, "frame 7: the node is gone") << "the shape's own words, as the caller gave them";
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2})) << "targets in order, none after the one that failed";
  }
  EXPECT_TRUE(fs::is_empty(dir)) << "no file, no .bin, no temporary";
}

// The base's positions and normals and the targets' normals are checked in one
// pass: a point that is not finite anywhere in any of them, the last one past
// the pass's first chunk too, is told apart by the array it is in.
TEST_F(GltfLayout, APointNotFiniteIsFoundInTheArrayItIsIn) {
  const GltfMesh grid = SeamedGrid(300, 2);
  const std::size_t last = grid.base.verts.size() - 1;
  struct Case {
    const char* name;
    void (*spoil)(GltfMesh&, std::size_t);
    const char* error;  // empty: written, without normals
  };
  const Case cases[] = {
      {"base position", [](GltfMesh& m, std::size_t i) { m.base.verts[i].y = NAN; }, "has a vertex that is not a finite position"},
      {"base normal", [](GltfMesh& m, std::size_t i) { m.normals[i].z = INFINITY; }, ""},
      {"target normal", [](GltfMesh& m, std::size_t i) { m.targets[0].normals[i].x = -INFINITY; },
       "morph target Wave 1 of Grid does not have one finite delta per vertex"},
  };
  for (const Case& c : cases)
    for (std::size_t at : {std::size_t{0}, last}) {
      GltfMesh m = grid;
      c.spoil(m, at);
      const fs::path path = dir / "spoiled.glb";
      std::string error;
      const bool written = WriteGltfFile(path.string(), {m}, error);
      if (*c.error) {
        EXPECT_FALSE(written) << c.name << " at " << at;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << " at " << at << ": " << error;
      } else {
        ASSERT_TRUE(written) << c.name << " at " << at << ": " << error;
        EXPECT_EQ(Bytes(path).find("\"NORMAL\""), std::string::npos) << c.name << " at " << at;
      }
      fs::remove(path);
    }
  std::string error;
  ASSERT_TRUE(WriteGltfFile((dir / "whole.glb").string(), {grid}, error)) << error;
  EXPECT_NE(Bytes(dir / "whole.glb").find("\"NORMAL\""), std::string::npos) << "unspoiled, the normals are written";
}

// A .glb's document comes before its buffer, so its room is laid out before the
// positions' bounds are found: deltas whose bounds take the longest text a
// float's number takes still fit, the rest of the room padded with spaces.
TEST_F(GltfLayout, MadeInPlaceOrInMemoryTheFilesAreTheSame) {
  GltfMesh m = SeamedGrid(40, 3);
  m.targets[1].positions[7] = Point3(-3.40282347e38f, 3.40282347e38f, 123456.789f);
  for (std::size_t v = 0; v < m.targets[2].positions.size(); ++v) {
    const float s = v % 2 ? 1.0f : -1.0f;
    m.targets[2].positions[v] = Point3(s * 1.17549435e-38f, s * 1.40129846e-45f, s * 0.000123456791f);
  }
  fs::create_directories(dir / "in-place");
  fs::create_directories(dir / "in-memory");
  for (const char* name : {"grid.glb", "grid.gltf", "grid.bin"}) {
    const fs::path inPlace = dir / "in-place" / name, inMemory = dir / "in-memory" / name;
    std::string error;
    if (fs::path(name).extension() != ".bin") {
      ASSERT_TRUE(WriteGltfFile(inPlace.string(), {m}, error, FileBytesWay::kInPlace)) << error;
      ASSERT_TRUE(WriteGltfFile(inMemory.string(), {m}, error, FileBytesWay::kInMemory)) << error;
    }
    EXPECT_TRUE(Bytes(inPlace) == Bytes(inMemory)) << name;
    if (fs::path(name).extension() != ".glb") continue;
    const std::string glb = Bytes(inPlace);
    std::uint32_t room = 0;
    std::memcpy(&room, glb.data() + 12, 4);
    const std::string document = glb.substr(20, room);
    EXPECT_EQ(document.find_first_not_of(' ', document.rfind('}') + 1), std::string::npos) << "spaces after the document";
    GltfRawFile raw;
    ASSERT_TRUE(raw.Load(inPlace.string(), error)) << error;
    // Every position accessor's bounds are its points' own, in the file's axes.
    std::vector<int> bounded = {raw.model.meshes[0].primitives[0].attributes.at("POSITION")};
    for (const auto& t : raw.model.meshes[0].primitives[0].targets) bounded.push_back(t.at("POSITION"));
    for (int a : bounded) {
      const std::vector<float> f = raw.Read<float>(a, 3);
      for (std::size_t j = 0; j < 3; ++j) {
        float lo = INFINITY, hi = -INFINITY;
        for (std::size_t i = j; i < f.size(); i += 3) lo = std::min(lo, f[i]), hi = std::max(hi, f[i]);
        EXPECT_EQ(raw.model.accessors[static_cast<std::size_t>(a)].minValues.at(j), lo) << a << " " << j;
        EXPECT_EQ(raw.model.accessors[static_cast<std::size_t>(a)].maxValues.at(j), hi) << a << " " << j;
      }
    }
  }
}

// A file size limit stands for a disk too small for the file, whichever way its
// bytes are made: the write fails naming the file, and leaves nothing.
TEST_F(GltfLayout, AFileTheDiskCannotHoldFailsAndLeavesNothing) {
  const GltfMesh m = SeamedGrid(60, 3);
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  auto sizeSignal = std::signal(SIGXFSZ, SIG_IGN);
  for (FileBytesWay way : {FileBytesWay::kInPlace, FileBytesWay::kInMemory})
    for (const char* name : {"big.glb", "big.gltf"}) {
      rlimit small = before;
      small.rlim_cur = 65536;
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
      std::string error;
      const bool written = WriteGltfFile((dir / name).string(), {m}, error, way);
      ::setrlimit(RLIMIT_FSIZE, &before);
      EXPECT_FALSE(written) << name;
      const std::string file = std::string(name) == "big.glb" ? "big.glb" : "big.bin";
      EXPECT_NE(error.find(file + ": File too large"), std::string::npos) << error;
      EXPECT_TRUE(fs::is_empty(dir)) << name << ": no file, no .bin, no temporary";
    }
  std::signal(SIGXFSZ, sizeSignal);
}

// Vertices split in runs and copies numbered by where their corners stand: a
// grid of several runs of vertices and of corners, with seams, faceted and
// grouped faces and two materials whose faces interleave.
TEST_F(GltfLayout, AnyNumberOfThreadsWritesTheSameFile) {
  const GltfMesh m = SeamedGrid(150, 2);
  const int threads = GetParallelThreads();
  std::string error;
  SetParallelThreads(1);
  const bool alone = WriteGltfFile((dir / "alone.glb").string(), {m}, error);
  SetParallelThreads(8);
  const bool pooled = WriteGltfFile((dir / "pooled.glb").string(), {m}, error);
  SetParallelThreads(threads);
  ASSERT_TRUE(alone && pooled) << error;
  EXPECT_EQ(Bytes(dir / "pooled.glb"), Bytes(dir / "alone.glb"));
  EXPECT_GT(Bytes(dir / "alone.glb").find("\"copies\""), 0u) << "the grid has vertices that split";
}

// Texture coordinates are checked in the pass that orders the faces, a part of
// the faces each: a corner naming a texture vertex that is not finite or that
// the mesh lacks, in the first face or in the last, leaves the file without
// them, whichever part it falls in.
TEST_F(GltfLayout, ACornerWithoutAFiniteTextureVertexDropsTheTexture) {
  const GltfMesh grid = SeamedGrid(200, 1);
  GltfVertexCopies copies;
  std::string error;
  ASSERT_TRUE(CopyVertices(grid, copies, error)) << error;
  ASSERT_FALSE(copies.uvs.empty());
  for (const bool missing : {false, true})
    for (const std::size_t f : {std::size_t{0}, grid.base.faces.size() - 1}) {
      GltfMesh m = grid;
      if (missing) m.base.tvFace[f].t[2] = static_cast<DWORD>(m.base.tVerts.size());
      else m.base.tVerts[m.base.tvFace[f].t[2]].y = NAN;
      ASSERT_TRUE(CopyVertices(m, copies, error)) << error;
      EXPECT_TRUE(copies.uvs.empty()) << (missing ? "missing" : "not finite") << " at face " << f;
    }
}

// The split the plain way: corners in primitive order, each vertex's first
// corner claiming it, a corner unlike every copy so far making a new one at the
// end. Gives the glTF vertex of each corner, and of each glTF vertex its host
// vertex, normal index and texture coordinate's bits (a vertex on no face has
// no normal and 0, 0).
struct PlainCopies {
  std::vector<std::uint32_t> indices, hostOf, normalOf, uvs;
};

PlainCopies PlainSplit(const GltfMesh& m, const LargeArray<std::uint32_t>& order) {
  const Mesh& base = m.base;
  const std::size_t n = base.verts.size();
  const bool uvs = base.tvFace.size() == base.faces.size();
  struct Kind {
    std::uint32_t normal;
    float u, w;
  };
  std::vector<Kind> kinds(n, Kind{0xFFFFFFFFu, 0.0f, 0.0f});
  std::vector<std::vector<std::uint32_t>> copiesOf(n);
  PlainCopies out;
  for (std::size_t v = 0; v < n; ++v) out.hostOf.push_back(static_cast<std::uint32_t>(v));
  for (std::uint32_t f : order)
    for (int k = 0; k < 3; ++k) {
      const DWORD v = base.faces[f].v[k];
      const std::uint32_t normal = !m.cornerNormals.empty() ? m.cornerNormals[3 * f + static_cast<std::size_t>(k)]
                                   : m.normals.size() == n  ? v
                                                            : 0xFFFFFFFFu;
      const UVVert t = uvs ? base.tVerts[base.tvFace[f].t[k]] : UVVert(0, 1, 0);
      const Kind kind{normal, t.x, 1.0f - t.y};
      std::vector<std::uint32_t>& chain = copiesOf[v];
      std::uint32_t g = 0xFFFFFFFFu;
      for (std::uint32_t c : chain)
        if (std::memcmp(&kinds[c], &kind, sizeof kind) == 0) {
          g = c;
          break;
        }
      if (g == 0xFFFFFFFFu) {
        if (chain.empty()) {
          g = static_cast<std::uint32_t>(v);
          kinds[v] = kind;
        } else {
          g = static_cast<std::uint32_t>(out.hostOf.size());
          out.hostOf.push_back(v);
          kinds.push_back(kind);
        }
        chain.push_back(g);
      }
      out.indices.push_back(g);
    }
  for (const Kind& kind : kinds) {
    out.normalOf.push_back(kind.normal);
    if (!uvs) continue;
    std::uint32_t bits[2];
    std::memcpy(bits, &kind.u, 8);
    out.uvs.insert(out.uvs.end(), bits, bits + 2);
  }
  return out;
}

// The faces in primitive order: by material id, each id's in face order; one
// primitive per id, its faces counted.
void ExpectPrimitiveOrder(const GltfMesh& m, const GltfVertexCopies& copies) {
  std::vector<std::uint32_t> order(m.base.faces.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return m.base.faces[a].getMatID() < m.base.faces[b].getMatID(); });
  EXPECT_TRUE(std::equal(copies.faceOrder.begin(), copies.faceOrder.end(), order.begin(), order.end()));
  std::vector<std::pair<MtlID, std::size_t>> primitives;
  for (std::uint32_t f : order) {
    if (primitives.empty() || primitives.back().first != m.base.faces[f].getMatID()) primitives.emplace_back(m.base.faces[f].getMatID(), 0);
    ++primitives.back().second;
  }
  EXPECT_EQ(copies.primitives, primitives);
}

TEST_F(GltfLayout, TheSplitNumbersCopiesAsThePlainWayDoes) {
  const GltfMesh m = SeamedGrid(150, 0);
  GltfVertexCopies copies;
  std::string error;
  ASSERT_TRUE(CopyVertices(m, copies, error)) << error;
  const PlainCopies plain = PlainSplit(m, copies.faceOrder);
  EXPECT_GT(plain.hostOf.size(), m.base.verts.size()) << "the grid has vertices that split";
  EXPECT_TRUE(std::equal(copies.hostOf.begin(), copies.hostOf.end(), plain.hostOf.begin(), plain.hostOf.end()));
  EXPECT_TRUE(std::equal(copies.indices.begin(), copies.indices.end(), plain.indices.begin(), plain.indices.end()));
  ExpectPrimitiveOrder(m, copies);
}

struct SplitCase {
  const char* name;
  void (*change)(GltfMesh&);  // from a 7 x 7 grid, one texture vertex and one normal per vertex
  bool copies;                // whether some vertex splits
};

class SplitAsPlain : public ::testing::TestWithParam<SplitCase> {};

// A mesh where no vertex splits takes a way of its own; it and the split must
// both give what the plain way gives, whichever the mesh takes.
TEST_P(SplitAsPlain, CopiesNormalsAndTextureAreThePlainWays) {
  GltfMesh m;
  m.name = "Grid";
  m.base = GltfTestGrid(7);
  Mesh& base = m.base;
  const std::size_t n = base.verts.size();
  base.setNumTVerts(static_cast<int>(n));
  for (std::size_t v = 0; v < n; ++v) base.tVerts[v] = UVVert(base.verts[v].x / 5, base.verts[v].y / 7, 0);
  base.setNumTVFaces(static_cast<int>(base.faces.size()));
  for (std::size_t f = 0; f < base.faces.size(); ++f)
    for (int k = 0; k < 3; ++k) base.tvFace[f].t[k] = base.faces[f].v[k];
  for (std::size_t v = 0; v < n; ++v) m.normals.push_back(Point3(0, 0, 1));
  GetParam().change(m);
  GltfVertexCopies copies;
  std::string error;
  ASSERT_TRUE(CopyVertices(m, copies, error)) << error;
  const PlainCopies plain = PlainSplit(m, copies.faceOrder);
  EXPECT_EQ(plain.hostOf.size() > base.verts.size(), GetParam().copies);
  EXPECT_EQ(copies.numVerts, base.verts.size());
  EXPECT_TRUE(std::equal(copies.hostOf.begin(), copies.hostOf.end(), plain.hostOf.begin(), plain.hostOf.end()));
  EXPECT_TRUE(std::equal(copies.indices.begin(), copies.indices.end(), plain.indices.begin(), plain.indices.end()));
  EXPECT_TRUE(std::equal(copies.normalOf.begin(), copies.normalOf.end(), plain.normalOf.begin(), plain.normalOf.end()));
  std::vector<std::uint32_t> uvBits(copies.uvs.size());
  if (!uvBits.empty()) std::memcpy(uvBits.data(), copies.uvs.data(), 4 * uvBits.size());
  EXPECT_EQ(uvBits, plain.uvs);
  ExpectPrimitiveOrder(m, copies);
}

// Corner normals that name each corner's vertex, as a smooth surface's do.
void CornersNameTheirVertex(GltfMesh& m) {
  for (const Face& f : m.base.faces) m.cornerNormals.insert(m.cornerNormals.end(), f.v, f.v + 3);
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, SplitAsPlain,
    ::testing::Values(SplitCase{"smooth_without_seams", [](GltfMesh&) {}, false},
                      SplitCase{"corner_normals_one_per_vertex", CornersNameTheirVertex, false},
                      SplitCase{"without_texture", [](GltfMesh& m) { m.base.setNumTVFaces(0); }, false},
                      SplitCase{"without_normals", [](GltfMesh& m) { m.normals.clear(); }, false},
                      SplitCase{"seam", [](GltfMesh& m) {
                                  m.base.tVerts.push_back(UVVert(0.9f, 0.5f, 0));
                                  m.base.tvFace[30].t[1] = static_cast<DWORD>(m.base.tVerts.size() - 1);
                                }, true},
                      // Two texture vertices of the same coordinates are one.
                      SplitCase{"same_texture_coordinates_twice", [](GltfMesh& m) {
                                  m.base.tVerts.push_back(m.base.tVerts[m.base.tvFace[30].t[1]]);
                                  m.base.tvFace[30].t[1] = static_cast<DWORD>(m.base.tVerts.size() - 1);
                                }, false},
                      SplitCase{"hard_edge", [](GltfMesh& m) {
                                  CornersNameTheirVertex(m);
                                  m.normals.push_back(Point3(1, 0, 0));
                                  for (std::size_t p = 0; p < 24; ++p) m.cornerNormals[p] = static_cast<std::uint32_t>(m.normals.size() - 1);
                                }, true},
                      SplitCase{"vertex_on_no_face", [](GltfMesh& m) {
                                  m.base.verts.push_back(Point3(9, 9, 9));
                                  m.normals.push_back(Point3(0, 1, 0));
                                }, false},
                      SplitCase{"materials_in_order", [](GltfMesh& m) {
                                  for (std::size_t f = 40; f < m.base.faces.size(); ++f) m.base.faces[f].setMatID(f < 60 ? 2 : 5);
                                }, false},
                      SplitCase{"materials_out_of_order", [](GltfMesh& m) {
                                  for (std::size_t f = 0; f < m.base.faces.size(); ++f) m.base.faces[f].setMatID(static_cast<MtlID>(f % 3 == 0 ? 1 : f % 3 == 1 ? 4 : 0));
                                }, false}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
