// OBJ files through tinyobjloader, with the checks the library leaves to its
// caller (every index in range, every vertex and face line complete) and the
// coordinates read by fast_float, which rounds correctly where the library's own
// reading does not.
#include "app/meshio/ObjFile.h"

#include <fast_float/fast_float.h>
#include <tiny_obj_loader.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/io/WholeFile.h"
#include "app/meshio/MeshPolygons.h"

namespace {

// The library's fields: runs of anything but spaces and tabs.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// A finite single-precision number, correctly rounded; OBJ allows a leading '+'.
bool ReadNumber(std::string_view s, float& v) {
  if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  auto [end, ec] = fast_float::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(v);
}

// The next line as the library reads it: lines end at "\n", "\r\n" or a lone
// "\r", and the library sees a line only up to its first NUL.
bool NextLine(const std::string& text, std::size_t& pos, std::string_view& line) {
  if (pos >= text.size()) return false;
  std::size_t end = text.find_first_of("\r\n", pos);
  if (end == std::string::npos) end = text.size();
  line = std::string_view(text.data() + pos, end - pos);
  line = line.substr(0, line.find('\0'));
  pos = end;
  if (pos < text.size() && text[pos] == '\r') ++pos;
  if (pos < text.size() && text[pos] == '\n' && (pos == end || text[pos - 1] == '\r')) ++pos;
  return true;
}

// One corner of a face: its vertex, texture vertex and normal, counted from 0
// (-1 for what the corner does not name).
struct Corner {
  std::int64_t vertex = 0;
  std::int64_t texture = -1;
  std::int64_t normal = -1;
};

struct Coordinates {
  std::vector<Point3> positions;
  std::vector<Point3> texture;  // u, v, w in file order; the library drops w
  std::vector<Point3> normalValues;
  std::size_t normals = 0;
  // Per face: its material (by the order of first "usemtl") and its object (by
  // the order of "o" lines; faces before the first are object 0).
  std::vector<DWORD> faceMaterial;
  std::vector<std::size_t> faceObject;
  std::vector<std::string> materialNames;
  std::vector<std::string> objectNames = {""};
  std::string materialLibrary;
  // Faces in file order, as corner counts, and their corners. The library keeps
  // a face's corner count in a byte and reads indices with atoi, which wraps; the
  // faces are taken from here, read whole.
  std::vector<std::size_t> faceSizes;
  std::vector<Corner> corners;
};

// One index of a corner ("3", "-1"), as OBJ counts them: from 1, or back from the
// last of the sofar elements read when negative. A positive index is checked
// against the whole file's count once it is read.
std::string ReadIndex(std::string_view s, std::size_t sofar, const char* what, std::int64_t& index) {
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec == std::errc::result_out_of_range) return "'" + std::string(s) + "' names no " + what;
  if (ec != std::errc() || end != s.data() + s.size() || n == 0)
    return "'" + std::string(s) + "' is not an index (a whole number other than 0)";
  if (n > 0) {
    index = n - 1;
  } else if (static_cast<std::uint64_t>(-(n + 1)) < sofar) {
    index = static_cast<std::int64_t>(sofar) + n;
  } else {
    return "'" + std::string(s) + "' counts back past the first " + what + " (" + std::to_string(sofar) + " read)";
  }
  return std::string();
}

