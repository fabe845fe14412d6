#pragma once
// One run of the `lumivale` executable with its three standard streams on pipes, as a host
// process drives it: host calls written to its standard input, its own calls read from its
// standard output, its log from standard error.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>


namespace lumivale::testing {

// One run of `lumivale` with its three standard streams on pipes.
class ClientProcess {
 public:
  // With its own in-process sandbox on free ports, unless `ownSandbox` is false (then `extra` names
  // the server, with "--no-sandbox").
  explicit ClientProcess(std::vector<std::string> extra, bool ownSandbox = true) {
    data_ = std::filesystem::temp_directory_path() / ("lumivale-pipes-" + std::to_string(::getpid()) + "-" +
                                                       std::to_string(counter_++));
    std::filesystem::create_directories(data_);
    std::vector<std::string> args{LUMIVALE_EXE, "--seconds", "180", "--data", data_.string()};
    // Its sandbox takes free ports of its own: a port found free here could be taken by anyone
    // before the child binds it.
    if (ownSandbox) args.insert(args.end(), {"--port", "0", "--web-port", "0"});
    args.insert(args.end(), extra.begin(), extra.end());

    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      ::dup2(err[1], STDERR_FILENO);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    stdin_ = in[1];
    readers_.emplace_back([this, fd = out[0]] { readLines(fd, out_); });
    readers_.emplace_back([this, fd = err[0]] { readLines(fd, err_); });
  }
  ~ClientProcess() {
    if (stdin_ >= 0) ::close(stdin_);
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    for (auto& t : readers_) t.join();
    std::error_code ignored;
    std::filesystem::remove_all(data_, ignored);
  }

  // Asks the client to quit, as a signal from the host would, and answers its exit status.
  int quit() {
    int status = -1;
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Waits (real time) for the client to end by itself and answers its exit status; -1 when it is
  // still running at the limit or did not exit normally.
  int waitForExit(std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  // Asks the client to quit with `signal` and answers how long it took to exit, or nothing when it
  // was still running after `limit` (it is then killed).
  std::optional<std::chrono::duration<double>> quitTimed(int signal, std::chrono::milliseconds limit) {
    if (pid_ <= 0) return std::nullopt;
    const auto asked = std::chrono::steady_clock::now();
    ::kill(pid_, signal);
    while (std::chrono::steady_clock::now() - asked < limit) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return std::chrono::steady_clock::now() - asked;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return std::nullopt;
  }
  const std::filesystem::path& dataFolder() const { return data_; }
  // Writes bytes to the client's standard input as they are, all of them unless it stops reading.
  bool writeRaw(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(stdin_, bytes.data(), bytes.size());
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }

  void write(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(::write(stdin_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // Host calls into the client: Load with a scene description.
  void load(const std::string& description) {
    write(nlohmann::json{{"object", "BaseData"}, {"method", "Load"}, {"arg", description}}.dump());
  }

  // Waits (real time) until `count` lines of the stream hold `fragment`. The limit is room for a busy machine (a start-up takes 10 s alone, several times that beside a
  // build and a full test run); a wait ends as soon as the lines are there.
  bool waitFor(bool onStdout, const std::string& fragment, size_t count = 1, std::chrono::seconds limit = std::chrono::seconds(60)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return countLocked(onStdout ? out_ : err_, fragment) >= count; });
  }
  size_t count(bool onStdout, const std::string& fragment) {
    std::lock_guard lock(mutex_);
    return countLocked(onStdout ? out_ : err_, fragment);
  }
  std::vector<std::string> stdoutLines() {
    std::lock_guard lock(mutex_);
    return out_;
  }
  std::vector<std::string> stderrLines() {
    std::lock_guard lock(mutex_);
    return err_;
  }

 private:
  static size_t countLocked(const std::vector<std::string>& lines, const std::string& fragment) {
    size_t n = 0;
    for (const auto& l : lines) n += l.find(fragment) != std::string::npos;
    return n;
  }
  void readLines(int fd, std::vector<std::string>& into) {
    std::string pending;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) {
      pending.append(buf, static_cast<size_t>(n));
      size_t end;
      while ((end = pending.find('\n')) != std::string::npos) {
        {
          std::lock_guard lock(mutex_);
          into.push_back(pending.substr(0, end));
        }
        changed_.notify_all();
        pending.erase(0, end + 1);
      }
    }
    ::close(fd);
  }

  static inline int counter_ = 0;
  std::filesystem::path data_;
  pid_t pid_ = -1;
  int stdin_ = -1;
  std::vector<std::thread> readers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> out_, err_;
};

}  // namespace lumivale::testing
