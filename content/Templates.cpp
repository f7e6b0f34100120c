#include "content/Templates.h"

#include <cmath>

#include "content/RadarMarks.h"
#include "content/Spinner.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"

namespace dash {

namespace {

/// A six-sided double point, one unit tall and across, drawn flat.
MeshRef GemMesh() {
    static const MeshRef gem = [] {
        auto m = std::make_shared<Mesh>();
        m->name = "Gem";
        constexpr int kSides = 6;
        m->vertices.push_back({0, 0.5f, 0});
        m->vertices.push_back({0, -0.5f, 0});
        for (int i = 0; i < kSides; ++i) {
            float a = 6.2831853f * i / kSides;
            m->vertices.push_back({0.5f * std::sin(a), 0.1f, 0.5f * std::cos(a)});
        }
        for (int i = 0; i < kSides; ++i) {
            int a = 2 + i, b = 2 + (i + 1) % kSides;
            // Counter-clockwise seen from outside: the right-hand normal points out.
            for (int tip : {0, 1}) {
                Vector3 n = glm::cross(m->vertices[a] - m->vertices[tip],
                                       m->vertices[b] - m->vertices[tip]);
                bool outward = glm::dot(n, m->vertices[tip] + m->vertices[a] + m->vertices[b]) > 0;
                m->indices.insert(m->indices.end(), {tip, outward ? a : b, outward ? b : a});
            }
        }
        return m;
    }();
    return gem;
}

}  // namespace

TemplateRef CrystalTemplate() {
    static const TemplateRef crystal = std::make_shared<ObjectTemplate>(ObjectTemplate{
        "Crystal", [](GameObject& o) {
            static const MaterialRef material = [] {
                auto m = std::make_shared<Material>("Crystal", Color{0.45f, 0.95f, 1.0f, 1});
                m->emission = {0.2f, 0.65f, 0.8f, 1};
                return m;
            }();
            o.tag = "Crystal";
            o.transform().SetLocalScale({0.6f, 1.0f, 0.6f});
            // The gem turns and bobs on a child of its own: the body does not turn.
            GameObject* gem = CreateGameObject("Gem", &o.transform());
            auto* renderer = gem->AddComponent<MeshRenderer>();
            renderer->mesh = GemMesh();
            renderer->material = material;
            gem->AddComponent<Spinner>();
            AddCrystalRadarArrow(o);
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
