// The cycle VORN expects from its launcher: start VORN in \LSIC86 of drive
// C:; when it ends leaving a JOB.BAT there, run that job through the command
// processor and start VORN again; when it ends without one, the cycle ends.
#pragma once

#include <string>

namespace vornrun {

// The home of the compiler package and the job file's names in it.
inline constexpr int kHomeDrive = 3;  // C:
inline constexpr const char* kHomeDir = "C:\\LSIC86";
inline constexpr const char* kJobFile = "C:\\LSIC86\\JOB.BAT";
// The job is moved here before it runs, so that it can never run twice.
inline constexpr const char* kRunningJob = "C:\\LSIC86\\JOBRUN.BAT";
// VORN writes its settings here and renames the file over VORN.CFG; one that
// is there before VORN starts was left by a VORN that died in the write.
inline constexpr const char* kStaleSettings = "C:\\LSIC86\\VORN.NEW";

// Runs the cycle on the machine at MACHINE_DIR with the vorn program at
// VORN_PROGRAM. Returns the exit status of vornrun: the status VORN ended
// with when it left no job.
int run_cycle(const std::string& machine_dir, const std::string& vorn_program);

}  // namespace vornrun
