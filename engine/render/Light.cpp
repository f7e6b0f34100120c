/*
 * Keeps the enabled lights and environments in two lists and hands out the front entry of each as
 * the one that counts. Enabling adds at the end and leaving keeps the order, so the next in line
 * takes over when the front one goes.
 */
#include "engine/render/Light.h"

#include "engine/render/Registry.h"

namespace dash {

namespace {
std::vector<Light*> gLights;
std::vector<Environment*> gEnvironments;
}  // namespace

Light::~Light() {
    OnDisable();
}
void Light::OnEnable() {
    render_detail::Join(gLights, this, slot_);
}
void Light::OnDisable() {
    render_detail::Leave(gLights, this, slot_, [](Light& l) -> int& { return l.slot_; });
}
Light* Light::sun() {
    return gLights.empty() ? nullptr : gLights.front();
}

Environment::~Environment() {
    OnDisable();
}
void Environment::OnEnable() {
    render_detail::Join(gEnvironments, this, slot_);
}
void Environment::OnDisable() {
    render_detail::Leave(gEnvironments, this, slot_,
                         [](Environment& e) -> int& { return e.slot_; });
}
Environment* Environment::current() {
    return gEnvironments.empty() ? nullptr : gEnvironments.front();
}

}  // namespace dash
