// Session: opening and closing the host, and running steps on it.
#include "python/Session.h"

#include <filesystem>

#include "app/jobs/Job.h"
#include "app/jobs/JobStep.h"
#include "host/AnimState.h"
#include "host/win/UserAgent.h"

namespace fs = std::filesystem;

namespace {

std::weak_ptr<Session>& Current() {
  static std::weak_ptr<Session> current;
  return current;
}

}  // namespace

std::shared_ptr<Session> Session::Open(const std::string& path) {
  if (auto open = Current().lock(); open && open->IsOpen())
    Raise(ErrorKind::kRefused, "a Host is already open in this process; close it first");
  // A new host starts from the platform's defaults, as the program does.
  UserAgent::Reset();
  ResetAnimState();
  std::shared_ptr<Session> session(new Session());
  session->app = std::make_unique<HostApp>();
  session->modulePath = path.empty() ? DefaultModulePath() : path;
  std::string error;
  if (!session->app->LoadModule(session->modulePath, error)) {
    session->app.reset();
    Raise(fs::exists(session->modulePath) ? ErrorKind::kRefused : ErrorKind::kFileNotFound, error);
  }
  Current() = session;
  return session;
}

Session::~Session() { Close(); }

void Session::Close() {
  if (!app) return;
  app.reset();
  UserAgent::Reset();
}

HostApp& Session::App() {
  if (!app) Raise(ErrorKind::kRefused, "the host is closed");
  return *app;
}

std::vector<std::string> Session::Run(const nlohmann::json& step, ErrorKind kind) {
  std::error_code ec;
  JobContext context(App(), fs::current_path(ec).string(), true);
  std::size_t mark = MessageMark();
  std::string error;
  if (!RunJobStep(step, context, error)) {
    // The runner's error reads " (ACTION): why"; the step is the caller's own,
    // so the message is the why. A step that fails on the module's error message
    // keeps that message box's caption.
    std::string label = " (" + step.value("do", std::string()) + "): ";
    if (error.rfind(label, 0) == 0) error.erase(0, label.size());
    const auto& boxes = UserAgent::MessageBoxes();
    bool boxed = boxes.size() > mark;
    throw BindingError(boxed ? ErrorKind::kRefused : kind, error, boxed ? boxes[mark].caption : std::string());
  }
  return context.written;
}

std::size_t Session::MessageMark() { return UserAgent::MessageBoxes().size(); }

void Session::RaiseShownSince(std::size_t mark) {
  const auto& boxes = UserAgent::MessageBoxes();
  if (boxes.size() > mark)
    throw BindingError(ErrorKind::kRefused, "\"" + boxes[mark].caption + "\" says: " + boxes[mark].text,
                       boxes[mark].caption);
}