// A face corner, "v", "v/vt", "v//vn" or "v/vt/vn"; empty, or why it is none.
std::string ReadCorner(std::string_view field, const Coordinates& read, Corner& corner) {
  std::string_view parts[3];
  std::size_t count = 0;
  for (std::size_t start = 0;;) {
    std::size_t slash = field.find('/', start);
    if (count == 3) return "'" + std::string(field) + "' is not a corner (v, v/vt, v//vn or v/vt/vn)";
    parts[count++] = field.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  std::string why = ReadIndex(parts[0], read.positions.size(), "vertex", corner.vertex);
  if (why.empty() && count >= 2 && !(count == 3 && parts[1].empty()))
    why = ReadIndex(parts[1], read.texture.size(), "texture vertex", corner.texture);
  if (why.empty() && count == 3) why = ReadIndex(parts[2], read.normals, "normal", corner.normal);
  return why;
}

// What follows a line's key, without the spaces around it: a name.
std::string RestOf(std::string_view line, std::string_view key) {
  std::string_view rest = line.substr(line.find(key) + key.size());
  std::size_t a = rest.find_first_not_of(" \t"), b = rest.find_last_not_of(" \t");
  return a == std::string_view::npos ? std::string() : std::string(rest.substr(a, b - a + 1));
}

// The library reads a short or garbled vertex line as zeros and drops a face of
// fewer than three corners; a file like that is damaged (often cut short), so it
// is refused here before the library reads it. A last line without its line end
// reads as any other, as nearly every OBJ reader and writer has it: a file cut
// inside a number cannot be told from one whose number is that short. The
// coordinates, materials and objects are kept from this pass.
bool CheckLines(const std::string& text, const std::string& name, Coordinates& read, std::string& error) {
  std::size_t pos = 0;
  int lineNo = 0;
  std::string_view line;
  DWORD material = 0;
  while (NextLine(text, pos, line)) {
    ++lineNo;
    auto fields = Fields(line);
    if (fields.empty()) continue;
    std::string_view key = fields[0];
    std::size_t values = fields.size() - 1;
    auto refuse = [&](const std::string& why) {
      error = name + " line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    if (key == "usemtl" || key == "o" || key == "mtllib") {
      std::string value = RestOf(line, key);
      if (key == "mtllib") {
        read.materialLibrary = value;
      } else if (key == "o") {
        // Faces before the first object name belong to it.
        if (read.faceObject.empty()) read.objectNames.back() = value;
        else read.objectNames.push_back(value);
      } else {
        auto at = std::find(read.materialNames.begin(), read.materialNames.end(), value);
        material = static_cast<DWORD>(at - read.materialNames.begin());
        if (at == read.materialNames.end()) read.materialNames.push_back(value);
      }
      continue;
    }
    if (key == "v" || key == "vt" || key == "vn") {
      std::size_t least = key == "vt" ? 1 : 3;
      std::size_t most = key == "v" ? 7 : 3;
      if (values < least || values > most || (key == "v" && values == 5))
        return refuse("a '" + std::string(key) + "' line with " + std::to_string(values) + " numbers");
      float v[7] = {0, 0, 0, 0, 0, 0, 0};
      for (std::size_t i = 1; i < fields.size(); ++i)
        if (!ReadNumber(fields[i], v[i - 1]))
          return refuse(std::string(1, '\'').append(fields[i]).append("' is not a number"));
      if (key == "v") read.positions.emplace_back(v[0], v[1], v[2]);
      if (key == "vt") read.texture.emplace_back(v[0], v[1], v[2]);
      if (key == "vn") {
        read.normalValues.emplace_back(v[0], v[1], v[2]);
        ++read.normals;
      }
    } else if (key == "f") {
      if (values < 3) return refuse("a face with " + std::to_string(values) + " corners");
      for (std::size_t i = 1; i < fields.size(); ++i) {
        Corner corner;
        std::string why = ReadCorner(fields[i], read, corner);
        if (!why.empty()) return refuse(why);
        read.corners.push_back(corner);
      }
      read.faceSizes.push_back(values);
      read.faceMaterial.push_back(material);
      read.faceObject.push_back(read.objectNames.size() - 1);
    }
  }
  return true;
}

constexpr DWORD kNone = 0xFFFFFFFFu;

bool InRange(std::int64_t index, std::size_t count) { return index >= 0 && static_cast<std::uint64_t>(index) < count; }

Point3 FromYUp(const Point3& p) { return Point3(p.x, -p.z, p.y); }
Point3 ToYUp(const Point3& p) { return Point3(p.x, p.z, -p.y); }

// The shortest text that reads back to the same float.
void Put(std::string& out, float v) {
  char digits[32];
  digits[0] = ' ';
  auto [end, ec] = std::to_chars(digits + 1, digits + sizeof digits, v);
  out.append(digits, static_cast<std::size_t>(end - digits));
}

// One line of a key and three coordinates: "v x y z" or "vn x y z".
void PutPoint(std::string& out, const char* key, const Point3& p) {
  out += key;
  Put(out, p.x);
  Put(out, p.y);
  Put(out, p.z);
  out += '\n';
}

void PutIndex(std::string& out, DWORD i) {
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, i + 1);
  out.append(digits, end);
}

