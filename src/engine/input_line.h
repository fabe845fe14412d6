#pragma once
// Input given as one JSON object a line (the executable's standard input, beside the host calls),
// so a walk can be tried from outside. Screen points are pixels, origin at the lower-left corner:
//   {"input":"tap","x":X,"y":Y}                      press, release 0.1 s later, same point
//   {"input":"press"|"move"|"release","x":X,"y":Y}   finger 0 (and so mouse button 0)
//   {"input":"axes","vertical":V,"horizontal":H}     the joystick axes, held until the next line
//   {"input":"key","key":"z"}                        the key goes down, and up a frame later
//   {"input":"scroll","x":X,"y":Y,"dy":N,"dx":N}      the mouse moves there and its wheel turns
//                                                    N notches (dy > 0 away from the user; dx optional)
//   {"input":"capture","file":"room.png"}            the screen as a PNG at the end of that frame
// "finger" (0..9) picks another finger for tap, press, move and release; "button" (0 left, 1 right,
// 2 middle) plays them with that mouse button instead of a finger.

#include <string>
#include <string_view>

namespace lumivale::engine {

class InputLine {
 public:
  enum class Result { NotInput, Applied, Rejected };
  // Injects the input a line asks for. NotInput for a line without an "input" member (a host
  // call); Rejected, with `error` set, for an input line that is malformed.
  static Result Apply(std::string_view line, std::string& error);
};

}  // namespace lumivale::engine
