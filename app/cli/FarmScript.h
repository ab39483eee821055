// Work for a farm: a render, exports or jobs as one command line per task, written
// as a Slurm job-array script under the output folder, with a record of what the
// tasks write so that farm-status can tell how far they got.
#pragma once
#include <ostream>
#include <string>
#include <vector>

// One task of an array: its command line (the program first) and what it makes.
struct FarmTask {
  std::vector<std::string> argv;
  std::string what;                  // for people: "frames 10-19", "scene a.bcs"
  std::vector<std::string> outputs;  // the files the task writes; none: its own success marker tells
};

struct FarmPlan {
  std::string kind;    // "render", "export" or "run": names the script
  std::string folder;  // the output folder, absolute; the script and logs go to its farm/
  std::vector<FarmTask> tasks;
  int retries = 2;        // attempts after the first, for a task that fails
  std::string partition;  // empty: the cluster's default
};

// The folder of a plan's script, logs and record: FOLDER/farm.
std::string FarmFolder(const std::string& folder);

// The Slurm batch script of the plan: an array of one task per FarmTask, each on
// one CPU with one thread, its output appended to farm/logs/task-K.log, requeued
// by itself up to retries times when it fails (counted by SLURM_RESTART_COUNT, so
// a requeue after a lost node counts too), leaving farm/task-K.done when it
// succeeds and farm/task-K.failed when it has no attempt left.
std::string SlurmScript(const FarmPlan& plan);

// Writes the script to farm/KIND.sbatch and the record farm/KIND.json, each whole;
// script gets the script's path. Refuses folders Slurm's script options cannot name.
bool WriteFarmPlan(const FarmPlan& plan, std::string& script, std::string& error);

// Submits the script with `sbatch --parsable` and answers the job id it printed.
bool SubmitSlurmScript(const std::string& script, std::string& jobId, std::string& error);

// How far the tasks recorded in folder's farm/ got: for each kind of record there,
// the files done and missing, and the tasks that failed with no attempt left, with
// their logs. done is true when every file is whole.
bool FarmStatus(const std::string& folder, std::ostream& out, bool& done, std::string& error);
