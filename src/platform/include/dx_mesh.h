// dx seam: meshes loaded from text `.x` files, the way the game expects its mesh loader to work.
//
// What a file may hold: templates (skipped), Frame hierarchies with FrameTransformMatrix, and
// Mesh objects with MeshNormals, MeshTextureCoords and MeshMaterialList (inline Material
// objects or {Name} references to top-level ones, each with an optional TextureFilename).
// Every mesh of the file is merged into one, with its frames' transforms applied; polygons are
// split into triangle fans in their stored (clockwise) order. Subset i is the faces of material
// i; materials of later meshes follow those of earlier ones.
//
// A file that cannot be read, is not a text `.x` file, or is malformed or truncated gives no
// mesh and a console message naming the file and the line where it broke.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx.h"

namespace dx {

// One vertex of FVF_MESH: position, normal, texture coordinate (v downwards).
struct MeshVertex {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    float u = 0, v = 0;
};
static_assert(sizeof(MeshVertex) == 32, "FVF_MESH vertex is 32 bytes");

// A material as stored in the file: face colour (diffuse), power, specular and emissive
// colours (alpha 1), ambient left black; the texture file name as the file stores it
// (bytes of the system code page), empty when the material has none.
struct XMaterial {
    gfx::Material Material;
    std::string TextureFilename;
};

class Mesh {
public:
    // Frees the mesh; the pointer must not be used afterwards.
    void Release() { delete this; }

    uint32_t NumFaces() const { return numFaces_; }        // triangles
    uint32_t NumVertices() const { return static_cast<uint32_t>(vertices_.size()); }
    uint32_t NumSubsets() const { return static_cast<uint32_t>(subsets_.size()); }

    // Draws the triangles of one subset (FVF_MESH, triangle lists from client memory) with
    // whatever material, texture and transforms are set on the device. A subset beyond the
    // mesh's draws nothing.
    void DrawSubset(gfx::Device* device, uint32_t subset) const;

    // The merged vertices, and per triangle its three vertex indices and its subset.
    const std::vector<MeshVertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    const std::vector<uint32_t>& Attributes() const { return attributes_; }

private:
    friend Mesh* BuildMesh(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices,
                           std::vector<uint32_t> attributes, uint32_t subsets);
    Mesh() = default;
    ~Mesh() = default;

    // A subset is drawn in pieces of at most 65535 vertices (16-bit indices).
    struct Piece {
        std::vector<MeshVertex> vertices;
        std::vector<uint16_t> indices;
    };
    std::vector<MeshVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<uint32_t> attributes_;
    std::vector<std::vector<Piece>> subsets_;
    uint32_t numFaces_ = 0;
};

// Builds a mesh from triangles (three indices each into vertices, attribute = subset of each
// triangle, below `subsets`). Null when an index or attribute is out of range.
Mesh* BuildMesh(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices,
                std::vector<uint32_t> attributes, uint32_t subsets);

// Loads a text `.x` file (through files::Resolve). On success the mesh and one material per
// subset; on failure null, `materials` emptied, the reason in *error (also printed on the
// console as "name:line: reason").
Mesh* LoadMeshFromX(const std::string& path, std::vector<XMaterial>* materials,
                    std::string* error = nullptr);
// The same from bytes in memory; `name` is what messages call the file.
Mesh* LoadMeshFromXMemory(const void* data, size_t size, const std::string& name,
                          std::vector<XMaterial>* materials, std::string* error = nullptr);

}  // namespace dx
