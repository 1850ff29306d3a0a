#pragma once
// Draws a mesh with a material (parallax and theme backgrounds). The material's texture
// offset and scale move and repeat the picture; with a Repeat texture the picture tiles.
#include <memory>

#include "engine/render/Renderer.h"

namespace kvx {

struct Material;
struct Mesh;

class MeshRenderer : public Renderer {
    KVX_COMPONENT(MeshRenderer)
public:
    MeshRenderer() = default;

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

    bool GetWorldBounds(Bounds& out) const override;
    void Draw(RenderContext& context) override;

    // Copies of the picture drawn at most per triangle; a larger repeat is cut there.
    static constexpr int kMaxRepeats = 4096;

private:
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> material_;
};

} // namespace kvx
