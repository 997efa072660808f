#include "timed_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace velotar::dosbox {

namespace {

// The environment of the child: ours, with the extra entries replacing any
// of the same name.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const std::string& e : extra) {
            if (e.substr(0, e.find('=')) == name) {
                replaced = true;
            }
        }
        if (!replaced) {
            result.push_back(text);
        }
    }
    result.insert(result.end(), extra.begin(), extra.end());
    return result;
}

std::vector<char*> PointerArray(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

TimedProcessResult RunTimed(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& extraEnvironment, const std::filesystem::path& workDir,
                            const std::filesystem::path& logFile, std::chrono::milliseconds limit)
{
    TimedProcessResult result;

    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = ChildEnvironment(extraEnvironment);
    std::vector<char*> argvPointers = PointerArray(argv);
    std::vector<char*> envpPointers = PointerArray(envp);
    const std::string dir = workDir.string();
    const std::string log = logFile.string();

    // A pipe that the child closes on a successful exec tells us whether the
    // program started at all.
    int status_pipe[2];
    if (pipe2(status_pipe, O_CLOEXEC) != 0) {
        return result;
    }

    const pid_t pid = fork();
    if (pid < 0) {
        close(status_pipe[0]);
        close(status_pipe[1]);
        return result;
    }
    if (pid == 0) {
        // Child: its own process group, so that the kill reaches anything it starts.
        setpgid(0, 0);
        const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (in < 0 || out < 0 || chdir(dir.c_str()) != 0) {
            _exit(127);
        }
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        execve(argvPointers[0], argvPointers.data(), envpPointers.data());
        const char failed = 1;
        [[maybe_unused]] const ssize_t written = write(status_pipe[1], &failed, 1);
        _exit(127);
    }

    setpgid(pid, pid);  // also here, so that a kill right away reaches the group
    close(status_pipe[1]);
    char failed = 0;
    const ssize_t got = read(status_pipe[0], &failed, 1);
    close(status_pipe[0]);
    result.started = got == 0;

    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.killed = true;
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    }
    return result;
}

}  // namespace velotar::dosbox
