// Slurm job-array scripts for render, export and run, and the record farm-status reads.
#include "app/cli/FarmScript.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "app/io/JsonParse.h"
#include "app/io/JsonText.h"
#include "app/io/WholeFile.h"

// Writes a FarmPlan as files under the output folder's farm/, hands the script to sbatch, and
// later works out progress from what is on disk. WriteFarmPlan stores the record and the text
// SlurmScript builds, SubmitSlurmScript passes the script on, and FarmStatus reads the record
// back, possibly in a much later run. What ties them together is a task's index in plan.tasks: it
// is the case branch in the script, the position in the record and the K in the task-K marker and
// log names, so the order must be the same in all of them.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// A word for the shell, whatever it holds.
std::string Quoted(const std::string& word) {
  std::string q = "'";
  // Nothing is special inside single quotes except the quote itself, so each one closes the word,
  // adds an escaped quote and opens it again: it's becomes 'it'\''s'.
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Text for a comment line: no line ends or other controls.
std::string CommentText(const std::string& text) {
  std::string out = text;
  // A line end here would finish the shell comment and let the rest run as a command. The cast
  // keeps UTF-8 bytes, which are negative as signed char, from being taken for controls.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

std::string Logs(const FarmPlan& plan) { return FarmFolder(plan.folder) + "/logs"; }

// sbatch splits its #SBATCH lines at spaces and expands % in file names.
bool SafeForSbatch(const std::string& path) {
  for (char c : path)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._-+,=@", c))) return false;
  return true;
}

}  // namespace

std::string FarmFolder(const std::string& folder) { return (fs::path(folder) / "farm").string(); }

std::string SlurmScript(const FarmPlan& plan) {
  std::ostringstream s;
  const std::string farm = FarmFolder(plan.folder);
  // sbatch reads #SBATCH lines only until the first real command, so they all come before set -u.
  // The array's bounds are inclusive: 25 tasks give 0-24.
  s << "#!/bin/bash\n"
    << "# Written by blendcraft " << plan.kind << " --slurm: " << plan.tasks.size() << " tasks, each one command line.\n"
    << "# Submit with: sbatch " << farm << "/" << plan.kind << ".sbatch\n"
    << "#SBATCH --job-name=blendcraft-" << plan.kind << "\n"
    << "#SBATCH --array=0-" << (plan.tasks.empty() ? 0 : plan.tasks.size() - 1) << "\n"
    << "#SBATCH --ntasks=1\n"
    << "#SBATCH --cpus-per-task=1\n"
    << "#SBATCH --requeue\n"
    << "#SBATCH --open-mode=append\n"
    << "#SBATCH --output=" << Logs(plan) << "/task-%a.log\n";
  // Still among the #SBATCH lines; any later and sbatch would ignore it. Without it the cluster
  // picks its default partition.
  if (!plan.partition.empty()) s << "#SBATCH --partition=" << plan.partition << "\n";
  // Outside an array the task id is unset and :? stops the script with that message. The restart
  // count may be unset on a first attempt, so it needs its default of 0 under set -u.
  s << "set -u\n"
    << "task=${SLURM_ARRAY_TASK_ID:?run this script with sbatch}\n"
    << "attempt=${SLURM_RESTART_COUNT:-0}\n"
    << "retries=" << plan.retries << "\n"
    << "farm=" << Quoted(farm) << "\n"
    << "export BLENDCRAFT_THREADS=1\n"
    << "echo \"blendcraft: task $task, attempt $((attempt + 1)) of $((retries + 1)), on ${SLURMD_NODENAME:-$(hostname)} at $(date -u +%FT%TZ)\"\n"
    << "case $task in\n";
  // Each branch only loads its command line into the positional parameters; the shared "$@" below
  // then runs it with the words exactly as quoted here, without splitting them again.
  for (std::size_t k = 0; k < plan.tasks.size(); ++k) {
    s << "  " << k << ") set --";
    for (const std::string& word : plan.tasks[k].argv) s << " " << Quoted(word);
    s << " ;;  # " << CommentText(plan.tasks[k].what) << "\n";
  }
  // The status is saved at once because the next command replaces $?. With 2 retries, attempts 0
  // and 1 requeue and attempt 2 writes the .failed marker, three runs in all; the marker is also
  // written when scontrol itself fails. A requeued task leaves no marker, so it counts as missing
  // rather than failed. Success removes a .failed marker left by an earlier submission.
  s << "  *) echo \"blendcraft: no task $task in this array\" >&2; exit 2 ;;\n"
    << "esac\n"
    << "\"$@\"\n"
    << "status=$?\n"
    << "if [ \"$status\" -eq 0 ]; then\n"
    << "  rm -f \"$farm/task-$task.failed\"\n"
    << "  : > \"$farm/task-$task.done\"\n"
    << "  exit 0\n"
    << "fi\n"
    << "echo \"blendcraft: task $task failed with status $status\"\n"
    << "if [ \"$attempt\" -lt \"$retries\" ] && scontrol requeue \"${SLURM_ARRAY_JOB_ID}_${task}\"; then\n"
    << "  echo \"blendcraft: task $task requeued\"\n"
    << "  exit \"$status\"\n"
    << "fi\n"
    << "echo \"$status\" > \"$farm/task-$task.failed\"\n"
    << "exit \"$status\"\n";
  return s.str();
}

bool WriteFarmPlan(const FarmPlan& plan, std::string& script, std::string& error) {
  // Checked before anything is written, because the log path stands unquoted in an #SBATCH line
  // where shell quoting does not help.
  if (!SafeForSbatch(plan.folder)) {
    error = "the folder " + plan.folder +
            " cannot be named in a Slurm script (sbatch splits its options at spaces): choose one whose path holds "
            "only letters, digits and / . _ - + , = @";
    return false;
  }
  std::error_code ec;
  // Slurm does not create the folder of its --output files, so logs/ has to exist before the job
  // starts. This also makes farm/ for the script and record; folders already there are no error.
  fs::create_directories(Logs(plan), ec);
  if (ec) {
    error = "cannot make the folder " + Logs(plan) + ": " + ec.message();
    return false;
  }
  nlohmann::json record = {{"kind", plan.kind}, {"retries", plan.retries}, {"tasks", nlohmann::json::array()}};
  // The command lines are not recorded, only what FarmStatus needs. A task's number is its place
  // in this list.
  for (const FarmTask& t : plan.tasks) record["tasks"].push_back({{"what", t.what}, {"outputs", t.outputs}});
  script = FarmFolder(plan.folder) + "/" + plan.kind + ".sbatch";
  // The record goes first, so a failure to write it stops before the script is written.
  if (!WriteFileWhole(FarmFolder(plan.folder) + "/" + plan.kind + ".json", JsonText(record, 1) + "\n", error) ||
      !WriteFileWhole(script, SlurmScript(plan), error))
    return false;
  // Adds to the permissions the file already has. A failure is let pass, since sbatch reads the
  // script and does not need it to be executable.
  fs::permissions(script, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add, ec);
  return true;
}

bool SubmitSlurmScript(const std::string& script, std::string& jobId, std::string& error) {
  int out[2];
  if (::pipe(out) != 0) {
    error = std::string("cannot run sbatch: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only standard output goes into the pipe. Standard error stays the caller's, so sbatch's own
  // message appears there, as the refusal text below relies on.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // argv needs writable char pointers, hence the local strings. No shell is involved, so the path
  // needs no quoting.
  std::string program = "sbatch", parsable = "--parsable", path = script;
  char* argv[] = {program.data(), parsable.data(), path.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number instead of setting errno, which is why the message below
  // uses spawned.
  int spawned = posix_spawnp(&pid, "sbatch", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  char buf[256];
  // Ends when no write end is open any more, which is why the parent has closed its own: otherwise
  // read would wait on after sbatch exits. Reading before waitpid also keeps sbatch from blocking
  // on a full pipe.
  for (ssize_t n; spawned == 0 && (n = ::read(out[0], buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  if (spawned != 0) {
    error = std::string("cannot run sbatch: ") + std::strerror(spawned) + " (is Slurm installed here?)";
    return false;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "sbatch refused " + script + " (its message is above)";
    return false;
  }
  // With --parsable the output is the id, or the id and the cluster name split by a semicolon:
  // "1234;big" gives 1234. If neither separator is there, the whole text is taken.
  jobId = text.substr(0, text.find_first_of(";\n"));
  if (jobId.empty()) {
    error = "sbatch printed no job id";
    return false;
  }
  return true;
}

bool FarmStatus(const std::string& folder, std::ostream& out, bool& done, std::string& error) {
  done = true;
  bool any = false;
  for (const char* kind : {"render", "export", "run"}) {
    const std::string farm = FarmFolder(folder);
    const std::string recordPath = farm + "/" + kind + ".json";
    std::error_code ec;
    // A folder may hold one, two or all three kinds; only when it holds none is that an error.
    if (!fs::exists(recordPath, ec)) continue;
    any = true;
    std::string text, why;
    nlohmann::json record;
    if (!ReadFileWhole(recordPath, text, error)) return false;
    if (!ParseJsonText(text, record, why) || !record.is_object() || !record.contains("tasks") ||
        !record["tasks"].is_array()) {
      error = recordPath + " is not a farm record: " + (why.empty() ? "it has no list of tasks" : why);
      return false;
    }
    std::size_t whole = 0, missing = 0, failed = 0;
    std::vector<std::string> failedTasks, missingTasks;
    const nlohmann::json& tasks = record["tasks"];
    for (std::size_t k = 0; k < tasks.size(); ++k) {
      const nlohmann::json& t = tasks[k];
      std::size_t taskMissing = 0;
      // On a const json value, [] requires the key to exist, so contains has to be asked first.
      if (t.contains("outputs") && t["outputs"].is_array()) {
        for (const nlohmann::json& o : t["outputs"]) {
          // A file counts as whole by being there, not by its size or content, so tasks must put
          // their files in place only when complete. An entry that is not a string counts as
          // missing.
          if (o.is_string() && fs::is_regular_file(o.get<std::string>(), ec))
            ++whole;
          else
            ++taskMissing;
        }
      }
      std::string what = "task " + std::to_string(k) + " (" + (t.value("what", std::string("?"))) + ")";
      const std::string marker = farm + "/task-" + std::to_string(k);
      // A job's files are its own to name: its task says it ran whole.
      if (!t.contains("outputs") || t["outputs"].empty()) {
        // Such a task counts as a single file: one done, or one missing or failed.
        if (fs::exists(marker + ".done", ec))
          ++whole;
        else
          taskMissing = 1;
      }
      // A task with 7 of its 10 files adds 7 to whole and 3 to missing or failed, and gets one
      // line in a list. With all files there, a .failed marker is ignored.
      if (taskMissing == 0) continue;
      // The script writes this marker only when it will not requeue, so a task still waiting,
      // running or between attempts is listed as missing.
      if (fs::exists(marker + ".failed", ec)) {
        failed += taskMissing;
        failedTasks.push_back(what + ", log " + farm + "/logs/task-" + std::to_string(k) + ".log");
      } else {
        missing += taskMissing;
        missingTasks.push_back(what);
      }
    }
    // The first number counts tasks; the other three count files.
    out << kind << " in " << folder << ": " << tasks.size() << (tasks.size() == 1 ? " task" : " tasks") << ", "
        << whole << " done, " << missing << " missing, " << failed << " failed\n";
    for (const std::string& m : missingTasks) out << "  missing: " << m << "\n";
    for (const std::string& f : failedTasks) out << "  failed: " << f << "\n";
    if (missing + failed > 0) done = false;
  }
  if (!any) {
    error = "no farm work was written into " + folder + " (it has no farm/render.json, export.json or run.json)";
    return false;
  }
  return true;
}
