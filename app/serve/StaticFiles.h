// The page's own files: web/index.html, its modules and style sheet, and the
// three.js files from web/node_modules. Only these names are served; nothing
// else under the web folder is reachable.
#pragma once
#include <string>
#include <string_view>

// The file a request path (after the token) names, read into content with its
// type; false when no page file has that name or it cannot be read.
bool ReadPageFile(const std::string& webRoot, std::string_view path, std::string& content, std::string& type);
// The media type of a file name by its extension.
std::string MediaType(std::string_view name);
