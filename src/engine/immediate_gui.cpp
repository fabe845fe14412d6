#include "engine/immediate_gui.h"

#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/debug_log.h"

namespace lumivale::engine {
namespace {
// A record whose first `used` entries are the drawings; the entries past it keep their string
// storage for the next pass.
struct Record {
  std::vector<GUIDrawing> entries;
  size_t used = 0;

  GUIDrawing& next() {
    if (used == entries.size()) entries.emplace_back();
    return entries[used++];
  }
};

struct PassState {
  bool open = false;
  bool warned = false;
  const Behaviour* drawer = nullptr;
  Record current;
  Record last;
  // Type names by type: demangling every frame would allocate.
  std::unordered_map<std::type_index, std::string> names;
};
PassState& pass() {
  static PassState s;
  return s;
}

bool accepting() {
  if (pass().open) return true;
  if (!pass().warned) {
    pass().warned = true;
    Debug::LogError("GUI: drawing is only possible inside OnGUI");
  }
  return false;
}

const std::string& drawerName() {
  static const std::string none;
  const Behaviour* drawer = pass().drawer;
  if (!drawer) return none;
  auto [it, added] = pass().names.try_emplace(std::type_index(typeid(*drawer)));
  if (added) it->second = drawer->typeName();
  return it->second;
}

GUIDrawing& begin(GUIDrawing::Kind kind, const GUIRect& rect) {
  GUIDrawing& d = pass().current.next();
  d.kind = kind;
  d.rect = rect;
  d.by.assign(drawerName());
  return d;
}
}  // namespace

void GUI::Label(const GUIRect& rect, std::string_view text, const GUIStyle& style) {
  if (!accepting()) return;
  GUIDrawing& d = begin(GUIDrawing::Kind::Label, rect);
  d.text.assign(text);
  d.style = style;
  d.texture.reset();
}

void GUI::DrawTexture(const GUIRect& rect, std::shared_ptr<const Texture2D> texture) {
  if (!accepting() || !texture) return;
  GUIDrawing& d = begin(GUIDrawing::Kind::Texture, rect);
  d.text.clear();
  d.style = GUIStyle{};
  d.texture = std::move(texture);
}

std::span<const GUIDrawing> GUI::drawn() { return {pass().last.entries.data(), pass().last.used}; }

bool GUI::inPass() { return pass().open; }

void GUI::beginPass() {
  pass().current.used = 0;
  pass().open = true;
}

void GUI::setDrawer(const Behaviour* drawer) { pass().drawer = drawer; }

void GUI::endPass() {
  pass().open = false;
  pass().drawer = nullptr;
  std::swap(pass().last, pass().current);
  // The textures of the previous pass are not held on to for a frame longer than drawn.
  for (size_t i = 0; i < pass().current.used; ++i) {
    pass().current.entries[i].texture.reset();
    pass().current.entries[i].style.background.reset();
  }
}

void GUI::reset() { pass() = PassState{}; }

}  // namespace lumivale::engine
