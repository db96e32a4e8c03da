// A program the start-up benchmark starts: its output kept aside, its end, and what /proc tells of it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// How long a child gets to end after SIGTERM, and after SIGKILL, before the benchmark gives up on it.
constexpr auto kTermGrace = std::chrono::milliseconds(2000);
constexpr auto kKillGrace = std::chrono::milliseconds(2000);

// Collects a child's stdout and stderr, shown only when the child fails: Qt's routine warnings would
// otherwise bury the table.
class TChildLog {
public:
    TChildLog()
        : file(std::tmpfile())
    {
        if (!file)
            throw std::runtime_error(std::string("tmpfile: ") + std::strerror(errno));
    }
    ~TChildLog() { std::fclose(file); }
    TChildLog(const TChildLog&) = delete;
    TChildLog& operator=(const TChildLog&) = delete;

    int Descriptor() const { return fileno(file); }

    void Clear()
    {
        if (ftruncate(Descriptor(), 0) != 0 || lseek(Descriptor(), 0, SEEK_SET) != 0)
            throw std::runtime_error(std::string("cannot clear the child log: ") + std::strerror(errno));
    }

    std::string Text() const
    {
        std::string text(4096, '\0');
        const ssize_t length = pread(Descriptor(), text.data(), text.size(), 0);
        text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
        return text;
    }

private:
    std::FILE* file;
};

// One started program. The destructor ends it, so no exit path of the benchmark leaves a child behind.
class TChild {
public:
    TChild(const std::string& path, const std::vector<std::string>& environment, const TChildLog& log)
    {
        std::vector<char*> envp;
        for (const std::string& entry : environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, log.Descriptor(), STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, log.Descriptor(), STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, log.Descriptor());
        const int error = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0)
            throw std::runtime_error("cannot start " + path + ": " + std::strerror(error));
    }
    ~TChild()
    {
        if (running && !Stop())
            std::fprintf(stderr, "startup_bench: process %d would not end\n", static_cast<int>(pid));
    }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    pid_t Pid() const { return pid; }

    // Reaps the child if it has ended; the text says how.
    std::optional<std::string> Ended()
    {
        int status = 0;
        if (!running || waitpid(pid, &status, WNOHANG) != pid)
            return std::nullopt;
        running = false;
        if (WIFEXITED(status))
            return "exited with status " + std::to_string(WEXITSTATUS(status));
        return std::string("was killed by signal ") + strsignal(WTERMSIG(status));
    }

    // SIGTERM first (Qt installs no handler, so it ends at once), SIGKILL if that is ignored.
    bool Stop()
    {
        for (const auto& [signalNumber, grace] :
            {std::pair {SIGTERM, kTermGrace}, std::pair {SIGKILL, kKillGrace}}) {
            if (!running)
                return true;
            kill(pid, signalNumber);
            for (const auto deadline = std::chrono::steady_clock::now() + grace;
                 running && std::chrono::steady_clock::now() < deadline;) {
                if (!Ended())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return !running;
    }

private:
    pid_t pid = -1;
    bool running = true;
};

// The CPU time all of the child's threads have used so far, dead ones included. Unlike the map time it
// hardly grows when other work shares the machine, so it still compares the two programs on a busy one.
inline std::optional<double> ReadCpuMs(pid_t pid)
{
    clockid_t clock {};
    timespec used {};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0)
        return std::nullopt;
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

inline std::optional<double> ReadResidentMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0; // /proc counts in kB (KiB)
    }
    return std::nullopt;
}