// A name on one line.
std::string OneLine(const std::string& name) {
  std::string s = name;
  for (char& ch : s)
    if (ch == '\n' || ch == '\r' || ch == '\0') ch = '_';
  return s;
}

}  // namespace

namespace {

// The whole file as one mesh, and the object of each face.
bool ReadWhole(const std::string& text, const std::string& name, const ObjReadOptions& options, ObjObject& whole,
               std::vector<std::size_t>& objectOfFace, Coordinates& coords, std::string& error) {
  if (!CheckLines(text, name, coords, error)) return false;
  tinyobj::attrib_t attrib;
  std::vector<tinyobj::shape_t> shapes;
  std::vector<tinyobj::material_t> materials;
  std::string warn, err;
  std::istringstream in(text);
  // No material reader: the material names are read here. Polygons stay whole.
  if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, &in, nullptr, false, false)) {
    std::string why = err.substr(0, err.find('\n'));
    error = name + ": " + (why.empty() ? "not an OBJ mesh" : why);
    return false;
  }
  std::size_t numVerts = coords.positions.size();
  std::size_t numTVerts = coords.texture.size();
  if (numVerts == 0) {
    error = name + ": holds no vertices";
    return false;
  }
  if (attrib.vertices.size() != 3 * numVerts || attrib.texcoords.size() != 2 * numTVerts) {
    error = name + ": its vertex lines could not all be read";
    return false;
  }
  Mesh read;
  read.setNumVerts(static_cast<int>(numVerts));
  for (std::size_t i = 0; i < numVerts; ++i)
    read.verts[i] = options.yUp ? FromYUp(coords.positions[i]) : coords.positions[i];
  read.setNumTVerts(static_cast<int>(numTVerts));
  for (std::size_t i = 0; i < numTVerts; ++i) read.tVerts[i] = coords.texture[i];
  // The library's smoothing groups, one a face, in file order across its shapes.
  std::vector<DWORD> groups;
  for (const auto& shape : shapes)
    groups.insert(groups.end(), shape.mesh.smoothing_group_ids.begin(), shape.mesh.smoothing_group_ids.end());
  if (groups.size() != coords.faceSizes.size()) {
    error = name + ": its face lines could not all be read";
    return false;
  }
  std::vector<Face> faces, scratch;
  std::vector<TVFace> tvFaces, normalFaces;
  std::vector<DWORD> corners, tcorners, ncorners;
  bool allMapped = true, allNormals = true;
  std::size_t index = 0;
  objectOfFace.clear();
  for (std::size_t f = 0; f < coords.faceSizes.size(); ++f) {
    const std::size_t n = coords.faceSizes[f];
    corners.clear();
    tcorners.clear();
    ncorners.clear();
    bool mapped = true, normal = true;
    for (std::size_t k = 0; k < n; ++k) {
      const Corner& corner = coords.corners[index++];
      if (!InRange(corner.vertex, numVerts)) {
        error = name + ": face " + std::to_string(f + 1) + " names vertex " + std::to_string(corner.vertex + 1) +
                " of " + std::to_string(numVerts);
        return false;
      }
      if (corner.texture != -1 && !InRange(corner.texture, numTVerts)) {
        error = name + ": face " + std::to_string(f + 1) + " names texture vertex " +
                std::to_string(corner.texture + 1) + " of " + std::to_string(numTVerts);
        return false;
      }
      if (corner.normal != -1 && !InRange(corner.normal, coords.normals)) {
        error = name + ": face " + std::to_string(f + 1) + " names normal " + std::to_string(corner.normal + 1) +
                " of " + std::to_string(coords.normals);
        return false;
      }
      corners.push_back(static_cast<DWORD>(corner.vertex));
      if (corner.texture == -1) mapped = false;
      if (corner.normal == -1) normal = false;
      tcorners.push_back(static_cast<DWORD>(corner.texture == -1 ? 0 : corner.texture));
      ncorners.push_back(static_cast<DWORD>(corner.normal == -1 ? 0 : corner.normal));
    }
    allMapped = allMapped && mapped;
    allNormals = allNormals && normal;
    const std::size_t first = faces.size();
    AppendPolygon(faces, &tvFaces, corners.data(), tcorners.data(), static_cast<int>(n), groups[f]);
    AppendPolygon(scratch, &normalFaces, corners.data(), ncorners.data(), static_cast<int>(n), groups[f]);
    for (std::size_t t = first; t < faces.size(); ++t) {
      faces[t].setMatID(static_cast<MtlID>(coords.faceMaterial[f]));
      objectOfFace.push_back(coords.faceObject[f]);
    }
  }
  read.faces.Edit() = std::move(faces);
  // Texture faces and normals come along only when every face has them.
  if (allMapped && !read.faces.empty()) read.tvFace.Edit() = std::move(tvFaces);
  if (allNormals && !read.faces.empty()) {
    read.normalFaces.Edit() = std::move(normalFaces);
    for (const Point3& p : coords.normalValues) read.normals.push_back(options.yUp ? FromYUp(p) : p);
  }
  whole.name = coords.objectNames.front();
  whole.mesh = std::move(read);
  whole.materialNames = coords.materialNames;
  whole.materialLibrary = coords.materialLibrary;
  return true;
}

