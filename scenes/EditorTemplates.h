#pragma once
// The editor's proxy templates: one per catalogue item that is shown as an object (not
// as a tile), keyed by catalogue number, built once per scene.
namespace kvx {
class GameObject;
}

namespace scenes {

// Builds the templates of every catalogue item; later calls keep the first build.
void BuildEditorTemplates();
// The template of an item, or none (an item drawn as a tile, or one the catalogue lacks).
const kvx::GameObject* EditorTemplate(int item);
// The picture a modifier item shows on the object it is attached to, or none for an item
// that is no modifier.
const kvx::GameObject* ModifierTemplate(int item);
// The marker of an object's inner object.
const kvx::GameObject* InnerMarkerTemplate();
// A plain square picture, for the dragged block and the paste preview.
const kvx::GameObject* PieceTemplate();

} // namespace scenes
