/*
 * Keeps a drop-down list and the auto camera's turning rule in step by using the list index as the
 * enum value, so the entries and the enum must share one order. Start copies the rule to the list,
 * and TurnDotTypeChanged copies the choice back.
 */
#include "game/cameras/TurnDotTypeChanger.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/cameras/SimpleAutoCam.h"

namespace dash {

namespace {
// Has to grow with the enum, or a new entry would be rejected below.
constexpr int kTurnDotTypeCount = 3;
}

void TurnDotTypeChanger::Start() {
    m_Dropdown = gameObject().GetComponent<Dropdown>();
    m_SimpleAutoCam = FindObjectOfType<SimpleAutoCam>();
    if (!m_Dropdown) Log::Info("TurnDotTypeChanger: '{}' has no drop-down list", name());
    Dropdown* list = m_Dropdown.Get();
    SimpleAutoCam* cam = m_SimpleAutoCam.Get();
    if (list && cam) list->SetValue(static_cast<int>(cam->m_TurnDotType));
}

void TurnDotTypeChanger::TurnDotTypeChanged() {
    Dropdown* list = m_Dropdown.Get();
    SimpleAutoCam* cam = m_SimpleAutoCam.Get();
    if (!list || !cam) return;
    int index = list->value();
    // Checked before the cast, which would otherwise store a value such as 3 that names no rule.
    if (index < 0 || index >= kTurnDotTypeCount) {
        Log::Info("TurnDotTypeChanger: entry {} is not a turning rule; the rule stays", index);
        return;
    }
    cam->m_TurnDotType = static_cast<SimpleAutoCam::TurnDotType>(index);
}

}  // namespace dash