// The faces of one object and what they use: vertices, texture vertices and
// normals, each in file order, renumbered.
Mesh Part(const Mesh& whole, const std::vector<std::size_t>& objectOfFace, std::size_t object) {
  std::vector<DWORD> vertex(whole.verts.size(), kNone), tvert(whole.tVerts.size(), kNone),
      normal(whole.normals.size(), kNone);
  const bool mapped = !whole.tvFace.empty(), normals = !whole.normalFaces.empty();
  for (std::size_t f = 0; f < whole.faces.size(); ++f) {
    if (objectOfFace[f] != object) continue;
    for (int k = 0; k < 3; ++k) {
      vertex[whole.faces[f].v[k]] = 0;
      if (mapped) tvert[whole.tvFace[f].t[k]] = 0;
      if (normals) normal[whole.normalFaces[f].t[k]] = 0;
    }
  }
  auto number = [](std::vector<DWORD>& used) {
    DWORD next = 0;
    for (DWORD& u : used)
      if (u != kNone) u = next++;
    return next;
  };
  Mesh part;
  part.setNumVerts(static_cast<int>(number(vertex)));
  part.setNumTVerts(static_cast<int>(number(tvert)));
  number(normal);
  for (std::size_t v = 0; v < vertex.size(); ++v)
    if (vertex[v] != kNone) part.verts[vertex[v]] = whole.verts[v];
  for (std::size_t t = 0; t < tvert.size(); ++t)
    if (tvert[t] != kNone) part.tVerts[tvert[t]] = whole.tVerts[t];
  for (std::size_t n = 0; n < normal.size(); ++n)
    if (normal[n] != kNone) part.normals.push_back(whole.normals[n]);
  for (std::size_t f = 0; f < whole.faces.size(); ++f) {
    if (objectOfFace[f] != object) continue;
    Face face = whole.faces[f];
    TVFace tv, nf;
    for (int k = 0; k < 3; ++k) {
      face.v[k] = vertex[face.v[k]];
      if (mapped) tv.t[k] = tvert[whole.tvFace[f].t[k]];
      if (normals) nf.t[k] = normal[whole.normalFaces[f].t[k]];
    }
    part.faces.push_back(face);
    if (mapped) part.tvFace.push_back(tv);
    if (normals) part.normalFaces.push_back(nf);
  }
  return part;
}

}  // namespace

bool ReadObjObjects(const std::string& text, const std::string& name, std::vector<ObjObject>& objects,
                    std::string& error, const ObjReadOptions& options) {
  ObjObject whole;
  std::vector<std::size_t> objectOfFace;
  Coordinates coords;
  if (!ReadWhole(text, name, options, whole, objectOfFace, coords, error)) return false;
  std::vector<ObjObject> read;
  // One object (or one asked for) keeps the file's vertices as they are, unused
  // ones too; several get the vertices their faces use.
  if (options.oneObject || coords.objectNames.size() == 1) {
    read.push_back(std::move(whole));
  } else {
    for (std::size_t o = 0; o < coords.objectNames.size(); ++o) {
      if (std::find(objectOfFace.begin(), objectOfFace.end(), o) == objectOfFace.end()) continue;
      ObjObject part;
      part.name = coords.objectNames[o];
      part.mesh = Part(whole.mesh, objectOfFace, o);
      part.materialNames = whole.materialNames;
      part.materialLibrary = whole.materialLibrary;
      read.push_back(std::move(part));
    }
  }
  objects = std::move(read);
  return true;
}

