#include "engine/core/Mesh.h"

namespace dash {

MeshRef UnitBoxMesh() {
    static const MeshRef box = [] {
        auto m = std::make_shared<Mesh>();
        m->name = "UnitBox";
        for (int i = 0; i < 8; ++i)
            m->vertices.push_back(
                {(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
        // Two triangles per face, counter-clockwise seen from outside.
        m->indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                      2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        return m;
    }();
    return box;
}

}  // namespace dash
