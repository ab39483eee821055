// The farm's side of the program: the Slurm script's words and its task's ending,
// a render's --chunk/--task/--missing (which removes what killed attempts left),
// and farm-status over what tasks wrote. The cluster itself is tests/farm.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "ProgramRun.h"
#include "app/cli/FarmScript.h"

namespace fs = std::filesystem;

namespace {

// Only the bare names of regular files directly in the folder are taken, so a subfolder such as
// farm never shows; the set makes comparisons independent of the order in which the directory is
// listed.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file()) names.insert(e.path().filename().string());
  return names;
}

class Farm : public ProgramTest {
 protected:
  // Runs task K of the script as Slurm would, with a scontrol that records its words.
  int RunTask(const std::string& script, int task, int restart) {
    WriteText(dir / "bin" / "scontrol", "#!/bin/sh\necho \"$@\" >> " + ShellQuote((dir / "scontrol.log").string()) + "\n");
    fs::permissions(dir / "bin" / "scontrol", fs::perms::owner_all);
    // The variables are set for this one command only and do not reach the test's own environment.
    // The bin folder goes in front of $PATH, which stays outside the quotes so that the shell
    // expands it, and so the script finds the recording scontrol first.
    std::string cmd = "PATH=" + ShellQuote((dir / "bin").string()) + ":$PATH SLURM_ARRAY_TASK_ID=" + std::to_string(task) +
                      " SLURM_ARRAY_JOB_ID=77 SLURM_RESTART_COUNT=" + std::to_string(restart) + " bash " +
                      ShellQuote(script) + " > " + ShellQuote((dir / "task.out").string()) + " 2>&1";
    // std::system gives a wait status, not an exit code. A shell ended by a signal becomes -1,
    // which no exit code from 0 to 255 can equal.
    int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
};

// Each word would change if the shell read it once more: a quote, a space, a variable, a command
// substitution, a newline, a glob and an empty word.
TEST_F(Farm, EveryWordOfATaskReachesItsProgramAsItWas) {
  FarmPlan plan;
  plan.kind = "render";
  plan.folder = (dir / "out").string();
  std::vector<std::string> words = {"it's", "two words", "$HOME", "`date`", "a\nline", "*", ""};
  FarmTask t;
  // printf repeats its format for each argument left over, so every word comes out in brackets on
  // its own line and the empty one still shows as []. The doubled backslash leaves the \n for
  // printf itself to turn into a newline.
  t.argv = {"printf", "[%s]\\n"};
  t.argv.insert(t.argv.end(), words.begin(), words.end());
  t.what = "odd\nwords";
  plan.tasks = {t};
  std::string script, error;
  ASSERT_TRUE(WriteFarmPlan(plan, script, error)) << error;
  ASSERT_EQ(RunTask(script, 0, 0), 0) << FileText(dir / "task.out");
  std::string shown = FileText(dir / "task.out");
  std::string expected;
  for (const std::string& w : words) expected += "[" + w + "]\n";
  // The words are sought as one run of text, so they must be complete, adjacent and in order,
  // while the script may print lines of its own around them.
  EXPECT_NE(shown.find(expected), std::string::npos) << shown;
  EXPECT_TRUE(fs::exists(dir / "out" / "farm" / "task-0.done"));
}

// With 2 retries a task gets three attempts: restart counts 0 and 1 ask for a requeue, and count 2
// leaves the .failed mark instead.
TEST_F(Farm, AFailingTaskRequeuesItselfUntilItsRetriesAreSpent) {
  FarmPlan plan;
  plan.kind = "run";
  plan.folder = (dir / "out").string();
  plan.retries = 2;
  plan.partition = "gpu";
  FarmTask t;
  t.argv = {"false"};
  t.what = "job j.json";
  // Two tasks give the array 0-1, but only task 1 is ever run. Task 0 therefore stays missing,
  // which is why the status below reads 1 missing and 1 failed.
  plan.tasks = {t, t};
  std::string script, error;
  ASSERT_TRUE(WriteFarmPlan(plan, script, error)) << error;
  std::string text = FileText(script);
  for (const char* line : {"#SBATCH --array=0-1\n", "#SBATCH --partition=gpu\n", "#SBATCH --open-mode=append\n",
                           "#SBATCH --cpus-per-task=1\n", "export BLENDCRAFT_THREADS=1\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  struct Attempt {
    int restart;
    bool requeued;
  };
  for (Attempt a : {Attempt{0, true}, Attempt{1, true}, Attempt{2, false}}) {
    // Without this the log of the attempt before would still be there, and the last attempt would
    // seem to have requeued.
    fs::remove(dir / "scontrol.log");
    // The exit code 1 of the command comes through on every attempt, whether or not the task was
    // requeued.
    EXPECT_EQ(RunTask(script, 1, a.restart), 1) << a.restart;
    EXPECT_EQ(fs::exists(dir / "scontrol.log"), a.requeued) << a.restart;
    if (a.requeued) {
      EXPECT_EQ(FileText(dir / "scontrol.log"), "requeue 77_1\n");
    }
    EXPECT_EQ(fs::exists(dir / "out" / "farm" / "task-1.failed"), !a.requeued) << a.restart;
  }
  bool done = true;
  std::ostringstream said;
  // FarmStatus returns true because it could read the plan's state; that the work is unfinished is
  // told only through done.
  ASSERT_TRUE(FarmStatus(plan.folder, said, done, error)) << error;
  EXPECT_FALSE(done);
  EXPECT_NE(said.str().find("2 tasks, 0 done, 1 missing, 1 failed"), std::string::npos) << said.str();
  EXPECT_NE(said.str().find("failed: task 1 (job j.json), log " + plan.folder + "/farm/logs/task-1.log"), std::string::npos)
      << said.str();
}

TEST_F(Farm, AFolderSbatchCannotNameIsRefusedBeforeAnythingIsWritten) {
  FarmPlan plan;
  plan.kind = "render";
  // The space in the name is what gets refused. Since the folder itself must not exist afterwards,
  // the check has to come before any directory is made.
  plan.folder = (dir / "my frames").string();
  std::string script, error;
  EXPECT_FALSE(WriteFarmPlan(plan, script, error));
  EXPECT_NE(error.find("cannot be named in a Slurm script"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir / "my frames"));
}

class FarmRender : public ProgramTest {
 protected:
  // Leaves s.bcs in the test's folder for the renders below. The node's name, Base, becomes the
  // prefix of every frame file.
  void SetUp() override {
    ProgramTest::SetUp();
    RunJob(R"({"steps": [
        {"do": "create-primitive", "type": "plane", "node": "Base"},
        {"do": "add-modifier", "node": "Base"},
        {"do": "save-scene", "file": "s.bcs"}]})");
  }
};

