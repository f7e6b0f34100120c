#include "content/Templates.h"

#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"

namespace dash {

TemplateRef CrystalTemplate() {
    static const TemplateRef crystal = std::make_shared<ObjectTemplate>(ObjectTemplate{
        "Crystal", [](GameObject& o) {
            static const MaterialRef material =
                std::make_shared<Material>(Material{"Crystal", {0.35f, 0.9f, 1.0f, 1}});
            o.tag = "Crystal";
            o.transform().SetLocalScale({0.6f, 1.0f, 0.6f});
            auto* renderer = o.AddComponent<MeshRenderer>();
            renderer->mesh = UnitBoxMesh();
            renderer->material = material;
            o.AddComponent<BoxCollider>();
            auto* body = o.AddComponent<Rigidbody>();
            body->mass = 0.2f;
            // Drag holds the fall to about 6.5 units per second: a crystal
            // drifts down and cannot pass through a thin roof or road in a step.
            body->drag = 1.5f;
            body->constraints = Rigidbody::FreezeRotation;
        }});
    return crystal;
}

TemplateRef WaypointMarkerTemplate() {
    static const TemplateRef marker = std::make_shared<ObjectTemplate>(ObjectTemplate{
        "Waypoint", [](GameObject& o) {
            static const MaterialRef material =
                std::make_shared<Material>(Material{"Waypoint", {1, 0.85f, 0.2f, 1}});
            o.transform().SetLocalScale({0.2f, 0.2f, 0.2f});
            auto* renderer = o.AddComponent<MeshRenderer>();
            renderer->mesh = UnitBoxMesh();
            renderer->material = material;
        }});
    return marker;
}

}  // namespace dash
