#pragma once
// An asynchronous scene load. `progress` runs from 0 to 0.9 while the scene is read and prepared
// and stays at 0.9 until `allowSceneActivation` is set; the scene then replaces the active one at
// the end of that frame, `progress` becomes 1 and `isDone` true.

#include <memory>
#include <string>

namespace lumivale::engine {

struct SceneDescription;

class AsyncOperation {
 public:
  explicit AsyncOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}

  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  const std::string& sceneName() const { return sceneName_; }
  const std::string& error() const { return error_; }

  bool allowSceneActivation = true;

 private:
  friend class Engine;
  std::string sceneName_;
  std::shared_ptr<const SceneDescription> description_;
  float progress_ = 0;
  int stage_ = 0;
  bool done_ = false;
  bool failed_ = false;
  std::string error_;
};

}  // namespace lumivale::engine
