// Wavefront OBJ mesh files. Reading keeps the file's vertices one to one, in
// order, as mesh vertices (unused ones too), brings texture vertices and faces
// along, and keeps each polygon as a fan of triangles with hidden diagonals
// (MeshPolygons.h); coordinates are read correctly rounded. Writing gives the
// polygons back and the shortest text of each number that reads back to the same
// float, so a written file reads back to exactly the mesh it came from.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/meshio/MeshNormals.h"
#include "host/Mesh.h"

// Files are Z-up, as the host is, unless an option says Y-up: then a point
// (x, y, z) of the file is (x, -z, y) in the host, and the other way on writing.
struct ObjReadOptions {
  bool yUp = false;
  bool oneObject = false;  // the file's "o" objects read as one mesh
};

// One object of a file ("o NAME", or the faces before the first name).
struct ObjObject {
  std::string name;  // empty when the file names none
  // Its faces (with their "usemtl" groups as material ids, by first use in the
  // file), the vertices, texture vertices and "vn" normals they use.
  Mesh mesh;
  std::vector<std::string> materialNames;  // by material id
  std::string materialLibrary;             // the "mtllib" line's file, or empty
};

struct ObjWriteOptions {
  std::string name;      // written as "o NAME" when not empty
  // "vn" lines from the faces' smoothing groups, and faces that name them; without
  // it a mesh's own normals (Mesh::normals) are written when it has them.
  bool normals = false;
  bool yUp = false;
  // With names, "usemtl NAME" before each run of faces of one material id (an id
  // past the names is "Material ID+1"), after "mtllib LIBRARY" when one is given.
  std::vector<std::string> materialNames;
  std::string materialLibrary;
};

// Reads OBJ text as one mesh; name (the file's path) leads every error. On failure mesh is
// left as it was and error says what is wrong and on which line when known.
bool ReadObjText(const std::string& text, const std::string& name, Mesh& mesh, std::string& error,
                 const ObjReadOptions& options = {});
bool ReadObjFile(const std::string& path, Mesh& mesh, std::string& error, const ObjReadOptions& options = {});
// Reads each "o" object of OBJ text as a mesh of its own (one unless oneObject is
// not set and the file names several); the whole file as one mesh keeps every
// vertex line, one of several objects the vertices its faces use, in file order.
bool ReadObjObjects(const std::string& text, const std::string& name, std::vector<ObjObject>& objects,
                    std::string& error, const ObjReadOptions& options = {});
bool ReadObjFile(const std::string& path, std::vector<ObjObject>& objects, std::string& error,
                 const ObjReadOptions& options = {});

// Formats meshes of one topology as OBJ text: a comment naming the up axis, the
// material library, the object name, vertices, texture vertices, normals (the
// mesh's own, or from the smoothing groups when asked), material and smoothing
// groups and polygons. The texture vertex and face lines are formatted once and kept while
// the next mesh has the same faces and texture vertices, as the frames of a node
// have. Texture faces are written when there is one for every face. Fails for a
// position or texture coordinate that is not a finite number, or a face that
// names a vertex the mesh does not have.
class ObjFormatter {
 public:
  explicit ObjFormatter(ObjWriteOptions options = {}) : options_(std::move(options)) {}
  bool Text(const Mesh& mesh, std::string& text, std::string& error);
  // Writes mesh to path; on failure no file, whole or partial, is left at path.
  bool Write(const std::string& path, const Mesh& mesh, std::string& error);

 private:
  bool FormatFixed(const Mesh& mesh, std::string& error);
  // The lines that change with the vertices: the header, vertices and normals.
  bool FormatMoving(const Mesh& mesh, std::string& vertices, std::string& normals, std::string& error);

  ObjWriteOptions options_;
  bool cached_ = false;
  SharedArray<Face> faces_;
  SharedArray<TVFace> tvFaces_;
  SharedArray<UVVert> tVerts_;
  SharedArray<Point3> normals_;
  SharedArray<TVFace> normalFaces_;
  std::string keptNormalText_;
  std::string textureText_;
  std::string faceText_;
  std::optional<SmoothingNormals> smoothing_;  // with normals: the faces' corner normals
};

bool ObjText(const Mesh& mesh, std::string& text, std::string& error, const ObjWriteOptions& options = {});
bool WriteObjFile(const std::string& path, const Mesh& mesh, std::string& error, const ObjWriteOptions& options = {});
