#pragma once
// Clips the graphics below it to its own rectangle: outside it they are neither drawn nor hit
// (a scroll view's viewport carries one, so rows scrolled out of view take no taps).

#include "engine/component.h"

namespace lumivale::ui {

class RectMask2D final : public engine::Behaviour {
 public:
};

}  // namespace lumivale::ui
