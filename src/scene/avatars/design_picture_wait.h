#pragma once
// How long an avatar build holds back for the pictures of worn designs. A download that fails
// leaves its picture missing for good, so past the limit the build goes on with the elements' own
// textures: nobody is left without an avatar because a picture never came.

#include <optional>

namespace lumivale {

class DesignPictureWait {
 public:
  static constexpr double kLimitSeconds = 5;
  // Mannequins are built once for everybody to look at: they wait longer for their designs.
  static constexpr double kMannequinLimitSeconds = 10;

  explicit DesignPictureWait(double limitSeconds = kLimitSeconds) : limit_(limitSeconds) {}

  // Whether to keep waiting; the first ask of a wait starts its clock (game time).
  bool keepWaiting();
  bool started() const { return since_.has_value(); }
  // The build went ahead: the next wait starts afresh.
  void reset() { since_.reset(); }

 private:
  double limit_;
  std::optional<double> since_;
};

}  // namespace lumivale
