// Wavefront OBJ mesh files. Reading keeps the file's vertices one to one, in
// order, as mesh vertices (unused ones too), brings texture vertices and faces
// along and triangulates polygons; writing uses nine significant digits so that
// a written file reads back to exactly the mesh it came from.
#pragma once
#include <string>
#include "host/Mesh.h"

// Reads OBJ text; name (the file's path) leads every error. On failure mesh is
// left as it was and error says what is wrong and on which line when known.
bool ReadObjText(const std::string& text, const std::string& name, Mesh& mesh, std::string& error);
bool ReadObjFile(const std::string& path, Mesh& mesh, std::string& error);

// The OBJ text of mesh: vertices, texture vertices, smoothing groups and faces.
// Texture faces are written when there is one for every face. Fails for a
// position or texture coordinate that is not a finite number, or a face that
// names a vertex the mesh does not have.
bool ObjText(const Mesh& mesh, std::string& text, std::string& error);
// Writes mesh to path; on failure no file, whole or partial, is left at path.
bool WriteObjFile(const std::string& path, const Mesh& mesh, std::string& error);
