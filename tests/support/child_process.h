#pragma once

// Programs under test as processes of their own (POSIX): one run to its end, or ended when it
// outlives its deadline, so that a program that hangs fails a test instead of stopping the
// suite; and one kept running beside the test, like a simulated reader.

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A pseudo-terminal, raw, for a program's standard error: what the program writes there comes
// back byte for byte.
class PseudoTerminal {
  public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int master() const { return m_master; }
    int slave() const { return m_slave; }

  private:
    int m_master = -1;
    int m_slave = -1;
};

struct Finished {
    int exitCode = -1;  // -1 when it was killed: it outlived its deadline, or a signal ended it
    std::string out;
    std::string err;  // from the file, or from the terminal
};

// Runs `program` with `args`, its standard input empty, its standard output and error into
// files, or its standard error onto `errTerminal`.
Finished RunProgram(const std::string& program, const std::vector<std::string>& args,
                    std::chrono::seconds deadline, PseudoTerminal* errTerminal = nullptr);

class RunningProgram {
  public:
    // Starts `program` and waits for the first line of its standard output; nothing when it
    // cannot be started or says nothing within `deadline`.
    static std::unique_ptr<RunningProgram> Start(const std::string& program,
                                                 const std::vector<std::string>& args,
                                                 std::chrono::seconds deadline);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    const std::string& firstLine() const { return m_firstLine; }
    // Ends it with SIGTERM and waits for it (SIGKILL after 10 s): its exit code, -1 when a
    // signal ended it.
    int stop();

  private:
    RunningProgram(pid_t pid, int output, std::string firstLine);

    pid_t m_pid;
    int m_output;  // the read end of its standard output
    std::string m_firstLine;
    int m_exitCode = -1;
};

}  // namespace testsupport