TEST_F(FarmRender, AChunkedTaskWritesItsFramesNamedAsTheWholeRange) {
  // Task 1 of chunks of 3 takes frames 3 to 5. The numbers have five digits because the whole
  // range ends at 10000, so tasks that each see only their chunk still agree on the names.
  ProgramResult r = Run({"-q", "render", "s.bcs", "--frames", "0-10000", "--chunk", "3", "--task", "1", "--out", "out"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Names(dir / "out"), (std::set<std::string>{"Base_00003.obj", "Base_00004.obj", "Base_00005.obj"}));
  r = Run({"-q", "render", "s.bcs", "--frames", "0-4", "--task", "1", "--out", "out"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--task needs --chunk"), std::string::npos) << r.err;
}

TEST_F(FarmRender, MissingRewritesOnlyWhatIsNotWholeAndSweepsItsOwnLeftovers) {
  ASSERT_EQ(Run({"-q", "render", "s.bcs", "--frames", "0-3", "--out", "out"}).status, 0);
  fs::remove(dir / "out" / "Base_0002.obj");
  // This text is no mesh, yet it survives: --missing goes by whether a file stands under the
  // frame's final name, not by what is in it.
  WriteText(dir / "out" / "Base_0001.obj", "kept as it is\n");
  // A killed writer's leftovers: one of a frame this render writes, one of another file.
  WriteText(dir / "out" / ".Base_0002.obj.blendcraft-999999-0.part", "cut");
  WriteText(dir / "out" / ".Other_0002.obj.blendcraft-999999-1.part", "not ours");
  ProgramResult r = Run({"-q", "render", "s.bcs", "--frames", "0-3", "--out", "out", "--missing"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Comparing the whole set shows both halves of the sweep: the part file of Base_0002 is gone and
  // the one of Other_0002 stays. A directory listing includes names that start with a dot.
  EXPECT_EQ(Names(dir / "out"), (std::set<std::string>{"Base_0000.obj", "Base_0001.obj", "Base_0002.obj", "Base_0003.obj",
                                                       ".Other_0002.obj.blendcraft-999999-1.part"}));
  EXPECT_EQ(FileText(dir / "out" / "Base_0001.obj"), "kept as it is\n");
  EXPECT_NE(FileText(dir / "out" / "Base_0002.obj").find("o Base"), std::string::npos);
}

TEST_F(FarmRender, SlurmWritesTheScriptAndFarmStatusFollowsTheFrames) {
  // Ten frames in chunks of 4 make 3 tasks: 0 to 3, 4 to 7, and 8 to 9.
  ProgramResult r = Run({"render", "s.bcs", "--frames", "0-9", "--out", "out", "--slurm", "--chunk", "4"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("out/farm/render.sbatch: 3 tasks"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("submit it with: sbatch "), std::string::npos) << r.out;
  std::string script = FileText(dir / "out" / "farm" / "render.sbatch");
  // The script passes --missing, so a task that is run again writes only the frames it still
  // lacks.
  EXPECT_NE(script.find("'--frames' '0-9' '--chunk' '4' '--task' '2' '--missing'"), std::string::npos) << script;
  r = Run({"farm-status", "out"});
  EXPECT_EQ(r.status, 1);
  // For a render the done and missing counts are of frames, 10 here, while the first number counts
  // tasks. The status stays 1 until nothing is missing.
  EXPECT_NE(r.out.find("3 tasks, 0 done, 10 missing, 0 failed"), std::string::npos) << r.out;
  // The tasks' commands are run directly rather than through the script, so the 10 done afterwards
  // come from the frames themselves.
  for (int task : {0, 1, 2})
    ASSERT_EQ(Run({"-q", "render", "s.bcs", "--frames", "0-9", "--chunk", "4", "--task", std::to_string(task), "--out", "out",
                   "--missing"})
                  .status,
              0);
  r = Run({"farm-status", "out"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("3 tasks, 10 done, 0 missing, 0 failed"), std::string::npos) << r.out;
  r = Run({"farm-status", "elsewhere"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no farm work was written into elsewhere"), std::string::npos) << r.err;
}

TEST_F(FarmRender, ExportAndRunTakeSeveralFilesOnlyForAFarm) {
  ProgramResult r = Run({"export", "s.bcs", "s.bcs", "--out", "x.glb"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("s.bcs: export takes no more arguments; several files only with --slurm"), std::string::npos) << r.err;
  // Both inputs have the same file name and would land on one output in glb. No sub/s.bcs is
  // created here, so the clash is found from the names alone.
  r = Run({"export", "s.bcs", "sub/s.bcs", "--out", "glb", "--slurm"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("would both export to"), std::string::npos) << r.err;
  // The same job given twice is accepted and becomes tasks 0 and 1.
  r = Run({"run", "job.json", "job.json", "--slurm", "--out", "jobs"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(FileText(dir / "jobs" / "farm" / "run.sbatch").find("#SBATCH --array=0-1"), std::string::npos);
}

}  // namespace
