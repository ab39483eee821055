// The open and save file dialogs, headless: a request is recorded and answered by
// the queued paths. Like the real dialog, one that refuses a path (a missing file
// or folder) stays open for the next queued path; none left is a cancel.
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>

#include "host/win/CommDlg.h"
#include "host/win/UserAgent.h"
#include "host/win/WindowObject.h"

namespace {

// Open and save calls meet in Run, which checks the caller's structure, copies its fields into a
// record, then takes answers off the front of a queue until one is accepted, one cancels or the
// queue is empty. An accepted path is written back into the caller's buffers, and the record is
// logged for later inspection. The queue, the log, the last error and the optional path check are
// shared by both kinds of dialog, so answers must be queued before the dialog is opened.
std::deque<std::optional<std::string>>& Answers() {
  static auto* answers = new std::deque<std::optional<std::string>>;
  return *answers;
}

std::vector<UserAgent::FileDialogRequest>& Requests() {
  static auto* requests = new std::vector<UserAgent::FileDialogRequest>;
  return *requests;
}

DWORD lastError = 0;

std::function<std::string(const std::string&)>& PathCheck() {
  static auto* check = new std::function<std::string(const std::string&)>;
  return *check;
}

// Steps past each string's NUL until an empty string ends the list: "Text\0*.txt\0\0" gives one
// pair. A description with no pattern after it is dropped, and a null filter gives no pairs.
std::vector<std::pair<std::string, std::string>> ParseFilter(const char* filter) {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (!filter) return pairs;
  while (*filter) {
    std::string description = filter;
    filter += description.size() + 1;
    if (!*filter) break;
    std::string pattern = filter;
    filter += pattern.size() + 1;
    pairs.emplace_back(description, pattern);
  }
  return pairs;
}

// Either slash separates, so "a/b\c.txt" gives "c.txt"; a path ending in a slash gives an empty
// name, which Refusal turns down.
std::string NamePart(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Why the dialog would not accept path, or empty when it does.
std::string Refusal(const std::string& path, bool save, DWORD flags) {
  namespace fs = std::filesystem;
  // With an error code passed, the file system tests answer false instead of throwing, so a path
  // that cannot be examined is refused like a missing one.
  std::error_code error;
  fs::path file(path);
  fs::path folder = file.parent_path();
  if (NamePart(path).empty()) return "no file name";
  // The system's calls end a name at its first zero byte: what is opened would not be what was checked.
  if (path.find('\0') != std::string::npos) return "the name holds a zero byte";
  // A bare file name has an empty parent path and skips this test, since there is no folder to
  // look up.
  if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !folder.empty() &&
      !fs::is_directory(folder, error))
    return "the folder does not exist";
  if (!save && (flags & OFN_FILEMUSTEXIST) && !fs::is_regular_file(file, error))
    return "the file does not exist";
  return "";
}

BOOL Run(OPENFILENAMEA* request, bool save) {
  // Cleared on every call, so a cancel returns FALSE with error 0 and the caller can tell it from
  // a failure.
  lastError = 0;
  if (!request) {
    lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  if (request->lStructSize != OPENFILENAME_SIZE_VERSION_400A &&
      request->lStructSize != OPENFILENAME_SIZE_VERSION_400A_WIN32) {
    lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (!request->lpstrFile || request->nMaxFile == 0) {
    lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  // The early returns above log nothing and use up no answer; from here on the request is logged
  // whatever the outcome.
  UserAgent::FileDialogRequest record;
  record.save = save;
  record.owner = request->hwndOwner;
  record.title = request->lpstrTitle ? request->lpstrTitle : (save ? "Save As" : "Open");
  record.filters = ParseFilter(request->lpstrFilter);
  record.filterIndex = request->nFilterIndex;
  record.flags = request->Flags;
  record.initialDir = request->lpstrInitialDir ? request->lpstrInitialDir : "";
  record.defaultExt = request->lpstrDefExt ? request->lpstrDefExt : "";
  // The length is bounded by the buffer size, so a buffer without a NUL is not read past its end.
  record.proposedName.assign(request->lpstrFile, strnlen(request->lpstrFile, request->nMaxFile));

  BOOL accepted = FALSE;
  while (!Answers().empty()) {
    std::optional<std::string> answer = Answers().front();
    Answers().pop_front();
    if (!answer) break;
    std::string path = *answer;
    if (!record.initialDir.empty() && !path.empty() && std::filesystem::path(path).is_relative())
      path = (std::filesystem::path(record.initialDir) / path).string();
    // With default extension "txt", "report" becomes "report.txt" while "report.v2" stays as it
    // is. Only the name is searched, so a dot in a folder does not count.
    if (!record.defaultExt.empty() && !NamePart(path).empty() &&
        NamePart(path).find('.') == std::string::npos)
      path += "." + record.defaultExt;
    std::string name = NamePart(path);
    record.refusal = Refusal(path, save, request->Flags);
    // The installed check is asked only about paths that passed the dialog's own tests.
    if (record.refusal.empty() && PathCheck()) record.refusal = PathCheck()(path);
    if (!record.refusal.empty()) continue;
    // The extra one is for the NUL: a 259-character path fits a buffer of 260, a 260-character one
    // does not. Unlike a refusal, this ends the dialog and leaves later answers queued.
    if (path.size() + 1 > request->nMaxFile) {
      // The caller's buffer is left as it was.
      record.refusal = "the path does not fit the file name buffer";
      lastError = FNERR_BUFFERTOOSMALL;
      break;
    }
    std::error_code error;
    record.overwriteConfirmed =
        save && (request->Flags & OFN_OVERWRITEPROMPT) && std::filesystem::exists(path, error);
    std::memcpy(request->lpstrFile, path.c_str(), path.size() + 1);
    // For "C:/data/report.txt" the name starts at 8 and the extension at 15. A dot in a folder or
    // at the very start of the name does not count, and the extension offset then points at the
    // closing NUL.
    std::size_t nameAt = path.size() - name.size();
    std::size_t dot = path.find_last_of('.');
    request->nFileOffset = static_cast<WORD>(nameAt);
    request->nFileExtension =
        static_cast<WORD>(dot != std::string::npos && dot > nameAt ? dot + 1 : path.size());
    if (request->lpstrFileTitle && request->nMaxFileTitle > 0) {
      // A long name is cut to leave room for the NUL: a title buffer of 5 receives "repo" from
      // "report.txt".
      std::size_t n = std::min<std::size_t>(request->nMaxFileTitle - 1, name.size());
      std::memcpy(request->lpstrFileTitle, name.c_str(), n);
      request->lpstrFileTitle[n] = '\0';
    }
    record.answered = true;
    record.path = path;
    accepted = TRUE;
    break;
  }
  Requests().push_back(record);
  return accepted;
}

}  // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA* request) { return Run(request, false); }
BOOL GetSaveFileNameA(OPENFILENAMEA* request) { return Run(request, true); }
DWORD CommDlgExtendedError() { return lastError; }

namespace UserAgent {

void QueueFilePath(const std::string& path) { Answers().push_back(path); }
void QueueFileCancel() { Answers().push_back(std::nullopt); }
void SetFilePathCheck(std::function<std::string(const std::string&)> check) { PathCheck() = std::move(check); }
// This is the live log, so later dialogs show up in it; a reference to one element may not survive
// the next dialog, as the vector can reallocate.
const std::vector<FileDialogRequest>& FileDialogRequests() { return Requests(); }

}  // namespace UserAgent

void ResetFileDialogs() {
  Answers().clear();
  Requests().clear();
  lastError = 0;
}
