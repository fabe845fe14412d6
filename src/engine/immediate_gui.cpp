#include "engine/immediate_gui.h"

#include "engine/component.h"
#include "engine/debug_log.h"

namespace lumivale::engine {
namespace {
struct PassState {
  bool open = false;
  bool warned = false;
  std::string drawer;
  std::vector<GUIDrawing> current;
  std::vector<GUIDrawing> last;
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
}  // namespace

void GUI::Label(const GUIRect& rect, const std::string& text, const GUIStyle& style) {
  if (!accepting()) return;
  GUIDrawing d;
  d.kind = GUIDrawing::Kind::Label;
  d.rect = rect;
  d.text = text;
  d.style = style;
  d.by = pass().drawer;
  pass().current.push_back(std::move(d));
}

void GUI::DrawTexture(const GUIRect& rect, std::shared_ptr<const Texture2D> texture) {
  if (!accepting() || !texture) return;
  GUIDrawing d;
  d.kind = GUIDrawing::Kind::Texture;
  d.rect = rect;
  d.texture = std::move(texture);
  d.by = pass().drawer;
  pass().current.push_back(std::move(d));
}

const std::vector<GUIDrawing>& GUI::drawn() { return pass().last; }

bool GUI::inPass() { return pass().open; }

void GUI::beginPass() {
  pass().current.clear();
  pass().open = true;
}

void GUI::setDrawer(const Behaviour* drawer) { pass().drawer = drawer ? drawer->typeName() : std::string(); }

void GUI::endPass() {
  pass().open = false;
  pass().drawer.clear();
  pass().last.swap(pass().current);
}

void GUI::reset() { pass() = PassState{}; }

}  // namespace lumivale::engine
