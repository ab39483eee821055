// OBJ files through tinyobjloader, with the checks the library leaves to its
// caller: every index in range, and every vertex and face line complete.
#include "app/meshio/ObjFile.h"

#include <tiny_obj_loader.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/io/WholeFile.h"

namespace {

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

bool IsNumber(std::string_view s) {
  float v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(v);
}

// The library reads a short or garbled vertex line as zeros and drops a face of
// fewer than three corners; a file like that is damaged (often cut short), so it
// is refused here before the library reads it. The library also drops the third
// coordinate (w) of texture vertices, so this pass collects them, in file order.
bool CheckLines(const std::string& text, const std::string& name, std::vector<float>& ws, std::string& error) {
  std::size_t pos = 0;
  int lineNo = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    ++lineNo;
    pos = end + 1;
    auto fields = Fields(line);
    if (fields.empty()) continue;
    std::string_view key = fields[0];
    std::size_t values = fields.size() - 1;
    auto refuse = [&](const std::string& why) {
      error = name + " line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    if (key == "v" || key == "vt" || key == "vn") {
      std::size_t least = key == "vt" ? 1 : 3;
      std::size_t most = key == "v" ? 7 : 3;
      if (values < least || values > most || (key == "v" && values == 5))
        return refuse("a '" + std::string(key) + "' line with " + std::to_string(values) + " numbers");
      for (std::size_t i = 1; i < fields.size(); ++i)
        if (!IsNumber(fields[i])) return refuse(std::string(1, '\'').append(fields[i]).append("' is not a number"));
      if (key == "vt") {
        float w = 0.0f;
        if (values == 3) std::from_chars(fields[3].data(), fields[3].data() + fields[3].size(), w);
        ws.push_back(w);
      }
    } else if (key == "f" && values < 3) {
      return refuse("a face with " + std::to_string(values) + " corners");
    }
  }
  return true;
}

bool InRange(int index, std::size_t count) { return index >= 0 && static_cast<std::size_t>(index) < count; }

char* Put(char* at, float v) {
  // Nine significant digits read back to the same single-precision bits.
  return at + std::snprintf(at, 20, " %.9g", static_cast<double>(v));
}

}  // namespace

bool ReadObjText(const std::string& text, const std::string& name, Mesh& mesh, std::string& error) {
  std::vector<float> ws;
  if (!CheckLines(text, name, ws, error)) return false;
  tinyobj::attrib_t attrib;
  std::vector<tinyobj::shape_t> shapes;
  std::vector<tinyobj::material_t> materials;
  std::string warn, err;
  std::istringstream in(text);
  // No material reader: materials are not part of a mesh here.
  if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, &in, nullptr, true, false)) {
    std::string why = err.substr(0, err.find('\n'));
    error = name + ": " + (why.empty() ? "not an OBJ mesh" : why);
    return false;
  }
  std::size_t numVerts = attrib.vertices.size() / 3;
  std::size_t numTVerts = attrib.texcoords.size() / 2;
  if (numVerts == 0) {
    error = name + ": holds no vertices";
    return false;
  }
  Mesh read;
  read.setNumVerts(static_cast<int>(numVerts));
  for (std::size_t i = 0; i < numVerts; ++i)
    read.verts[i] = Point3(attrib.vertices[3 * i], attrib.vertices[3 * i + 1], attrib.vertices[3 * i + 2]);
  read.setNumTVerts(static_cast<int>(numTVerts));
  for (std::size_t i = 0; i < numTVerts; ++i) {
    float w = i < ws.size() ? ws[i] : 0.0f;
    read.tVerts[i] = Point3(attrib.texcoords[2 * i], attrib.texcoords[2 * i + 1], w);
  }
  bool allMapped = true;
  for (const auto& shape : shapes) {
    const auto& m = shape.mesh;
    for (std::size_t f = 0; f < m.num_face_vertices.size(); ++f) {
      Face face;
      TVFace tvFace;
      for (std::size_t k = 0; k < 3; ++k) {
        const tinyobj::index_t& idx = m.indices[3 * f + k];
        if (!InRange(idx.vertex_index, numVerts)) {
          error = name + ": face " + std::to_string(read.faces.size() + 1) + " names vertex " +
                  std::to_string(idx.vertex_index + 1) + " of " + std::to_string(numVerts);
          return false;
        }
        if (idx.texcoord_index != -1 && !InRange(idx.texcoord_index, numTVerts)) {
          error = name + ": face " + std::to_string(read.faces.size() + 1) + " names texture vertex " +
                  std::to_string(idx.texcoord_index + 1) + " of " + std::to_string(numTVerts);
          return false;
        }
        face.v[k] = static_cast<DWORD>(idx.vertex_index);
        if (idx.texcoord_index == -1) allMapped = false;
        else tvFace.t[k] = static_cast<DWORD>(idx.texcoord_index);
      }
      face.smGroup = f < m.smoothing_group_ids.size() ? m.smoothing_group_ids[f] : 0;
      read.faces.push_back(face);
      read.tvFace.push_back(tvFace);
    }
  }
  // Texture faces come along only when every face has its corners mapped.
  if (!allMapped || read.faces.empty()) read.tvFace.clear();
  mesh = read;
  return true;
}