bool ReadObjText(const std::string& text, const std::string& name, Mesh& mesh, std::string& error,
                 const ObjReadOptions& options) {
  ObjReadOptions one = options;
  one.oneObject = true;
  std::vector<ObjObject> objects;
  if (!ReadObjObjects(text, name, objects, error, one)) return false;
  mesh = std::move(objects.front().mesh);
  return true;
}

bool ReadObjFile(const std::string& path, std::vector<ObjObject>& objects, std::string& error,
                 const ObjReadOptions& options) {
  std::string text;
  if (!ReadFileWhole(path, text, error)) return false;
  return ReadObjObjects(text, path, objects, error, options);
}

bool ReadObjFile(const std::string& path, Mesh& mesh, std::string& error, const ObjReadOptions& options) {
  std::string text;
  if (!ReadFileWhole(path, text, error)) return false;
  return ReadObjText(text, path, mesh, error, options);
}

bool ObjFormatter::FormatFixed(const Mesh& mesh, std::string& error) {
  cached_ = false;
  textureText_.clear();
  faceText_.clear();
  for (const UVVert& t : mesh.tVerts) {
    if (!std::isfinite(t.x) || !std::isfinite(t.y) || !std::isfinite(t.z)) {
      error = "texture vertex " + std::to_string(&t - mesh.tVerts.data()) + " is not a finite coordinate";
      return false;
    }
    textureText_ += "vt";
    Put(textureText_, t.x);
    Put(textureText_, t.y);
    if (t.z != 0.0f || std::signbit(t.z)) Put(textureText_, t.z);
    textureText_ += '\n';
  }
  const std::size_t numVerts = mesh.verts.size();
  for (std::size_t f = 0; f < mesh.faces.size(); ++f)
    for (DWORD v : mesh.faces[f].v)
      if (v >= numVerts) {
        error = "face " + std::to_string(f) + " names vertex " + std::to_string(v) + " of " + std::to_string(numVerts);
        return false;
      }
  bool mapped = !mesh.faces.empty() && mesh.tvFace.size() == mesh.faces.size();
  if (mapped)
    for (std::size_t f = 0; f < mesh.tvFace.size(); ++f)
      for (DWORD t : mesh.tvFace[f].t)
        if (t >= mesh.tVerts.size()) {
          error = "texture face " + std::to_string(f) + " names texture vertex " + std::to_string(t) + " of " +
                  std::to_string(mesh.tVerts.size());
          return false;
        }
  faceText_.reserve(mesh.faces.size() * (mapped ? 30 : 20));
  smoothing_.reset();
  if (options_.normals) smoothing_.emplace(mesh);
  // The mesh's own normals, when it has them and none are asked for from the
  // smoothing groups.
  keptNormalText_.clear();
  const bool kept = !options_.normals && !mesh.normalFaces.empty() && mesh.normalFaces.size() == mesh.faces.size();
  if (kept) {
    for (const TVFace& f : mesh.normalFaces)
      for (DWORD n : f.t)
        if (n >= mesh.normals.size()) {
          error = "a face names normal " + std::to_string(n) + " of " + std::to_string(mesh.normals.size());
          return false;
        }
    for (const Point3& n : mesh.normals) {
      if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z)) {
        error = "normal " + std::to_string(&n - mesh.normals.data()) + " is not a finite direction";
        return false;
      }
      PutPoint(keptNormalText_, "vn", options_.yUp ? ToYUp(n) : n);
    }
  }
  const bool named = !options_.materialNames.empty();
  DWORD group = 0;
  MtlID material = 0;
  bool first = true;
  for (const MeshPolygon& p : MeshPolygons(mesh)) {
    DWORD g = mesh.faces[p.firstFace].smGroup;
    MtlID id = mesh.faces[p.firstFace].getMatID();
    if (named && (first || id != material)) {
      material = id;
      faceText_ += "usemtl " +
                   OneLine(id < options_.materialNames.size() ? options_.materialNames[id] : "Material " + std::to_string(id + 1)) +
                   "\n";
    }
    first = false;
    if (g != group) {
      group = g;
      faceText_ += group ? "s " + std::to_string(group) + "\n" : std::string("s off\n");
    }
    faceText_ += 'f';
    for (int k = 0; k < p.corners; ++k) {
      DWORD v = PolygonCorner(mesh, p, k);
      faceText_ += ' ';
      PutIndex(faceText_, v);
      if (mapped || options_.normals || kept) faceText_ += '/';
      if (mapped) PutIndex(faceText_, PolygonTCorner(mesh, p, k));
      const std::size_t f = k < 2 ? p.firstFace : p.firstFace + static_cast<std::size_t>(k) - 2;
      if (options_.normals) {
        faceText_ += '/';
        PutIndex(faceText_, smoothing_->Corner(f, k < 2 ? k : 2));
      } else if (kept) {
        faceText_ += '/';
        PutIndex(faceText_, mesh.normalFaces[f].t[k < 2 ? k : 2]);
      }
    }
    faceText_ += '\n';
  }
  faces_ = mesh.faces;
  tvFaces_ = mesh.tvFace;
  tVerts_ = mesh.tVerts;
  normals_ = mesh.normals;
  normalFaces_ = mesh.normalFaces;
  cached_ = true;
  return true;
}

