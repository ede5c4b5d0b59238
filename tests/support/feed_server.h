// The download tests' and benchmarks' web server (feed_server.py beside this file) on 127.0.0.1:
// started by a test, stopped when the value goes. What each path answers is set with set(); log()
// gives the requests it got. It is driven over its own small HTTP requests, not through the
// program's client, so that a fault of the client cannot hide in the fixture.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char **environ;

namespace galeplot::testing {

struct LoggedRequest {
  std::string path;
  std::string ifNoneMatch;
  std::string ifModifiedSince;
  std::string userAgent;
};

class FeedServer {
public:
  // `arguments`: the script's own ("--tls", CERT, KEY, "--serve", PATH, FILE).
  explicit FeedServer(const std::vector<std::string> &arguments = {}) {
    // Requests to this server never go through a proxy the environment names.
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    int input[2], output[2];
    if (::pipe(input) != 0 || ::pipe(output) != 0)
      return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    for (int fd : {input[0], input[1], output[0], output[1]})
      posix_spawn_file_actions_addclose(&actions, fd);
    const std::string script = std::string(GALEPLOT_SOURCE_DIR) + "/tests/support/feed_server.py";
    std::vector<char *> argv = {const_cast<char *>("python3"), const_cast<char *>(script.c_str())};
    for (const std::string &argument : arguments)
      argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    const int spawned = ::posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    toServer_ = input[1];
    if (spawned != 0) {
      pid_ = -1;
      ::close(output[0]);
      return;
    }
    std::string line;
    char c;
    while (::read(output[0], &c, 1) == 1 && c != '\n')
      line += c;
    ::close(output[0]);
    port_ = std::atoi(line.c_str());
  }
  ~FeedServer() { stop(); }
  FeedServer(const FeedServer &) = delete;
  FeedServer &operator=(const FeedServer &) = delete;

  bool started() const { return port_ > 0; }
  int port() const { return port_; }
  // Ends the server: its port refuses connections from then on.
  void stop() {
    if (toServer_ >= 0)
      ::close(toServer_);
    toServer_ = -1;
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }
  std::string url(const std::string &path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // What `path` ("*" for every other) answers: "mode=serve&file=..." (see feed_server.py).
  void set(const std::string &path, const std::string &query) const {
    get("/_control?path=" + encoded(path) + "&" + query);
  }
  void serve(const std::string &path, const std::string &file) const {
    set(path, "mode=serve&file=" + encoded(file));
  }
  std::vector<LoggedRequest> log(bool clear = false) const {
    std::vector<LoggedRequest> requests;
    const std::string text = get(clear ? "/_log?clear=1" : "/_log");
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      std::vector<std::string> fields;
      std::size_t from = start;
      for (std::size_t tab; (tab = text.find('\t', from)) < end; from = tab + 1)
        fields.push_back(text.substr(from, tab - from));
      fields.push_back(text.substr(from, end - from));
      fields.resize(4);
      requests.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return requests;
  }

  // A port of 127.0.0.1 on which nothing listens (one just given up by the system).
  static int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
  }

  static std::string encoded(const std::string &text) {
    std::string result;
    for (char c : text) {
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '-' ||
          c == '_' || c == ',') {
        result += c;
      } else {
        char escape[4];
        std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
        result += escape;
      }
    }
    return result;
  }

private:
  // The body of a GET on the server, over a plain socket.
  std::string get(const std::string &target) const {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
      const std::string request =
          "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
      if (::write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
          answer.append(buffer, static_cast<std::size_t>(got));
      }
    }
    ::close(fd);
    const std::size_t body = answer.find("\r\n\r\n");
    return body == std::string::npos ? std::string() : answer.substr(body + 4);
  }

  pid_t pid_ = -1;
  int toServer_ = -1;
  int port_ = 0;
};

} // namespace galeplot::testing
