/*
 * Looks up tagged objects by the desk id in their ObjProperty, either by a single scan that stops
 * at the first match or through a map filled once on construction and then queried.
 */
#include "core/records/placed_objects.h"

#include "core/records/obj_property.h"

namespace lumivale {

engine::GameObject* findPlacedObject(std::string_view tag, std::string_view deskId) {
  for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag(tag))
    if (const auto* p = go->GetComponent<ObjProperty>(); p && p->deskId() == deskId) return go;
  return nullptr;
}

PlacedObjectIndex::PlacedObjectIndex(std::string_view tag) {
  // try_emplace leaves an existing entry alone, which is what keeps a repeated desk id on its
  // first object.
  for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag(tag))
    if (const auto* p = go->GetComponent<ObjProperty>()) byDesk_.try_emplace(p->deskId(), go);
}

engine::GameObject* PlacedObjectIndex::find(const std::string& deskId) const {
  auto it = byDesk_.find(deskId);
  return it == byDesk_.end() ? nullptr : it->second;
}

}  // namespace lumivale