bool ObjFormatter::FormatMoving(const Mesh& mesh, std::string& vertices, std::string& normals, std::string& error) {
  if (!cached_ || !(faces_ == mesh.faces) || !(tvFaces_ == mesh.tvFace) || !(tVerts_ == mesh.tVerts) ||
      !(normals_ == mesh.normals) || !(normalFaces_ == mesh.normalFaces))
    if (!FormatFixed(mesh, error)) return false;
  const std::size_t numVerts = mesh.verts.size();
  vertices.clear();
  vertices.reserve(64 + options_.name.size() + numVerts * 40);
  vertices += options_.yUp ? "# up axis: y\n" : "# up axis: z\n";
  if (!options_.materialLibrary.empty()) vertices += "mtllib " + OneLine(options_.materialLibrary) + "\n";
  if (!options_.name.empty()) vertices += "o " + OneLine(options_.name) + "\n";
  const Point3* verts = mesh.verts.data();
  for (std::size_t i = 0; i < numVerts; ++i) {
    const Point3& p = verts[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      error = "vertex " + std::to_string(i) + " is not a finite position";
      return false;
    }
    PutPoint(vertices, "v", options_.yUp ? ToYUp(p) : p);
  }
  normals = keptNormalText_;
  if (options_.normals) {
    normals.reserve(numVerts * 40);
    for (const Point3& n : smoothing_->Normals(verts, numVerts)) PutPoint(normals, "vn", options_.yUp ? ToYUp(n) : n);
  }
  return true;
}

bool ObjFormatter::Text(const Mesh& mesh, std::string& text, std::string& error) {
  std::string vertices, normals;
  if (!FormatMoving(mesh, vertices, normals, error)) return false;
  text = vertices + textureText_ + normals + faceText_;
  return true;
}

bool ObjFormatter::Write(const std::string& path, const Mesh& mesh, std::string& error) {
  std::string vertices, normals;
  if (!FormatMoving(mesh, vertices, normals, error)) {
    error = "cannot write " + path + ": " + error;
    return false;
  }
  // The kept lines go to the file as they are, not copied into one text.
  return WriteFileWhole(path, {vertices, textureText_, normals, faceText_}, error);
}

bool ObjText(const Mesh& mesh, std::string& text, std::string& error, const ObjWriteOptions& options) {
  return ObjFormatter(options).Text(mesh, text, error);
}

bool WriteObjFile(const std::string& path, const Mesh& mesh, std::string& error, const ObjWriteOptions& options) {
  return ObjFormatter(options).Write(path, mesh, error);
}