bool ReadObjFile(const std::string& path, Mesh& mesh, std::string& error) {
  std::string text;
  if (!ReadFileWhole(path, text, error)) return false;
  return ReadObjText(text, path, mesh, error);
}

bool ObjText(const Mesh& mesh, std::string& text, std::string& error) {
  std::string out;
  out.reserve(static_cast<std::size_t>(mesh.getNumVerts()) * 40 + static_cast<std::size_t>(mesh.getNumFaces()) * 24);
  char line[96];
  for (const Point3& p : mesh.verts) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      error = "vertex " + std::to_string(&p - mesh.verts.data()) + " is not a finite position";
      return false;
    }
    char* at = line;
    *at++ = 'v';
    at = Put(Put(Put(at, p.x), p.y), p.z);
    *at++ = '\n';
    out.append(line, at);
  }
  for (const UVVert& t : mesh.tVerts) {
    if (!std::isfinite(t.x) || !std::isfinite(t.y) || !std::isfinite(t.z)) {
      error = "texture vertex " + std::to_string(&t - mesh.tVerts.data()) + " is not a finite coordinate";
      return false;
    }
    char* at = line;
    *at++ = 'v';
    *at++ = 't';
    at = Put(Put(at, t.x), t.y);
    if (t.z != 0.0f || std::signbit(t.z)) at = Put(at, t.z);
    *at++ = '\n';
    out.append(line, at);
  }
  bool mapped = !mesh.faces.empty() && mesh.tvFace.size() == mesh.faces.size();
  DWORD group = 0;
  for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
    const Face& face = mesh.faces[f];
    if (face.smGroup != group) {
      group = face.smGroup;
      out += group ? "s " + std::to_string(group) + "\n" : std::string("s off\n");
    }
    out += 'f';
    for (int k = 0; k < 3; ++k) {
      if (face.v[k] >= mesh.verts.size()) {
        error = "face " + std::to_string(f) + " names vertex " + std::to_string(face.v[k]) + " of " +
                std::to_string(mesh.verts.size());
        return false;
      }
      out += ' ';
      out += std::to_string(face.v[k] + 1);
      if (mapped) {
        if (mesh.tvFace[f].t[k] >= mesh.tVerts.size()) {
          error = "texture face " + std::to_string(f) + " names texture vertex " + std::to_string(mesh.tvFace[f].t[k]) +
                  " of " + std::to_string(mesh.tVerts.size());
          return false;
        }
        out += '/';
        out += std::to_string(mesh.tvFace[f].t[k] + 1);
      }
    }
    out += '\n';
  }
  text = std::move(out);
  return true;
}

bool WriteObjFile(const std::string& path, const Mesh& mesh, std::string& error) {
  std::string text;
  if (!ObjText(mesh, text, error)) {
    error = "cannot write " + path + ": " + error;
    return false;
  }
  return WriteFileWhole(path, text, error);
}
